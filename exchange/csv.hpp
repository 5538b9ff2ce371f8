#pragma once
// Comma-separated values as RFC 4180 has them: records of fields separated by commas, a field
// quoted with double quotes where it holds a comma, a quote or a line end, a quote inside a
// quoted field written twice. Written with CRLF line ends; read with CRLF, LF or a lone CR, so
// that a file saved by any spreadsheet reads.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "util/result.hpp"

namespace fuelog::exchange {

// One line of fields, with its CRLF.
std::string csv_row(const std::vector<std::string>& fields);

// A text field as a spreadsheet must show it rather than run it: one that starts with "=", "+",
// "-", "@", a tab or a carriage return (a formula, or what a spreadsheet takes for one) gets a
// leading "'". Numbers are not text fields and are written as they are.
std::string text_cell(std::string text);

struct CsvRecord {
  std::size_t line;  // the line of the text where the record starts, from 1
  std::vector<std::string> fields;
};

struct CsvFault {
  std::size_t line;
  std::string reason;
};

// The records of `text`; an empty line is no record. A byte-order mark at the start is skipped,
// and a quote inside a field that does not start with one is a character of the field. Fails at
// the first fault of form: a quote left open, text after a closing quote, bytes that are not UTF-8.
Result<std::vector<CsvRecord>, CsvFault> read_csv(std::string_view text);

}  // namespace fuelog::exchange
