#pragma once
// The words of the host's message when a save of a store file failed: which file, the
// system's reason, and that nothing is lost while the program runs.

#include <string>

namespace fuelog::host {

std::string save_failure_text(const std::string& path, const std::string& reason);

}  // namespace fuelog::host
