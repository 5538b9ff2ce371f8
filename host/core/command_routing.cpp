#include "command_routing.hpp"

#include <algorithm>
#include <array>

namespace fuelog::host {
namespace {

constexpr std::string_view kStorePrefix = "store.";
constexpr std::array<std::string_view, 5> kStoreCommands{"load", "has", "get", "set", "save"};

}  // namespace

std::variant<RoutedCommand, std::string> route_command(std::string_view cmd) {
  if (cmd.starts_with(kStorePrefix)) {
    const std::string_view name = cmd.substr(kStorePrefix.size());
    if (std::ranges::find(kStoreCommands, name) != kStoreCommands.end()) {
      return RoutedCommand{std::string(name)};
    }
  }
  return "command not allowed: " + std::string(cmd);
}

}  // namespace fuelog::host
