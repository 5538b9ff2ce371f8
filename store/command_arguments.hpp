#pragma once
// Reading a command's arguments from the JSON object text that the channel carries. Every
// command checks its arguments as if they came from anywhere; a failure is the text that the
// page sees, naming the command and the argument.

#include <cstdint>
#include <string>
#include <string_view>

#include "store/json/value.hpp"
#include "store/store_command.hpp"
#include "util/result.hpp"

namespace fuelog::store {

class CommandArguments {
public:
  // Fails when the text is not one JSON object.
  static Result<CommandArguments> read(StoreCommand command, std::string_view arguments_json);

  // Each fails when the argument is missing or of the wrong kind.
  Result<std::uint32_t> resource_id(std::string_view name) const;
  Result<std::string> text(std::string_view name) const;
  // A folder inside the data directory (store_paths.hpp), tidied: "" for the directory itself.
  Result<std::string> folder(std::string_view name) const;
  // Moves the argument out: a value can be large (a whole food list).
  Result<json::Value> take_value(std::string_view name);

private:
  CommandArguments(StoreCommand command, json::Object arguments)
      : command_(store_command_name(command)), arguments_(std::move(arguments)) {}

  // The argument, never null.
  Result<const json::Value*> required(std::string_view name) const;
  Unexpected<std::string> wrong_kind(std::string_view name, std::string_view expected) const;

  std::string command_;
  json::Object arguments_;
};

}  // namespace fuelog::store
