#pragma once
// The store's own protocols: a save, a save over a file of another day (the daily backup), the
// same with the oldest day folder pruned, the keep-aside of an unparsable file (linked, and
// copied where links are refused), the recovery from a backup at opening, an unreadable file
// and a folder in a file's place moved aside, the page's kept copy, a new file in a new folder,
// and a history file's first save of a day.

#include <vector>

#include "store/crash_check/protocol.hpp"

namespace fuelog::store::crash_check {

std::vector<Protocol> store_protocols();

}  // namespace fuelog::store::crash_check
