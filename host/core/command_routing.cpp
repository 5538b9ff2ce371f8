#include "command_routing.hpp"

namespace fuelog::host {
namespace {

constexpr std::string_view kStorePrefix = "store.";

}  // namespace

std::variant<store::StoreCommand, std::string> route_command(std::string_view cmd) {
  if (cmd.starts_with(kStorePrefix)) {
    if (const auto command = store::parse_store_command(cmd.substr(kStorePrefix.size()))) return *command;
  }
  return "command not allowed: " + std::string(cmd);
}

}  // namespace fuelog::host
