#pragma once
// The file-system calls of the store, behind an interface so that tests can make any one step
// fail (a full disk, a failing flush, a refused rename or link) and check what survives, and so
// that the crash-state explorer can record every change a protocol makes. The store calls the
// file system through nothing else.

#include <sys/types.h>

#include <string>
#include <string_view>
#include <vector>

#include "store/os_error.hpp"
#include "store/unique_fd.hpp"

namespace fuelog::store {

struct FileContents {
  std::string bytes;
  mode_t mode = 0;  // the permission bits
};

enum class FileKind { regular, directory, symbolic_link, other };

struct FileStatus {
  FileKind kind = FileKind::other;
  mode_t mode = 0;  // the permission bits
};

struct DirectoryEntry {
  std::string name;
  FileKind kind = FileKind::other;  // of the entry itself: a link is a link
};

class FileSystem {
public:
  virtual ~FileSystem() = default;

  // The whole of a regular file: ENOENT when there is none, EISDIR or EINVAL when the name is
  // not a regular file.
  virtual OsResult<FileContents> read_file(const std::string& path) = 0;

  // The entries of a directory, "." and ".." left out, in no particular order.
  virtual OsResult<std::vector<DirectoryEntry>> list_directory(const std::string& path) = 0;
  // What the name is, a symbolic link followed (stat).
  virtual OsResult<FileStatus> status(const std::string& path) = 0;
  // What the name itself is: a symbolic link is one (lstat).
  virtual OsResult<FileStatus> link_status(const std::string& path) = 0;
  // The path with every symbolic link resolved (realpath); the name must exist.
  virtual OsResult<std::string> real_path(const std::string& path) = 0;
  // Whether this process may write the file (its effective ids, as an open for writing would).
  virtual OsResult<void> check_writable(const std::string& path) = 0;

  // mkdir with 0777, narrowed by the process's file-creation mask.
  virtual OsResult<void> make_directory(const std::string& path) = 0;
  // Creates a new file for writing, never through a link and never reusing an existing one;
  // 0666 narrowed by the file-creation mask.
  virtual OsResult<UniqueFd> create_exclusive(const std::string& path) = 0;
  virtual OsResult<void> write_all(int fd, std::string_view bytes) = 0;
  virtual OsResult<void> sync(int fd) = 0;
  virtual OsResult<void> set_mode(int fd, mode_t mode) = 0;
  virtual OsResult<void> rename(const std::string& from, const std::string& to) = 0;
  // A rename that fails with EEXIST instead of replacing what the new name holds.
  virtual OsResult<void> rename_no_replace(const std::string& from, const std::string& to) = 0;
  // Swaps the two names at once, whatever each is (a file, a folder); EINVAL where the file
  // system cannot.
  virtual OsResult<void> exchange(const std::string& first, const std::string& second) = 0;
  virtual OsResult<void> sync_directory(const std::string& path) = 0;
  virtual OsResult<void> remove(const std::string& path) = 0;
  // Removes an empty directory.
  virtual OsResult<void> remove_directory(const std::string& path) = 0;
  // A second name for an existing file; fails with EEXIST when the new name is taken.
  virtual OsResult<void> link(const std::string& existing, const std::string& new_name) = 0;
};

// The real calls. Not final: tests derive from it to fail one step and pass the rest through.
class PosixFileSystem : public FileSystem {
public:
  OsResult<FileContents> read_file(const std::string& path) override;
  OsResult<std::vector<DirectoryEntry>> list_directory(const std::string& path) override;
  OsResult<FileStatus> status(const std::string& path) override;
  OsResult<FileStatus> link_status(const std::string& path) override;
  OsResult<std::string> real_path(const std::string& path) override;
  OsResult<void> check_writable(const std::string& path) override;
  OsResult<void> make_directory(const std::string& path) override;
  OsResult<UniqueFd> create_exclusive(const std::string& path) override;
  OsResult<void> write_all(int fd, std::string_view bytes) override;
  OsResult<void> sync(int fd) override;
  OsResult<void> set_mode(int fd, mode_t mode) override;
  OsResult<void> rename(const std::string& from, const std::string& to) override;
  OsResult<void> rename_no_replace(const std::string& from, const std::string& to) override;
  OsResult<void> exchange(const std::string& first, const std::string& second) override;
  OsResult<void> sync_directory(const std::string& path) override;
  OsResult<void> remove(const std::string& path) override;
  OsResult<void> remove_directory(const std::string& path) override;
  OsResult<void> link(const std::string& existing, const std::string& new_name) override;
};

}  // namespace fuelog::store
