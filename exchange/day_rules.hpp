#pragma once
// The page's rules for a day's meals, on values as the data files hold them: the totals of a
// meal list (the page's dayTotals) and the date that Reset Day gives a day. Any JSON can sit in
// a stored record, so each rule reads records as the page does: a member that is not a record
// and a field that is not a finite number add nothing.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "store/json/value.hpp"

namespace fuelog::exchange {

struct Totals {
  double protein = 0;
  double carbs = 0;
  double fats = 0;
  double calories = 0;
};

// The value as a double when it is a finite number; none for every other value.
std::optional<double> finite_number(const json::Value& value);

// The entries of every meal, meal by meal in list order, summed; then amounts to two decimals
// and calories to a whole number, once at the end.
Totals day_totals(const json::Value& meals);

// The number of records among the entry lists of the meals.
std::size_t entry_count(const json::Value& meals);

// When an entry was added: the millisecond number that ends its id ("food-…-1765872000123").
// None when the id ends otherwise or names no time the page's calendar can show.
std::optional<std::int64_t> entry_added_at(const json::Value& entry);

// The local calendar date (YYYY-MM-DD) of a time in milliseconds since 1970.
using LocalDateOf = std::function<std::string(std::int64_t milliseconds)>;

// The date of the system's local time zone.
std::string local_date_of(std::int64_t milliseconds);

// The date Reset Day gives the day the meals hold (the page's dateOfDay): the local date on which
// most of its entries were added, the later date on a tie; `today` when no entry says when it
// was added.
std::string reset_day_date(const json::Value& meals, const std::string& today, const LocalDateOf& local_date);

}  // namespace fuelog::exchange
