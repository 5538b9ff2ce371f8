#include "command_arguments.hpp"

#include <limits>

#include "json/reader.hpp"

namespace fuelog::store {

CommandArguments::CommandArguments(StoreCommand command, std::string_view arguments_json)
    : command_(store_command_name(command)) {
  auto parsed = json::parse_object(arguments_json);
  if (!parsed) throw CommandFailure("invalid arguments for command " + command_ + ": " + parsed.error().reason);
  arguments_ = *std::move(parsed);
}

const json::Value& CommandArguments::required(std::string_view name) const {
  const auto found = arguments_.find(name);
  if (found == arguments_.end()) {
    throw CommandFailure("command " + command_ + " missing required key " + std::string(name));
  }
  return found->second;
}

void CommandArguments::wrong_kind(std::string_view name, std::string_view expected) const {
  throw CommandFailure("invalid type for key " + std::string(name) + " of command " + command_ +
                       ": expected " + std::string(expected));
}

std::uint32_t CommandArguments::resource_id(std::string_view name) const {
  const json::Value& argument = required(name);
  if (!argument.is_unsigned() || argument.as_unsigned() > std::numeric_limits<std::uint32_t>::max()) {
    wrong_kind(name, "an unsigned 32-bit integer");
  }
  return static_cast<std::uint32_t>(argument.as_unsigned());
}

const std::string& CommandArguments::text(std::string_view name) const {
  const json::Value& argument = required(name);
  if (!argument.is_string()) wrong_kind(name, "a string");
  return argument.as_string();
}

json::Value CommandArguments::take_value(std::string_view name) {
  (void)required(name);
  return std::move(arguments_.find(name)->second);
}

}  // namespace fuelog::store
