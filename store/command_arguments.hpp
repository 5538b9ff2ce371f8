#pragma once
// Reading a command's arguments from the JSON object text that the channel carries. Every
// command checks its arguments as if they came from anywhere; a failure is the text that the
// page sees, naming the command and the argument.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "json/value.hpp"
#include "store_command.hpp"

namespace fuelog::store {

// A command that cannot be carried out; what() is the failure text of the answer.
class CommandFailure : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

class CommandArguments {
public:
  // Throws CommandFailure when the text is not one JSON object.
  CommandArguments(StoreCommand command, std::string_view arguments_json);

  // Each throws CommandFailure when the argument is missing or of the wrong kind.
  std::uint32_t resource_id(std::string_view name) const;
  const std::string& text(std::string_view name) const;
  // Moves the argument out: a value can be large (a whole food list).
  json::Value take_value(std::string_view name);

private:
  const json::Value& required(std::string_view name) const;
  [[noreturn]] void wrong_kind(std::string_view name, std::string_view expected) const;

  std::string command_;
  json::Object arguments_;
};

}  // namespace fuelog::store
