#include "store_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <ctime>
#include <filesystem>
#include <random>
#include <variant>

#include "json/reader.hpp"
#include "os_error.hpp"
#include "store_paths.hpp"

namespace fuelog::store {
namespace {

constexpr std::size_t kTemporarySuffixDigits = 16;

enum class ReadOutcome { read, missing, unreadable };

struct FileBytes {
  ReadOutcome outcome = ReadOutcome::read;
  std::string bytes;
  std::error_code error;
};

FileBytes read_whole_file(const std::string& path) {
  FileBytes result;
  // O_NONBLOCK: a FIFO planted under the store's name must not stall the opening (which
  // holds the registry lock) for ever.
  const UniqueFd file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (!file.valid()) {
    result.error = os_error(errno);
    result.outcome = errno == ENOENT ? ReadOutcome::missing : ReadOutcome::unreadable;
    return result;
  }
  struct stat status {};
  if (::fstat(file.get(), &status) != 0) {
    result.error = os_error(errno);
    result.outcome = ReadOutcome::unreadable;
    return result;
  }
  if (!S_ISREG(status.st_mode)) {
    result.error = os_error(S_ISDIR(status.st_mode) ? EISDIR : EINVAL);
    result.outcome = ReadOutcome::unreadable;
    return result;
  }
  std::array<char, 65536> chunk{};
  for (;;) {
    const ssize_t count = ::read(file.get(), chunk.data(), chunk.size());
    if (count < 0) {
      if (errno == EINTR) continue;
      result.error = os_error(errno);
      result.outcome = ReadOutcome::unreadable;
      result.bytes.clear();
      return result;
    }
    if (count == 0) return result;
    result.bytes.append(chunk.data(), static_cast<std::size_t>(count));
  }
}

std::string random_hex_suffix() {
  // Unique within the process by the counter, across processes by the random start.
  static std::atomic<std::uint64_t> counter{std::random_device{}() ^ (static_cast<std::uint64_t>(::getpid()) << 32)};
  std::uint64_t value = counter.fetch_add(0x9E3779B97F4A7C15ULL);
  value ^= value >> 29;
  std::string digits(kTemporarySuffixDigits, '0');
  for (std::size_t i = 0; i < kTemporarySuffixDigits; ++i) {
    digits[kTemporarySuffixDigits - 1 - i] = "0123456789abcdef"[value & 0xF];
    value >>= 4;
  }
  return digits;
}

std::optional<std::string> failure(const std::error_code& error) { return os_error_text(error); }

// mkdir -p, each new directory 0777 narrowed by the file-creation mask.
std::error_code make_directories(FileSystem& file_system, const std::string& directory) {
  std::error_code error = file_system.make_directory(directory);
  if (!error || error.value() == EEXIST) return {};
  if (error.value() != ENOENT) return error;
  if (auto parent = parent_directory(directory); parent && *parent != directory) {
    if (auto parent_error = make_directories(file_system, *parent)) return parent_error;
  }
  error = file_system.make_directory(directory);
  return error && error.value() != EEXIST ? error : std::error_code{};
}

struct ReplaceTarget {
  std::string path;                 // the file that the rename replaces
  std::optional<mode_t> keep_mode;  // the permission bits of the file being replaced
};

// The file that a save replaces. A store file that is a symbolic link is written through it,
// as a program that opens and truncates the file would, so the link survives the save.
std::variant<ReplaceTarget, std::error_code> replace_target(const std::string& path) {
  ReplaceTarget target{path, std::nullopt};
  struct stat link_status {};
  if (::lstat(path.c_str(), &link_status) == 0 && S_ISLNK(link_status.st_mode)) {
    std::error_code error;
    const auto resolved = std::filesystem::canonical(path, error);
    if (!error) target.path = resolved.string();
  }
  struct stat status {};
  if (::stat(target.path.c_str(), &status) != 0) {
    if (errno == ENOENT) return target;
    return os_error(errno);
  }
  if (S_ISDIR(status.st_mode)) return os_error(EISDIR);
  // A file that the user may not write stays as it is, as it would for a program that opens
  // it for writing: the rename would otherwise replace it regardless of its mode.
  if (::faccessat(AT_FDCWD, target.path.c_str(), W_OK, AT_EACCESS) != 0) return os_error(errno);
  target.keep_mode = status.st_mode & 07777;
  return target;
}

// Gives the unparsable old file a second name, so that replacing it loses nothing.
std::optional<std::string> keep_aside(FileSystem& file_system, const std::string& path, const Logger& log) {
  const std::string base = kept_aside_name(path, std::chrono::system_clock::now());
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string copy = attempt == 0 ? base : base + "-" + std::to_string(attempt);
    const std::error_code error = file_system.link(path, copy);
    if (!error) {
      if (log) log(LogLevel::warning, "kept the unparsable store file " + path + " as " + copy);
      return std::nullopt;
    }
    if (error.value() == ENOENT) return std::nullopt;  // gone since it was read: nothing to keep
    if (error.value() != EEXIST) return failure(error);
  }
  return failure(os_error(EEXIST));
}

}  // namespace

LoadedStoreFile load_store_file(const std::string& path, const Logger& log) {
  LoadedStoreFile loaded;
  FileBytes file = read_whole_file(path);
  if (file.outcome == ReadOutcome::missing) {
    if (log) log(LogLevel::info, "store file " + path + " does not exist yet; the store starts empty");
    return loaded;
  }
  if (file.outcome == ReadOutcome::unreadable) {
    if (log) {
      log(LogLevel::warning, "store file " + path + " cannot be read (" + os_error_text(file.error) +
                                 "); the store starts empty");
    }
    return loaded;
  }
  auto parsed = json::parse_object(file.bytes);
  if (auto* contents = std::get_if<json::Object>(&parsed)) {
    loaded.contents = std::move(*contents);
    return loaded;
  }
  const auto& reason = std::get<json::ParseFailure>(parsed);
  loaded.keep_aside_before_replacing = true;
  if (log) {
    log(LogLevel::warning, "store file " + path + " does not parse (" + reason.reason + " at byte " +
                               std::to_string(reason.offset) +
                               "); the store starts empty and the file is kept aside before it is replaced");
  }
  return loaded;
}

std::string temporary_name_prefix(std::string_view store_file_name) {
  return "." + std::string(store_file_name) + ".tmp-";
}

bool is_temporary_of(std::string_view entry_name, std::string_view store_file_name) {
  const std::string prefix = temporary_name_prefix(store_file_name);
  if (entry_name.size() != prefix.size() + kTemporarySuffixDigits || !entry_name.starts_with(prefix)) {
    return false;
  }
  for (const char c : entry_name.substr(prefix.size())) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

void remove_stale_temporaries(const std::string& path, FileSystem& file_system, const Logger& log) {
  const auto directory = parent_directory(path);
  if (!directory) return;
  const std::string_view name = file_name(path);
  std::error_code error;
  // Incremented by hand: the range-for form throws when the listing fails half-way.
  for (std::filesystem::directory_iterator entry(*directory, error), end; !error && entry != end;
       entry.increment(error)) {
    const std::string entry_name = entry->path().filename().string();
    if (!is_temporary_of(entry_name, name)) continue;
    const std::string stale = *directory + "/" + entry_name;
    if (!file_system.remove(stale) && log) {
      log(LogLevel::info, "removed " + stale + ", left by a save that did not finish");
    }
  }
}

std::string kept_aside_name(const std::string& path, std::chrono::system_clock::time_point when) {
  const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
  std::tm utc{};
  ::gmtime_r(&seconds, &utc);
  std::array<char, 32> stamp{};
  std::strftime(stamp.data(), stamp.size(), "%Y%m%dT%H%M%SZ", &utc);
  return path + ".corrupt-" + stamp.data();
}

std::optional<std::string> save_store_file(FileSystem& file_system, const std::string& path,
                                           std::string_view bytes, bool& keep_aside_pending,
                                           const Logger& log) {
  const auto directory = parent_directory(path);
  if (!directory) return std::string("invalid store path");
  if (auto error = make_directories(file_system, *directory)) return failure(error);

  auto target_or_error = replace_target(path);
  if (auto* error = std::get_if<std::error_code>(&target_or_error)) return failure(*error);
  const ReplaceTarget target = std::get<ReplaceTarget>(std::move(target_or_error));
  const std::string target_directory = *parent_directory(target.path);

  if (keep_aside_pending) {
    if (auto kept_failure = keep_aside(file_system, target.path, log)) return kept_failure;
    keep_aside_pending = false;
  }

  UniqueFd temporary;
  std::string temporary_path;
  std::error_code error;
  for (int attempt = 0; attempt < 16; ++attempt) {
    temporary_path = target_directory + "/" + temporary_name_prefix(file_name(target.path)) + random_hex_suffix();
    error = file_system.create_exclusive(temporary_path, temporary);
    if (!error || error.value() != EEXIST) break;
  }
  if (error) return failure(error);

  const auto write_then_replace = [&]() -> std::error_code {
    if (auto write_error = file_system.write_all(temporary.get(), bytes)) return write_error;
    if (auto sync_error = file_system.sync(temporary.get())) return sync_error;
    // A replaced file keeps its permission bits; a new one keeps what open gave it (0666
    // narrowed by the file-creation mask).
    if (target.keep_mode) {
      if (auto mode_error = file_system.set_mode(temporary.get(), *target.keep_mode)) return mode_error;
    }
    temporary.reset();
    return file_system.rename(temporary_path, target.path);
  };
  if (auto replace_error = write_then_replace()) {
    temporary.reset();
    (void)file_system.remove(temporary_path);
    return failure(replace_error);
  }
  // The rename is durable only once the directory entry is on disk.
  if (auto sync_error = file_system.sync_directory(target_directory)) return failure(sync_error);
  return std::nullopt;
}

}  // namespace fuelog::store
