#pragma once
// Reading and writing one store file. Saves are atomic: the bytes go to a temporary file
// beside the store file, are flushed, and replace the old file by a rename, so a crash, a kill
// or a full disk leaves the old file or the new one, never a cut-short one.

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "file_system.hpp"
#include "json/value.hpp"
#include "logger.hpp"

namespace fuelog::store {

struct LoadedStoreFile {
  json::Object contents;
  // The file exists but does not parse: it is kept aside before a save replaces it.
  bool keep_aside_before_replacing = false;
};

// Never fails: a missing, unreadable or unparsable file gives an empty store, and the log
// tells the three apart.
LoadedStoreFile load_store_file(const std::string& path, const Logger& log);

// Temporary files of this store's saves follow one pattern: "." + name + ".tmp-" + 16 hex
// digits. Only a crash mid-save leaves one behind.
std::string temporary_name_prefix(std::string_view store_file_name);
bool is_temporary_of(std::string_view entry_name, std::string_view store_file_name);

// Removes temporary files that earlier saves of this store left behind.
void remove_stale_temporaries(const std::string& path, FileSystem& file_system, const Logger& log);

// "<name>.corrupt-<UTC timestamp>", e.g. foods.json.corrupt-20261215T134501Z.
std::string kept_aside_name(const std::string& path, std::chrono::system_clock::time_point when);

// Writes `bytes` as the file at `path`, creating missing directories. On failure answers the
// text the page sees, and the old file is whole. `keep_aside_pending` is cleared once the old
// unparsable file has its copy.
std::optional<std::string> save_store_file(FileSystem& file_system, const std::string& path,
                                           std::string_view bytes, bool& keep_aside_pending,
                                           const Logger& log);

}  // namespace fuelog::store
