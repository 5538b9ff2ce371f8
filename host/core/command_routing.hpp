#pragma once
// Which of the page's commands the host carries out. The page may only reach the store, and
// only through its commands ("store." and the command's name); everything else is refused
// with a text that names it.

#include <string>
#include <string_view>
#include <variant>

#include "store/store_command.hpp"

namespace fuelog::host {

// The store command that `cmd` names, or the refusal text ("command not allowed: <cmd>").
std::variant<store::StoreCommand, std::string> route_command(std::string_view cmd);

}  // namespace fuelog::host
