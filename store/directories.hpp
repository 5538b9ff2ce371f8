#pragma once
// Folders through the file system: making a path of them, and removing one with everything in
// it, so that both can be failed in tests and recorded by the crash-state explorer.

#include <string>

#include "store/file_system.hpp"
#include "store/os_error.hpp"

namespace fuelog::store {

// mkdir -p, each new directory 0777 narrowed by the file-creation mask and flushed into its
// parent.
OsResult<void> make_directories(FileSystem& file_system, const std::string& directory);

// rm -r: the folder and everything in it, deepest first. A symbolic link is removed, never
// followed. Stops at the first failure.
OsResult<void> remove_tree(FileSystem& file_system, const std::string& directory);

}  // namespace fuelog::store
