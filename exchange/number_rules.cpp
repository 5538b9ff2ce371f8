#include "exchange/number_rules.hpp"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace fuelog::exchange {
namespace {

constexpr double kPlainLimit = 1e21;

// The page's two-decimal text of a finite x below 1e21 in magnitude. glibc's printf rounds on the
// exact binary value, as the page's toFixed does, but sends exact ties to the even neighbour;
// an exact tie (a hundredth-and-a-half) is an odd multiple of 1/8, and those are rounded here.
std::string two_decimal_text(double x) {
  const double magnitude = std::fabs(x);
  std::array<char, 64> digits{};
  const double eighths = magnitude * 8;  // exact: a power of two
  if (eighths < 9007199254740992.0 && eighths == std::floor(eighths) &&
      static_cast<std::uint64_t>(eighths) % 2 == 1) {
    // magnitude = j/8 with j odd, so magnitude × 100 = 12.5 j and the hundredths are (25 j + 1) / 2.
    const std::uint64_t hundredths = (25 * static_cast<std::uint64_t>(eighths) + 1) / 2;
    std::snprintf(digits.data(), digits.size(), "%llu.%02llu",
                  static_cast<unsigned long long>(hundredths / 100), static_cast<unsigned long long>(hundredths % 100));
  } else {
    std::snprintf(digits.data(), digits.size(), "%.2f", magnitude);
  }
  return (x < 0 ? "-" : "") + std::string(digits.data());
}

}  // namespace

double round_amount(double x) {
  if (!(std::fabs(x) < kPlainLimit)) return x;
  return std::strtod(two_decimal_text(x).c_str(), nullptr);
}

double round_calories(double x) {
  if (!std::isfinite(x)) return x;
  const double floor = std::floor(x);
  const double rounded = x - floor >= 0.5 ? floor + 1 : floor;
  return rounded == 0 && x < 0 ? -0.0 : rounded;
}

std::string number_text(double x) {
  if (std::isnan(x)) return "NaN";
  if (std::isinf(x)) return x < 0 ? "-Infinity" : "Infinity";
  if (x == 0) return "0";
  // The shortest round-trip digits, nearest to x among equals, as d.ddde±n.
  std::array<char, 64> buffer{};
  const auto written = std::to_chars(buffer.data(), buffer.data() + buffer.size(), std::fabs(x),
                                     std::chars_format::scientific);
  const std::string_view scientific(buffer.data(), static_cast<std::size_t>(written.ptr - buffer.data()));
  const std::size_t e = scientific.find('e');
  std::string digits;
  for (const char c : scientific.substr(0, e)) {
    if (c != '.') digits.push_back(c);
  }
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  int exponent = 0;
  const std::string_view exponent_text = scientific.substr(e + 1);
  std::from_chars(exponent_text.data() + (exponent_text.front() == '+' ? 1 : 0),
                  exponent_text.data() + exponent_text.size(), exponent);
  // The page's definition: k digits s, and n such that s × 10^(n−k) is x.
  const int k = static_cast<int>(digits.size());
  const int n = exponent + 1;
  std::string text = x < 0 ? "-" : "";
  if (k <= n && n <= 21) {
    text += digits + std::string(static_cast<std::size_t>(n - k), '0');
  } else if (0 < n && n <= 21) {
    text += digits.substr(0, static_cast<std::size_t>(n)) + "." + digits.substr(static_cast<std::size_t>(n));
  } else if (-6 < n && n <= 0) {
    text += "0." + std::string(static_cast<std::size_t>(-n), '0') + digits;
  } else {
    text += digits.substr(0, 1);
    if (k > 1) text += "." + digits.substr(1);
    text += (n - 1 < 0 ? "e-" : "e+") + std::to_string(std::abs(n - 1));
  }
  return text;
}

double estimate_calories(double protein, double carbs, double fats) {
  return round_amount(protein * 4 + carbs * 4 + fats * 9);
}

}  // namespace fuelog::exchange
