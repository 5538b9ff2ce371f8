// The cases of tests/fixtures/page-rules.json, which the page's own tests check against its
// rules: what the export writes must agree with what the page shows to the last digit.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <string>

#include "exchange/data_set.hpp"
#include "exchange/day_rules.hpp"
#include "exchange/number_rules.hpp"
#include "store/json/reader.hpp"
#include "store/json/writer.hpp"
#include "store/tests/test_support.hpp"

namespace fuelog::exchange {
namespace {

// Read and parsed once, on the first call, and kept for the whole run, so the references handed
// out below stay valid. A file that cannot be read or parsed throws with its path; the static then
// stays unset and the next test to ask tries again, so each test reports the cause itself.
const json::Object& fixture() {
  static const json::Object cases = [] {
    const auto text = store::testing::read_file(FUELOG_PAGE_RULES_PATH);
    if (!text) throw std::runtime_error("cannot read " FUELOG_PAGE_RULES_PATH);
    auto parsed = json::parse_object(*text);
    if (!parsed) throw std::runtime_error("cannot parse " FUELOG_PAGE_RULES_PATH ": " + parsed.error().reason);
    return *std::move(parsed);
  }();
  return cases;
}

const json::Array& cases(std::string_view name) { return fixture().at(std::string(name)).as_array(); }

// Takes for granted that the fixture holds a finite number here: the result of finite_number is
// dereferenced without a check.
double number(const json::Value& value) { return *finite_number(value); }

// Equal as the page's Object.is: the same double, zeros told apart by their sign.
void expect_same(double actual, double expected, const std::string& what) {
  // In C++ 0.0 == -0.0 holds, so the sign bits are compared as well. A NaN from the code under
  // test fails, being equal to nothing. The "(negative)" in the message tells the two zeros apart.
  EXPECT_TRUE(actual == expected && std::signbit(actual) == std::signbit(expected))
      << what << ": got " << number_text(actual) << (std::signbit(actual) ? " (negative)" : "") << ", expected "
      << number_text(expected);
}

TEST(PageRules, RecordsOfAFirstStartAreThePagesOwn) {
  const json::Object& records = fixture().at("records").as_object();
  std::vector<std::string> units;
  for (const json::Value& unit : records.at("units").as_array()) units.push_back(unit.as_string());
  // Compared as lists, so the order of the units counts too.
  EXPECT_EQ(units, std::vector<std::string>(kUnitOptions.begin(), kUnitOptions.end()));
  EXPECT_EQ(records.at("defaultTargets"), default_targets());
  std::vector<std::string> names;
  for (const json::Value& name : records.at("defaultMealNames").as_array()) names.push_back(name.as_string());
  std::vector<std::string> made;
  const json::Value meals = default_meals();
  for (const json::Value& meal : meals.as_array()) made.push_back(meal.as_object().at("name").as_string());
  // Holds the names and their order alone; what else a default meal carries is not compared with
  // the fixture.
  EXPECT_EQ(names, made);
}

TEST(PageRules, RoundAmountRoundCaloriesNumberTextAndEstimateCalories) {
  // A row is a pair: the input, then the result the page gives for it.
  for (const json::Value& row : cases("roundAmount")) {
    const json::Array& pair = row.as_array();
    expect_same(round_amount(number(pair[0])), number(pair[1]), "roundAmount(" + number_text(number(pair[0])) + ")");
  }
  for (const json::Value& row : cases("roundCalories")) {
    const json::Array& pair = row.as_array();
    expect_same(round_calories(number(pair[0])), number(pair[1]),
                "roundCalories(" + number_text(number(pair[0])) + ")");
  }
  for (const json::Value& row : cases("numberText")) {
    const json::Array& pair = row.as_array();
    EXPECT_EQ(number_text(number(pair[0])), pair[1].as_string());
  }
  // These rows hold four numbers: the three arguments in the order of the call, then the expected
  // result.
  for (const json::Value& row : cases("estimateCalories")) {
    const json::Array& values = row.as_array();
    expect_same(estimate_calories(number(values[0]), number(values[1]), number(values[2])), number(values[3]),
                "estimateCalories");
  }
  // JSON has no way to write NaN or an infinity, so the fixture cannot carry these cases and they
  // stand here.
  EXPECT_EQ(number_text(std::nan("")), "NaN");
  EXPECT_EQ(number_text(-std::numeric_limits<double>::infinity()), "-Infinity");
}

TEST(PageRules, DayTotals) {
  for (const json::Value& row : cases("dayTotals")) {
    const json::Object& day = row.as_object();
    const std::string name = day.at("name").as_string();
    const Totals totals = day_totals(day.at("meals"));
    const json::Object& expected = day.at("totals").as_object();
    // Sums of doubles depend on the order of adding and on where rounding happens, so a day_totals
    // that is merely close fails here.
    expect_same(totals.protein, number(expected.at("protein")), name + ", protein");
    expect_same(totals.carbs, number(expected.at("carbs")), name + ", carbs");
    expect_same(totals.fats, number(expected.at("fats")), name + ", fats");
    expect_same(totals.calories, number(expected.at("calories")), name + ", calories");
  }
}

using store::testing::TimeZone;

TEST(PageRules, DateOfDayInTheLocalCalendar) {
  const json::Object& rule = fixture().at("dateOfDay").as_object();
  // Set before the first local_date_of and in scope through the loop, since the same instant can
  // fall on different dates: 23:30 UTC is already tomorrow one hour further east.
  const TimeZone zone(rule.at("timeZone").as_string());
  for (const json::Value& row : rule.at("cases").as_array()) {
    const json::Object& day = row.as_object();
    const std::string today = local_date_of(static_cast<std::int64_t>(day.at("now").as_unsigned()));
    // The function that gave today is handed in too, so both dates come from one calendar.
    EXPECT_EQ(reset_day_date(day.at("meals"), today, local_date_of), day.at("date").as_string())
        << day.at("name").as_string();
  }
}

}  // namespace
}  // namespace fuelog::exchange
