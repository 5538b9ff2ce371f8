// What the reader accepts and refuses. Refusals are values, and no input, however deep, crashes it.

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "store/json/reader.hpp"
#include "store/json/writer.hpp"

namespace fuelog::json {
namespace {

// The depth is lists + 1, as the surrounding object is a level too: for 2 the text is {"a": [[]]},
// three levels deep.
std::string nested_lists_in_object(std::size_t lists) {
  return "{\"a\": " + std::string(lists, '[') + std::string(lists, ']') + "}";
}

struct RefusedInput {
  // Becomes part of the test's name, so it must be unique in the table and hold only letters,
  // digits and underscores.
  const char* name;
  // A std::string and not a C string, so that a text can hold a NUL byte.
  std::string text;
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter, so a failing row
// shows its short name and not its contents.
void PrintTo(const RefusedInput& row, std::ostream* out) { *out << row.name; }

class ReaderRefuses : public ::testing::TestWithParam<RefusedInput> {};

TEST_P(ReaderRefuses, WithAFailureValue) {
  const auto result = parse_object(GetParam().text);
  // The message after << is evaluated only when the assertion fails, that is, when there is a
  // value to write. The assertion also ends the test before error() is asked of a success.
  ASSERT_FALSE(result.has_value()) << write_document(*result);
  EXPECT_FALSE(result.error().reason.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, ReaderRefuses,
    ::testing::Values(
        // Not one object.
        RefusedInput{"empty", ""}, RefusedInput{"only_whitespace", " \n\t\r "}, RefusedInput{"list", "[]"},
        RefusedInput{"number", "1"}, RefusedInput{"text", "\"a\""}, RefusedInput{"null", "null"},
        RefusedInput{"trailing_text", "{} x"}, RefusedInput{"two_objects", "{}{}"},
        RefusedInput{"byte_order_mark", "\xEF\xBB\xBF{}"}, RefusedInput{"form_feed_around", "\f{}"},
        RefusedInput{"cut_short", "{\"a\": [1, 2"},
        // Broken grammar.
        RefusedInput{"trailing_comma", "{\"a\": 1,}"}, RefusedInput{"unquoted_key", "{a: 1}"},
        RefusedInput{"single_quotes", "{'a': 1}"}, RefusedInput{"missing_colon", "{\"a\" 1}"},
        RefusedInput{"misspelt_literal", "{\"a\": tru}"}, RefusedInput{"comment", "{} // note"},
        // Numbers outside the strict grammar.
        RefusedInput{"leading_zero", "{\"a\": 01}"}, RefusedInput{"bare_point", "{\"a\": 1.}"},
        RefusedInput{"leading_point", "{\"a\": .5}"}, RefusedInput{"plus_sign", "{\"a\": +1}"},
        RefusedInput{"lone_minus", "{\"a\": -}"}, RefusedInput{"empty_exponent", "{\"a\": 1e}"},
        RefusedInput{"not_a_number", "{\"a\": NaN}"}, RefusedInput{"infinity", "{\"a\": Infinity}"},
        RefusedInput{"hexadecimal", "{\"a\": 0x10}"},
        // Texts.
        RefusedInput{"unterminated_text", "{\"a\": \"abc}"}, RefusedInput{"unknown_escape", R"({"a": "\x"})"},
        RefusedInput{"short_unicode_escape", R"({"a": "\u12"})"},
        RefusedInput{"raw_tab", "{\"a\": \"\t\"}"}, RefusedInput{"raw_line_feed", "{\"a\": \"\n\"}"},
        RefusedInput{"raw_nul", std::string("{\"a\": \"\0\"}", 9)},
        RefusedInput{"lone_low_surrogate", R"({"a": "\udc00"})"},
        RefusedInput{"lone_high_surrogate", R"({"a": "\ud83d"})"},
        RefusedInput{"high_surrogate_then_text", R"({"a": "\ud83dx"})"},
        RefusedInput{"two_high_surrogates", R"({"a": "\ud83d\ud83d"})"},
        // Invalid UTF-8, in values and in keys.
        RefusedInput{"stray_continuation_byte", "{\"a\": \"\x80\"}"},
        RefusedInput{"overlong_two_bytes", "{\"a\": \"\xC0\xAF\"}"},
        RefusedInput{"overlong_three_bytes", "{\"a\": \"\xE0\x80\xAF\"}"},
        RefusedInput{"overlong_four_bytes", "{\"a\": \"\xF0\x80\x80\xAF\"}"},
        RefusedInput{"encoded_surrogate", "{\"a\": \"\xED\xA0\x80\"}"},
        RefusedInput{"beyond_U_10FFFF", "{\"a\": \"\xF4\x90\x80\x80\"}"},
        RefusedInput{"invalid_lead_byte", "{\"a\": \"\xFF\"}"},
        RefusedInput{"sequence_cut_by_quote", "{\"a\": \"\xE2\x82\"}"},
        RefusedInput{"sequence_cut_by_end", "{\"a\": \"\xE2\x82"},
        RefusedInput{"invalid_in_key", "{\"\xC3\": 1}"},
        // Nesting one level beyond the cap, and far beyond it.
        RefusedInput{"one_level_too_deep", nested_lists_in_object(kMaxDepth)},
        RefusedInput{"far_too_deep", std::string(1'000'000, '{')},
        RefusedInput{"far_too_deep_lists", "{\"a\": " + std::string(1'000'000, '[')}),
    [](const auto& row) { return std::string(row.param.name); });

struct AcceptedInput {
  const char* name;
  std::string text;
  std::string written;  // what the store file would then hold
};

void PrintTo(const AcceptedInput& row, std::ostream* out) { *out << row.name; }

class ReaderAccepts : public ::testing::TestWithParam<AcceptedInput> {};

TEST_P(ReaderAccepts, AndTheStoreIsWrittenAs) {
  const auto result = parse_object(GetParam().text);
  ASSERT_TRUE(result.has_value()) << result.error().reason;
  // Comparing the written text checks the decoded bytes and the surviving duplicate in one go, but
  // ties the rows to the writer's layout and key order: members t, f, n come out as f, n, t.
  EXPECT_EQ(write_document(*result), GetParam().written);
}

// In every_escape the expected literal is split before the A, since a C++ hexadecimal escape takes
// in every hexadecimal digit that follows and \xA9A would be read as a single one. The surrogate
// pair row expects F0 9F 98 80, the UTF-8 form of U+1F600.
INSTANTIATE_TEST_SUITE_P(
    Inputs, ReaderAccepts,
    ::testing::Values(
        AcceptedInput{"surrounding_whitespace", " \t\r\n{ \"a\" :\r\n1 } \n\t", "{\n  \"a\": 1\n}"},
        AcceptedInput{"duplicate_key_last_wins_at_the_top", R"({"a": 1, "b": 2, "a": {"c": 3}})",
                      "{\n  \"a\": {\n    \"c\": 3\n  },\n  \"b\": 2\n}"},
        AcceptedInput{"duplicate_key_last_wins_inside_values", R"({"x": [{"k": 1, "k": [], "k": "last"}]})",
                      "{\n  \"x\": [\n    {\n      \"k\": \"last\"\n    }\n  ]\n}"},
        AcceptedInput{"every_escape", R"({"e": "\"\\\/\b\f\n\r\t\u00e9\u00E9\u0041"})",
                      "{\n  \"e\": \"\\\"\\\\/\\b\\f\\n\\r\\t\xC3\xA9\xC3\xA9" "A\"\n}"},
        AcceptedInput{"surrogate_pair_becomes_four_bytes", R"({"e": "\ud83d\ude00"})",
                      "{\n  \"e\": \"\xF0\x9F\x98\x80\"\n}"},
        AcceptedInput{"escaped_key", R"({"\u0041": true})", "{\n  \"A\": true\n}"},
        AcceptedInput{"largest_code_point", "{\"e\": \"\xF4\x8F\xBF\xBF\"}", "{\n  \"e\": \"\xF4\x8F\xBF\xBF\"\n}"},
        AcceptedInput{"literals", R"({"t":true,"f":false,"n":null})",
                      "{\n  \"f\": false,\n  \"n\": null,\n  \"t\": true\n}"}),
    [](const auto& row) { return std::string(row.param.name); });

// The other side of the one_level_too_deep row: 511 lists and the object make 512 levels, and the
// reader refuses only depths above the cap.
TEST(ReaderDepth, AcceptsNestingUpToTheCap) {
  // The object itself is one level, so kMaxDepth - 1 lists inside it reach the cap exactly.
  EXPECT_TRUE(parse_object(nested_lists_in_object(kMaxDepth - 1)).has_value());
}

}  // namespace
}  // namespace fuelog::json
