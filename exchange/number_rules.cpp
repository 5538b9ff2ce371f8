#include "exchange/number_rules.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string_view>

namespace fuelog::exchange {
namespace {

constexpr double kPlainLimit = 1e21;

// The page's two-decimal text of a finite x below 1e21 in magnitude. to_chars rounds on the
// exact binary value, as the page's toFixed does, but sends exact ties to the even neighbour;
// an exact tie (a hundredth-and-a-half) is an odd multiple of 1/8, and those are rounded here.
// Neither it nor from_chars follows the process's locale, which GTK sets from the environment.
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
    const auto written = std::to_chars(digits.data(), digits.data() + digits.size() - 1, magnitude,
                                       std::chars_format::fixed, 2);
    *written.ptr = '\0';
  }
  return (x < 0 ? "-" : "") + std::string(digits.data());
}

// Where the first digit that is not zero stands, as the power of ten it carries plus one: 1 for
// "5", 3 for "123.4", 0 for "0.5", -2 for "0.005e0", 401 for "1e400". Out of the double's range
// this tells overflow (> 0) from underflow; an exponent too long to hold is held at its limit.
long long first_digit_exponent(std::string_view text) {
  const std::size_t e = text.find_first_of("eE");
  const std::string_view mantissa = text.substr(0, e);
  long long position = 0;
  bool seen_point = false;
  bool seen_digit = false;
  for (const char c : mantissa) {
    if (c == '.') {
      seen_point = true;
    } else if (!seen_digit && c == '0') {
      if (seen_point) --position;
    } else {
      seen_digit = true;
      if (!seen_point) ++position;
    }
  }
  long long exponent = 0;
  if (e != std::string_view::npos) {
    std::string_view digits = text.substr(e + 1);
    const bool negative = !digits.empty() && digits.front() == '-';
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) digits.remove_prefix(1);
    for (const char c : digits) exponent = std::min(exponent * 10 + (c - '0'), 1'000'000'000LL);
    if (negative) exponent = -exponent;
  }
  return position + exponent;
}

}  // namespace

double round_amount(double x) {
  if (!(std::fabs(x) < kPlainLimit)) return x;
  return decimal_value(two_decimal_text(x));
}

double decimal_value(std::string_view text) {
  const bool negative = !text.empty() && text.front() == '-';
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) text.remove_prefix(1);
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error == std::errc::result_out_of_range) {
    value = first_digit_exponent(text) > 0 ? std::numeric_limits<double>::infinity() : 0.0;
  }
  return negative ? -value : value;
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
