/*
 * Makes the directory if needed, opens the lock file in it and asks the kernel for an exclusive
 * flock. The descriptor that carries the lock moves into the returned DataDirectoryLock, so the
 * lock lasts as long as that object. The file stays behind afterwards; its presence alone does not
 * mean that the directory is in use.
 */
#include "host/core/data_directory_lock.hpp"

#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace fuelog::host {

Result<DataDirectoryLock, LockFailure> lock_data_directory(const std::filesystem::path& directory) {
  std::error_code error;
  std::filesystem::create_directories(directory, error);
  if (error) {
    return Unexpected(LockFailure{LockFailure::Kind::Unavailable,
                                  "cannot create " + directory.string() + ": " + error.message()});
  }

  const std::filesystem::path lock_path = directory / kLockFileName;
  // O_CLOEXEC keeps the descriptor out of programs started with exec, which could otherwise hold
  // the lock after this process ends. O_NOFOLLOW refuses a symbolic link in the lock file's place.
  UniqueFd fd(::open(lock_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666));
  if (!fd.valid()) {
    return Unexpected(LockFailure{LockFailure::Kind::Unavailable,
                                  "cannot open " + lock_path.string() + ": " + std::strerror(errno)});
  }

  int result = 0;
  // Repeats only when a signal interrupted the call; a lock held elsewhere fails at once with
  // EWOULDBLOCK.
  do {
    result = ::flock(fd.get(), LOCK_EX | LOCK_NB);
  } while (result != 0 && errno == EINTR);
  if (result != 0) {
    if (errno == EWOULDBLOCK) {
      return Unexpected(LockFailure{LockFailure::Kind::HeldByAnotherProcess,
                                    "another Fuelog process is already using " + directory.string()});
    }
    return Unexpected(LockFailure{LockFailure::Kind::Unavailable,
                                  "cannot lock " + lock_path.string() + ": " + std::strerror(errno)});
  }
  return DataDirectoryLock(std::move(fd));
}

}  // namespace fuelog::host
