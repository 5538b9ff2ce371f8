#pragma once
// Which of the page's commands the host carries out. The page may only reach the store, and
// only through its five commands; everything else is refused with a text that names it.

#include <string>
#include <string_view>
#include <variant>

namespace fuelog::host {

// A granted command: the store service's own name for it ("load", "has", "get", "set",
// "save").
struct RoutedCommand {
  std::string store_command;
};

// The routed command, or the refusal text ("command not allowed: <cmd>").
std::variant<RoutedCommand, std::string> route_command(std::string_view cmd);

}  // namespace fuelog::host
