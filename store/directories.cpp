#include "store/directories.hpp"

#include <cerrno>

#include "store/store_paths.hpp"

namespace fuelog::store {

OsResult<void> make_directories(FileSystem& file_system, const std::string& directory) {
  OsResult<void> made = file_system.make_directory(directory);
  if (made || failed_with(made, EEXIST)) return {};
  if (!failed_with(made, ENOENT)) return made;
  if (auto parent = parent_directory(directory); parent && *parent != directory) {
    if (auto parent_made = make_directories(file_system, *parent); !parent_made) return parent_made;
  }
  made = file_system.make_directory(directory);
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
