/*
 * Makes menu item texts with two independent passes over a string: one resolves "&" marks, the
 * other cuts Unicode white space from both ends. The trimming removes whole code points, so it
 * rests on a strict UTF-8 decoder; a failed decode is reported as a white space length of 0, which
 * ends the trimming at that byte. Neither pass changes the caller's text, and both return a new
 * string.
 */
#include "host/core/menu_text.hpp"

#include <optional>

namespace fuelog::host {
namespace {

struct DecodedCodePoint {
  char32_t value;
  std::size_t length;
};

bool is_continuation(unsigned char byte) { return (byte & 0xC0U) == 0x80U; }

// Strict UTF-8: no overlong forms, so an overlong "space" stays text.
std::optional<DecodedCodePoint> decode_utf8_at(std::string_view text, std::size_t position) {
  // `position` must lie inside `text`; the trimming loops ensure this by running only while `text`
  // is not empty.
  const auto lead = static_cast<unsigned char>(text[position]);
  std::size_t length = 0;
  char32_t value = 0;
  char32_t smallest = 0;
  if (lead < 0x80U) return DecodedCodePoint{lead, 1};
  if (lead >= 0xC2U && lead <= 0xDFU) {
    length = 2;
    value = lead & 0x1FU;
    smallest = 0x80;
  } else if (lead >= 0xE0U && lead <= 0xEFU) {
    length = 3;
    value = lead & 0x0FU;
    smallest = 0x800;
  } else if (lead >= 0xF0U && lead <= 0xF4U) {
    length = 4;
    value = lead & 0x07U;
    smallest = 0x10000;
  } else {
    return std::nullopt;
  }
  if (text.size() - position < length) return std::nullopt;
  for (std::size_t i = 1; i < length; ++i) {
    const auto byte = static_cast<unsigned char>(text[position + i]);
    if (!is_continuation(byte)) return std::nullopt;
    value = (value << 6U) | (byte & 0x3FU);
  }
  // The bytes E0 80 A0 decode to 0x20, but a three-byte form must reach 0x800, so they are not
  // taken for a space.
  if (value < smallest || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
    return std::nullopt;
  }
  return DecodedCodePoint{value, length};
}

bool is_unicode_white_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
         c == 0x205F || c == 0x3000;
}

// Length of the white space code point that starts at `position`, or 0 when there is none.
std::size_t white_space_length_at(std::string_view text, std::size_t position) {
  const auto decoded = decode_utf8_at(text, position);
  return decoded && is_unicode_white_space(decoded->value) ? decoded->length : 0;
}

}  // namespace

std::string remove_mnemonic_markers(std::string_view text) {
  std::string result;
  result.reserve(text.size());
  // Pairs are taken from the left: in "&&&File" the first two give one "&" and the third is
  // dropped, leaving "&File". A lone "&" at the very end is dropped too.
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '&') {
      result.push_back(text[i]);
    } else if (i + 1 < text.size() && text[i + 1] == '&') {
      result.push_back('&');
      ++i;
    }
  }
  return result;
}

std::string trim_unicode_whitespace(std::string_view text) {
  while (!text.empty()) {
    const std::size_t length = white_space_length_at(text, 0);
    if (length == 0) break;
    text.remove_prefix(length);
  }
  while (!text.empty()) {
    // Step back over continuation bytes to where the last code point would start.
    std::size_t start = text.size() - 1;
    // A UTF-8 sequence has at most four bytes, so three steps back are enough.
    while (start > 0 && text.size() - start < 4 &&
           is_continuation(static_cast<unsigned char>(text[start]))) {
      --start;
    }
    const std::size_t length = white_space_length_at(text, start);
    // The code point found must end exactly where the text ends. For a space followed by a stray
    // byte 0x80, `start` lands on the space, whose length 1 does not cover both bytes, so both
    // stay.
    if (length == 0 || start + length != text.size()) break;
    text.remove_suffix(length);
  }
  return std::string(text);
}

}  // namespace fuelog::host
