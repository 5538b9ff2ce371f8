/*
 * Supplies what a first start stores and decides which file names belong to the data set. The two
 * name checks read only the text of a name, and is_data_file_name hands the part after the history
 * folder to is_month_file_name.
 */
#include "exchange/data_set.hpp"

namespace fuelog::exchange {

json::Value default_meals() {
  json::Array meals;
  for (const std::string_view name : kDayMealNames) {
    meals.emplace_back(json::Object{{"foods", json::Array{}}, {"name", std::string(name)}});
  }
  return meals;
}

json::Value default_targets() {
  return json::Object{{"calories", 1918}, {"carbs", 240}, {"fats", 64}, {"protein", 96}};
}

bool is_month_file_name(std::string_view name) {
  // Twelve characters are "2026-12.json"; the length test comes first so that the fixed positions
  // below exist.
  if (name.size() != 12 || !name.ends_with(".json") || name[4] != '-') return false;
  for (const std::size_t i : {0, 1, 2, 3, 5, 6}) {
    if (name[i] < '0' || name[i] > '9') return false;
  }
  const int month = (name[5] - '0') * 10 + (name[6] - '0');
  return month >= 1 && month <= 12;
}

bool is_data_file_name(std::string_view name) {
  if (name == kFoodsFile.name || name == kMealsFile.name || name == kTargetsFile.name) return true;
  // The slash is tested before the second substr, which therefore starts within the name.
  return name.starts_with(kHistoryFolder) && name.substr(kHistoryFolder.size()).starts_with("/") &&
         is_month_file_name(name.substr(kHistoryFolder.size() + 1));
}

}  // namespace fuelog::exchange
