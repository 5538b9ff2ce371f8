#pragma once
// Writing whole files so that a crash, a kill or a full disk leaves the old file or the new
// one, never a cut-short one: the bytes go to a temporary file beside the target, are flushed,
// and replace the target by a rename. Saves and daily backups both write this way.

#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>

#include "store/file_system.hpp"
#include "store/os_error.hpp"

namespace fuelog::store {

// Temporary files follow one pattern: "." + name + ".tmp-" + 16 hex digits. Only a crash
// mid-write leaves one behind.
std::string temporary_name_prefix(std::string_view file_name);
bool is_temporary_of(std::string_view entry_name, std::string_view file_name);

// Replaces or creates the file at `path` (whose directory exists) with `bytes`, and flushes its
// folder. `mode` gives the new file's permission bits; without it the file keeps what creation
// gave it (0666 narrowed by the file-creation mask). A failure before the rename leaves the target
// as it was. When only the folder's flush fails, the target holds the new bytes but a power cut
// can still bring the old file back, so that is a failure as well: nothing counts as written
// before it is on the disk.
OsResult<void> replace_file(FileSystem& file_system, const std::string& path, std::string_view bytes,
                                std::optional<mode_t> mode);

// Writes `bytes` as a new file named `path`, flushed, with permission bits `mode` (without it,
// those of creation); EEXIST when the name is taken, and a failure part-way leaves no file.
OsResult<void> create_file_exclusively(FileSystem& file_system, const std::string& path, std::string_view bytes,
                                       std::optional<mode_t> mode);

}  // namespace fuelog::store
