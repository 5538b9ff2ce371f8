#pragma once
// Where "Fuelog Help" finds the manual: the manual page that an installation put beside the
// program (shown by the desktop's help viewer as man:fuelog), else the README of the source
// tree that a build inside it runs from. Answers the addresses to try, in order; none when
// neither is there.

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace fuelog::host {

std::vector<std::string> help_addresses(const std::filesystem::path& executable,
                                        const std::function<bool(const std::filesystem::path&)>& exists);

}  // namespace fuelog::host
