#pragma once
// Failure texts for operating-system errors: the system's description, then the number, so
// that a log line can be matched to errno even when the description is localised.

#include <string>
#include <system_error>

namespace fuelog::store {

inline std::string os_error_text(const std::error_code& error) {
  return error.message() + " (os error " + std::to_string(error.value()) + ")";
}

inline std::error_code os_error(int errno_value) {
  return {errno_value, std::system_category()};
}

}  // namespace fuelog::store
