#include "host/core/help_location.hpp"

#include <array>

namespace fuelog::host {
namespace {

// A file's address, with the characters that an address cannot hold as they are escaped.
std::string file_address(const std::filesystem::path& path) {
  std::string address = "file://";
  for (const unsigned char c : path.string()) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       c == '/' || c == '-' || c == '_' || c == '.' || c == '~';
    if (plain) {
      address += static_cast<char>(c);
    } else {
      constexpr std::array<char, 16> hex{'0', '1', '2', '3', '4', '5', '6', '7',
                                         '8', '9', 'A', 'B', 'C', 'D', 'E', 'F'};
      address += '%';
      address += hex[c >> 4];
      address += hex[c & 0xF];
    }
  }
  return address;
}

}  // namespace

std::vector<std::string> help_addresses(const std::filesystem::path& executable,
                                        const std::function<bool(const std::filesystem::path&)>& exists) {
  std::vector<std::string> addresses;
  const std::filesystem::path folder = executable.parent_path();
  // Installed: <prefix>/bin/fuelog and <prefix>/share/man/man1/fuelog.1.gz.
  const std::filesystem::path manual = folder.parent_path() / "share" / "man" / "man1" / "fuelog.1.gz";
  if (folder.filename() == "bin" && exists(manual)) addresses.push_back("man:fuelog(1)");
  // Built in the source tree: <source>/build/fuelog (or a preset's build folder below it).
  for (std::filesystem::path up = folder; !up.empty() && up != up.parent_path(); up = up.parent_path()) {
    if (exists(up / "README.md") && exists(up / "data" / "fuelog.1")) {
      addresses.push_back(file_address(up / "README.md"));
      break;
    }
  }
  return addresses;
}

}  // namespace fuelog::host
