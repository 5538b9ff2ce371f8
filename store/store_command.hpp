#pragma once
// The store's commands: the one list of what the page may ask of the store. The host grants
// exactly these, and the service answers each with a handler of its own, so a command added
// here is a compile error wherever it is not yet handled.

#include <optional>
#include <string_view>

namespace fuelog::store {

enum class StoreCommand { load, has, get, set, save, keepCopy, list };

// The name that the page's command carries after "store.": "load", "has", "get", "set", "save",
// "keepCopy", "list".
std::string_view store_command_name(StoreCommand command);

// The command of that name, spelt exactly so; none for any other text.
std::optional<StoreCommand> parse_store_command(std::string_view name);

}  // namespace fuelog::store
