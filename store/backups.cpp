/*
 * Maps a store file to a place under the backups folder, copies the file there at most once a day,
 * and searches those copies for one that parses. backup_place yields the place that both back_up
 * and newest_usable_backup take. No state is kept between calls: the day folders' names are the
 * only index, and both pruning and recovery read it through day_folders. Pruning follows a
 * successful copy only, so a failed backup costs no older one.
 */
#include "store/backups.hpp"

#include <algorithm>
#include <functional>
#include <vector>

#include "store/atomic_file.hpp"
#include "store/directories.hpp"
#include "store/json/reader.hpp"
#include "store/os_error.hpp"
#include "store/store_paths.hpp"

namespace fuelog::store {
namespace {

// The day folders under `directory`, newest first. A link named like a day is not one: removing
// it must never reach what it points to.
std::vector<std::string> day_folders(FileSystem& file_system, const std::string& directory) {
  std::vector<std::string> days;
  OsResult<std::vector<DirectoryEntry>> entries = file_system.list_directory(directory);
  // A backups folder that is missing or cannot be listed counts as having no days: pruning then
  // removes nothing and recovery finds nothing.
  if (!entries) return days;
  for (DirectoryEntry& entry : *entries) {
    if (entry.kind == FileKind::directory && is_day_folder_name(entry.name)) days.push_back(std::move(entry.name));
  }
  // Fixed-width, zero-padded names make text order date order: 2026-12-01 comes before 2026-09-30
  // here.
  std::sort(days.begin(), days.end(), std::greater<>());
  return days;
}

void remove_old_days(FileSystem& file_system, const std::string& directory, const std::string& today,
                     const Logger& log) {
  const std::vector<std::string> days = day_folders(file_system, directory);
  // With 16 folders, indexes 0 to 13 stay and 14 and 15 go. A failed removal is logged and the
  // loop moves on to the next day.
  for (std::size_t i = kBackupDaysKept; i < days.size(); ++i) {
    // A clock set far ahead once may have left later days; today's copy still stays.
    if (days[i] == today) continue;
    const std::string old = directory + "/" + days[i];
    if (const OsResult<void> removed = remove_tree(file_system, old); !removed) {
      log(LogLevel::warning, "could not remove the old backups in " + old + ": " + os_error_text(removed.error()));
    } else {
      log(LogLevel::info, "removed the old backups in " + old);
    }
  }
}

}  // namespace

std::optional<BackupPlace> backup_place(const std::string& path, const std::optional<std::string>& data_directory) {
  if (!data_directory) return std::nullopt;
  const auto parent = parent_directory(path);
  if (!parent) return std::nullopt;
  const std::string data = tidy_path(*data_directory);
  const std::string backups = data + "/backups";
  const std::string name(file_name(path));
  // The match is on text, hence the tidied data directory. With data at /d,
  // /d/history/2026-12.json gets the name history/2026-12.json, while a file in any other
  // subfolder gets no place.
  if (*parent == data) return BackupPlace{backups, name};
  if (*parent == data + "/" + std::string(kHistoryFolder)) return BackupPlace{backups, std::string(kHistoryFolder) + "/" + name};
  return std::nullopt;
}

bool is_day_folder_name(std::string_view name) {
  // The length test comes first because the fixed indexes below rely on it.
  if (name.size() != 10 || name[4] != '-' || name[7] != '-') return false;
  for (const std::size_t i : {0, 1, 2, 3, 5, 6, 8, 9}) {
    if (name[i] < '0' || name[i] > '9') return false;
  }
  const int month = (name[5] - '0') * 10 + (name[6] - '0');
  const int day = (name[8] - '0') * 10 + (name[9] - '0');
  return month >= 1 && month <= 12 && day >= 1 && day <= 31;
}

void back_up(FileSystem& file_system, const BackupPlace& place, const std::string& day, const std::string& source,
             const Logger& log) {
  const std::string day_directory = place.directory + "/" + day;
  const std::string copy = day_directory + "/" + place.name;
  const auto failed = [&](const std::string& what, const std::error_code& error) {
    log(LogLevel::warning, "could not back up " + source + " as " + copy + ": " + what + " " + os_error_text(error));
  };

  if (file_system.link_status(copy)) return;  // made earlier today
  const OsResult<FileContents> contents = file_system.read_file(source);
  if (!contents) {
    if (!failed_with(contents, ENOENT)) failed("reading", contents.error());  // no file yet: nothing to keep
    return;
  }
  // The copy's own parent, not day_directory: a name such as history/2026-12.json needs one more
  // folder inside the day's.
  const OsResult<void> made = make_directories(file_system, *parent_directory(copy));
  if (!made) return failed("creating the folder", made.error());
  // Replacing by rename matters here, since a cut-short copy under the final name would pass the
  // check above as today's backup.
  const OsResult<void> replaced = replace_file(file_system, copy, contents->bytes, contents->mode);
  if (!replaced) return failed("writing", replaced.error());
  log(LogLevel::info, "backed up " + source + " as " + copy);
  remove_old_days(file_system, place.directory, day, log);
}

std::optional<UsableBackup> newest_usable_backup(FileSystem& file_system, const BackupPlace& place, const Logger& log) {
  for (const std::string& day : day_folders(file_system, place.directory)) {
    const std::string path = place.directory + "/" + day + "/" + place.name;
    const OsResult<FileContents> file = file_system.read_file(path);
    if (!file) {
      // A day folder may hold copies of other store files only, so absence is passed over without
      // a log line.
      if (!failed_with(file, ENOENT)) {
        log(LogLevel::warning, "backup " + path + " cannot be read (" + os_error_text(file.error()) + "); skipped");
      }
      continue;
    }
    auto parsed = json::parse_object(file->bytes);
    if (parsed) return UsableBackup{*std::move(parsed), day, path};
    log(LogLevel::warning, "backup " + path + " " + parsed.error().describe() + "; skipped");
  }
  return std::nullopt;
}

}  // namespace fuelog::store
