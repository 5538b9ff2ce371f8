#include "store/directories.hpp"

#include <cerrno>

#include "store/store_paths.hpp"

namespace fuelog::store {

namespace {

// A new directory is on disk once its parent has been flushed; until then a power cut can take
// it, and every file saved in it, away. Like the flush after a save's rename, one that fails
// does not stop the save: the folder is there, and only a power cut could undo it.
OsResult<void> make_directory_durably(FileSystem& file_system, const std::string& directory) {
  OsResult<void> made = file_system.make_directory(directory);
  if (made) (void)file_system.sync_directory(parent_directory(directory).value_or("."));
  return made;
}

}  // namespace

OsResult<void> make_directories(FileSystem& file_system, const std::string& directory) {
  OsResult<void> made = make_directory_durably(file_system, directory);
  if (made || failed_with(made, EEXIST)) return {};
  if (!failed_with(made, ENOENT)) return made;
  if (auto parent = parent_directory(directory); parent && *parent != directory) {
    if (auto parent_made = make_directories(file_system, *parent); !parent_made) return parent_made;
  }
  made = make_directory_durably(file_system, directory);
  if (failed_with(made, EEXIST)) return {};
  return made;
}

OsResult<void> remove_tree(FileSystem& file_system, const std::string& directory) {
  OsResult<std::vector<DirectoryEntry>> entries = file_system.list_directory(directory);
  if (!entries) return Unexpected(entries.error());
  for (const DirectoryEntry& entry : *entries) {
    const std::string path = directory + "/" + entry.name;
    OsResult<void> removed =
        entry.kind == FileKind::directory ? remove_tree(file_system, path) : file_system.remove(path);
    if (!removed) return removed;
  }
  return file_system.remove_directory(directory);
}

}  // namespace fuelog::store
