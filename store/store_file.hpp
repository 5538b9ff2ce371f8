#pragma once
// Reading and writing one store file. Saves are atomic (atomic_file.hpp), an unparsable file is
// kept aside before a save replaces it, and a file of the data directory that cannot be used at
// opening is stood in for by its newest usable backup (backups.hpp).

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/backups.hpp"
#include "store/file_system.hpp"
#include "store/json/value.hpp"
#include "store/logger.hpp"
#include "util/result.hpp"

namespace fuelog::store {

struct LoadedStoreFile {
  json::Object contents;
  // The file exists but does not parse: it is kept aside before a save replaces it.
  bool unparsable = false;
  // ... and that copy has been made.
  bool kept_aside = false;
  // What opening learnt when a backup stood in for the file.
  std::optional<RecoveryNotice> recovery;
};

// Never fails: a missing, unreadable or unparsable file gives an empty store, or the contents
// of its newest usable backup when `backups` is given, and the log tells the cases apart.
// `now` stamps the kept-aside copy of a recovered file.
LoadedStoreFile load_store_file(FileSystem& file_system, const std::string& path,
                                const std::optional<BackupPlace>& backups,
                                std::chrono::system_clock::time_point now, const Logger& log);

// The names of the store files directly in `directory`, sorted: names ending in ".json" that
// are not hidden (temporary files are), of regular files or of links to them. An empty list
// when there is no such directory.
Result<std::vector<std::string>> list_store_files(FileSystem& file_system, const std::string& directory);

// Removes temporary files that earlier saves of this store left behind.
void remove_stale_temporaries(const std::string& path, FileSystem& file_system, const Logger& log);

// Copies kept beside a store file are named "<name>.corrupt-<UTC timestamp>", e.g.
// foods.json.corrupt-20261215T134501Z, and "-1", "-2", ... after it when that name is taken.
// Every copy is made under a name that nothing held, so two copies made within one second
// never meet.

// Gives the unparsable file at `path` a second name (a hard link, or where links are refused an
// exclusively created copy), so that replacing it loses nothing. Answers the copy's path, or
// none when the file has gone.
Result<std::optional<std::string>> keep_aside(FileSystem& file_system, const std::string& path,
                                              std::chrono::system_clock::time_point when, const Logger& log);

// Writes `bytes` as a new copy beside the store file at `path` (symbolic links resolved), under
// the same naming; answers the copy's path. For a value that a change would drop.
Result<std::string> write_kept_copy(FileSystem& file_system, const std::string& path, std::string_view bytes,
                                    std::chrono::system_clock::time_point when, const Logger& log);

// Runs just before a save replaces the existing file at the given path (symbolic links
// resolved); a failure stops the save with the old file whole.
using BeforeReplacing = std::function<Result<void>(const std::string& target)>;

// Writes `bytes` as the file at `path`, creating missing directories. A failure is the text
// the page sees, and the old file is whole.
Result<void> save_store_file(FileSystem& file_system, const std::string& path, std::string_view bytes,
                             const BeforeReplacing& before_replacing, const Logger& log);

}  // namespace fuelog::store
