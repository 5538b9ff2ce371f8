#pragma once
// Reading and writing one store file. Saves are atomic (atomic_file.hpp); a file that cannot be
// used is never replaced unseen: one that does not parse is kept aside, and one that cannot even
// be read is given a second name or moved aside, before a save writes anything in its place; and
// a file of the data directory that cannot be used at opening is stood in for by its newest
// usable backup (backups.hpp).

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

// What opening found at a store file's path, until a save replaces it.
enum class FoundFile {
  usable,      // a file that parses, or none at all
  unparsable,  // a file that does not parse: it is linked or copied aside before it is replaced
  // something that cannot be read (its permissions, an I/O error, a folder, a special file): it
  // is given a second name, or moved aside, before anything takes its place; a rename needs no
  // read access
  unreadable,
};

struct LoadedStoreFile {
  json::Object contents;
  FoundFile found = FoundFile::usable;
  // An unusable file has been kept aside already.
  bool kept_aside = false;
  // The file parsed, so that it holds what the store holds (in its own layout, perhaps).
  bool file_holds_contents = false;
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

// Completes a save cut short after an unreadable file was moved aside and before the new one,
// waiting beside it, took its name (on a file system that cannot swap two names); removes the
// waiting file where the unreadable one was never moved. Before the file is read.
void finish_waiting_replacement(const std::string& path, FileSystem& file_system, const Logger& log);

// Removes temporary files that earlier saves of this store left behind.
void remove_stale_temporaries(const std::string& path, FileSystem& file_system, const Logger& log);

// Copies kept beside a store file are named "<name>.corrupt-<UTC timestamp>", e.g.
// foods.json.corrupt-20261215T134501Z, and "-1", "-2", ... after it when that name is taken.
// Every copy is made under a name that nothing held, so two copies made within one second
// never meet.

// Gives the unusable file at `path` a second name, so that replacing it loses nothing: a hard
// link, or for an unparsable file where links are refused an exclusively created copy (an
// unreadable one cannot be copied). Answers the copy's path, or none when the file has gone.
Result<std::optional<std::string>> keep_aside(FileSystem& file_system, const std::string& path, FoundFile found,
                                              std::chrono::system_clock::time_point when, const Logger& log);

// Writes `bytes` as a new copy beside the store file at `path` (symbolic links resolved), under
// the same naming; answers the copy's path. For a value that a change would drop.
Result<std::string> write_kept_copy(FileSystem& file_system, const std::string& path, std::string_view bytes,
                                    std::chrono::system_clock::time_point when, const Logger& log);

// How a save puts its new file in place of what stands at the store's path.
enum class Replacing {
  keeping_its_bits,  // a rename over it; the new file keeps its permission bits
  as_new_file,       // a rename over it; the new file gets those of a new file
  // the new file is written under a kept-aside name and the two names are swapped: for an
  // unreadable file that cannot be given a second name (a folder, say)
  by_exchange,
};

// Runs just before a save replaces what stands at the given path (symbolic links resolved) and
// says how; a failure stops the save with it whole.
using BeforeReplacing = std::function<Result<Replacing>(const std::string& target)>;

// Writes `bytes` as the file at `path`, creating missing directories. What stands there is
// replaced only when this process may write it and it is not a folder, unless `found` says it
// is the unreadable file that opening met, which is kept or moved aside whatever it is. A
// failure is the text the page sees, and what stood there is whole. `now` names a file moved
// aside.
Result<void> save_store_file(FileSystem& file_system, const std::string& path, std::string_view bytes,
                             FoundFile found, const BeforeReplacing& before_replacing,
                             std::chrono::system_clock::time_point now, const Logger& log);

// A save of a store file that failed, or the first that succeeded after one that failed.
struct SaveNotice {
  std::string path;
  std::optional<std::string> failure;  // none: saved again
  friend bool operator==(const SaveNotice&, const SaveNotice&) = default;
};

}  // namespace fuelog::store
