#include "file_system.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>

#include "os_error.hpp"

namespace fuelog::store {
namespace {

std::error_code result_of(int status) { return status == 0 ? std::error_code{} : os_error(errno); }

}  // namespace

std::error_code PosixFileSystem::read_file(const std::string& path, FileContents& contents) {
  // O_NONBLOCK: a FIFO planted under the store's name must not stall the opening (which
  // holds the registry lock) for ever.
  const UniqueFd file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (!file.valid()) return os_error(errno);
  struct stat status {};
  if (::fstat(file.get(), &status) != 0) return os_error(errno);
  if (!S_ISREG(status.st_mode)) return os_error(S_ISDIR(status.st_mode) ? EISDIR : EINVAL);
  contents.mode = status.st_mode & 07777;
  contents.bytes.clear();
  std::array<char, 65536> chunk{};
  for (;;) {
    const ssize_t count = ::read(file.get(), chunk.data(), chunk.size());
    if (count < 0) {
      if (errno == EINTR) continue;
      const std::error_code error = os_error(errno);
      contents.bytes.clear();
      return error;
    }
    if (count == 0) return {};
    contents.bytes.append(chunk.data(), static_cast<std::size_t>(count));
  }
}

std::error_code PosixFileSystem::make_directory(const std::string& path) {
  return result_of(::mkdir(path.c_str(), 0777));
}

std::error_code PosixFileSystem::create_exclusive(const std::string& path, UniqueFd& file) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) return os_error(errno);
  file = UniqueFd(fd);
  return {};
}

std::error_code PosixFileSystem::write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return os_error(errno);
    }
    if (written == 0) return os_error(EIO);
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return {};
}

std::error_code PosixFileSystem::sync(int fd) { return result_of(::fsync(fd)); }

std::error_code PosixFileSystem::set_mode(int fd, mode_t mode) { return result_of(::fchmod(fd, mode)); }

std::error_code PosixFileSystem::rename(const std::string& from, const std::string& to) {
  return result_of(std::rename(from.c_str(), to.c_str()));
}

std::error_code PosixFileSystem::sync_directory(const std::string& path) {
  const UniqueFd directory(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!directory.valid()) return os_error(errno);
  return result_of(::fsync(directory.get()));
}

std::error_code PosixFileSystem::remove(const std::string& path) { return result_of(::unlink(path.c_str())); }

std::error_code PosixFileSystem::link(const std::string& existing, const std::string& new_name) {
  return result_of(::link(existing.c_str(), new_name.c_str()));
}

}  // namespace fuelog::store
