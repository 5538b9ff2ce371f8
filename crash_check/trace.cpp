/*
 * Wraps a file system so that running a protocol leaves an ordered log of its changes, and turns
 * log entries into text for a report. A changing call goes to the inner file system first and is
 * logged when it has succeeded; reading calls pass straight through. The log knows an open file by
 * a number given at its creation, so a write or flush can still be tied to it after a rename. One
 * mutex guards the log, the numbering and the table from descriptors to numbers.
 */
#include "crash_check/trace.hpp"

#include <cstdio>
#include <cstdlib>

namespace fuelog::store::crash_check {

std::string_view operation_name(Operation::Kind kind) {
  // There is no default case, so a compiler can warn when a kind is added without a name here. The
  // abort below is reached by a value that is none of the kinds.
  switch (kind) {
    case Operation::Kind::make_directory: return "mkdir";
    case Operation::Kind::create: return "create";
    case Operation::Kind::write: return "write";
    case Operation::Kind::sync: return "fsync";
    case Operation::Kind::set_mode: return "fchmod";
    case Operation::Kind::rename: return "rename";
    case Operation::Kind::rename_no_replace: return "rename (no replace)";
    case Operation::Kind::exchange: return "exchange";
    case Operation::Kind::link: return "link";
    case Operation::Kind::remove: return "unlink";
    case Operation::Kind::remove_directory: return "rmdir";
    case Operation::Kind::sync_directory: return "fsync directory";
  }
  std::abort();
}

std::string describe(const Operation& operation) {
  std::string text(operation_name(operation.kind));
  // relative() gives the root folder an empty path, so a flush of it reads "fsync directory (the
  // folder)".
  const auto name = [](const std::string& path) { return path.empty() ? std::string("(the folder)") : path; };
  switch (operation.kind) {
    case Operation::Kind::write:
      return text + " " + std::to_string(operation.bytes.size()) + " bytes to file #" + std::to_string(operation.file);
    case Operation::Kind::sync:
    case Operation::Kind::set_mode:
      return text + " file #" + std::to_string(operation.file);
    case Operation::Kind::create:
      return text + " " + name(operation.path) + " (file #" + std::to_string(operation.file) + ")";
    case Operation::Kind::rename:
    case Operation::Kind::rename_no_replace:
    case Operation::Kind::exchange:
    case Operation::Kind::link:
      return text + " " + name(operation.path) + " -> " + name(operation.other_path);
    // The kinds left have one path: mkdir, unlink, rmdir and the directory flush. A new kind with
    // two paths or a file number needs its own case, or the report drops them.
    default:
      return text + " " + name(operation.path);
  }
}

TracingFileSystem::TracingFileSystem(FileSystem& inner, std::string root) : inner_(inner), root_(std::move(root)) {}

// Hands out a copy made under the lock, so the caller's list stays as it is while later calls add
// to the log.
std::vector<Operation> TracingFileSystem::operations() const {
  const std::lock_guard lock(mutex_);
  return operations_;
}

// The log only grows, so a count taken between two steps of a protocol marks a place in it: the
// entries before that index stay the same.
std::size_t TracingFileSystem::count() const {
  const std::lock_guard lock(mutex_);
  return operations_.size();
}

// With the root "/tmp/a", "/tmp/a/foods.json" becomes "foods.json", while "/tmp/ab/x" ends the
// program, since the character after the prefix is not a slash. The root must therefore be given
// without a slash at its end. Paths are compared as text; nothing resolves ".." or links.
std::string TracingFileSystem::relative(const std::string& path) const {
  if (path == root_) return "";
  if (path.size() > root_.size() && path.starts_with(root_) && path[root_.size()] == '/') {
    return path.substr(root_.size() + 1);
  }
  std::fprintf(stderr, "crash-check: a protocol changed %s, outside its folder %s\n", path.c_str(), root_.c_str());
  std::abort();
}

// Takes the mutex itself, so it must not be called with the mutex held.
void TracingFileSystem::record(Operation operation) {
  const std::lock_guard lock(mutex_);
  operations_.push_back(std::move(operation));
}

// Gives -1 for a descriptor that create_exclusive did not hand out. It uses find because
// operator[] would insert 0, the number of the first file created.
int TracingFileSystem::file_of(int fd) {
  const std::lock_guard lock(mutex_);
  const auto found = files_by_fd_.find(fd);
  return found == files_by_fd_.end() ? -1 : found->second;
}

OsResult<FileContents> TracingFileSystem::read_file(const std::string& path) { return inner_.read_file(path); }

OsResult<std::vector<DirectoryEntry>> TracingFileSystem::list_directory(const std::string& path) {
  return inner_.list_directory(path);
}

OsResult<FileStatus> TracingFileSystem::status(const std::string& path) { return inner_.status(path); }

OsResult<FileStatus> TracingFileSystem::link_status(const std::string& path) { return inner_.link_status(path); }

OsResult<std::string> TracingFileSystem::real_path(const std::string& path) { return inner_.real_path(path); }

OsResult<void> TracingFileSystem::check_writable(const std::string& path) { return inner_.check_writable(path); }

OsResult<void> TracingFileSystem::make_directory(const std::string& path) {
  OsResult<void> made = inner_.make_directory(path);
  // The path is made relative only after success, so a failed call outside the root does not end
  // the program.
  if (made) record({.kind = Operation::Kind::make_directory, .path = relative(path)});
  return made;
}

OsResult<UniqueFd> TracingFileSystem::create_exclusive(const std::string& path) {
  OsResult<UniqueFd> created = inner_.create_exclusive(path);
  if (!created) return created;
  // Asked of the inner file system because the mode is not among the arguments. If this fails the
  // creation still counts, and is logged with mode 0.
  const OsResult<FileStatus> status = inner_.link_status(path);
  // Held over numbering and logging together, so that file numbers rise in log order. The entry is
  // pushed directly because record() would lock the same mutex again.
  const std::lock_guard lock(mutex_);
  const int file = next_file_++;
  // The system reuses descriptor numbers after a close. If descriptor 5 was file 0 and comes back
  // for file 1, this assignment sends later writes on 5 to file 1.
  files_by_fd_[created->get()] = file;
  operations_.push_back({.kind = Operation::Kind::create,
                         .path = relative(path),
                         .file = file,
                         .mode = status ? status->mode : static_cast<mode_t>(0)});
  return created;
}

OsResult<void> TracingFileSystem::write_all(int fd, std::string_view bytes) {
  OsResult<void> written = inner_.write_all(fd, bytes);
  // file_of has released the mutex by the time record takes it. The bytes are copied, as the view
  // may not outlive the call.
  if (written) record({.kind = Operation::Kind::write, .file = file_of(fd), .bytes = std::string(bytes)});
  return written;
}

OsResult<void> TracingFileSystem::sync(int fd) {
  OsResult<void> synced = inner_.sync(fd);
  if (synced) record({.kind = Operation::Kind::sync, .file = file_of(fd)});
  return synced;
}

OsResult<void> TracingFileSystem::set_mode(int fd, mode_t mode) {
  OsResult<void> set = inner_.set_mode(fd, mode);
  if (set) record({.kind = Operation::Kind::set_mode, .file = file_of(fd), .mode = mode});
  return set;
}

OsResult<void> TracingFileSystem::rename(const std::string& from, const std::string& to) {
  OsResult<void> renamed = inner_.rename(from, to);
  if (renamed) record({.kind = Operation::Kind::rename, .path = relative(from), .other_path = relative(to)});
  return renamed;
}

OsResult<void> TracingFileSystem::rename_no_replace(const std::string& from, const std::string& to) {
  OsResult<void> renamed = inner_.rename_no_replace(from, to);
  if (renamed) {
    record({.kind = Operation::Kind::rename_no_replace, .path = relative(from), .other_path = relative(to)});
  }
  return renamed;
}

OsResult<void> TracingFileSystem::exchange(const std::string& first, const std::string& second) {
  OsResult<void> exchanged = inner_.exchange(first, second);
  if (exchanged) record({.kind = Operation::Kind::exchange, .path = relative(first), .other_path = relative(second)});
  return exchanged;
}

OsResult<void> TracingFileSystem::sync_directory(const std::string& path) {
  OsResult<void> synced = inner_.sync_directory(path);
  if (synced) record({.kind = Operation::Kind::sync_directory, .path = relative(path)});
  return synced;
}

OsResult<void> TracingFileSystem::remove(const std::string& path) {
  OsResult<void> removed = inner_.remove(path);
  if (removed) record({.kind = Operation::Kind::remove, .path = relative(path)});
  return removed;
}

OsResult<void> TracingFileSystem::remove_directory(const std::string& path) {
  OsResult<void> removed = inner_.remove_directory(path);
  if (removed) record({.kind = Operation::Kind::remove_directory, .path = relative(path)});
  return removed;
}

OsResult<void> TracingFileSystem::link(const std::string& existing, const std::string& new_name) {
  OsResult<void> linked = inner_.link(existing, new_name);
  if (linked) record({.kind = Operation::Kind::link, .path = relative(existing), .other_path = relative(new_name)});
  return linked;
}

}  // namespace fuelog::store::crash_check
