#pragma once
// The words of the host's message when a data file could not be used and its backup stood in
// for it: which file, the backup's day, and where the unusable file was kept.

#include <string>

#include "store/backups.hpp"

namespace fuelog::host {

std::string recovery_text(const store::RecoveryNotice& file);

}  // namespace fuelog::host
