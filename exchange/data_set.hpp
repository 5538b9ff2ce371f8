#pragma once
// Everything the data files hold, as one value: what a backup carries and an import replaces.
// Each part is kept as stored, odd records and unknown fields included, so nothing is lost on
// the way out or back in.

#include <array>
#include <string_view>

#include "store/backups.hpp"
#include "store/json/value.hpp"

namespace fuelog::exchange {

struct DataSet {
  json::Value foods;    // the "foods" of foods.json
  json::Value meals;    // the "meals" of meals.json: today's meals
  json::Value targets;  // the "targets" of targets.json
  json::Array history;  // the day records of every history/YYYY-MM.json, month by month
};

// The page's records (nutrition/records.ts), for the data a first start holds.
inline constexpr std::array<std::string_view, 5> kUnitOptions{"g", "ml", "serving", "piece", "tbsp"};
inline constexpr std::array<std::string_view, 4> kDayMealNames{"Breakfast", "Lunch", "Dinner", "Snacks"};
json::Value default_meals();
json::Value default_targets();

// The data files and the one key each holds.
struct DataFile {
  std::string_view name;
  std::string_view key;
};
inline constexpr DataFile kFoodsFile{"foods.json", "foods"};
inline constexpr DataFile kMealsFile{"meals.json", "meals"};
inline constexpr DataFile kTargetsFile{"targets.json", "targets"};
using store::kHistoryFolder;
inline constexpr std::string_view kHistoryKey = "days";

// "YYYY-MM.json" of a month that exists.
bool is_month_file_name(std::string_view name);

// A data file's name inside the data directory: foods.json, meals.json, targets.json or
// history/YYYY-MM.json.
bool is_data_file_name(std::string_view name);

}  // namespace fuelog::exchange
