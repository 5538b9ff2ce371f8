/*
 * Writes rows of CSV and reads CSV text into records that carry the line they start on. Writing
 * quotes a field only where it must; reading takes CRLF, LF or CR as a line end and stops at the
 * first fault, giving its line. The reader is one forward pass over the text with a shared
 * position and line count.
 */
#include "exchange/csv.hpp"

#include "util/utf8.hpp"

namespace fuelog::exchange {
namespace {

bool needs_quotes(std::string_view field) { return field.find_first_of(",\"\r\n") != std::string_view::npos; }

}  // namespace

// Spreadsheets take a cell that starts with one of these characters as a formula; the apostrophe
// makes "=1+1" plain text. It would do the same to "-5", so this is for texts, not numbers.
// read_csv leaves the apostrophe in.
std::string text_cell(std::string text) {
  if (!text.empty() && std::string_view("=+-@\t\r").find(text.front()) != std::string_view::npos) text.insert(0, 1, '\'');
  return text;
}

std::string csv_row(const std::vector<std::string>& fields) {
  std::string row;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) row += ',';
    const std::string& field = fields[i];
    if (!needs_quotes(field)) {
      row += field;
      continue;
    }
    row += '"';
    for (const char c : field) {
      // Quotes are doubled inside a quoted field: 12" pizza is written as "12"" pizza".
      if (c == '"') row += '"';
      row += c;
    }
    row += '"';
  }
  row += "\r\n";
  return row;
}

Result<std::vector<CsvRecord>, CsvFault> read_csv(std::string_view text) {
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  // Left in, the mark would join the first field and hide a quote that opens it.
  if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());

  std::vector<CsvRecord> records;
  std::size_t line = 1;
  std::size_t i = 0;
  // Consumes a line end at i (CRLF, LF or CR), if there is one.
  const auto line_end = [&]() {
    if (i < text.size() && text[i] == '\r') {
      ++i;
      if (i < text.size() && text[i] == '\n') ++i;
    } else if (i < text.size() && text[i] == '\n') {
      ++i;
    } else {
      return false;
    }
    ++line;
    return true;
  };

  while (i < text.size()) {
    if (line_end()) continue;  // an empty line
    CsvRecord record{line, {}};
    for (;;) {
      std::string field;
      // Here i is always inside the text: the outer loop and the `continue` after a comma both
      // make sure of it.
      if (text[i] == '"') {
        const std::size_t opened_on = line;
        ++i;
        for (;;) {
          if (i >= text.size()) return Unexpected(CsvFault{opened_on, "a quoted field is not closed"});
          if (text[i] == '"') {
            if (i + 1 < text.size() && text[i + 1] == '"') {
              field += '"';
              i += 2;
              continue;
            }
            ++i;
            break;
          }
          if (text[i] == '\r' || text[i] == '\n') {
            const std::size_t start = i;
            // Moves past the line end and counts it, so later faults name the right line; the
            // field keeps the original bytes.
            line_end();
            field.append(text.substr(start, i - start));
            continue;
          }
          const std::size_t length = utf8_sequence_length(text, i);
          if (length == 0) return Unexpected(CsvFault{line, "the text is not UTF-8"});
          field.append(text.substr(i, length));
          i += length;
        }
        if (i < text.size() && text[i] != ',' && text[i] != '\r' && text[i] != '\n') {
          return Unexpected(CsvFault{line, "text follows the closing quote of a field"});
        }
      } else {
        // A quote inside a field that does not start with one (12" pizza) is a character of it,
        // as spreadsheets read it.
        while (i < text.size() && text[i] != ',' && text[i] != '\r' && text[i] != '\n') {
          const std::size_t length = utf8_sequence_length(text, i);
          if (length == 0) return Unexpected(CsvFault{line, "the text is not UTF-8"});
          field.append(text.substr(i, length));
          i += length;
        }
      }
      record.fields.push_back(std::move(field));
      if (i < text.size() && text[i] == ',') {
        ++i;
        // A comma as the very last character still opens an empty field: "a," gives two.
        if (i == text.size()) record.fields.emplace_back();
        if (i < text.size()) continue;
      }
      break;
    }
    records.push_back(std::move(record));
    line_end();
  }
  return records;
}

}  // namespace fuelog::exchange
