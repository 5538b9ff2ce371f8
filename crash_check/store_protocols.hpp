#pragma once
// The store's own protocols: a save, a save over a file of another day (the daily backup), the
// same with the oldest day folder pruned, the keep-aside of an unparsable file (linked, and
// copied where links are refused), the recovery from a backup at opening, an unreadable file
// and a folder in a file's place moved aside, the page's kept copy, a new file in a new folder,
// a history file's first save of a day, and Reset Day's two saves (the day into its month file,
// then the meals emptied), into a month file of its own and into a new one.

#include <vector>

#include "crash_check/protocol.hpp"

namespace fuelog::store::crash_check {

std::vector<Protocol> store_protocols();

// Reset Day into a month file that exists, or into a new one; emptying the meals first is the
// broken order that the explorer's own test shows it catches.
Protocol day_archive(bool first_of_the_month, bool meals_emptied_first = false);

}  // namespace fuelog::store::crash_check
