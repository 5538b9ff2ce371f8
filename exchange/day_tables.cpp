/*
 * Turns the data set into two CSV texts, one with a row per day and one with a row per logged
 * entry. Both start from days_of, which puts the history in date order and today's meals last, so
 * the two tables cover the same days in the same order. Stored records may have any shape, so
 * members are looked up through field, and cells are made by shown_text for text and number_cell
 * for numbers.
 */
#include "exchange/day_tables.hpp"

#include <algorithm>
#include <string_view>
#include <utility>
#include <vector>

#include "exchange/csv.hpp"
#include "exchange/number_rules.hpp"

namespace fuelog::exchange {
namespace {

// A day to be written, borrowing its meals and targets from the data set. The pointers hold only
// while that data set lives unchanged; they are never null, because a missing member points at
// kNothing.
struct Day {
  std::string date;
  const json::Value* meals;
  const json::Value* targets;
};

// Lives as long as the program, so field can return a reference to it and Day can keep its
// address.
const json::Value kNothing;

// Looking up a name in something that is not a record gives kNothing too, so lookups can be
// chained without a check between them, as portion_cells does. The result refers into `record`, so
// a caller that keeps it must keep the record.
const json::Value& field(const json::Value& record, std::string_view name) {
  if (!record.is_object()) return kNothing;
  const auto found = record.as_object().find(name);
  return found == record.as_object().end() ? kNothing : found->second;
}

// A value as the page's JSON.stringify writes it: compact, numbers in the page's number text.
void append_compact_json(std::string& text, const json::Value& value) {
  if (value.is_string()) {
    text += '"';
    for (const char c : value.as_string()) {
      switch (c) {
        case '"': text += "\\\""; break;
        case '\\': text += "\\\\"; break;
        case '\b': text += "\\b"; break;
        case '\f': text += "\\f"; break;
        case '\n': text += "\\n"; break;
        case '\r': text += "\\r"; break;
        case '\t': text += "\\t"; break;
        default:
          if (static_cast<unsigned char>(c) < 0x20) {
            constexpr char kHex[] = "0123456789abcdef";
            text += "\\u00";
            text += kHex[(c >> 4) & 0xF];
            text += kHex[c & 0xF];
          } else {
            text += c;
          }
      }
    }
    text += '"';
  } else if (value.is_array()) {
    text += '[';
    for (std::size_t i = 0; i < value.as_array().size(); ++i) {
      if (i > 0) text += ',';
      append_compact_json(text, value.as_array()[i]);
    }
    text += ']';
  } else if (value.is_object()) {
    text += '{';
    bool first = true;
    for (const auto& [key, member] : value.as_object()) {
      if (!first) text += ',';
      first = false;
      // A key goes through the text branch above, which quotes and escapes it.
      append_compact_json(text, json::Value(key));
      text += ':';
      append_compact_json(text, member);
    }
    text += '}';
  } else if (value.is_bool()) {
    text += value.as_bool() ? "true" : "false";
  } else if (const auto number = finite_number(value)) {
    text += number_text(*number);
  } else {
    // Null ends here, and so does a number that is not finite, for which JSON has no text.
    text += "null";
  }
}

// A text field as the page shows it: a text as it is, nothing as "", any other value as its
// JSON (a number as its number text); as a spreadsheet must show it, not run it.
std::string shown_text(const json::Value& value) {
  if (value.is_string()) return text_cell(value.as_string());
  if (value.is_null()) return "";
  std::string text;
  append_compact_json(text, value);
  // The guard goes on the finished JSON text, so a number -5 stored as a name is written as '-5.
  return text_cell(std::move(text));
}

// Has no text_cell, so a negative number stays a number to the spreadsheet. A number stored as
// text, such as "12", gives an empty cell.
std::string number_cell(const json::Value& value) {
  const auto number = finite_number(value);
  return number ? number_text(*number) : "";
}

bool is_blank(const std::string& text) {
  return text.find_first_not_of(" \t\n\r\f\v") == std::string::npos;
}

// The two cells of the portion an entry was logged in, as the page shows it ("2 × slice"): a
// record with a name and a count above 0 of two decimals at most. Any other value, like an entry
// without one, gives two empty cells.
std::pair<std::string, std::string> portion_cells(const json::Value& entry) {
  const json::Value& portion = field(entry, "portion");
  const json::Value& name = field(portion, "name");
  const auto count = finite_number(field(portion, "count"));
  // The type and presence tests come first, as the later ones read the name and the count. A count
  // of 1.25 passes; 1.255 changes when rounded and is refused.
  if (!name.is_string() || is_blank(name.as_string()) || !count || *count <= 0 || round_amount(*count) != *count) {
    return {"", ""};
  }
  return {text_cell(name.as_string()), number_text(*count)};
}

std::vector<Day> days_of(const DataSet& data, const std::string& today, const LocalDateOf& local_date) {
  std::vector<Day> days;
  for (const json::Value& record : data.history) {
    const json::Value& date = field(record, "date");
    // A record without a text date is kept with an empty one, which sorts before every real date.
    // Dates as YYYY-MM-DD sort by time when compared as text.
    days.push_back(Day{date.is_string() ? date.as_string() : "", &field(record, "meals"), &field(record, "targets")});
  }
  // Records are added as days end, so within a date they are already in order.
  std::stable_sort(days.begin(), days.end(), [](const Day& a, const Day& b) { return a.date < b.date; });
  if (entry_count(data.meals) > 0) {
    // Added after the sort, so today's meals stay last even when their entries date them before
    // the newest day of the history.
    days.push_back(Day{reset_day_date(data.meals, today, local_date), &data.meals, &data.targets});
  }
  return days;
}

}  // namespace

DayTable days_csv(const DataSet& data, const std::string& today, const LocalDateOf& local_date) {
  DayTable table;
  table.text = csv_row({"date", "calories_kcal", "protein_g", "carbs_g", "fats_g", "target_calories_kcal",
                        "target_protein_g", "target_carbs_g", "target_fats_g", "entries"});
  for (const Day& day : days_of(data, today, local_date)) {
    const Totals totals = day_totals(*day.meals);
    const std::size_t entries = entry_count(*day.meals);
    // A target without a number leaves its cell empty, while the totals are always numbers.
    table.text += csv_row({text_cell(day.date), number_text(totals.calories), number_text(totals.protein),
                           number_text(totals.carbs), number_text(totals.fats),
                           number_cell(field(*day.targets, "calories")), number_cell(field(*day.targets, "protein")),
                           number_cell(field(*day.targets, "carbs")), number_cell(field(*day.targets, "fats")),
                           std::to_string(entries)});
    ++table.days;
    table.entries += entries;
  }
  return table;
}

DayTable entries_csv(const DataSet& data, const std::string& today, const LocalDateOf& local_date) {
  DayTable table;
  table.text = csv_row({"date", "meal", "food", "quantity", "unit", "calories_kcal", "protein_g", "carbs_g", "fats_g",
                        "portion", "portion_count"});
  for (const Day& day : days_of(data, today, local_date)) {
    // Counted before the checks below, so a day that gives no rows still counts and the number of
    // days agrees with days_csv.
    ++table.days;
    if (!day.meals->is_array()) continue;
    for (const json::Value& meal : day.meals->as_array()) {
      const json::Value& entries = field(meal, "foods");
      if (!entries.is_array()) continue;
      for (const json::Value& entry : entries.as_array()) {
        // Only records get a row, the same rule entry_count follows, so both tables report the
        // same number of entries.
        if (!entry.is_object()) continue;
        auto [portion, portion_count] = portion_cells(entry);
        table.text += csv_row({text_cell(day.date), shown_text(field(meal, "name")), shown_text(field(entry, "name")),
                               number_cell(field(entry, "quantity")), shown_text(field(entry, "unit")),
                               number_cell(field(entry, "calories")), number_cell(field(entry, "protein")),
                               number_cell(field(entry, "carbs")), number_cell(field(entry, "fats")), std::move(portion),
                               std::move(portion_count)});
        ++table.entries;
      }
    }
  }
  return table;
}

}  // namespace fuelog::exchange
