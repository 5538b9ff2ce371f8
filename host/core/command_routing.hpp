#pragma once
// Which of the page's commands the host carries out. The page may only reach the store, and
// only through its commands ("store." and the command's name); everything else is refused
// with a text that names it.

#include <string_view>

#include "store/store_command.hpp"
#include "util/result.hpp"

namespace fuelog::host {

// The store command that `cmd` names; refused with "command not allowed: <cmd>".
Result<store::StoreCommand> route_command(std::string_view cmd);

}  // namespace fuelog::host
