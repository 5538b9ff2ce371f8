#pragma once
// The service's diagnostics go through a callback so that the host decides where they land;
// the service itself never writes to a terminal.

#include <functional>
#include <string_view>

namespace fuelog::store {

enum class LogLevel { info, warning, error };

using Logger = std::function<void(LogLevel, std::string_view message)>;

}  // namespace fuelog::store
