/*
 * These tests turn a small data set into two CSV tables, one row per day and one row per logged
 * entry, and compare the text. Past days come from the history with their own dates. The current
 * meals form the last day, whose date is worked out from the times in the entries' ids, with the
 * date passed in as the fallback. The function that turns a time into a date is passed in too, so
 * the results do not depend on a time zone.
 */
#include "exchange/day_tables.hpp"

#include <gtest/gtest.h>

#include <string>

namespace fuelog::exchange {
namespace {

// Carbs and fats are fixed, so a day's sums show how many entries were added up: two give 1 and
// 0.5. Quantity and calories are taken as json values so that a test can put a text there.
json::Value entry(const std::string& id, const std::string& name, json::Value quantity, double protein,
                  json::Value calories) {
  return json::Object{{"calories", std::move(calories)}, {"carbs", 0.5}, {"fats", 0.25},     {"id", id},
                      {"name", name},                    {"protein", protein}, {"quantity", std::move(quantity)},
                      {"unit", "g"}};
}

// Lunch and Snacks stay empty to show that a meal without entries adds no row.
json::Value meals(json::Array breakfast, json::Array dinner) {
  return json::Array{json::Object{{"foods", std::move(breakfast)}, {"name", "Breakfast"}},
                     json::Object{{"foods", json::Array{}}, {"name", "Lunch"}},
                     json::Object{{"foods", std::move(dinner)}, {"name", "Dinner"}},
                     json::Object{{"foods", json::Array{}}, {"name", "Snacks"}}};
}

json::Value day(const std::string& date, json::Value day_meals, json::Value targets) {
  return json::Object{{"date", date},
                      {"endedAt", date + "T21:00:00.000Z"},
                      {"meals", std::move(day_meals)},
                      {"targets", std::move(targets)}};
}

// Dates by the entries' own times: "food-1-<n>" was added on day n of December.
std::string december_day(std::int64_t milliseconds) {
  // The number at the end of an id stands in for milliseconds and is used directly as the day: 16
  // gives 2026-12-16, and 2 is padded to 2026-12-02. It must stay within one or two digits to make
  // a date.
  return "2026-12-" + std::string(milliseconds < 10 ? "0" : "") + std::to_string(milliseconds);
}

DataSet sample() {
  DataSet data;
  data.foods = json::Array{};
  data.targets = json::Object{{"calories", 2000}, {"carbs", 250}, {"fats", 70}, {"protein", 100.5}};
  // The ids end in 16, 16 and 15, yet the tables put all three entries on 2026-12-16: the current
  // meals are one day with one date.
  data.meals = meals({entry("food-1-16", "Oats, rolled", 40, 5.2, 150)},
                     {entry("food-2-16", "Say \"cheese\"", 30.5, 7.75, 120), entry("food-3-15", "Egg", 1, 6, 70)});
  data.history = {
      // A later date ended first (a day reset late) still comes after the earlier one.
      day("2026-12-02", meals({entry("food-1-2", "Rice", 150, 4.05, 195)}, {}), default_targets()),
      day("2026-12-01",
          meals({entry("food-1-1", "Chicken", 150, 46.5, 248), entry("food-2-1", "Odd", "a lot", 0.1, "many")},
                {json::Value("not an entry")}),
          json::Object{{"calories", 1800}, {"carbs", "?"}, {"fats", 60}, {"protein", 90}}),
  };
  return data;
}

TEST(DayTables, DaysHaveTotalsTargetsAndEntryCountsOldestFirstWithTodayLast) {
  const DayTable table = days_csv(sample(), "2026-12-20", [](std::int64_t ms) { return december_day(ms); });
  EXPECT_EQ(table.text,
            "date,calories_kcal,protein_g,carbs_g,fats_g,target_calories_kcal,target_protein_g,target_carbs_g,"
            "target_fats_g,entries\r\n"
            "2026-12-01,248,46.6,1,0.5,1800,90,,60,2\r\n"
            "2026-12-02,195,4.05,0.5,0.25,1918,96,240,64,1\r\n"
            "2026-12-16,340,18.95,1.5,0.75,2000,100.5,250,70,3\r\n");
  EXPECT_EQ(table.days, 3U);
  EXPECT_EQ(table.entries, 6U);
}

// The entry with texts for its quantity and calories keeps its row, with those two cells empty,
// while the list item that is no record gets none. The rows therefore number 6, the same as the
// entries counted in the table of days.
TEST(DayTables, EntriesInTheOrderOfDaysMealsAndEntries) {
  const DayTable table = entries_csv(sample(), "2026-12-20", [](std::int64_t ms) { return december_day(ms); });
  EXPECT_EQ(table.text,
            "date,meal,food,quantity,unit,calories_kcal,protein_g,carbs_g,fats_g,portion,portion_count\r\n"
            "2026-12-01,Breakfast,Chicken,150,g,248,46.5,0.5,0.25,,\r\n"
            "2026-12-01,Breakfast,Odd,,g,,0.1,0.5,0.25,,\r\n"
            "2026-12-02,Breakfast,Rice,150,g,195,4.05,0.5,0.25,,\r\n"
            "2026-12-16,Breakfast,\"Oats, rolled\",40,g,150,5.2,0.5,0.25,,\r\n"
            "2026-12-16,Dinner,\"Say \"\"cheese\"\"\",30.5,g,120,7.75,0.5,0.25,,\r\n"
            "2026-12-16,Dinner,Egg,1,g,70,6,0.5,0.25,,\r\n");
  EXPECT_EQ(table.entries, 6U);
}

TEST(DayTables, TodayWithoutEntriesGivesNoRowAndNoEntryTellsItsTimeGivesToday) {
  DataSet data;
  data.meals = default_meals();
  data.targets = default_targets();
  // The date passed in does not make a day by itself: with no entry in the current meals the table
  // has no row for it.
  EXPECT_EQ(days_csv(data, "2026-12-20", december_day).days, 0U);

  // The id "chicken" ends in no time, so the row takes the date passed in, 2026-12-20.
  data.meals = meals({entry("chicken", "Chicken", 1, 1, 1)}, {});
  const DayTable table = entries_csv(data, "2026-12-20", december_day);
  EXPECT_TRUE(table.text.ends_with("\r\n2026-12-20,Breakfast,Chicken,1,g,1,1,0.5,0.25,,\r\n")) << table.text;
}

// A record in place of a name is written as compact JSON, which then needs CSV quoting because it
// holds commas and quotes. A number is written as its digits, and a null meal name leaves the cell
// empty.
TEST(DayTables, TextFieldsHoldingOtherValuesAreWrittenAsThePageShowsThem) {
  DataSet data;
  data.targets = default_targets();
  json::Value odd = entry("food-1-16", "x", 1, 1, 1);
  odd.as_object()["name"] = json::Object{{"en", "Tea"}, {"n", 2.5}};
  odd.as_object()["unit"] = 12;
  data.meals = json::Array{json::Object{{"foods", json::Array{odd}}, {"name", json::Value()}}};
  const DayTable table = entries_csv(data, "2026-12-20", december_day);
  EXPECT_TRUE(table.text.ends_with("\r\n2026-12-16,,\"{\"\"en\"\":\"\"Tea\"\",\"\"n\"\":2.5}\",1,12,1,1,0.5,0.25,,\r\n"))
      << table.text;
}

TEST(DayTables, EntriesLoggedInAPortionNameItAndItsCountAndOddPortionsLeaveBothEmpty) {
  DataSet data;
  data.targets = default_targets();
  // Gives each entry the same amounts, so the expected rows differ in their last two cells alone.
  const auto with_portion = [](json::Value portion) {
    json::Value logged = entry("food-1-16", "Bread", 56, 5.6, 148);
    logged.as_object()["portion"] = std::move(portion);
    return logged;
  };
  // The first two portions are usable, and the unknown note in the second does no harm. A count of
  // 0 or 1.005, a name that is just a space, or a text instead of a record empties both cells,
  // never one of them, and the entry keeps its row and amounts.
  data.meals = meals({with_portion(json::Object{{"count", 2}, {"name", "slice"}}),
                      with_portion(json::Object{{"count", 1.5}, {"name", "big, thick slice"}, {"note", "newer"}}),
                      with_portion(json::Object{{"count", 0}, {"name", "slice"}}),
                      with_portion(json::Object{{"count", 1.005}, {"name", "slice"}}),
                      with_portion(json::Object{{"count", 2}, {"name", " "}}), with_portion("two slices")},
                     {});
  const DayTable table = entries_csv(data, "2026-12-20", december_day);
  EXPECT_EQ(table.text,
            "date,meal,food,quantity,unit,calories_kcal,protein_g,carbs_g,fats_g,portion,portion_count\r\n"
            "2026-12-16,Breakfast,Bread,56,g,148,5.6,0.5,0.25,slice,2\r\n"
            "2026-12-16,Breakfast,Bread,56,g,148,5.6,0.5,0.25,\"big, thick slice\",1.5\r\n"
            "2026-12-16,Breakfast,Bread,56,g,148,5.6,0.5,0.25,,\r\n"
            "2026-12-16,Breakfast,Bread,56,g,148,5.6,0.5,0.25,,\r\n"
            "2026-12-16,Breakfast,Bread,56,g,148,5.6,0.5,0.25,,\r\n"
            "2026-12-16,Breakfast,Bread,56,g,148,5.6,0.5,0.25,,\r\n");
}

// The apostrophe is put in front of the value first and CSV quoting comes after it, so it stands
// inside the quotes: "'=HYPERLINK(...)". Meal, food, unit and portion name are each covered.
TEST(DayTables, TextCellsThatASpreadsheetWouldRunAsFormulasAreWrittenAsText) {
  DataSet data;
  data.targets = default_targets();
  json::Value logged = entry("food-1-16", "=HYPERLINK(\"x\")", 1, 1, 1);
  logged.as_object()["unit"] = "+g";
  logged.as_object()["portion"] = json::Object{{"count", 2}, {"name", "@slice"}};
  json::Value plain = entry("food-2-16", "Tea - green", 1, 1, 1);
  plain.as_object()["name"] = "-1 Tea";
  data.meals = json::Array{json::Object{{"foods", json::Array{logged, plain}}, {"name", "\tBrunch"}}};
  const DayTable table = entries_csv(data, "2026-12-20", december_day);
  EXPECT_TRUE(table.text.ends_with("\r\n2026-12-16,'\tBrunch,\"'=HYPERLINK(\"\"x\"\")\",1,'+g,1,1,0.5,0.25,'@slice,2\r\n"
                                   "2026-12-16,'\tBrunch,'-1 Tea,1,g,1,1,0.5,0.25,,\r\n"))
      << table.text;
}

// The first character decides: =, +, -, @, tab and carriage return get the apostrophe, while "Tea
// = 1" and a name that already starts with an apostrophe stay as they are. The quantity -2 and
// protein -1.5 are numbers and keep their plain minus sign, so a spreadsheet can still calculate
// with them.
TEST(DayTables, TextThatASpreadsheetWouldRunGetsALeadingQuoteAndNumbersStayAsTheyAre) {
  DataSet data;
  data.targets = default_targets();
  json::Value formula = entry("food-1-16", "=SUM(A1:A9)", -2, -1.5, 1);
  formula.as_object()["unit"] = "@unit";
  json::Array entries{formula};
  // The tab name is written without quotes and the carriage return name with them, because only
  // the latter is a line end to CSV.
  for (const char* name : {"+1", "-x", "\tTea", "\rTea", "Tea = 1", "'quoted"}) entries.push_back(entry("food-2-16", name, 1, 1, 1));
  data.meals = json::Array{json::Object{{"foods", std::move(entries)}, {"name", "=HYPERLINK(\"x\")"}}};
  // A history day without entries gives no row in the entries table, but it does get one in the
  // table of days, with four zero totals. That is where its date can be checked.
  data.history = {day("=1+1", meals({}, {}), default_targets())};
  const DayTable table = entries_csv(data, "2026-12-20", december_day);
  EXPECT_EQ(table.text,
            "date,meal,food,quantity,unit,calories_kcal,protein_g,carbs_g,fats_g,portion,portion_count\r\n"
            "2026-12-16,\"'=HYPERLINK(\"\"x\"\")\",'=SUM(A1:A9),-2,'@unit,1,-1.5,0.5,0.25,,\r\n"
            "2026-12-16,\"'=HYPERLINK(\"\"x\"\")\",'+1,1,g,1,1,0.5,0.25,,\r\n"
            "2026-12-16,\"'=HYPERLINK(\"\"x\"\")\",'-x,1,g,1,1,0.5,0.25,,\r\n"
            "2026-12-16,\"'=HYPERLINK(\"\"x\"\")\",'\tTea,1,g,1,1,0.5,0.25,,\r\n"
            "2026-12-16,\"'=HYPERLINK(\"\"x\"\")\",\"'\rTea\",1,g,1,1,0.5,0.25,,\r\n"
            "2026-12-16,\"'=HYPERLINK(\"\"x\"\")\",Tea = 1,1,g,1,1,0.5,0.25,,\r\n"
            "2026-12-16,\"'=HYPERLINK(\"\"x\"\")\",'quoted,1,g,1,1,0.5,0.25,,\r\n");
  // Searched for instead of compared with the whole text, since the place of such a date among the
  // days is not what is tested.
  EXPECT_TRUE(days_csv(data, "2026-12-20", december_day).text.find("\r\n'=1+1,0,0,0,0,") != std::string::npos);
}

}  // namespace
}  // namespace fuelog::exchange
