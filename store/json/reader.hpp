#pragma once
// Reads JSON text into values. Failures come back as values, never as exceptions, and the
// nesting depth is capped so that no input can exhaust the stack.

#include <cstddef>
#include <string>
#include <string_view>
#include <variant>

#include "value.hpp"

namespace fuelog::json {

// Nesting deeper than this many arrays and objects is a reader failure.
inline constexpr std::size_t kMaxDepth = 512;

struct ParseFailure {
  std::string reason;   // a short sentence, for logs and for the channel's error texts
  std::size_t offset;   // byte offset in the text where reading stopped
};

using ParseResult = std::variant<Object, ParseFailure>;

// The text must hold exactly one JSON object, with only JSON white space around it.
ParseResult parse_object(std::string_view text);

}  // namespace fuelog::json
