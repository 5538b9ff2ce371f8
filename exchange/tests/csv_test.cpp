/*
 * These tests fix the CSV dialect that the exchange code writes and reads. Writing is checked one
 * row at a time against the exact bytes; reading is checked for the fields of each record and for
 * the line on which it starts. Malformed text must be refused as a whole, with a line number and a
 * reason.
 */
#include "exchange/csv.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace fuelog::exchange {
namespace {

TEST(CsvRow, QuotesOnlyTheFieldsThatNeedItAndEndsWithCrLf) {
  EXPECT_EQ(csv_row({"2026-12-16", "Lunch", "Chicken", "150", "g"}), "2026-12-16,Lunch,Chicken,150,g\r\n");
  // A comma, a quote, a line feed or a carriage return puts a field in quotes, and a quote inside
  // is doubled. Empty fields and outer spaces are written bare.
  EXPECT_EQ(csv_row({"Salt, coarse", "Say \"cheese\"", "two\nlines", "cr\rhere", "", " spaced "}),
            "\"Salt, coarse\",\"Say \"\"cheese\"\"\",\"two\nlines\",\"cr\rhere\",, spaced \r\n");
  EXPECT_EQ(csv_row({"Crème brûlée", "🍓"}), "Crème brûlée,🍓\r\n");
}

using Rows = std::vector<std::vector<std::string>>;

// Drops the line numbers, so that fields and lines are compared separately and a failure shows
// which of the two is wrong.
Rows fields_of(const std::vector<CsvRecord>& records) {
  Rows rows;
  for (const CsvRecord& record : records) rows.push_back(record.fields);
  return rows;
}

// Each number in lines is the starting line, counted from 1, of the row at the same position in
// rows.
struct ReadCase {
  std::string name;
  std::string text;
  Rows rows;
  std::vector<std::size_t> lines;
};

void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

class ReadCsv : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadCsv, GivesTheRecordsAndTheLinesTheyStartOn) {
  const auto read = read_csv(GetParam().text);
  ASSERT_TRUE(read) << read.error().reason;
  EXPECT_EQ(fields_of(*read), GetParam().rows);
  std::vector<std::size_t> lines;
  for (const CsvRecord& record : *read) lines.push_back(record.line);
  EXPECT_EQ(lines, GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ReadCsv,
    ::testing::Values(
        ReadCase{"crlf", "a,b\r\nc,d\r\n", {{"a", "b"}, {"c", "d"}}, {1, 2}},
        ReadCase{"lf_without_a_last_line_end", "a,b\nc,d", {{"a", "b"}, {"c", "d"}}, {1, 2}},
        ReadCase{"cr_only", "a,b\rc,d\r", {{"a", "b"}, {"c", "d"}}, {1, 2}},
        ReadCase{"byte_order_mark", "\xEF\xBB\xBFname,unit\r\n", {{"name", "unit"}}, {1}},
        ReadCase{"empty_lines_are_no_records_but_count", "a\r\n\r\n\nb\r\n", {{"a"}, {"b"}}, {1, 4}},
        ReadCase{"empty_fields", ",a,,\r\n", {{"", "a", "", ""}}, {1}},
        ReadCase{"quoted_fields",
                 "\"Salt, coarse\",\"Say \"\"cheese\"\"\",\"\"\r\nnext\r\n",
                 {{"Salt, coarse", "Say \"cheese\"", ""}, {"next"}},
                 {1, 2}},
        ReadCase{"line_ends_inside_quotes_count_as_lines",
                 "\"two\r\nlines\",x\r\n\"three\nmore\rlines\"\r\nlast",
                 {{"two\r\nlines", "x"}, {"three\nmore\rlines"}, {"last"}},
                 {1, 3, 6}},
        ReadCase{"nothing", "", {}, {}}),
    [](const ::testing::TestParamInfo<ReadCase>& test) { return test.param.name; });

struct FaultCase {
  std::string name;
  std::string text;
  std::size_t line;
  std::string reason;
};

void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }

class MalformedCsv : public ::testing::TestWithParam<FaultCase> {};

TEST_P(MalformedCsv, IsRefusedAtTheLineOfTheFault) {
  const auto read = read_csv(GetParam().text);
  ASSERT_FALSE(read);
  EXPECT_EQ(read.error().line, GetParam().line);
  EXPECT_EQ(read.error().reason, GetParam().reason);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, MalformedCsv,
    ::testing::Values(FaultCase{"quote_left_open", "a,b\r\n\"open,c\r\nd\r\n", 2, "a quoted field is not closed"},
                      FaultCase{"text_after_a_closing_quote", "a\r\n\"b\"c\r\n", 2,
                                "text follows the closing quote of a field"},
                      FaultCase{"not_utf8", "a\r\nb,\xFF\r\n", 2, "the text is not UTF-8"},
                      FaultCase{"overlong_utf8", "\xC0\xAF", 1, "the text is not UTF-8"},
                      FaultCase{"not_utf8_inside_quotes", "\"a\r\n\xED\xA0\x80\"", 2, "the text is not UTF-8"}),
    [](const ::testing::TestParamInfo<FaultCase>& test) { return test.param.name; });

}  // namespace
}  // namespace fuelog::exchange
