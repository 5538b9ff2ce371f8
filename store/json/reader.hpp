#pragma once
// Reads JSON text into values. Failures come back as values, never as exceptions, and the
// nesting depth is capped so that no input can exhaust the stack.

#include <cstddef>
#include <string>
#include <string_view>

#include "store/json/value.hpp"
#include "util/result.hpp"

namespace fuelog::json {

// Nesting deeper than this many arrays and objects, the document's own object included, is a
// reader failure.
inline constexpr std::size_t kMaxDepth = 512;

struct ParseFailure {
  std::string reason;   // a short sentence, for logs and for the channel's error texts
  std::size_t offset;   // byte offset in the text where reading stopped

  // "does not parse (<reason> at byte <offset>)", as a log says of a file.
  std::string describe() const { return "does not parse (" + reason + " at byte " + std::to_string(offset) + ")"; }
};

// The text must hold exactly one JSON object, with only JSON white space around it, and valid
// UTF-8 in its texts. A repeated key keeps its last value. Numbers follow the policy in
// value.hpp; a number beyond the range of a double becomes the nearest double, that is zero or an
// infinity (which the writer writes as null), so that one such number in a hand-edited file
// costs that number and not the whole file.
Result<Object, ParseFailure> parse_object(std::string_view text);

}  // namespace fuelog::json
