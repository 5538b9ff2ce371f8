// The exact bytes of store files, and the number and text forms inside them.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <string>

#include "store/json/reader.hpp"
#include "store/json/writer.hpp"

namespace fuelog::json {
namespace {

// Reads a text that the test expects to be valid. GoogleTest's ASSERT macros need a function
// returning void, so a failure is recorded with ADD_FAILURE and an empty object is returned; the
// test runs on with that and cannot count on a member being there.
Object read_or_fail(const std::string& text) {
  auto result = parse_object(text);
  if (!result) {
    ADD_FAILURE() << "could not read " << text << ": " << result.error().reason << " at " << result.error().offset;
    return {};
  }
  return *std::move(result);
}

// Four meals with empty food lists. The name is put in before the foods, yet the golden text has
// foods first, since the file follows key order and not the order of insertion.
Object default_meals_store() {
  Array meals;
  for (const char* name : {"Breakfast", "Lunch", "Dinner", "Snacks"}) {
    Object meal;
    meal.emplace("name", name);
    meal.emplace("foods", Array{});
    meals.emplace_back(std::move(meal));
  }
  return Object{{"meals", std::move(meals)}};
}

struct GoldenFile {
  const char* name;
  Object store;
  std::string bytes;
  // Checked on its own next to the bytes. In the foods row: 2 for the brace and line feed, 13 for
  // the indented member, 2 for the line feed and closing brace, 17 in all.
  std::size_t size;
};

void PrintTo(const GoldenFile& row, std::ostream* out) { *out << row.name; }

class StoreFileBytes : public ::testing::TestWithParam<GoldenFile> {};

// Ties three paths together: the writer must give the golden bytes, the reader must take them back
// so that a second writing is identical, and written_size must reach the same count.
TEST_P(StoreFileBytes, AreWrittenExactlyAndReadBackToTheSameBytes) {
  const GoldenFile& golden = GetParam();
  const std::string written = write_document(golden.store);
  EXPECT_EQ(written, golden.bytes);
  EXPECT_EQ(written.size(), golden.size);
  EXPECT_EQ(write_document(read_or_fail(written)), written);
  EXPECT_EQ(written_size(Value(golden.store), 0), written.size()) << "the counted size is the written size";
}

// Members are given in another order than the file's, so the rows check the ordering too. In
// key_order Z (0x5A) comes before foods and z (0x7A) after it. The accented key is last, as its
// first byte is 0xC3; compared as a signed char, that byte would be negative and come first.
INSTANTIATE_TEST_SUITE_P(
    Goldens, StoreFileBytes,
    ::testing::Values(
        GoldenFile{"targets",
                   Object{{"targets", Object{{"protein", 96}, {"carbs", 240}, {"fats", 64}, {"calories", 1918}}}},
                   "{\n"
                   "  \"targets\": {\n"
                   "    \"calories\": 1918,\n"
                   "    \"carbs\": 240,\n"
                   "    \"fats\": 64,\n"
                   "    \"protein\": 96\n"
                   "  }\n"
                   "}",
                   96},
        GoldenFile{"foods", Object{{"foods", Array{}}}, "{\n  \"foods\": []\n}", 17},
        GoldenFile{"meals", default_meals_store(),
                   "{\n"
                   "  \"meals\": [\n"
                   "    {\n"
                   "      \"foods\": [],\n"
                   "      \"name\": \"Breakfast\"\n"
                   "    },\n"
                   "    {\n"
                   "      \"foods\": [],\n"
                   "      \"name\": \"Lunch\"\n"
                   "    },\n"
                   "    {\n"
                   "      \"foods\": [],\n"
                   "      \"name\": \"Dinner\"\n"
                   "    },\n"
                   "    {\n"
                   "      \"foods\": [],\n"
                   "      \"name\": \"Snacks\"\n"
                   "    }\n"
                   "  ]\n"
                   "}",
                   241},
        GoldenFile{"empty", Object{}, "{}", 2},
        // Members in byte order of their keys at every depth: upper case before lower case,
        // ASCII before accented letters.
        GoldenFile{"key_order",
                   Object{{"foods",
                           Array{Object{{"unit", "g"},
                                        {"protein", 31},
                                        {"name", "Chicken"},
                                        {"macroPer", 100},
                                        {"id", "food-1"},
                                        {"fats", 3.6},
                                        {"carbs", 0},
                                        {"calories", 165}}}},
                          {"\xC3\xA9t\xC3\xA9", true},
                          {"z", nullptr},
                          {"Z", false}},
                   "{\n"
                   "  \"Z\": false,\n"
                   "  \"foods\": [\n"
                   "    {\n"
                   "      \"calories\": 165,\n"
                   "      \"carbs\": 0,\n"
                   "      \"fats\": 3.6,\n"
                   "      \"id\": \"food-1\",\n"
                   "      \"macroPer\": 100,\n"
                   "      \"name\": \"Chicken\",\n"
                   "      \"protein\": 31,\n"
                   "      \"unit\": \"g\"\n"
                   "    }\n"
                   "  ],\n"
                   "  \"z\": null,\n"
                   "  \"\xC3\xA9t\xC3\xA9\": true\n"
                   "}",
                   245}),
    [](const auto& row) { return std::string(row.param.name); });

// The page's numbers arrive as JSON text and are read by the same reader, so each row goes
// through reading and then writing, as a value sent by the page does.
struct NumberCase {
  const char* literal;
  const char* written;
};

void PrintTo(const NumberCase& row, std::ostream* out) { *out << row.literal; }

class NumberForms : public ::testing::TestWithParam<NumberCase> {};

TEST_P(NumberForms, ReadThenWrittenInTheirForm) {
  const NumberCase& row = GetParam();
  const Object document = read_or_fail(std::string("{\"n\": ") + row.literal + "}");
  // Ends the test if the text could not be read, since the empty object from read_or_fail has no n
  // to look up.
  ASSERT_EQ(document.count("n"), 1U);
  EXPECT_EQ(write_value(document.at("n")), row.written) << "literal " << row.literal;
  EXPECT_EQ(written_size(document.at("n"), 0), std::string(row.written).size());
}

// Several rows sit in pairs around a limit. 2^64 - 1 stays an integer, while 2^64 becomes
// 1.8446744073709552e19. Doubles have plain digits at 1e15 and 0.00001, and an exponent at 1e16
// and 0.000001. A whole double keeps its .0, as 100 without it would be read back as an integer.
INSTANTIATE_TEST_SUITE_P(
    ReadThenWritten, NumberForms,
    ::testing::Values(
        // Whole numbers that fit stay integers.
        NumberCase{"240", "240"}, NumberCase{"0", "0"}, NumberCase{"-7", "-7"},
        NumberCase{"18446744073709551615", "18446744073709551615"},
        NumberCase{"-9223372036854775808", "-9223372036854775808"},
        // Beyond 64 bits, and -0, they become doubles.
        NumberCase{"18446744073709551616", "1.8446744073709552e19"},
        NumberCase{"-9223372036854775809", "-9.223372036854776e18"},
        NumberCase{"100000000000000000000", "1e20"}, NumberCase{"-0", "-0.0"},
        // Fractions and exponents are doubles in their shortest digits.
        NumberCase{"12.35", "12.35"}, NumberCase{"0.000001", "1e-6"}, NumberCase{"0.00001", "0.00001"},
        NumberCase{"1e+21", "1e21"}, NumberCase{"1e16", "1e16"}, NumberCase{"1e15", "1000000000000000.0"},
        NumberCase{"100.0", "100.0"}, NumberCase{"-0.0", "-0.0"}, NumberCase{"0.5", "0.5"},
        NumberCase{"1.5e300", "1.5e300"}, NumberCase{"-1.5E-300", "-1.5e-300"}, NumberCase{"0.1", "0.1"},
        NumberCase{"123.456e5", "12345600.0"}, NumberCase{"5e-324", "5e-324"},
        NumberCase{"1.7976931348623157e308", "1.7976931348623157e308"},
        // Beyond the range of a double: rounded to the nearest double, infinity being written as null.
        NumberCase{"1e400", "null"}, NumberCase{"-1e400", "null"}, NumberCase{"1e-400", "0.0"},
        NumberCase{"-1e-400", "-0.0"}));

TEST(NumberForms, NonFiniteDoublesAreWrittenAsNull) {
  // Built directly, because the reader refuses the word NaN and so no text can produce that value.
  for (const double value : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity()}) {
    EXPECT_EQ(write_value(Value(value)), "null") << value;
  }
}

TEST(NumberForms, KindsFollowTheLiteral) {
  // The form of the literal and its size decide the kind: 2.0 is a double although it is whole,
  // and 10^20 is one because it is above 2^64 - 1.
  const Object document = read_or_fail(
      R"({"whole": 240, "negative": -3, "fraction": 2.0, "minus_zero": -0, "huge": 100000000000000000000})");
  EXPECT_TRUE(document.at("whole").is_unsigned());
  EXPECT_TRUE(document.at("negative").is_negative_integer());
  EXPECT_TRUE(document.at("fraction").is_double());
  EXPECT_TRUE(document.at("minus_zero").is_double());
  // -0.0 compares equal to 0.0, so only the sign bit shows that the minus survived.
  EXPECT_TRUE(std::signbit(document.at("minus_zero").as_double()));
  EXPECT_TRUE(document.at("huge").is_double());
}

struct TextCase {
  const char* name;
  std::string text;     // the text as held in memory
  std::string written;  // its JSON form in the file
};

void PrintTo(const TextCase& row, std::ostream* out) { *out << row.name; }

class TextForms : public ::testing::TestWithParam<TextCase> {};

TEST_P(TextForms, AreEscapedOnlyWhereNeededAndReadBackUnchanged) {
  const TextCase& row = GetParam();
  EXPECT_EQ(write_value(Value(row.text)), row.written);
  EXPECT_EQ(written_size(Value(row.text), 0), row.written.size());
  const Object document = read_or_fail("{\"t\": " + row.written + "}");
  EXPECT_EQ(document.at("t"), Value(row.text));
}

// The explicit length 3 keeps the trailing NUL byte of the control characters. The last e of the
// accented text is written \x65, because a plain e would be taken as a further digit of \xA9.
INSTANTIATE_TEST_SUITE_P(
    Escapes, TextForms,
    ::testing::Values(TextCase{"line_feed", "a\nb", R"("a\nb")"},
                      TextCase{"quote", "say \"hi\"", R"("say \"hi\"")"},
                      TextCase{"backslash", "C:\\dir", R"("C:\\dir")"},
                      TextCase{"short_escapes", "\b\t\f\r", R"("\b\t\f\r")"},
                      TextCase{"other_controls_in_lower_case_hex", std::string("\x1F\x01\x00", 3),
                               R"("\u001f\u0001\u0000")"},
                      TextCase{"delete_raw", "\x7F", "\"\x7F\""},
                      TextCase{"slash_raw", "1/2", R"("1/2")"},
                      TextCase{"accented_letters_raw", "Cr\xC3\xA8me br\xC3\xBBl\xC3\xA9\x65",
                               "\"Cr\xC3\xA8me br\xC3\xBBl\xC3\xA9\x65\""},
                      TextCase{"beyond_the_basic_plane_raw", "\xF0\x9F\x8D\x8E", "\"\xF0\x9F\x8D\x8E\""}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(WriteValue, LaysOutNestedValuesFromDepthZero) {
  // The expected text shows the layout rules: two spaces a level, one item a line, and an empty
  // list kept together as []. A closing bracket returns to the indentation of the line that opened
  // it.
  EXPECT_EQ(write_value(Value(Array{1, Array{}, Object{{"a", Array{true}}}})),
            "[\n  1,\n  [],\n  {\n    \"a\": [\n      true\n    ]\n  }\n]");
  EXPECT_EQ(write_value(Value("x")), "\"x\"");
  EXPECT_EQ(write_value(Value()), "null");
}

TEST(WriteCompact, LeavesOutOnlyTheLayout) {
  // A text's own line feeds and spaces are kept, escaped as ever.
  const Value nested(Array{1, Array{}, Object{{"a b", Array{true, Value("x\n y")}}, {"c", Object{}}}});
  // No space follows a comma or a colon between items, while the line feed inside the text becomes
  // \n and the space after it stays.
  EXPECT_EQ(write_compact(nested), "[1,[],{\"a b\":[true,\"x\\n y\"],\"c\":{}}]");
  const auto compact = parse_object("{\"v\":" + write_compact(nested) + "}");
  ASSERT_TRUE(compact.has_value());
  EXPECT_EQ(compact->at("v"), nested);
}

TEST(WrittenSize, CountsTheIndentationOfTheValuesDepth) {
  const Value nested(Array{1, Array{}, Object{{"a", Array{true}}}});
  // This is 50 bytes, so depth 1 must give 50 + 16 = 66. The opening bracket adds nothing, as it
  // follows no line feed.
  const std::size_t at_depth_zero = write_value(nested).size();
  EXPECT_EQ(written_size(nested, 0), at_depth_zero);
  // Eight line feeds, each followed by two more spaces one level deeper.
  EXPECT_EQ(written_size(nested, 1), at_depth_zero + 8 * 2);
}

TEST(WriteMember, IsTheMemberAsTheDocumentWritesIt) {
  const Object store = default_meals_store();
  // The last argument is the most bytes of text to keep; 1 << 20, about a million, is far above
  // the 235 of this member.
  const WrittenMember member = write_member("meals", store.at("meals"), 1 << 20);
  ASSERT_TRUE(member.text.has_value());
  EXPECT_EQ(member.bytes, member.text->size());
  // The text starts at the key, without indentation, and ends without a line feed, so the frame of
  // a one-member document adds 6 bytes: 235 + 6 = 241, the size in the meals golden row.
  EXPECT_EQ(write_document(store), "{\n  " + *member.text + "\n}");
}

TEST(WriteMember, PastTheBytesToKeepGivesOnlyTheSize) {
  const Object store = default_meals_store();
  const std::size_t whole = write_member("meals", store.at("meals"), 1 << 20).bytes;
  // One byte short of the size is enough to lose the text, while the count stays complete. The
  // last check shows that a limit equal to the size still keeps it.
  const WrittenMember member = write_member("meals", store.at("meals"), whole - 1);
  EXPECT_EQ(member.bytes, whole);
  EXPECT_FALSE(member.text.has_value());
  EXPECT_TRUE(write_member("meals", store.at("meals"), whole).text.has_value());
}

TEST(WriteDocument, TakesTheMembersAlreadyWrittenAsTheyAre) {
  Object store = default_meals_store();
  store.emplace("targets", Object{{"protein", 96}, {"carbs", 240.5}});
  store.emplace("empty", Array{});
  WrittenMembers written;
  // targets is left out, so the writer has to combine ready texts with a member it lays out
  // itself. The dereference relies on the limit being far above these sizes, as there is no text
  // past it.
  for (const char* key : {"meals", "empty"}) written.emplace(key, *write_member(key, store.at(key), 1 << 20).text);
  EXPECT_EQ(write_document(store, written), write_document(store));
  // written still holds meals and empty here, but the object decides which members appear.
  EXPECT_EQ(write_document(Object{}, written), "{}") << "a member's text is used only while the member exists";
}

}  // namespace
}  // namespace fuelog::json
