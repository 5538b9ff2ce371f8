#pragma once
// What a protocol of the store did to the file system: every call through the seam that
// changed something, in the order the calls returned, with the names relative to the folder
// the protocol ran in. Calls that failed changed nothing and are not recorded.

#include <sys/types.h>

#include <cstddef>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "store/file_system.hpp"

namespace fuelog::store::crash_check {

struct Operation {
  enum class Kind {
    make_directory,
    create,          // a new empty file, numbered by `file`
    write,           // `bytes` appended to file `file`
    sync,            // file `file` flushed
    set_mode,        // file `file` given `mode`
    rename,          // `path` to `other_path`, replacing what was there
    rename_no_replace,
    exchange,        // `path` and `other_path` swapped
    link,            // `other_path` made a second name of `path`
    remove,
    remove_directory,
    sync_directory,
  };
  Kind kind = Kind::sync_directory;
  std::string path{};
  std::string other_path{};
  int file = -1;
  std::string bytes{};
  mode_t mode = 0;  // set_mode; create: the bits the new file was given
};

std::string_view operation_name(Operation::Kind kind);

// "rename foods.json.tmp → foods.json" and the like, for a report.
std::string describe(const Operation& operation);

// Passes every call to `inner` and records those that change something. Paths outside `root`
// are a fault of the protocol and end the program: a crash state holds only what is under it.
class TracingFileSystem final : public FileSystem {
public:
  TracingFileSystem(FileSystem& inner, std::string root);

  std::vector<Operation> operations() const;
  std::size_t count() const;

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

private:
  std::string relative(const std::string& path) const;
  void record(Operation operation);
  int file_of(int fd);

  FileSystem& inner_;
  const std::string root_;
  mutable std::mutex mutex_;
  std::vector<Operation> operations_;
  std::map<int, int> files_by_fd_;
  int next_file_ = 0;
};

}  // namespace fuelog::store::crash_check
