#include "store/store_file.hpp"

#include <algorithm>
#include <cerrno>

#include "store/atomic_file.hpp"
#include "store/clock.hpp"
#include "store/directories.hpp"
#include "store/json/reader.hpp"
#include "store/os_error.hpp"
#include "store/store_paths.hpp"

namespace fuelog::store {
namespace {

// A failure as the page sees it.
Unexpected<std::string> failure(const std::error_code& error) { return Unexpected(os_error_text(error)); }

struct ReplaceTarget {
  std::string path;                 // the file that the rename replaces
  std::optional<mode_t> keep_mode;  // the permission bits of the file being replaced
};

// The file that a store file names: a symbolic link is followed, as a program that opens the
// file would.
std::string through_link(FileSystem& file_system, const std::string& path) {
  const OsResult<FileStatus> status = file_system.link_status(path);
  if (status && status->kind == FileKind::symbolic_link) {
    if (OsResult<std::string> resolved = file_system.real_path(path)) return *std::move(resolved);
  }
  return path;
}

// The file that a save replaces. A store file that is a symbolic link is written through it,
// so the link survives the save.
OsResult<ReplaceTarget> replace_target(FileSystem& file_system, const std::string& path) {
  ReplaceTarget target{through_link(file_system, path), std::nullopt};
  const OsResult<FileStatus> status = file_system.status(target.path);
  if (failed_with(status, ENOENT)) return target;
  if (!status) return Unexpected(status.error());
  if (status->kind == FileKind::directory) return Unexpected(os_error(EISDIR));
  // A file that the user may not write stays as it is, as it would for a program that opens
  // it for writing: the rename would otherwise replace it regardless of its mode.
  if (OsResult<void> writable = file_system.check_writable(target.path); !writable) return Unexpected(writable.error());
  target.keep_mode = status->mode;
  return target;
}

// "<path>.corrupt-<UTC timestamp>".
std::string kept_aside_name(const std::string& path, std::chrono::system_clock::time_point when) {
  return path + ".corrupt-" + utc_stamp(when);
}

// Runs `make` on the kept-aside name of `path` at `when`, then on the same with "-1", "-2", ...
// while it finds the name taken (EEXIST); answers the name that it made.
OsResult<std::string> at_free_kept_aside_name(const std::string& path, std::chrono::system_clock::time_point when,
                                              const std::function<OsResult<void>(const std::string&)>& make) {
  const std::string base = kept_aside_name(path, when);
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = attempt == 0 ? base : base + "-" + std::to_string(attempt);
    const OsResult<void> made = make(name);
    if (made) return name;
    if (!failed_with(made, EEXIST)) return Unexpected(made.error());
  }
  return Unexpected(os_error(EEXIST));
}

// A kept copy's name is on disk once its folder has been flushed: before the replacing rename is,
// and before the copy's path is answered. A folder that cannot be flushed fails the step, as it
// fails a save.
Result<void> flush_folder_of(FileSystem& file_system, const std::string& path) {
  const std::string directory = parent_directory(path).value_or(".");
  if (const OsResult<void> flushed = file_system.sync_directory(directory); !flushed) return failure(flushed.error());
  return {};
}

// The name under which the new file waits while the unreadable one is moved aside, where names
// cannot be swapped.
std::string waiting_path(const std::string& target) {
  return *parent_directory(target) + "/." + std::string(file_name(target)) + ".waiting";
}

// Puts a new file holding `bytes` in place of the unreadable one at `target` without reading it
// and without a moment at which the name is empty: the new file is written under a kept-aside
// name, then the two names are swapped. Where the file system cannot swap names, the new file
// waits whole on disk under a name of its own before the unreadable one is moved aside and it
// takes its place; should a crash leave the name empty in between, the next opening puts it
// there (finish_waiting_replacement).
Result<void> replace_by_exchange(FileSystem& file_system, const std::string& target, std::string_view bytes,
                                 std::chrono::system_clock::time_point now, const Logger& log) {
  const std::string directory = *parent_directory(target);
  const auto cannot_move = [&](const std::error_code& error) {
    return Unexpected("it cannot be read and could not be moved aside (" + os_error_text(error) +
                      "), so it was left as it is");
  };
  const OsResult<std::string> swapped = at_free_kept_aside_name(target, now, [&](const std::string& name) {
    return create_file_exclusively(file_system, name, bytes, std::nullopt);
  });
  if (!swapped) return cannot_move(swapped.error());
  const OsResult<void> exchanged = file_system.exchange(*swapped, target);
  if (exchanged) {
    log(LogLevel::warning, "moved the unreadable store file " + target + " aside as " + *swapped);
    return flush_folder_of(file_system, target);
  }
  (void)file_system.remove(*swapped);
  if (!failed_with(exchanged, EINVAL)) return cannot_move(exchanged.error());

  const std::string waiting = waiting_path(target);
  (void)file_system.remove(waiting);  // left by a save that failed
  if (const OsResult<void> made = create_file_exclusively(file_system, waiting, bytes, std::nullopt); !made) {
    return failure(made.error());
  }
  // Its name on disk before the unreadable file's is gone.
  if (Result<void> flushed = flush_folder_of(file_system, waiting); !flushed) {
    (void)file_system.remove(waiting);
    return flushed;
  }
  const OsResult<std::string> moved = at_free_kept_aside_name(
      target, now, [&](const std::string& name) { return file_system.rename_no_replace(target, name); });
  if (!moved) {
    (void)file_system.remove(waiting);
    return cannot_move(moved.error());
  }
  log(LogLevel::warning, "moved the unreadable store file " + target + " aside as " + *moved);
  if (const OsResult<void> renamed = file_system.rename(waiting, target); !renamed) return failure(renamed.error());
  return flush_folder_of(file_system, target);
}

}  // namespace

LoadedStoreFile load_store_file(FileSystem& file_system, const std::string& path,
                                const std::optional<BackupPlace>& backups,
                                std::chrono::system_clock::time_point now, const Logger& log) {
  LoadedStoreFile loaded;
  const OsResult<FileContents> file = file_system.read_file(path);
  // ENOTDIR: a file stands where a folder above it should be, so nothing is there to keep
  // either, and the save fails with the system's own text.
  if (failed_with(file, ENOENT) || failed_with(file, ENOTDIR)) {
    log(LogLevel::info, "store file " + path + " does not exist yet; the store starts empty");
    return loaded;
  }
  std::string reason;  // why the file cannot be used, for the log
  if (!file) {
    reason = "cannot be read (" + os_error_text(file.error()) + ")";
    loaded.found = FoundFile::unreadable;
  } else {
    auto parsed = json::parse_object(file->bytes);
    if (parsed) {
      loaded.contents = *std::move(parsed);
      loaded.file_holds_contents = true;
      return loaded;
    }
    reason = parsed.error().describe();
    loaded.found = FoundFile::unparsable;
  }

  std::optional<UsableBackup> backup = backups ? newest_usable_backup(file_system, *backups, log) : std::nullopt;
  if (!backup) {
    log(LogLevel::warning, "store file " + path + " " + reason + "; " + (backups ? "no backup of it parses, so " : "") +
                               "the store starts empty and the file is kept aside before anything replaces it");
    return loaded;
  }

  loaded.contents = std::move(backup->contents);
  RecoveryNotice recovery{path, backup->day, backup->path, std::nullopt};
  // At once rather than at the first save, so that the user can be told where it is.
  Result<std::optional<std::string>> kept =
      keep_aside(file_system, through_link(file_system, path), loaded.found, now, log);
  loaded.kept_aside = kept.has_value();
  if (kept) {
    recovery.kept_aside_as = *std::move(kept);
  } else {
    log(LogLevel::warning, "store file " + path + " could not be kept aside yet (" + kept.error() +
                               "); the first save tries again, and nothing replaces it until it has been");
  }
  log(LogLevel::warning, "store file " + path + " " + reason + "; the store opens with its backup of " +
                             recovery.backup_day + " (" + recovery.backup_path + ")");
  loaded.recovery = std::move(recovery);
  return loaded;
}

Result<std::vector<std::string>> list_store_files(FileSystem& file_system, const std::string& directory) {
  OsResult<std::vector<DirectoryEntry>> entries = file_system.list_directory(directory);
  if (failed_with(entries, ENOENT)) return std::vector<std::string>{};
  if (!entries) return failure(entries.error());
  std::vector<std::string> names;
  for (DirectoryEntry& entry : *entries) {
    if (!entry.name.ends_with(".json") || entry.name.starts_with(".")) continue;
    if (entry.kind == FileKind::symbolic_link) {
      const OsResult<FileStatus> target = file_system.status(directory + "/" + entry.name);
      if (!target || target->kind != FileKind::regular) continue;
    } else if (entry.kind != FileKind::regular) {
      continue;
    }
    names.push_back(std::move(entry.name));
  }
  std::sort(names.begin(), names.end());
  return names;
}

void finish_waiting_replacement(const std::string& path, FileSystem& file_system, const Logger& log) {
  if (!parent_directory(path)) return;
  const std::string waiting = waiting_path(path);
  if (failed_with(file_system.link_status(waiting), ENOENT)) return;
  if (!failed_with(file_system.link_status(path), ENOENT)) {
    // The unreadable file was never moved: the save that wrote this did not happen.
    if (file_system.remove(waiting)) log(LogLevel::info, "removed " + waiting + ", left by a save that did not finish");
    return;
  }
  if (!file_system.rename(waiting, path)) return;
  (void)file_system.sync_directory(*parent_directory(path));
  log(LogLevel::warning, "put " + waiting + " in place as " + path + ": a crash cut short the save that replaced an unreadable file");
}

void remove_stale_temporaries(const std::string& path, FileSystem& file_system, const Logger& log) {
  const auto directory = parent_directory(path);
  if (!directory) return;
  const std::string_view name = file_name(path);
  const OsResult<std::vector<DirectoryEntry>> entries = file_system.list_directory(*directory);
  if (!entries) return;
  for (const DirectoryEntry& entry : *entries) {
    if (!is_temporary_of(entry.name, name)) continue;
    const std::string stale = *directory + "/" + entry.name;
    if (file_system.remove(stale)) {
      log(LogLevel::info, "removed " + stale + ", left by a save that did not finish");
    }
  }
}

Result<std::optional<std::string>> keep_aside(FileSystem& file_system, const std::string& path, FoundFile found,
                                              std::chrono::system_clock::time_point when, const Logger& log) {
  // Read only once a link has been refused, and then once.
  std::optional<FileContents> contents;
  const OsResult<std::string> kept = at_free_kept_aside_name(path, when, [&](const std::string& copy) -> OsResult<void> {
    if (!contents) {
      OsResult<void> linked = file_system.link(path, copy);
      if (linked || failed_with(linked, EEXIST) || failed_with(linked, ENOENT)) return linked;
      if (found == FoundFile::unreadable) return linked;
      // Some file systems (and hardened kernels) refuse hard links; a copy keeps the bytes as well.
      OsResult<FileContents> read = file_system.read_file(path);
      if (!read) return Unexpected(read.error());
      contents = *std::move(read);
    }
    return create_file_exclusively(file_system, copy, contents->bytes, contents->mode);
  });
  if (failed_with(kept, ENOENT)) return std::nullopt;  // gone since it was read: nothing to keep
  if (!kept) return failure(kept.error());
  if (Result<void> flushed = flush_folder_of(file_system, *kept); !flushed) return Unexpected(std::move(flushed).error());
  log(LogLevel::warning, std::string("kept the ") + (found == FoundFile::unreadable ? "unreadable" : "unparsable") +
                             " store file " + path + " as " + *kept);
  return *kept;
}

Result<std::string> write_kept_copy(FileSystem& file_system, const std::string& path, std::string_view bytes,
                                    std::chrono::system_clock::time_point when, const Logger& log) {
  const OsResult<std::string> kept = at_free_kept_aside_name(through_link(file_system, path), when, [&](const std::string& copy) {
    return create_file_exclusively(file_system, copy, bytes, std::nullopt);
  });
  if (!kept) return failure(kept.error());
  if (Result<void> flushed = flush_folder_of(file_system, *kept); !flushed) return Unexpected(std::move(flushed).error());
  log(LogLevel::info, "kept a copy of a value of store " + path + " as " + *kept);
  return *kept;
}

Result<void> save_store_file(FileSystem& file_system, const std::string& path, std::string_view bytes,
                             FoundFile found, const BeforeReplacing& before_replacing,
                             std::chrono::system_clock::time_point now, const Logger& log) {
  const auto directory = parent_directory(path);
  if (!directory) return Unexpected("invalid store path");
  if (auto made = make_directories(file_system, *directory); !made) return failure(made.error());

  // What opening could not read is moved aside whatever it is, so the checks of an ordinary
  // file do not apply to it, and the new file gets the bits of a new file.
  OsResult<ReplaceTarget> target = ReplaceTarget{through_link(file_system, path), std::nullopt};
  if (found != FoundFile::unreadable) target = replace_target(file_system, path);
  if (!target) return failure(target.error());
  Replacing way = Replacing::keeping_its_bits;
  if (before_replacing) {
    Result<Replacing> ready = before_replacing(target->path);
    if (!ready) return Unexpected(std::move(ready).error());
    way = *ready;
  }
  if (way == Replacing::by_exchange) return replace_by_exchange(file_system, target->path, bytes, now, log);
  const OsResult<void> replaced =
      replace_file(file_system, target->path, bytes, way == Replacing::keeping_its_bits ? target->keep_mode : std::nullopt);
  if (!replaced) return failure(replaced.error());
  return {};
}

}  // namespace fuelog::store
