/*
 * Reads totals, entry counts and a date out of stored meals that may hold any JSON. One walk over
 * the meals picks out the entries that are objects, and the totals, the count and the date all
 * rest on it, so they agree on what an entry is. The date comes from a vote: each entry's id gives
 * a time, the caller's function turns it into a local date, and the date with the most entries
 * wins.
 */
#include "exchange/day_rules.hpp"

#include <array>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <map>
#include <vector>

#include "exchange/number_rules.hpp"

namespace fuelog::exchange {
namespace {

// The last moment the page's calendar can name (ECMAScript's time values end 10^8 days after 1970).
constexpr std::int64_t kLastDatableMillisecond = 8640000000000000;

const json::Value* field(const json::Value& record, std::string_view name) {
  if (!record.is_object()) return nullptr;
  const auto found = record.as_object().find(name);
  return found == record.as_object().end() ? nullptr : &found->second;
}

// Every record among the entry lists of the meals, in order.
std::vector<const json::Value*> entries_of(const json::Value& meals) {
  // The pointers lead into `meals`, which must outlive them and stay unchanged meanwhile.
  std::vector<const json::Value*> entries;
  if (!meals.is_array()) return entries;
  for (const json::Value& meal : meals.as_array()) {
    const json::Value* list = field(meal, "foods");
    if (list == nullptr || !list->is_array()) continue;
    for (const json::Value& entry : list->as_array()) {
      if (entry.is_object()) entries.push_back(&entry);
    }
  }
  return entries;
}

// A missing field or one that is no finite number counts as 0, so one odd entry cannot spoil the
// sum of a day.
double counted(const json::Value& record, std::string_view name) {
  const json::Value* value = field(record, name);
  return value == nullptr ? 0 : finite_number(*value).value_or(0);
}

}  // namespace

std::optional<double> finite_number(const json::Value& value) {
  double number = 0;
  if (value.is_unsigned()) {
    number = static_cast<double>(value.as_unsigned());
  } else if (value.is_negative_integer()) {
    number = static_cast<double>(value.as_negative_integer());
  } else if (value.is_double()) {
    number = value.as_double();
  } else {
    return std::nullopt;
  }
  if (!std::isfinite(number)) return std::nullopt;
  return number;
}

Totals day_totals(const json::Value& meals) {
  Totals sums;
  // Rounding each entry first would lose small amounts: three entries of 0.004 g sum to 0.012 and
  // give 0.01, not 0.
  for (const json::Value* entry : entries_of(meals)) {
    sums.protein += counted(*entry, "protein");
    sums.carbs += counted(*entry, "carbs");
    sums.fats += counted(*entry, "fats");
    sums.calories += counted(*entry, "calories");
  }
  return Totals{round_amount(sums.protein), round_amount(sums.carbs), round_amount(sums.fats),
                round_calories(sums.calories)};
}

std::size_t entry_count(const json::Value& meals) { return entries_of(meals).size(); }

std::optional<std::int64_t> entry_added_at(const json::Value& entry) {
  const json::Value* id = field(entry, "id");
  if (id == nullptr || !id->is_string()) return std::nullopt;
  const std::string& text = id->as_string();
  // Only what follows the last dash is read, so earlier parts of the id may hold dashes or digits
  // of their own.
  const std::size_t dash = text.rfind('-');
  if (dash == std::string::npos || dash + 1 == text.size()) return std::nullopt;
  std::int64_t milliseconds = 0;
  for (std::size_t i = dash + 1; i < text.size(); ++i) {
    const char c = text[i];
    if (c < '0' || c > '9') return std::nullopt;
    milliseconds = milliseconds * 10 + (c - '0');
    // Tested after every digit, which also rules out overflow: a value within the limit, times ten
    // plus nine, stays below 8.7e16 and fits 64 bits.
    if (milliseconds > kLastDatableMillisecond) return std::nullopt;
  }
  return milliseconds;
}

std::string local_date_of(std::int64_t milliseconds) {
  // Whole seconds, rounded down, straight into the C calendar: the system clock counts in
  // nanoseconds and cannot reach the far end of the page's calendar.
  const std::time_t seconds = static_cast<std::time_t>(milliseconds / 1000 - (milliseconds % 1000 < 0 ? 1 : 0));
  std::tm local{};
  ::localtime_r(&seconds, &local);
  std::array<char, 32> date{};
  std::snprintf(date.data(), date.size(), "%04lld-%02d-%02d", static_cast<long long>(local.tm_year) + 1900,
                local.tm_mon + 1, local.tm_mday);
  return date.data();
}

std::string reset_day_date(const json::Value& meals, const std::string& today, const LocalDateOf& local_date) {
  std::map<std::string, std::size_t> votes;
  for (const json::Value* entry : entries_of(meals)) {
    // An entry without a readable time casts no vote.
    if (const auto added = entry_added_at(*entry)) ++votes[local_date(*added)];
  }
  std::string date = today;
  std::size_t most = 0;
  // In date order, so that a later date with as many entries wins the tie.
  for (const auto& [day, count] : votes) {
    // Any voted date beats `today`, as `most` starts at 0. With two entries on 2025-03-01 and two
    // on 2025-03-02 the second wins; with three and two the first stays.
    if (count >= most) {
      date = day;
      most = count;
    }
  }
  return date;
}

}  // namespace fuelog::exchange
