/*
 * Builds the recovery message from a notice: the first sentence is common to both outcomes, and
 * the optional `kept_aside_as` decides whether the second names the copy or the original path.
 */
#include "host/core/recovery_text.hpp"

#include "store/store_paths.hpp"

namespace fuelog::host {

std::string recovery_text(const store::RecoveryNotice& file) {
  const std::string name(store::file_name(file.path));
  std::string text = name + " could not be read, so its backup of " + file.backup_day + " was opened instead. ";
  if (file.kept_aside_as) return text + "The unreadable file was kept as " + *file.kept_aside_as + ".";
  return text + "It could not be kept aside yet, so it stays at " + file.path +
         ", and nothing is saved in its place until it has been.";
}

}  // namespace fuelog::host
