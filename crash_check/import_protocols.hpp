#pragma once
// The import's protocols for the crash-state explorer: a backup imported over data that exist,
// and into an empty data directory. Whatever the crash, once the next start has settled the
// import, the data files are all as they were or all as imported, and whenever any was
// replaced, a backups/import-* folder holds every one of them as it was.

#include <vector>

#include "crash_check/protocol.hpp"

namespace fuelog::exchange::crash_check {

std::vector<store::crash_check::Protocol> import_protocols();

store::crash_check::Protocol import_over_data();
store::crash_check::Protocol import_into_an_empty_directory();

}  // namespace fuelog::exchange::crash_check
