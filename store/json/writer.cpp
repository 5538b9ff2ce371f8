#include "json/writer.hpp"

#include <array>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <string_view>
#include <system_error>
#include <type_traits>

namespace fuelog::json {
namespace {

template <typename Integer>
void append_integer(std::string& out, Integer n) {
  std::array<char, 24> buffer{};
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), n);
  out.append(buffer.data(), result.ptr);
}

// A finite double, from the shortest digits that read back to it. Scientific notation from
// to_chars gives those digits as d[.ddd]e±x without trailing zeros; the value is then 0.d
// times ten to the power k with k = x + 1, and k decides which of the four forms is written.
void append_double(std::string& out, double value) {
  if (!std::isfinite(value)) {
    out += "null";
    return;
  }
  if (std::signbit(value)) out.push_back('-');
  const double magnitude = std::fabs(value);
  if (magnitude == 0.0) {
    out += "0.0";
    return;
  }

  std::array<char, 32> buffer{};
  const auto result =
      std::to_chars(buffer.data(), buffer.data() + buffer.size(), magnitude, std::chars_format::scientific);
  const std::string_view scientific(buffer.data(), static_cast<std::size_t>(result.ptr - buffer.data()));
  const std::size_t e_at = scientific.find('e');
  std::string digits;
  digits.push_back(scientific[0]);
  if (e_at > 1) digits.append(scientific.substr(2, e_at - 2));  // skip the point
  int x = 0;
  const std::string_view exponent_text = scientific.substr(e_at + 1);
  const std::size_t sign_length = exponent_text[0] == '+' || exponent_text[0] == '-' ? 1 : 0;
  std::from_chars(exponent_text.data() + sign_length, exponent_text.data() + exponent_text.size(), x);
  if (exponent_text[0] == '-') x = -x;

  const int n = static_cast<int>(digits.size());
  const int k = x + 1;
  if (n <= k && k <= 16) {
    out += digits;
    out.append(static_cast<std::size_t>(k - n), '0');
    out += ".0";
  } else if (0 < k && k < n) {
    out.append(digits, 0, static_cast<std::size_t>(k));
    out.push_back('.');
    out.append(digits, static_cast<std::size_t>(k));
  } else if (-5 < k && k <= 0) {
    out += "0.";
    out.append(static_cast<std::size_t>(-k), '0');
    out += digits;
  } else {
    out.push_back(digits[0]);
    if (n > 1) {
      out.push_back('.');
      out.append(digits, 1);
    }
    out.push_back('e');
    append_integer(out, k - 1);
  }
}

void append_string(std::string& out, std::string_view text) {
  static constexpr char kHexDigits[] = "0123456789abcdef";
  out.push_back('"');
  std::size_t run_start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte >= 0x20 && byte != '"' && byte != '\\') continue;
    out.append(text, run_start, i - run_start);
    run_start = i + 1;
    switch (byte) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\f': out += "\\f"; break;
      case '\r': out += "\\r"; break;
      default:
        out += "\\u00";
        out.push_back(kHexDigits[byte >> 4]);
        out.push_back(kHexDigits[byte & 0x0F]);
    }
  }
  out.append(text, run_start, text.size() - run_start);
  out.push_back('"');
}

void append_newline_and_indent(std::string& out, std::size_t depth) {
  out.push_back('\n');
  out.append(depth * 2, ' ');
}

// depth is the depth of the value itself: members of a value at depth d stand at depth d + 1.
void append_value(std::string& out, const Value& value, std::size_t depth);

// A list or an object with members: each member on a line of its own, indented one level
// deeper than the container, and the closing bracket back at the container's own depth.
template <typename Members, typename AppendMember>
void append_container(std::string& out, const Members& members, std::size_t depth, std::string_view brackets,
                      AppendMember append_member) {
  out.push_back(brackets[0]);
  if (members.empty()) {
    out.push_back(brackets[1]);
    return;
  }
  bool first = true;
  for (const auto& member : members) {
    if (!first) out.push_back(',');
    first = false;
    append_newline_and_indent(out, depth + 1);
    append_member(member);
  }
  append_newline_and_indent(out, depth);
  out.push_back(brackets[1]);
}

void append_object(std::string& out, const Object& members, std::size_t depth) {
  append_container(out, members, depth, "{}", [&](const Object::value_type& member) {
    append_string(out, member.first);
    out += ": ";
    append_value(out, member.second, depth + 1);
  });
}

void append_array(std::string& out, const Array& elements, std::size_t depth) {
  append_container(out, elements, depth, "[]",
                   [&](const Value& element) { append_value(out, element, depth + 1); });
}

void append_value(std::string& out, const Value& value, std::size_t depth) {
  std::visit(
      [&](const auto& held) {
        using Held = std::decay_t<decltype(held)>;
        if constexpr (std::is_same_v<Held, std::nullptr_t>) {
          out += "null";
        } else if constexpr (std::is_same_v<Held, bool>) {
          out += held ? "true" : "false";
        } else if constexpr (std::is_same_v<Held, std::uint64_t> || std::is_same_v<Held, std::int64_t>) {
          append_integer(out, held);
        } else if constexpr (std::is_same_v<Held, double>) {
          append_double(out, held);
        } else if constexpr (std::is_same_v<Held, std::string>) {
          append_string(out, held);
        } else if constexpr (std::is_same_v<Held, Array>) {
          append_array(out, held, depth);
        } else {
          static_assert(std::is_same_v<Held, Object>);
          append_object(out, held, depth);
        }
      },
      value.storage());
}

}  // namespace

std::string write_document(const Object& members) {
  std::string out;
  append_object(out, members, 0);
  return out;
}

std::string write_value(const Value& value) {
  std::string out;
  append_value(out, value, 0);
  return out;
}

}  // namespace fuelog::json
