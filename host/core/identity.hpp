#pragma once
// Who the program is. These values are compiled in: the product name titles the window, the
// application menu and the About dialog; the application id names the data directory, so
// changing it would strand every user's files in the old directory.

#include <string>
#include <string_view>

namespace fuelog::host {

inline constexpr std::string_view kProductName = "Fuelog";
inline constexpr std::string_view kVersion = "0.1.0";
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
