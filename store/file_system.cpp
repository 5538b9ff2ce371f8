/*
 * Carries out the store's file operations with POSIX and Linux calls. Failures come back as values
 * built from errno, which is read straight after the failing call, before another can overwrite
 * it. Reads and writes loop until the whole content has passed, and start again when a signal
 * interrupts them. Writing does not flush: a caller that needs its bytes or names to survive a
 * power cut must call sync on the file and sync_directory on the folder.
 */
#include "store/file_system.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace fuelog::store {
namespace {

// Meant to wrap the system call directly, because errno holds the reason only until the next call
// that sets it.
OsResult<void> result_of(int status) {
  if (status != 0) return Unexpected(os_error(errno));
  return {};
}

FileKind kind_of(mode_t mode) {
  if (S_ISREG(mode)) return FileKind::regular;
  if (S_ISDIR(mode)) return FileKind::directory;
  if (S_ISLNK(mode)) return FileKind::symbolic_link;
  return FileKind::other;
}

FileStatus status_of(const struct stat& status) {
  // The mask 07777 drops the file type and keeps the permission bits together with set-user-ID,
  // set-group-ID and sticky: 0100644 becomes 0644.
  return FileStatus{kind_of(status.st_mode), static_cast<mode_t>(status.st_mode & 07777)};
}

// Lets unique_ptr close the listing on each way out of list_directory, the early error returns
// included.
struct DirectoryCloser {
  void operator()(DIR* directory) const { ::closedir(directory); }
};

}  // namespace

OsResult<FileContents> PosixFileSystem::read_file(const std::string& path) {
  // O_NONBLOCK: a FIFO planted under the store's name must not stall the opening (which
  // holds the registry lock) for ever.
  const UniqueFd file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (!file.valid()) return Unexpected(os_error(errno));
  struct stat status {};
  if (::fstat(file.get(), &status) != 0) return Unexpected(os_error(errno));
  // Opening a folder for reading succeeds, so it has to be told apart here. Other kinds, such as a
  // FIFO or a device, give EINVAL.
  if (!S_ISREG(status.st_mode)) return Unexpected(os_error(S_ISDIR(status.st_mode) ? EISDIR : EINVAL));
  FileContents contents;
  contents.mode = status.st_mode & 07777;
  std::array<char, 65536> chunk{};
  for (;;) {
    const ssize_t count = ::read(file.get(), chunk.data(), chunk.size());
    if (count < 0) {
      if (errno == EINTR) continue;
      return Unexpected(os_error(errno));
    }
    // Only a count of zero marks the end; a short read does not. A file of 70000 bytes may arrive
    // as 65536, then 4464, then 0.
    if (count == 0) return contents;
    contents.bytes.append(chunk.data(), static_cast<std::size_t>(count));
  }
}

OsResult<std::vector<DirectoryEntry>> PosixFileSystem::list_directory(const std::string& path) {
  const std::unique_ptr<DIR, DirectoryCloser> directory(::opendir(path.c_str()));
  if (!directory) return Unexpected(os_error(errno));
  std::vector<DirectoryEntry> entries;
  for (;;) {
    // readdir returns null both at the end and on an error, and only errno tells which. It is
    // cleared in each round because the fstatat below may have set it.
    errno = 0;
    const dirent* entry = ::readdir(directory.get());
    if (entry == nullptr) {
      if (errno != 0) return Unexpected(os_error(errno));
      return entries;
    }
    const std::string_view name(entry->d_name);
    if (name == "." || name == "..") continue;
    struct stat status {};
    // Gone since the listing read it: not an entry any more.
    if (::fstatat(::dirfd(directory.get()), entry->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0) continue;
    entries.push_back({std::string(name), kind_of(status.st_mode)});
  }
}

OsResult<FileStatus> PosixFileSystem::status(const std::string& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) return Unexpected(os_error(errno));
  return status_of(status);
}

// Unlike status, this describes a symbolic link itself, so a link whose target is gone still gives
// a result.
OsResult<FileStatus> PosixFileSystem::link_status(const std::string& path) {
  struct stat status {};
  if (::lstat(path.c_str(), &status) != 0) return Unexpected(os_error(errno));
  return status_of(status);
}

OsResult<std::string> PosixFileSystem::real_path(const std::string& path) {
  // Given a null buffer, realpath allocates the result with malloc, so it must go back through
  // free.
  const std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr), &std::free);
  if (!resolved) return Unexpected(os_error(errno));
  return std::string(resolved.get());
}

OsResult<void> PosixFileSystem::check_writable(const std::string& path) {
  // AT_EACCESS asks with the effective user and group, the ones a later write is judged by, and
  // not the real ones.
  return result_of(::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS));
}

OsResult<void> PosixFileSystem::make_directory(const std::string& path) {
  return result_of(::mkdir(path.c_str(), 0777));
}

OsResult<UniqueFd> PosixFileSystem::create_exclusive(const std::string& path) {
  // O_EXCL makes the call fail with EEXIST when the name is taken, even by a dangling link, so an
  // existing file is never opened or emptied.
  UniqueFd file(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
  if (!file.valid()) return Unexpected(os_error(errno));
  return file;
}

OsResult<void> PosixFileSystem::write_all(int fd, std::string_view bytes) {
  // write may take only part of the bytes: if 6 of 10 are taken, the next round offers the last 4.
  // An empty view succeeds without a call.
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return Unexpected(os_error(errno));
    }
    // Without this, a write that takes nothing would repeat for ever.
    if (written == 0) return Unexpected(os_error(EIO));
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return {};
}

OsResult<void> PosixFileSystem::sync(int fd) { return result_of(::fsync(fd)); }

OsResult<void> PosixFileSystem::set_mode(int fd, mode_t mode) { return result_of(::fchmod(fd, mode)); }

OsResult<void> PosixFileSystem::rename(const std::string& from, const std::string& to) {
  return result_of(std::rename(from.c_str(), to.c_str()));
}

OsResult<void> PosixFileSystem::rename_no_replace(const std::string& from, const std::string& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return {};
  // EINVAL comes from a file system without this flag and ENOSYS from a kernel without the call.
  // Anything else is a real answer, above all EEXIST for a name that is taken, and must not reach
  // the fallback.
  if (errno != EINVAL && errno != ENOSYS) return Unexpected(os_error(errno));
  // A file system that cannot refuse to replace: a name that stands is left alone, and the
  // data directory's lock keeps other writers of this program away between the two calls.
  struct stat status {};
  // lstat, so that a dangling link counts as a name that stands.
  if (::lstat(to.c_str(), &status) == 0) return Unexpected(os_error(EEXIST));
  return result_of(std::rename(from.c_str(), to.c_str()));
}

// Both names must exist. They swap in one step, so neither is missing at any moment.
OsResult<void> PosixFileSystem::exchange(const std::string& first, const std::string& second) {
  if (::renameat2(AT_FDCWD, first.c_str(), AT_FDCWD, second.c_str(), RENAME_EXCHANGE) == 0) return {};
  // Without the call at all, as a file system that cannot exchange.
  return Unexpected(os_error(errno == ENOSYS ? EINVAL : errno));
}

OsResult<void> PosixFileSystem::sync_directory(const std::string& path) {
  // O_DIRECTORY makes the call fail when the path is not a folder, so a file is not flushed by
  // mistake.
  const UniqueFd directory(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!directory.valid()) return Unexpected(os_error(errno));
  return result_of(::fsync(directory.get()));
}

OsResult<void> PosixFileSystem::remove(const std::string& path) { return result_of(::unlink(path.c_str())); }

// rmdir takes only an empty folder, which is why remove_tree clears the contents first.
OsResult<void> PosixFileSystem::remove_directory(const std::string& path) { return result_of(::rmdir(path.c_str())); }

// Fails with EEXIST when the new name is taken; link does not replace.
OsResult<void> PosixFileSystem::link(const std::string& existing, const std::string& new_name) {
  return result_of(::link(existing.c_str(), new_name.c_str()));
}

}  // namespace fuelog::store
