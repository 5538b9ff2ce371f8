/*
 * Strips the "store." prefix and leaves the rest to the store's own parser; a missing prefix and
 * an unknown name end in the same refusal.
 */
#include "host/core/command_routing.hpp"

#include <string>

namespace fuelog::host {
namespace {

constexpr std::string_view kStorePrefix = "store.";

}  // namespace

Result<store::StoreCommand> route_command(std::string_view cmd) {
  if (cmd.starts_with(kStorePrefix)) {
    const auto command = store::parse_store_command(cmd.substr(kStorePrefix.size()));
    if (command) return *command;
  }
  return Unexpected("command not allowed: " + std::string(cmd));
}

}  // namespace fuelog::host
