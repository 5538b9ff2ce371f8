/*
 * Turns JSON text into an object in one forward pass, by recursive descent without a separate
 * tokenizer. The steps share one cursor, and a step that succeeds leaves it just past what it
 * read. Values nest by mutual recursion: parse_value hands brackets to the object and array steps,
 * which call it again for their contents, with a depth count that bounds the stack. The steps for
 * values answer only true or false and leave the reason in a shared failure record, which the top
 * level moves into the result. Numbers stay integers where 64 bits hold them and otherwise become
 * doubles.
 */
#include "store/json/reader.hpp"

#include <charconv>
#include <cstdint>
#include <limits>
#include <optional>
#include <utility>

#include "util/utf8.hpp"

namespace fuelog::json {
namespace {

bool is_json_whitespace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Returns the value of one hexadecimal digit, or -1.
int hex_digit_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Appends one code point as one to four bytes. It checks nothing: parse_escape passes no surrogate
// and can form nothing above 0x10FFFF. U+00E9, for example, takes the two-byte branch and gives
// 0xC0 | 3 = 0xC3, then 0x80 | 0x29 = 0xA9.
void append_utf8(std::string& out, char32_t code_point) {
  if (code_point < 0x80) {
    out.push_back(static_cast<char>(code_point));
  } else if (code_point < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (code_point >> 6)));
    out.push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
  } else if (code_point < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (code_point >> 12)));
    out.push_back(static_cast<char>(0x80 | ((code_point >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (code_point >> 18)));
    out.push_back(static_cast<char>(0x80 | ((code_point >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((code_point >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
  }
}

// The decimal text of a number beyond the range of a double says on which side it fell by the
// place of its first significant digit: far above the point means overflow, far below underflow.
bool literal_overflows(std::string_view literal) {
  // The text has already passed the number grammar, so it is not empty and a digit follows any
  // sign or exponent letter; the indexing below relies on that. With 1e400 the order is 1 + 400 =
  // 401, an overflow; with 0.001e-400 it is -2 - 400 = -402, an underflow.
  std::size_t i = literal.front() == '-' ? 1 : 0;
  std::int64_t order = 0;  // the power of ten of the first significant digit, plus one
  if (literal[i] != '0') {
    while (i < literal.size() && is_digit(literal[i])) {
      ++order;
      ++i;
    }
  } else {
    ++i;
    if (i < literal.size() && literal[i] == '.') {
      ++i;
      while (i < literal.size() && literal[i] == '0') {
        --order;
        ++i;
      }
    }
  }
  while (i < literal.size() && literal[i] != 'e' && literal[i] != 'E') ++i;
  if (i < literal.size()) {
    ++i;
    const bool negative = literal[i] == '-';
    if (literal[i] == '-' || literal[i] == '+') ++i;
    std::int64_t exponent = 0;
    // Saturate: any exponent this large already decides the side on its own.
    constexpr std::int64_t kSaturation = std::int64_t{1} << 40;
    for (; i < literal.size(); ++i) {
      // Further digits are skipped once the limit is reached, so a very long exponent cannot
      // overflow: the last step taken gives less than ten times the limit.
      if (exponent < kSaturation) exponent = exponent * 10 + (literal[i] - '0');
    }
    order += negative ? -exponent : exponent;
  }
  return order > 0;
}

class Parser {
public:
  explicit Parser(std::string_view text) : text_(text) {}

  Result<Object, ParseFailure> parse_document() {
    skip_whitespace();
    if (at_end()) return fail("the text holds no JSON value");
    if (peek() != '{') return fail("the text is not a JSON object");
    Value document;
    // A false answer from the nested steps has gone through failed_at, so the failure is set
    // whenever it is taken here.
    if (!parse_value(document, 0)) return Unexpected(std::move(*failure_));
    skip_whitespace();
    if (!at_end()) return fail("unexpected text after the object");
    return std::move(document.as_object());
  }

private:
  bool at_end() const { return pos_ >= text_.size(); }
  char peek() const { return text_[pos_]; }

  void skip_whitespace() {
    while (!at_end() && is_json_whitespace(peek())) ++pos_;
  }

  Unexpected<ParseFailure> fail(std::string reason) { return Unexpected(ParseFailure{std::move(reason), pos_}); }
  // Records a failure and answers false, for the steps inside the document.
  bool failed_at(std::string reason, std::size_t offset) {
    failure_ = ParseFailure{std::move(reason), offset};
    return false;
  }
  bool failed(std::string reason) { return failed_at(std::move(reason), pos_); }

  bool consume_word(std::string_view word) {
    // substr stops at the end of the text, so a cut-off word such as tru compares unequal instead
    // of being read past the end. The cursor stays on the first letter, which becomes the offset
    // of the failure.
    if (text_.substr(pos_, word.size()) != word) return failed("invalid literal");
    pos_ += word.size();
    return true;
  }

  // The first byte alone decides the step, as no two kinds of JSON value share one. depth counts
  // the containers around the value: 0 for the document, whose own brace then opens level 1.
  bool parse_value(Value& out, std::size_t depth) {
    skip_whitespace();
    if (at_end()) return failed("unexpected end of text");
    switch (peek()) {
      case '{': return parse_object_members(out, depth + 1);
      case '[': return parse_array_elements(out, depth + 1);
      case '"': {
        std::string text;
        if (!parse_string(text)) return false;
        out = Value(std::move(text));
        return true;
      }
      case 't':
        out = Value(true);
        return consume_word("true");
      case 'f':
        out = Value(false);
        return consume_word("false");
      case 'n':
        out = Value(nullptr);
        return consume_word("null");
      default:
        if (peek() == '-' || is_digit(peek())) return parse_number(out);
        return failed("unexpected character");
    }
  }

  // Reads a list or an object whose opening bracket is at pos_: items separated by commas up to
  // the closing bracket, each read by read_item at the depth of the container.
  template <typename ReadItem>
  bool parse_items(std::size_t depth, char closing, ReadItem read_item) {
    // Tested before any item is read, so the recursion ends here: with a cap of 512, the bracket
    // that would open level 513 is refused.
    if (depth > kMaxDepth) return failed("nesting too deep");
    ++pos_;
    skip_whitespace();
    // Only an empty container may close here. After a comma the loop goes straight back to
    // read_item, which finds no item before the closing bracket and so refuses a trailing comma.
    if (!at_end() && peek() == closing) {
      ++pos_;
      return true;
    }
    while (true) {
      if (!read_item()) return false;
      skip_whitespace();
      if (!at_end() && peek() == ',') {
        ++pos_;
      } else if (!at_end() && peek() == closing) {
        ++pos_;
        return true;
      } else {
        return failed(closing == '}' ? "expected a comma or a closing brace"
                                     : "expected a comma or a closing bracket");
      }
    }
  }

  bool parse_object_members(Value& out, std::size_t depth) {
    Object members;
    const bool complete = parse_items(depth, '}', [&] {
      skip_whitespace();
      if (at_end() || peek() != '"') return failed("expected a key in double quotes");
      std::string key;
      if (!parse_string(key)) return false;
      skip_whitespace();
      if (at_end() || peek() != ':') return failed("expected a colon after the key");
      ++pos_;
      Value member;
      if (!parse_value(member, depth)) return false;
      // A repeated key keeps its last value.
      members.insert_or_assign(std::move(key), std::move(member));
      return true;
    });
    if (complete) out = Value(std::move(members));
    return complete;
  }

  bool parse_array_elements(Value& out, std::size_t depth) {
    Array elements;
    const bool complete = parse_items(depth, ']', [&] {
      Value element;
      if (!parse_value(element, depth)) return false;
      elements.push_back(std::move(element));
      return true;
    });
    if (complete) out = Value(std::move(elements));
    return complete;
  }

  // Reads the four hexadecimal digits of a \u escape whose backslash is at pos_.
  std::optional<char32_t> parse_unicode_escape() {
    if (text_.size() - pos_ < 6 || text_[pos_ + 1] != 'u') return std::nullopt;
    char32_t unit = 0;
    for (std::size_t i = 2; i < 6; ++i) {
      const int digit = hex_digit_value(text_[pos_ + i]);
      if (digit < 0) return std::nullopt;
      unit = unit * 16 + static_cast<char32_t>(digit);
    }
    pos_ += 6;
    return unit;
  }

  bool parse_escape(std::string& out) {
    // Kept for the surrogate failures, which are found after the cursor has moved on but are
    // reported where the escape began.
    const std::size_t start = pos_;
    if (pos_ + 1 >= text_.size()) return failed("unexpected end of text in an escape");
    const char kind = text_[pos_ + 1];
    const auto simple = [&](char c) {
      out.push_back(c);
      pos_ += 2;
      return true;
    };
    switch (kind) {
      case '"': return simple('"');
      case '\\': return simple('\\');
      case '/': return simple('/');
      case 'b': return simple('\b');
      case 'f': return simple('\f');
      case 'n': return simple('\n');
      case 'r': return simple('\r');
      case 't': return simple('\t');
      case 'u': break;
      default: return failed("invalid escape");
    }
    const std::optional<char32_t> first = parse_unicode_escape();
    if (!first) return failed("invalid \\u escape");
    if (*first >= 0xDC00 && *first <= 0xDFFF) {
      return failed_at("lone low surrogate", start);
    }
    if (*first >= 0xD800 && *first <= 0xDBFF) {
      const std::optional<char32_t> second = parse_unicode_escape();
      if (!second || *second < 0xDC00 || *second > 0xDFFF) {
        return failed_at("high surrogate without its low surrogate", start);
      }
      append_utf8(out, 0x10000 + ((*first - 0xD800) << 10) + (*second - 0xDC00));
      return true;
    }
    append_utf8(out, *first);
    return true;
  }

  bool parse_string(std::string& out) {
    ++pos_;  // the opening quote
    while (true) {
      // Copy the run of bytes that need no attention in one go.
      const std::size_t run_start = pos_;
      while (!at_end()) {
        // char may be signed. Without the cast, bytes from 0x80 up would then be negative and be
        // taken for control characters.
        const auto byte = static_cast<unsigned char>(peek());
        if (byte == '"' || byte == '\\' || byte < 0x20 || byte >= 0x80) break;
        ++pos_;
      }
      out.append(text_.substr(run_start, pos_ - run_start));
      if (at_end()) return failed("unterminated string");
      const auto byte = static_cast<unsigned char>(peek());
      if (byte == '"') {
        ++pos_;
        return true;
      }
      if (byte == '\\') {
        if (!parse_escape(out)) return false;
      } else if (byte < 0x20) {
        return failed("control character in a string");
      } else {
        // A length of 0 stands for an invalid sequence. Any other length moves the cursor past the
        // whole character, so its later bytes are not tested as if they began one.
        const std::size_t length = utf8_sequence_length(text_, pos_);
        if (length == 0) return failed("invalid UTF-8");
        out.append(text_.substr(pos_, length));
        pos_ += length;
      }
    }
  }

  // Strict JSON number grammar: -?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?
  bool parse_number(Value& out) {
    const std::size_t start = pos_;
    const bool negative = peek() == '-';
    if (negative) ++pos_;
    if (at_end() || !is_digit(peek())) return failed("invalid number");
    if (peek() == '0') {
      // Nothing more is read after a leading zero: in 01 the number ends at 0, and parse_items
      // refuses the 1 left over, since it wants a comma or a closing bracket.
      ++pos_;
    } else {
      while (!at_end() && is_digit(peek())) ++pos_;
    }
    const std::size_t integer_end = pos_;
    bool whole = true;
    if (!at_end() && peek() == '.') {
      whole = false;
      ++pos_;
      if (at_end() || !is_digit(peek())) return failed("invalid number");
      while (!at_end() && is_digit(peek())) ++pos_;
    }
    if (!at_end() && (peek() == 'e' || peek() == 'E')) {
      whole = false;
      ++pos_;
      if (!at_end() && (peek() == '+' || peek() == '-')) ++pos_;
      if (at_end() || !is_digit(peek())) return failed("invalid number");
      while (!at_end() && is_digit(peek())) ++pos_;
    }
    const std::string_view literal = text_.substr(start, pos_ - start);

    if (whole) {
      const std::size_t digits_start = start + (negative ? 1 : 0);
      const std::string_view digits = text_.substr(digits_start, integer_end - digits_start);
      std::uint64_t magnitude = 0;
      const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), magnitude);
      // A whole number above 18446744073709551615 does not fit, so it fails this test and is read
      // as a double further down.
      if (error == std::errc() && end == digits.data() + digits.size()) {
        constexpr std::uint64_t kLargestNegativeMagnitude = std::uint64_t{1} << 63;
        if (!negative) {
          out = Value(magnitude);
          return true;
        }
        // -0 is a double, so that it is written back as -0.0.
        if (magnitude != 0 && magnitude <= kLargestNegativeMagnitude) {
          // Negating in unsigned arithmetic avoids a signed overflow at the lower limit: a
          // magnitude of 2^63 stays 2^63, and the cast makes it -9223372036854775808.
          out = Value(static_cast<std::int64_t>(0 - magnitude));
          return true;
        }
      }
    }

    double value = 0.0;
    const auto [end, error] = std::from_chars(literal.data(), literal.data() + literal.size(), value);
    // from_chars reports overflow and underflow with this same code and leaves value untouched, so
    // the text itself has to tell which it was.
    if (error == std::errc::result_out_of_range) {
      // Rounding to the nearest double: beyond the largest double is infinity (written as
      // null), below the smallest is zero. One such number in a hand-edited file must not make
      // the whole file unreadable.
      const double magnitude = literal_overflows(literal) ? std::numeric_limits<double>::infinity() : 0.0;
      // The sign is put back even on zero, so -1e-400 becomes -0.0.
      value = negative ? -magnitude : magnitude;
    } else if (error != std::errc() || end != literal.data() + literal.size()) {
      return failed_at("invalid number", start);
    }
    out = Value(value);
    return true;
  }

  // Only a view, so the caller's text must outlive the pass. Keys and texts are copied out of it
  // into strings.
  std::string_view text_;
  std::size_t pos_ = 0;
  std::optional<ParseFailure> failure_;
};

}  // namespace

Result<Object, ParseFailure> parse_object(std::string_view text) { return Parser(text).parse_document(); }

}  // namespace fuelog::json
