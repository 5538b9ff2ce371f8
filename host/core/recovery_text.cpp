#include "host/core/recovery_text.hpp"

namespace fuelog::host {

std::string recovery_text(const RecoveredFile& file) {
  const std::size_t slash = file.path.rfind('/');
  const std::string name = slash == std::string::npos ? file.path : file.path.substr(slash + 1);
  std::string text = name + " could not be read, so its backup of " + file.backup_day + " was opened instead. ";
  if (file.kept_aside_as) return text + "The unreadable file was kept as " + *file.kept_aside_as + ".";
  return text + "No copy of the unreadable file could be made; it is still at " + file.path + ".";
}

}  // namespace fuelog::host
