#pragma once
// Daily backups of the store files that live in the application data directory or in its
// history folder: before the first save of a local calendar day replaces such a file, the file
// as it was is copied to <data directory>/backups/YYYY-MM-DD/<name>, or .../history/<name>.
// The 14 most recent day folders are kept. When a store file is unusable at opening, the
// newest backup of it that parses stands in for it.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "store/file_system.hpp"
#include "store/json/value.hpp"
#include "store/logger.hpp"

namespace fuelog::store {

inline constexpr std::size_t kBackupDaysKept = 14;

// The folder of the data directory whose store files are backed up as well as its own.
inline constexpr std::string_view kHistoryFolder = "history";

// A store file of the data directory that could not be used at opening, and the backup that
// stands in for it.
struct RecoveryNotice {
  std::string path;
  std::string backup_day;  // YYYY-MM-DD
  std::string backup_path;
  // Where the unusable file was kept; none when it could not be read or copied.
  std::optional<std::string> kept_aside_as;
};

struct BackupPlace {
  std::string directory;  // <data directory>/backups
  std::string name;       // the store file's path inside a day folder: "foods.json", "history/2026-12.json"
};

// Where the backups of the store file at the tidied `path` go: only a file that stands
// directly in the data directory or in its history folder has them.
std::optional<BackupPlace> backup_place(const std::string& path, const std::optional<std::string>& data_directory);

// YYYY-MM-DD with a month and a day that can exist; only such folders are ever removed.
bool is_day_folder_name(std::string_view name);

// Copies the file at `source` into the folder of `day`, unless that day has its copy already,
// then removes the day folders beyond the most recent ones. Failures are logged; the caller's
// save goes on either way.
void back_up(FileSystem& file_system, const BackupPlace& place, const std::string& day, const std::string& source,
             const Logger& log);

struct UsableBackup {
  json::Object contents;
  std::string day;
  std::string path;
};

// The newest backup of the place's file that parses; broken ones are logged and skipped.
std::optional<UsableBackup> newest_usable_backup(FileSystem& file_system, const BackupPlace& place, const Logger& log);

}  // namespace fuelog::store
