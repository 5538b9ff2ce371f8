#pragma once
// Operating-system errors: the result type of the file-system calls, and failure texts that
// give the system's description, then the number, so that a log line can be matched to errno
// even when the description is localised.

#include <string>
#include <system_error>

#include "util/result.hpp"

namespace fuelog::store {

// What a file-system call gives: its value, or the system's error for callers to test.
template <typename T>
using OsResult = Result<T, std::error_code>;

inline std::string os_error_text(const std::error_code& error) {
  return error.message() + " (os error " + std::to_string(error.value()) + ")";
}

inline std::error_code os_error(int errno_value) {
  return {errno_value, std::system_category()};
}

// Whether the call failed, and with exactly that errno value.
template <typename T>
bool failed_with(const OsResult<T>& result, int errno_value) {
  return !result && result.error().value() == errno_value;
}

}  // namespace fuelog::store
