#pragma once
// Who the program is. These values are compiled in: the product name titles the window, the
// application menu and the About dialog; the application id names the data directory, so
// changing it would strand every user's files in the old directory. The version is the
// project's (CMakeLists.txt), which the build hands to this library as FUELOG_VERSION, as it
// does to the package, the metainfo and the changelog.

#include <string>
#include <string_view>

#ifndef FUELOG_VERSION
#error "FUELOG_VERSION is defined by the build (host/core/CMakeLists.txt)"
#endif

namespace fuelog::host {

inline constexpr std::string_view kProductName = "Fuelog";
inline constexpr std::string_view kVersion = FUELOG_VERSION;
inline constexpr std::string_view kApplicationId = "org.fuelog.Fuelog";

// The name and version that the menu bar's About item shows.
struct PackageInfo {
  std::string name;
  std::string version;
};

inline PackageInfo package_info() {
  return PackageInfo{std::string(kProductName), std::string(kVersion)};
}

}  // namespace fuelog::host
