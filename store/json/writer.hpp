#pragma once
// Writes values as the store files hold them: two-space indentation by depth, members of every
// object in key order, and numbers in the forms of the number policy in value.hpp. Texts are
// written byte for byte apart from their escapes, so they must hold valid UTF-8, as every text
// that the reader produces does.

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "store/json/value.hpp"

namespace fuelog::json {

// The whole text of a store file: the object at depth 0, no line feed at the end.
std::string write_document(const Object& members);

// A member of a store file as written there after its line feed and indentation: the key,
// ": " and the value laid out at depth 1. A store keeps it from the set that brought the value,
// so that a save writes no value a second time.
struct WrittenMember {
  std::size_t bytes;
  // Absent when it would take more than the bytes asked to keep: only its size is known then.
  std::optional<std::string> text;
};
WrittenMember write_member(std::string_view key, const Value& value, std::size_t keep_up_to);

// The members' written forms by key.
using WrittenMembers = std::map<std::string, std::string, std::less<>>;

// The same text as write_document(members), taking each member's written form from `written`
// where it holds one for the member's key, which must then be the form of that member's value.
std::string write_document(const Object& members, const WrittenMembers& written);

// One value laid out as it would be at depth 0.
std::string write_value(const Value& value);

// One value without any layout: the answers of store commands, which only a program reads and
// which may carry a whole database.
std::string write_compact(const Value& value);

// The number of bytes that `value` takes when written at `depth` (the store's own members
// stand at depth 1), counted without building the text.
std::size_t written_size(const Value& value, std::size_t depth);

}  // namespace fuelog::json
