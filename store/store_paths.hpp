#pragma once
// Pure rules for naming store files. Two paths name one store when their components match,
// with repeated separators and "." components not counting; ".." always counts, because
// through a symbolic link "a/x/.." need not be "a".

#include <optional>
#include <string>
#include <string_view>

namespace fuelog::store {

// The path with empty and "." components dropped, ".." kept; a leading "/" is kept.
// "a//b/./c" and "a/b/c" give "a/b/c"; "/" gives "/".
std::string tidy_path(std::string_view path);

// A store path: absolute text as given, relative text appended to the data directory; tidied.
// nullopt when the text is relative and there is no data directory.
std::optional<std::string> resolve_store_path(std::string_view text,
                                              const std::optional<std::string>& data_directory);

// A folder of the data directory named by relative text ("history", "a/b"; "" and "." name the
// data directory itself), tidied. nullopt for absolute text, a ".." component or a NUL, which
// could name a folder outside it.
std::optional<std::string> folder_inside_data_directory(std::string_view text);

// The directory that holds a tidied path; nullopt for "/" (and the empty path), which name no
// file inside a directory.
std::optional<std::string> parent_directory(std::string_view tidy);

// The last component of a tidied path.
std::string_view file_name(std::string_view tidy);

}  // namespace fuelog::store
