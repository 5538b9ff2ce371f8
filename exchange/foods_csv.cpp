/*
 * Turns a CSV text into food records, all of them or none. read_foods_csv first refuses what
 * spoils the whole file (semicolons, broken CSV form, a wrong header) with a single fault. It then
 * checks row by row through RowReader, which adds to one shared list of faults, so the user sees
 * every bad cell at once. Only when that list is empty does free_times give out ids and are the
 * records built, with the amounts rounded at that last step.
 */
#include "exchange/foods_csv.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <set>

#include "exchange/csv.hpp"
#include "exchange/data_set.hpp"
#include "exchange/number_rules.hpp"

namespace fuelog::exchange {
namespace {

// The order is the order of the cells: read_foods_csv reads a row's fields by these positions and
// takes the size as the required number of fields. The names appear in fault messages and must
// agree with kFoodsCsvHeader.
constexpr std::array<std::string_view, 7> kColumns{"name", "unit", "per", "protein_g", "carbs_g", "fats_g",
                                                   "calories_kcal"};

// Gives a view into `text`, not a copy, so it is good only as long as the text behind it.
std::string_view trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  // Without this return, a text of blanks alone would pass npos to substr, which throws.
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// A decimal number with an optional sign, fraction and exponent: what a number field of the page
// reads (nutrition/numberRules.ts, readsAsNumber).
bool reads_as_number(std::string_view text) {
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  std::size_t whole = 0;
  while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i, ++whole;
  std::size_t fraction = 0;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i, ++fraction;
  }
  // Digits on one side of the point are enough: "5." and ".5" are numbers, "." and "+" are not.
  if (whole == 0 && fraction == 0) return false;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    std::size_t exponent = 0;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i, ++exponent;
    // An exponent mark needs digits after it, so "1e" and "1e+" are refused.
    if (exponent == 0) return false;
  }
  // Anything left over refuses the text: "12 g" stops at position 2 of 4.
  return i == text.size();
}

std::string quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// Whether one of the file's first lines (the header and a few rows) holds semicolons and no
// comma, as a spreadsheet in a locale with a decimal comma saves its CSV (its rows then hold
// commas only as decimal marks).
bool separated_by_semicolons(std::string_view text) {
  constexpr std::size_t kLinesLooked = 4;
  std::size_t start = 0;
  for (std::size_t line = 0; line < kLinesLooked && start < text.size(); ++line) {
    const std::size_t end = std::min(text.find_first_of("\r\n", start), text.size());
    const std::string_view content = text.substr(start, end - start);
    // The header alone usually settles it: "name;unit;per" has no comma, while a row such as
    // "Milk;ml;100;3,4" has one and proves nothing.
    if (content.find(';') != std::string_view::npos && content.find(',') == std::string_view::npos) return true;
    // Skips a whole run of line ends, so the two characters of a CRLF and any empty lines do not
    // use up the lines looked at.
    start = text.find_first_not_of("\r\n", end);
    if (start == std::string_view::npos) break;
  }
  return false;
}

// Checks the cells of one row and reports under the line where its record starts. `faults` belongs
// to the caller and is shared by all rows. amount returns no value exactly when it has added a
// fault, and read_foods_csv relies on this.
struct RowReader {
  std::size_t line;
  std::vector<std::string>& faults;

  void fault(const std::string& reason) { faults.push_back("line " + std::to_string(line) + ": " + reason); }

  // An amount of the row; an empty cell is 0 unless `required`.
  std::optional<double> amount(std::string_view column, std::string_view cell, bool required) {
    const std::string_view text = trimmed(cell);
    if (text.empty()) {
      if (!required) return 0.0;
      fault(std::string(column) + " is empty");
      return std::nullopt;
    }
    if (!reads_as_number(text)) {
      // A cell holding "3,6" gets the hint. It reaches this point as one cell only if it was
      // quoted in the file, since a bare comma would have split it in two.
      const bool decimal_comma = text.find(',') != std::string_view::npos;
      fault(std::string(column) + " " + quoted(text) + " is not a number" +
            (decimal_comma ? " (write the decimal mark as a point)" : ""));
      return std::nullopt;
    }
    const double value = decimal_value(text);
    // A text such as "1e999" has the form of a number, yet lies beyond the range of a double.
    if (!std::isfinite(value)) {
      fault(std::string(column) + " " + quoted(text) + " is too large");
      return std::nullopt;
    }
    if (value < 0) {
      fault(std::string(column) + " is negative");
      return std::nullopt;
    }
    return value;
  }
};

// Gives "g, ml, serving, piece, tbsp", built from kUnitOptions so that the fault message follows
// the list the check uses.
std::string unit_list() {
  std::string list;
  for (const std::string_view unit : kUnitOptions) list += (list.empty() ? "" : ", ") + std::string(unit);
  return list;
}

// The times of `count` new ids: the latest free milliseconds up to `now_ms`, ascending.
std::vector<std::int64_t> free_times(std::size_t count, const std::vector<std::string>& taken_ids, std::int64_t now_ms) {
  const std::set<std::string> taken(taken_ids.begin(), taken_ids.end());
  std::vector<std::int64_t> times;
  // Counts down past taken ids, then the list is reversed to ascend. For 3 ids at time 1000 with
  // "food-999" taken, it finds 1000, 998, 997 and returns 997, 998, 1000.
  for (std::int64_t time = now_ms; times.size() < count; --time) {
    if (!taken.contains("food-" + std::to_string(time))) times.push_back(time);
  }
  std::reverse(times.begin(), times.end());
  return times;
}

}  // namespace

json::Value page_number(double x) {
  // Whole numbers that the page's JSON writes without an exponent read back as integers.
  if (x == std::floor(x) && std::fabs(x) < 1e21) {
    // The limits are 2^64 and -2^63. Converting a double outside the integer's range is undefined,
    // so 2^64 itself is excluded, while -2^63 fits exactly. Larger whole numbers fall through and
    // stay doubles. Negative zero passes x >= 0 and becomes a plain 0.
    if (x >= 0 && x < 18446744073709551616.0) return json::Value(static_cast<std::uint64_t>(x));
    if (x < 0 && x >= -9223372036854775808.0) return json::Value(static_cast<std::int64_t>(x));
  }
  return json::Value(x);
}

// Passes over members that are not records and ids that are not text; anything but a list gives no
// ids. The result has the form that read_foods_csv takes as `taken_ids`.
std::vector<std::string> food_ids(const json::Value& foods) {
  std::vector<std::string> ids;
  if (!foods.is_array()) return ids;
  for (const json::Value& food : foods.as_array()) {
    if (!food.is_object()) continue;
    const auto id = food.as_object().find("id");
    if (id != food.as_object().end() && id->second.is_string()) ids.push_back(id->second.as_string());
  }
  return ids;
}

Result<json::Array, std::vector<std::string>> read_foods_csv(std::string_view text,
                                                            const std::vector<std::string>& taken_ids,
                                                            std::int64_t now_ms) {
  // Comes before the parsing, since such a file would otherwise fail with a less helpful fault
  // about its header.
  if (separated_by_semicolons(text)) {
    return Unexpected(std::vector<std::string>{
        "line 1: the fields are separated by semicolons; save the file as CSV with commas between the fields "
        "(and points as decimal marks)"});
  }
  Result<std::vector<CsvRecord>, CsvFault> read = read_csv(text);
  if (!read) {
    return Unexpected(std::vector<std::string>{"line " + std::to_string(read.error().line) + ": " + read.error().reason});
  }
  const std::vector<CsvRecord>& records = *read;
  const std::string expected_header(kFoodsCsvHeader);
  if (records.empty() || records.front().line != 1) {
    return Unexpected(std::vector<std::string>{"line 1: the header " + expected_header + " is missing"});
  }
  std::string header;
  for (const std::string& column : records.front().fields) {
    // Rejoined from trimmed fields, so blanks around a column name or quotes about it do no harm.
    // Order and letter case must match.
    header += (header.empty() ? "" : ",") + std::string(trimmed(column));
  }
  if (header != expected_header) {
    return Unexpected(std::vector<std::string>{"line 1: the header is " + header + " where it must be " + expected_header});
  }
  if (records.size() == 1) return Unexpected(std::vector<std::string>{"line 2: there is no food below the header"});

  std::vector<std::string> faults;
  // A row that passed every check, with its amounts still as typed.
  struct Row {
    std::string name;
    std::string unit;
    double per, protein, carbs, fats, calories;
  };
  std::vector<Row> rows;
  for (std::size_t r = 1; r < records.size(); ++r) {
    const CsvRecord& record = records[r];
    // A spreadsheet's row with nothing in it (",,,,,,") is no food.
    if (std::all_of(record.fields.begin(), record.fields.end(),
                    [](const std::string& field) { return trimmed(field).empty(); })) {
      continue;
    }
    RowReader row{record.line, faults};
    // The cells below are read by position, so a row with another number of fields is reported
    // once and not looked into.
    if (record.fields.size() != kColumns.size()) {
      row.fault(std::to_string(record.fields.size()) + (record.fields.size() == 1 ? " field" : " fields") +
                " where the header has " + std::to_string(kColumns.size()));
      continue;
    }
    // The checks that follow all run, so one row can report several faults. If the count has not
    // changed by the end, every amount holds a value and can be dereferenced for the Row.
    const std::size_t faults_before = faults.size();
    const std::string_view name = trimmed(record.fields[0]);
    if (name.empty()) row.fault("name is empty");
    const std::string_view unit = trimmed(record.fields[1]);
    if (std::find(kUnitOptions.begin(), kUnitOptions.end(), unit) == kUnitOptions.end()) {
      row.fault("unit " + quoted(unit) + " is not one of " + unit_list());
    }
    const auto per = row.amount(kColumns[2], record.fields[2], true);
    // Tested after rounding because the rounded number is what gets stored: 0.004 would become 0.
    if (per && round_amount(*per) == 0) row.fault("per is 0 at two decimals; it is the quantity the amounts describe");
    const auto protein = row.amount(kColumns[3], record.fields[3], false);
    const auto carbs = row.amount(kColumns[4], record.fields[4], false);
    const auto fats = row.amount(kColumns[5], record.fields[5], false);
    const auto calories = row.amount(kColumns[6], record.fields[6], false);
    if (faults.size() != faults_before) continue;
    rows.push_back(Row{std::string(name), std::string(unit), *per, *protein, *carbs, *fats, *calories});
  }
  if (!faults.empty()) return Unexpected(std::move(faults));
  // Reached when there were records below the header but all of them were blank.
  if (rows.empty()) return Unexpected(std::vector<std::string>{"line 2: there is no food below the header"});

  // Ids are given out once the number of rows is final; times[i] belongs to rows[i].
  const std::vector<std::int64_t> times = free_times(rows.size(), taken_ids, now_ms);
  json::Array foods;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const Row& row = rows[i];
    // As the food editor stores what is typed (normalizeFood): calories typed as 0 or left empty
    // are estimated from the amounts as typed.
    const double calories = row.calories == 0 ? estimate_calories(row.protein, row.carbs, row.fats) : row.calories;
    // Each typed amount is known to be finite, but an estimate or a rounding made from very large
    // ones need not be; such a result is stored as 0.
    const double stored_calories = round_amount(calories);
    foods.emplace_back(json::Object{
        {"calories", page_number(std::isfinite(stored_calories) ? stored_calories : 0)},
        {"carbs", page_number(round_amount(row.carbs))},
        {"fats", page_number(round_amount(row.fats))},
        {"id", "food-" + std::to_string(times[i])},
        {"macroPer", page_number(round_amount(row.per))},
        {"name", row.name},
        {"protein", page_number(round_amount(row.protein))},
        {"unit", row.unit},
    });
  }
  return foods;
}

}  // namespace fuelog::exchange
