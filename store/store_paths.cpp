/*
 * Works on path text alone and asks the file system nothing: tidy_path splits at "/" and rejoins
 * what counts, and both resolving functions pass their text through it. The last two functions cut
 * at the final "/" and rely on tidied input; "a/" would give an empty file name.
 */
#include "store/store_paths.hpp"

namespace fuelog::store {

std::string tidy_path(std::string_view path) {
  std::string tidy;
  const bool absolute = !path.empty() && path.front() == '/';
  if (absolute) tidy = "/";
  std::size_t start = 0;
  while (start <= path.size()) {
    // Without a further "/", find gives npos; the cap makes the last component end at the path's
    // end, and start then passes it, ending the loop.
    const std::size_t end = std::min(path.find('/', start), path.size());
    const std::string_view component = path.substr(start, end - start);
    if (!component.empty() && component != ".") {
      // An absolute path already ends in "/" here, so "/a" does not become "//a".
      if (!tidy.empty() && tidy.back() != '/') tidy += '/';
      tidy += component;
    }
    start = end + 1;
  }
  return tidy;
}

std::optional<std::string> resolve_store_path(std::string_view text,
                                              const std::optional<std::string>& data_directory) {
  if (!text.empty() && text.front() == '/') return tidy_path(text);
  if (!data_directory) return std::nullopt;
  return tidy_path(*data_directory + "/" + std::string(text));
}

std::optional<std::string> folder_inside_data_directory(std::string_view text) {
  if ((!text.empty() && text.front() == '/') || text.find('\0') != std::string_view::npos) return std::nullopt;
  std::string folder = tidy_path(text);
  const std::string_view tidy(folder);
  // Matches whole components only: "a/./../b", tidied to "a/../b", is refused, while "..a" passes.
  if (tidy == ".." || tidy.starts_with("../") || tidy.ends_with("/..") || tidy.find("/../") != std::string_view::npos) {
    return std::nullopt;
  }
  return folder;
}

std::optional<std::string> parent_directory(std::string_view tidy) {
  if (tidy.empty() || tidy == "/") return std::nullopt;
  const std::size_t slash = tidy.rfind('/');
  if (slash == std::string_view::npos) return std::string(".");
  // For "/a" the cut below would give an empty string instead of the root.
  if (slash == 0) return std::string("/");
  return std::string(tidy.substr(0, slash));
}

std::string_view file_name(std::string_view tidy) {
  const std::size_t slash = tidy.rfind('/');
  return slash == std::string_view::npos ? tidy : tidy.substr(slash + 1);
}

}  // namespace fuelog::store
