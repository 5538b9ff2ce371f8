#include "store_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <ctime>
#include <filesystem>
#include <variant>

#include "atomic_file.hpp"
#include "json/reader.hpp"
#include "os_error.hpp"
#include "store_paths.hpp"

namespace fuelog::store {
namespace {

std::optional<std::string> failure(const std::error_code& error) { return os_error_text(error); }

struct ReplaceTarget {
  std::string path;                 // the file that the rename replaces
  std::optional<mode_t> keep_mode;  // the permission bits of the file being replaced
};

// The file that a store file names: a symbolic link is followed, as a program that opens the
// file would.
std::string through_link(const std::string& path) {
  struct stat link_status {};
  if (::lstat(path.c_str(), &link_status) == 0 && S_ISLNK(link_status.st_mode)) {
    std::error_code error;
    const auto resolved = std::filesystem::canonical(path, error);
    if (!error) return resolved.string();
  }
  return path;
}

// The file that a save replaces. A store file that is a symbolic link is written through it,
// so the link survives the save.
std::variant<ReplaceTarget, std::error_code> replace_target(const std::string& path) {
  ReplaceTarget target{through_link(path), std::nullopt};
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

// The unusable file's state for the log: why it could not be used.
std::string unusable_reason(const std::error_code& read_error, const std::optional<json::ParseFailure>& parse_failure) {
  if (parse_failure) {
    return "does not parse (" + parse_failure->reason + " at byte " + std::to_string(parse_failure->offset) + ")";
  }
  return "cannot be read (" + os_error_text(read_error) + ")";
}

}  // namespace

LoadedStoreFile load_store_file(FileSystem& file_system, const std::string& path,
                                const std::optional<BackupPlace>& backups,
                                std::chrono::system_clock::time_point now, const Logger& log) {
  LoadedStoreFile loaded;
  FileContents file;
  const std::error_code read_error = file_system.read_file(path, file);
  if (read_error.value() == ENOENT) {
    if (log) log(LogLevel::info, "store file " + path + " does not exist yet; the store starts empty");
    return loaded;
  }
  std::optional<json::ParseFailure> parse_failure;
  if (!read_error) {
    auto parsed = json::parse_object(file.bytes);
    if (parsed) {
      loaded.contents = *std::move(parsed);
      return loaded;
    }
    parse_failure = std::move(parsed).error();
    loaded.unparsable = true;
  }
  const std::string reason = unusable_reason(read_error, parse_failure);

  std::optional<UsableBackup> backup = backups ? newest_usable_backup(file_system, *backups, log) : std::nullopt;
  if (!backup) {
    if (log) {
      log(LogLevel::warning, "store file " + path + " " + reason + "; " +
                                 (backups ? "no backup of it parses, so " : "") + "the store starts empty" +
                                 (loaded.unparsable ? " and the file is kept aside before it is replaced" : ""));
    }
    return loaded;
  }

  loaded.contents = std::move(backup->contents);
  Recovery recovery{backup->day, backup->path, std::nullopt};
  if (loaded.unparsable) {
    // At once rather than at the first save, so that the user can be told where it is.
    KeptAside kept = keep_aside(file_system, through_link(path), now, log);
    loaded.kept_aside = !kept.failure;
    recovery.kept_aside_as = std::move(kept.copy);
    if (kept.failure && log) {
      log(LogLevel::warning, "store file " + path + " could not be kept aside yet (" + *kept.failure +
                                 "); the first save tries again");
    }
  }
  if (log) {
    log(LogLevel::warning, "store file " + path + " " + reason + "; the store opens with its backup of " +
                               recovery.backup_day + " (" + recovery.backup_path + ")");
  }
  loaded.recovery = std::move(recovery);
  return loaded;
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

KeptAside keep_aside(FileSystem& file_system, const std::string& path, std::chrono::system_clock::time_point when,
                     const Logger& log) {
  const std::string base = kept_aside_name(path, when);
  // Read only once a link has been refused, and then once.
  std::optional<FileContents> contents;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string copy = attempt == 0 ? base : base + "-" + std::to_string(attempt);
    std::error_code error;
    if (!contents) {
      error = file_system.link(path, copy);
      // Some file systems (and hardened kernels) refuse hard links; a copy keeps the bytes as well.
      if (error && error.value() != EEXIST && error.value() != ENOENT) {
        contents.emplace();
        if (auto read_error = file_system.read_file(path, *contents)) {
          if (read_error.value() == ENOENT) return {};  // gone since it was read: nothing to keep
          return {std::nullopt, failure(read_error)};
        }
      }
    }
    if (contents) error = create_file_exclusively(file_system, copy, contents->bytes, contents->mode);
    if (!error) {
      if (log) log(LogLevel::warning, "kept the unparsable store file " + path + " as " + copy);
      return {copy, std::nullopt};
    }
    if (error.value() == ENOENT) return {};  // gone since it was read: nothing to keep
    if (error.value() != EEXIST) return {std::nullopt, failure(error)};
  }
  return {std::nullopt, failure(os_error(EEXIST))};
}

std::optional<std::string> save_store_file(FileSystem& file_system, const std::string& path, std::string_view bytes,
                                           const BeforeReplacing& before_replacing, const Logger& log) {
  const auto directory = parent_directory(path);
  if (!directory) return std::string("invalid store path");
  if (auto error = make_directories(file_system, *directory)) return failure(error);

  auto target_or_error = replace_target(path);
  if (auto* error = std::get_if<std::error_code>(&target_or_error)) return failure(*error);
  const ReplaceTarget target = std::get<ReplaceTarget>(std::move(target_or_error));

  if (before_replacing) {
    if (auto stopped = before_replacing(target.path)) return stopped;
  }
  const Replaced replaced = replace_file(file_system, target.path, bytes, target.keep_mode);
  if (replaced.error) return failure(replaced.error);
  if (replaced.directory_flush_error && log) {
    // The file holds the new bytes and the program goes on with them; only a power loss before
    // the system writes the folder out could bring the old file back.
    log(LogLevel::warning, "saved store " + path + ", but its folder could not be flushed: " +
                               os_error_text(replaced.directory_flush_error));
  }
  return std::nullopt;
}

}  // namespace fuelog::store
