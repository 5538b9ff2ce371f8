#pragma once
// Writes values as the store files hold them: two-space indentation by depth, members of every
// object in key order, and numbers in the forms of the number policy in value.hpp. Texts are
// written byte for byte apart from their escapes, so they must hold valid UTF-8, as every text
// that the reader produces does.

#include <cstddef>
#include <string>

#include "store/json/value.hpp"

namespace fuelog::json {

// The whole text of a store file: the object at depth 0, no line feed at the end.
std::string write_document(const Object& members);

// One value laid out as it would be at depth 0; used for the answers of store commands.
std::string write_value(const Value& value);

// The number of bytes that `value` takes when written at `depth` (the store's own members
// stand at depth 1), counted without building the text.
std::size_t written_size(const Value& value, std::size_t depth);

}  // namespace fuelog::json
