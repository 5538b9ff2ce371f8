#pragma once
// One writer per data directory. The store service rewrites whole files; two processes on the
// same directory would each write their own in-memory copy over the other's, so the program
// holds an exclusive lock on a file in the directory for as long as it runs. The kernel drops
// the lock when the process ends, however it ends, so a crash never leaves a stale lock.

#include <filesystem>
#include <string>

#include "store/unique_fd.hpp"
#include "util/result.hpp"

namespace fuelog::host {

using store::UniqueFd;

inline constexpr const char* kLockFileName = "fuelog.lock";

class DataDirectoryLock {
public:
  explicit DataDirectoryLock(UniqueFd fd) : fd_(std::move(fd)) {}

private:
  UniqueFd fd_;
};

struct LockFailure {
  enum class Kind {
    // Another process holds the lock: it is the writer of this directory.
    HeldByAnotherProcess,
    // The directory or the lock file could not be made or opened.
    Unavailable,
  };
  Kind kind;
  std::string message;
};

// Creates the directory when it is missing and takes the lock without waiting.
Result<DataDirectoryLock, LockFailure> lock_data_directory(const std::filesystem::path& directory);

}  // namespace fuelog::host
