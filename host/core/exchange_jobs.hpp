#pragma once
// The export and import jobs, one for each item of the File menu and option of the command line,
// on the data directory. The window runs them after its file dialog (with the store service's
// open stores saved, or saved and closed, first); the command line runs them alone.

#include <chrono>
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>

#include "exchange/backup_file.hpp"
#include "host/core/command_line.hpp"
#include "store/file_system.hpp"
#include "store/store_service.hpp"
#include "util/result.hpp"

namespace fuelog::host {

using TimePoint = std::chrono::system_clock::time_point;

enum class ExportKind { Backup, DaysCsv, EntriesCsv };

// What the file dialog proposes: fuelog-backup-2026-12-16.json, fuelog-days-2026-12-16.csv,
// fuelog-entries-2026-12-16.csv, with the local date of `now`.
std::string suggested_file_name(ExportKind kind, TimePoint now);

struct Exported {
  // What was done: "Exported a backup of 12 foods and 30 past days to …".
  std::string summary;
  // For a backup of data that an import would refuse (a value that a hand edit left in a data
  // file): what to mend, so that nobody learns it only when the backup is needed.
  std::optional<std::string> warning;
};

// Reads the data files and writes the export as the file `destination`, whole or not at all.
Result<Exported> export_data(ExportKind kind, store::FileSystem& file_system, const std::string& data_directory,
                             const std::string& destination, TimePoint now);

// The backup in the file at `path`, checked.
Result<exchange::Backup> read_backup_file(const std::string& path);

// "12 foods, 30 past days and 4 entries of today".
std::string backup_contents(const exchange::Backup& backup);

// Replaces the data files with the backup's data (no store of them may be open). Answers what
// was done and where the data as they were went.
Result<std::string> import_backup(store::FileSystem& file_system, const std::string& data_directory,
                                  const exchange::Backup& backup, const std::string& source, TimePoint now);

// Adds the foods of the CSV file at `path` to foods.json through the store service. Answers
// what was done.
Result<std::string> import_foods_csv(store::StoreService& store, const std::string& path, TimePoint now);

// Whether the store file at `path` (as the store service names its stores) is one that an
// import of `job` replaces: every data file for a backup, foods.json for foods from a CSV. The
// store must save and close those stores first.
bool replaced_by_import(const std::string& data_directory, const std::string& path,
                        ExchangeJob job = ExchangeJob::ImportBackup);

// Finishes an import that a crash interrupted; run with the data directory's lock held, before
// any store file is read. Answers what the user should be told, if anything.
std::optional<std::string> finish_interrupted_import(const std::string& data_directory);

// Runs the job of the command line on the data directory (none when no home directory is
// known): one line on `out` saying what was done, or a message on `err`. Answers the exit
// status: 0 when done, 75 when the job needs the data directory and Fuelog is using it,
// 1 otherwise.
int run_command_line_job(const CommandLine& line, const std::optional<std::filesystem::path>& data_directory,
                         std::ostream& out, std::ostream& err);

}  // namespace fuelog::host
