/*
 * These tests read a CSV list of foods into records like those the program stores, or get back a
 * list of faults. Every text goes through the same call, together with the ids already in use and
 * the current time, from which new ids are made. Reading is all or nothing: one bad row refuses
 * the file, and the faults are collected by line so that they can be corrected in one go.
 */
#include "exchange/foods_csv.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "store/json/writer.hpp"

namespace fuelog::exchange {
namespace {

// The current time in milliseconds, fixed so that the expected ids can be written out. Five new
// foods take the numbers from kNow - 4 up to kNow.
constexpr std::int64_t kNow = 1797422400000;

std::string file(const std::string& rows) {
  return "name,unit,per,protein_g,carbs_g,fats_g,calories_kcal\r\n" + rows;
}

TEST(FoodsCsv, MakesFoodsAsTheFoodEditorStoresThem) {
  // The rows cover a quoted name, spaces around a name, empty amounts, and numbers with a sign or
  // an exponent. The reader has to take these forms without reporting a fault.
  const auto foods = read_foods_csv(file("Chicken breast,g,100,31,0,3.6,165\r\n"
                                         "\"Oats, rolled\",g,40,5.2,24,2.8,\r\n"
                                         "  Egg ,piece,1,6.3,0.4,4.8,0\r\n"
                                         "Olive oil,tbsp,1,,,13.5,119.346\r\n"
                                         "Salt,g,+1e2,1e-400,0,0,0.5e1\r\n"),
                                    {}, kNow);
  ASSERT_TRUE(foods) << foods.error().front();
  ASSERT_EQ(foods->size(), 5U);
  // Records as the page writes them: whole numbers as integers, keys in the store's order.
  EXPECT_EQ(json::write_value(foods->at(0)),
            "{\n  \"calories\": 165,\n  \"carbs\": 0,\n  \"fats\": 3.6,\n  \"id\": \"food-1797422399996\",\n"
            "  \"macroPer\": 100,\n  \"name\": \"Chicken breast\",\n  \"protein\": 31,\n  \"unit\": \"g\"\n}");
  // A leading plus and exponents read as the page reads them; a value below the smallest double is 0.
  EXPECT_EQ(foods->at(4).as_object().at("macroPer"), json::Value(100));
  // 1e-400 is too small for a double and becomes 0. Its opposite, 1e400, is refused as too large
  // in the fault cases.
  EXPECT_EQ(foods->at(4).as_object().at("protein"), json::Value(0));
  EXPECT_EQ(foods->at(4).as_object().at("calories"), json::Value(5));
  // Calories left empty or 0 are estimated from the amounts: 5.2×4 + 24×4 + 2.8×9.
  EXPECT_EQ(foods->at(1).as_object().at("calories"), json::Value(142));
  EXPECT_EQ(foods->at(1).as_object().at("name"), json::Value("Oats, rolled"));
  // The file says 0, so the value is estimated: 6.3×4 + 0.4×4 + 4.8×9 = 25.2 + 1.6 + 43.2 = 70.
  EXPECT_EQ(foods->at(2).as_object().at("calories"), json::Value(70));
  EXPECT_EQ(foods->at(2).as_object().at("name"), json::Value("Egg"));
  // Empty amounts count as 0; everything keeps two decimals.
  EXPECT_EQ(foods->at(3).as_object().at("protein"), json::Value(0));
  // Calories that are given are kept and rounded, 119.346 to 119.35. The estimate from 13.5 g of
  // fat would have been 121.5.
  EXPECT_EQ(foods->at(3).as_object().at("calories"), json::Value(119.35));
}

// Counting back from kNow, the numbers ending in 400000 and 399998 are taken, so the three foods
// get 399999, 399997 and 399996. They are handed out in rising order, which makes the first row's
// id the lowest.
TEST(FoodsCsv, NewIdsAreDistinctNoneIsLaterThanNowAndNoneIsTaken) {
  const std::vector<std::string> taken{"food-1797422400000", "food-1797422399998"};
  const auto foods = read_foods_csv(file("A,g,1,1,1,1,1\r\nB,g,1,1,1,1,1\r\nC,g,1,1,1,1,1\r\n"), taken, kNow);
  ASSERT_TRUE(foods);
  std::vector<std::string> ids;
  for (const json::Value& food : *foods) ids.push_back(food.as_object().at("id").as_string());
  EXPECT_EQ(ids, (std::vector<std::string>{"food-1797422399996", "food-1797422399997", "food-1797422399999"}));
}

// The faults are compared as a whole list, so one message too many, or two in the wrong order,
// fails the case.
struct FaultCase {
  std::string name;
  std::string text;
  std::vector<std::string> faults;
};

void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }

class RefusedFoodsCsv : public ::testing::TestWithParam<FaultCase> {};

// The result holds either foods or faults, so a refused file gives the caller no foods to add.
TEST_P(RefusedFoodsCsv, ListsEveryFaultByLineAndAddsNothing) {
  const auto foods = read_foods_csv(GetParam().text, {}, kNow);
  ASSERT_FALSE(foods);
  EXPECT_EQ(foods.error(), GetParam().faults);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, RefusedFoodsCsv,
    ::testing::Values(
        FaultCase{"empty_file", "", {"line 1: the header name,unit,per,protein_g,carbs_g,fats_g,calories_kcal is missing"}},
        FaultCase{"no_header",
                  "Chicken,g,100,31,0,3.6,165\r\n",
                  {"line 1: the header is Chicken,g,100,31,0,3.6,165 where it must be "
                   "name,unit,per,protein_g,carbs_g,fats_g,calories_kcal"}},
        FaultCase{"header_only", file(""), {"line 2: there is no food below the header"}},
        FaultCase{"only_empty_rows", file(",,,,,,\r\n , ,,,,,\r\n"), {"line 2: there is no food below the header"}},
        // As a spreadsheet saves a CSV in a locale whose decimal mark is a comma.
        FaultCase{"semicolons",
                  "name;unit;per;protein_g;carbs_g;fats_g;calories_kcal\r\n\"Oats; rolled\";g;40;5,2;24;2,8;\r\n",
                  {"line 1: the fields are separated by semicolons; save the file as CSV with commas between the "
                   "fields (and points as decimal marks)"}},
        FaultCase{"missing_and_extra_columns",
                  file("Chicken,g,100,31,0,3.6\r\nRice,g,100,2.7,28,0.3,130,extra\r\nEgg,piece,1,6,0,5,70\r\n"),
                  {"line 2: 6 fields where the header has 7", "line 3: 8 fields where the header has 7"}},
        FaultCase{"values",
                  file("Chicken,kg,100,31,0,3.6,165\r\n"
                       ",g,100,1,1,1,1\r\n"
                       "Rice,g,,NaN,1e400,\"1,5\",-3\r\n"
                       "Salt,g,0.001,twelve,0,0,0\r\n"),
                  {"line 2: unit \"kg\" is not one of g, ml, serving, piece, tbsp", "line 3: name is empty",
                   "line 4: per is empty", "line 4: protein_g \"NaN\" is not a number",
                   "line 4: carbs_g \"1e400\" is too large",
                   "line 4: fats_g \"1,5\" is not a number (write the decimal mark as a point)",
                   "line 4: calories_kcal is negative",
                   "line 5: per is 0 at two decimals; it is the quantity the amounts describe",
                   "line 5: protein_g \"twelve\" is not a number"}},
        FaultCase{"quote_left_open", file("Chicken,g,100,31,0,3.6,165\r\n\"Rice,g,100,2.7,28,0.3,130\r\n"),
                  {"line 3: a quoted field is not closed"}},
        FaultCase{"line_numbers_count_line_ends_inside_quotes",
                  file("\"Two\r\nlines\",g,100,1,1,1,1\r\nBad,g,x,1,1,1,1\r\n"),
                  {"line 4: per \"x\" is not a number"}}),
    [](const ::testing::TestParamInfo<FaultCase>& test) { return test.param.name; });

// A row counts as empty when its fields hold nothing but spaces. A quote opens a quoted field only
// as the field's first character, so the one in 12" stays in the name. A semicolon in a row is
// ordinary text; it is the header that tells whether semicolons separate the fields.
TEST(FoodsCsv, RowsWithNothingInThemAreSkippedAndABareQuoteIsACharacter) {
  const auto foods = read_foods_csv(file(",,,,,,\r\n12\" pizza,piece,1,12,30,10,270\r\n , ,,,,,\r\nSemi;colon,g,1,1,1,1,1\r\n"),
                                    {}, kNow);
  ASSERT_TRUE(foods) << foods.error().front();
  ASSERT_EQ(foods->size(), 2U);
  EXPECT_EQ(foods->at(0).as_object().at("name"), json::Value("12\" pizza"));
  EXPECT_EQ(foods->at(1).as_object().at("name"), json::Value("Semi;colon"));
}

TEST(FoodsCsv, ABomAndCrOnlyLineEndsAreRead) {
  // The mark has to be dropped before the header is compared, or the first column would not match
  // "name". The CR alone must end the header line too, or header and row would run together.
  const auto foods = read_foods_csv("\xEF\xBB\xBFname,unit,per,protein_g,carbs_g,fats_g,calories_kcal\r"
                                    "Milk,ml,100,3.4,4.8,1.5,47\r",
                                    {}, kNow);
  ASSERT_TRUE(foods) << foods.error().front();
  EXPECT_EQ(foods->at(0).as_object().at("unit"), json::Value("ml"));
}

}  // namespace
}  // namespace fuelog::exchange
