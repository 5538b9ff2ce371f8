#pragma once
// Foods from a CSV file, for adding to the food database:
//
//   name,unit,per,protein_g,carbs_g,fats_g,calories_kcal
//   Chicken breast,g,100,31,0,3.6,165
//
// The header is required. `unit` is one of the unit options; `per` is the quantity the amounts
// describe (the food's macroPer). The numbers are normalised as the food editor normalises what
// is typed: two decimals, an empty amount counts as 0, and calories left empty or 0 are estimated
// from the amounts. Every fault is listed as "line N: reason" (the header is line 1), and no food
// is made unless every row checks out.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "store/json/value.hpp"
#include "util/result.hpp"

namespace fuelog::exchange {

inline constexpr std::string_view kFoodsCsvHeader = "name,unit,per,protein_g,carbs_g,fats_g,calories_kcal";

// The foods of `text` as records, with new ids "food-<milliseconds>": distinct from each other and
// from `taken_ids`, none later than `now_ms` (so no food the editor makes later can take one),
// ascending in the order of the rows. Fails with every fault, one "line N: reason" each.
Result<json::Array, std::vector<std::string>> read_foods_csv(std::string_view text,
                                                            const std::vector<std::string>& taken_ids,
                                                            std::int64_t now_ms);

// The ids of the records of a food list.
std::vector<std::string> food_ids(const json::Value& foods);

// A number as the page's own records hold it once it has crossed the channel: a whole number as
// an integer, everything else as a double (the store's number policy).
json::Value page_number(double x);

}  // namespace fuelog::exchange
