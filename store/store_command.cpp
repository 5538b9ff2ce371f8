#include "store/store_command.hpp"

#include <array>
#include <cstddef>
#include <cstdlib>

namespace fuelog::store {
namespace {

// Every command once, for parsing; the switch below makes the compiler check that each has a name.
constexpr std::array kCommands{StoreCommand::load, StoreCommand::has,      StoreCommand::get, StoreCommand::set,
                               StoreCommand::save, StoreCommand::keepCopy, StoreCommand::list};
static_assert(kCommands.size() == static_cast<std::size_t>(StoreCommand::list) + 1, "a command is missing");

}  // namespace

std::string_view store_command_name(StoreCommand command) {
  switch (command) {
    case StoreCommand::load: return "load";
    case StoreCommand::has: return "has";
    case StoreCommand::get: return "get";
    case StoreCommand::set: return "set";
    case StoreCommand::save: return "save";
    case StoreCommand::keepCopy: return "keepCopy";
    case StoreCommand::list: return "list";
  }
  // A StoreCommand comes only from parse_store_command, which makes none outside the enumeration.
  std::abort();
}

std::optional<StoreCommand> parse_store_command(std::string_view name) {
  for (const StoreCommand command : kCommands) {
    if (store_command_name(command) == name) return command;
  }
  return std::nullopt;
}

}  // namespace fuelog::store
