#pragma once
// The page's number rules (nutrition/numberRules.ts) for the values that leave or enter the data
// files here: day totals in the days CSV, numbers written as text, foods read from a CSV. They
// must give the page's results to the last digit, so each follows the page's definition step by
// step; tests/fixtures/page-rules.json holds the cases both sides check.

#include <string>
#include <string_view>

namespace fuelog::exchange {

// x to two decimals, rounded on x's exact binary value with exact ties away from zero, read
// back as the nearest double (1.005 → 1, 0.125 → 0.13). Magnitudes of 1e21 and more, and values
// that are not finite, are left as they are.
double round_amount(double x);

// The nearest whole number, halves toward +∞ (2.5 → 3, -2.5 → -2, -0.5 → -0).
double round_calories(double x);

// The shortest digits that read back as x, as the page writes a number: plain from 1e-6 up to
// 21 integer digits, exponent form beyond ("1e-7", "1.5e+21"); "0" for both zeros, "NaN",
// "Infinity" and "-Infinity" for the values that are not finite.
std::string number_text(double x);

// The nearest double to a decimal literal (an optional sign, digits with an optional point, an
// optional exponent), whatever the process's locale: ±infinity beyond the double's range, ±0
// below it. The literal's form is the caller's to check.
double decimal_value(std::string_view text);

// 4 kcal per gram of protein and of carbohydrate, 9 per gram of fat, to two decimals.
double estimate_calories(double protein, double carbs, double fats);

}  // namespace fuelog::exchange
