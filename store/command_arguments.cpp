/*
 * Parses a command's argument text once and then hands out its members by name, checked for their
 * kind. The readers go through required(), so a missing key is reported before a wrong kind, and
 * folder() builds on text(). take_value() empties the member it returns, so anything else needed
 * from that member has to be read first.
 */
#include "store/command_arguments.hpp"

#include <limits>

#include "store/json/reader.hpp"
#include "store/store_paths.hpp"

namespace fuelog::store {

Result<CommandArguments> CommandArguments::read(StoreCommand command, std::string_view arguments_json) {
  auto parsed = json::parse_object(arguments_json);
  if (!parsed) {
    return Unexpected("invalid arguments for command " + std::string(store_command_name(command)) + ": " +
                      parsed.error().reason);
  }
  return CommandArguments(command, *std::move(parsed));
}

// The pointer leads into arguments_, so it holds only while this object lives and its members stay
// unchanged.
Result<const json::Value*> CommandArguments::required(std::string_view name) const {
  const auto found = arguments_.find(name);
  if (found == arguments_.end()) {
    return Unexpected("command " + command_ + " missing required key " + std::string(name));
  }
  return &found->second;
}

Unexpected<std::string> CommandArguments::wrong_kind(std::string_view name, std::string_view expected) const {
  return Unexpected("invalid type for key " + std::string(name) + " of command " + command_ + ": expected " +
                    std::string(expected));
}

Result<std::uint32_t> CommandArguments::resource_id(std::string_view name) const {
  const auto argument = required(name);
  if (!argument) return Unexpected(argument.error());
  const json::Value& value = **argument;
  // The range is checked before the cast below, which would otherwise wrap: 4294967296 would
  // become 0.
  if (!value.is_unsigned() || value.as_unsigned() > std::numeric_limits<std::uint32_t>::max()) {
    return wrong_kind(name, "an unsigned 32-bit integer");
  }
  return static_cast<std::uint32_t>(value.as_unsigned());
}

Result<std::string> CommandArguments::text(std::string_view name) const {
  const auto argument = required(name);
  if (!argument) return Unexpected(argument.error());
  const json::Value& value = **argument;
  if (!value.is_string()) return wrong_kind(name, "a string");
  return value.as_string();
}

Result<std::string> CommandArguments::folder(std::string_view name) const {
  const Result<std::string> given = text(name);
  if (!given) return given;
  std::optional<std::string> folder = folder_inside_data_directory(*given);
  // The optional keeps a refused path apart from "", which is a valid answer.
  if (!folder) {
    return Unexpected("invalid value for key " + std::string(name) + " of command " + command_ +
                      ": expected a folder inside the data directory (a relative path without \"..\")");
  }
  return *std::move(folder);
}

Result<json::Value> CommandArguments::take_value(std::string_view name) {
  if (const auto argument = required(name); !argument) return Unexpected(argument.error());
  // The key stays in the map with a moved-from value, so a second call for it would not report it
  // as missing.
  return std::move(arguments_.find(name)->second);
}

}  // namespace fuelog::store
