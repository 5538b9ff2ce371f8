#include "store/json/writer.hpp"

#include <array>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <string_view>
#include <system_error>
#include <type_traits>
#include <utility>

namespace fuelog::json {
namespace {

// The writer's output is either the text itself (std::string) or only its length, so that the
// size of a value's written form is known without building it. Both take text through
// push_back, append(text) and append(count, c).
struct ByteCount {
  std::size_t bytes = 0;
  void push_back(char) { ++bytes; }
  void append(std::string_view text) { bytes += text.size(); }
  void append(std::size_t count, char) { bytes += count; }
};

// The text as long as it stays within `limit` bytes, and past that only its length: a value
// whose written form would be far larger than the text that brought it is counted, not built.
struct BoundedText {
  explicit BoundedText(std::size_t keep_up_to) : limit(keep_up_to) {}
  std::size_t limit;
  std::size_t bytes = 0;
  std::string text;
  bool keeps(std::size_t more) {
    bytes += more;
    if (bytes <= limit) return true;
    if (!text.empty()) std::string().swap(text);
    return false;
  }
  void push_back(char c) {
    if (keeps(1)) text.push_back(c);
  }
  void append(std::string_view more) {
    if (keeps(more.size())) text.append(more);
  }
  void append(std::size_t count, char c) {
    if (keeps(count)) text.append(count, c);
  }
};

// The text without its layout: no line feeds, no indentation, no space after a key's colon.
struct CompactText {
  std::string text;
  void push_back(char c) { text.push_back(c); }
  void append(std::string_view more) { text.append(more); }
  void append(std::size_t count, char c) { text.append(count, c); }
};

template <typename Out, typename Integer>
void append_integer(Out& out, Integer n) {
  std::array<char, 24> buffer{};
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), n);
  out.append(std::string_view(buffer.data(), static_cast<std::size_t>(result.ptr - buffer.data())));
}

// A finite double, from the shortest digits that read back to it. Scientific notation from
// to_chars gives those digits as d[.ddd]e±x without trailing zeros; the value is then 0.d
// times ten to the power k with k = x + 1, and k decides which of the four forms is written.
template <typename Out>
void append_double(Out& out, double value) {
  if (!std::isfinite(value)) {
    out.append(std::string_view("null"));
    return;
  }
  if (std::signbit(value)) out.push_back('-');
  const double magnitude = std::fabs(value);
  if (magnitude == 0.0) {
    out.append(std::string_view("0.0"));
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

  const std::string_view d = digits;
  const int n = static_cast<int>(d.size());
  const int k = x + 1;
  if (n <= k && k <= 16) {
    out.append(d);
    out.append(static_cast<std::size_t>(k - n), '0');
    out.append(std::string_view(".0"));
  } else if (0 < k && k < n) {
    out.append(d.substr(0, static_cast<std::size_t>(k)));
    out.push_back('.');
    out.append(d.substr(static_cast<std::size_t>(k)));
  } else if (-5 < k && k <= 0) {
    out.append(std::string_view("0."));
    out.append(static_cast<std::size_t>(-k), '0');
    out.append(d);
  } else {
    out.push_back(d[0]);
    if (n > 1) {
      out.push_back('.');
      out.append(d.substr(1));
    }
    out.push_back('e');
    append_integer(out, k - 1);
  }
}

template <typename Out>
void append_string(Out& out, std::string_view text) {
  static constexpr char kHexDigits[] = "0123456789abcdef";
  out.push_back('"');
  std::size_t run_start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte >= 0x20 && byte != '"' && byte != '\\') continue;
    out.append(text.substr(run_start, i - run_start));
    run_start = i + 1;
    switch (byte) {
      case '"': out.append(std::string_view("\\\"")); break;
      case '\\': out.append(std::string_view("\\\\")); break;
      case '\b': out.append(std::string_view("\\b")); break;
      case '\t': out.append(std::string_view("\\t")); break;
      case '\n': out.append(std::string_view("\\n")); break;
      case '\f': out.append(std::string_view("\\f")); break;
      case '\r': out.append(std::string_view("\\r")); break;
      default:
        out.append(std::string_view("\\u00"));
        out.push_back(kHexDigits[byte >> 4]);
        out.push_back(kHexDigits[byte & 0x0F]);
    }
  }
  out.append(text.substr(run_start));
  out.push_back('"');
}

template <typename Out>
void append_newline_and_indent(Out& out, std::size_t depth) {
  out.push_back('\n');
  out.append(depth * 2, ' ');
}

void append_newline_and_indent(CompactText& /*out*/, std::size_t /*depth*/) {}

template <typename Out>
void append_key_separator(Out& out) {
  out.append(std::string_view(": "));
}

void append_key_separator(CompactText& out) { out.push_back(':'); }

// depth is the depth of the value itself: members of a value at depth d stand at depth d + 1.
template <typename Out>
void append_value(Out& out, const Value& value, std::size_t depth);

// A list or an object with members: each member on a line of its own, indented one level
// deeper than the container, and the closing bracket back at the container's own depth.
template <typename Out, typename Members, typename AppendMember>
void append_container(Out& out, const Members& members, std::size_t depth, std::string_view brackets,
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

// An object's member after its line feed and indentation: the key, ": " and the value.
template <typename Out>
void append_member(Out& out, std::string_view key, const Value& value, std::size_t depth) {
  append_string(out, key);
  append_key_separator(out);
  append_value(out, value, depth);
}

template <typename Out>
void append_object(Out& out, const Object& members, std::size_t depth) {
  append_container(out, members, depth, "{}", [&](const Object::value_type& member) {
    append_member(out, member.first, member.second, depth + 1);
  });
}

template <typename Out>
void append_array(Out& out, const Array& elements, std::size_t depth) {
  append_container(out, elements, depth, "[]",
                   [&](const Value& element) { append_value(out, element, depth + 1); });
}

template <typename Out>
void append_value(Out& out, const Value& value, std::size_t depth) {
  std::visit(
      [&](const auto& held) {
        using Held = std::decay_t<decltype(held)>;
        if constexpr (std::is_same_v<Held, std::nullptr_t>) {
          out.append(std::string_view("null"));
        } else if constexpr (std::is_same_v<Held, bool>) {
          out.append(std::string_view(held ? "true" : "false"));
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

std::string write_document(const Object& members) { return write_document(members, {}); }

std::string write_document(const Object& members, const WrittenMembers& written) {
  std::string out;
  append_container(out, members, 0, "{}", [&](const Object::value_type& member) {
    if (const auto found = written.find(member.first); found != written.end()) {
      out.append(found->second);
    } else {
      append_member(out, member.first, member.second, 1);
    }
  });
  return out;
}

WrittenMember write_member(std::string_view key, const Value& value, std::size_t keep_up_to) {
  BoundedText out(keep_up_to);
  append_member(out, key, value, 1);
  if (out.bytes > keep_up_to) return {out.bytes, std::nullopt};
  return {out.bytes, std::move(out.text)};
}

std::string write_value(const Value& value) {
  std::string out;
  append_value(out, value, 0);
  return out;
}

std::string write_compact(const Value& value) {
  CompactText out;
  append_value(out, value, 0);
  return std::move(out.text);
}

std::size_t written_size(const Value& value, std::size_t depth) {
  ByteCount count;
  append_value(count, value, depth);
  return count.bytes;
}

}  // namespace fuelog::json
