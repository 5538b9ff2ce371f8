#pragma once
// The words of the host's message when a data file could not be used and its backup stood in
// for it: which file, the backup's day, and where the unusable file was kept.

#include <optional>
#include <string>

namespace fuelog::host {

struct RecoveredFile {
  std::string path;        // the data file
  std::string backup_day;  // YYYY-MM-DD
  // Where the unusable file was kept; none when no copy could be made.
  std::optional<std::string> kept_aside_as;
};

std::string recovery_text(const RecoveredFile& file);

}  // namespace fuelog::host
