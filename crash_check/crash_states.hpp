#pragma once
// The states that a crash (a power cut, a kernel panic) can leave on disk part-way through a
// recorded sequence of operations, under the guarantees POSIX gives and ext4 with data=ordered
// honours:
//   - bytes written to a file are on disk once the file has been flushed (fsync) after them;
//     until then they may be missing, cut short (at each 4 KiB page, half-way, one byte short),
//     or zeros where the file's new length reached the disk before its data did;
//   - the same for its permission bits;
//   - a change of a directory's entries (create, mkdir, rename, exchange, link, unlink, rmdir)
//     is on disk once every directory it changed has been flushed after it; until then each
//     such change may be undone on its own, in any combination with the others, except that a
//     change that needs an undone one (a rename of a file whose creation was undone) is undone
//     with it.
// A crash can come between any two operations. Each state is built by replaying the
// operations before the crash point onto the folder as it was, keeping the durable changes and
// one combination of the others, and giving each file one of the contents it may hold.

#include <sys/types.h>

#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "crash_check/trace.hpp"
#include "store/file_system.hpp"

namespace fuelog::store::crash_check {

struct Entry {
  bool directory = false;
  std::string bytes;
  mode_t mode = 0;  // a file's permission bits; those of a directory play no part
  friend auto operator<=>(const Entry&, const Entry&) = default;
};

// A folder's contents: every name below it ("backups/2026-03-14/foods.json"), the folder
// itself left out.
using Tree = std::map<std::string, Entry>;

// The contents of `root`, read through `file_system`. Symbolic links and special files are
// not part of any protocol's folder and are left out.
Tree read_tree(FileSystem& file_system, const std::string& root);

// Builds `tree` in the existing, empty folder `root`, through `file_system`.
void write_tree(FileSystem& file_system, const std::string& root, const Tree& tree);

struct CrashState {
  Tree tree;
  // How many of the operations were issued before the crash.
  std::size_t crash_point = 0;
  // What of those did not reach the disk, for a report.
  std::string lost;
};

struct Exploration {
  // Each distinct state once for each crash point that can leave it: what a reopened store
  // must show differs between points (a save may have answered in between).
  std::vector<CrashState> states;
  std::size_t combinations = 0;    // the combinations tried, before equal states were merged
  bool sampled = false;            // too many combinations at some crash point: a random share of them
};

// Every distinct state a crash can leave when `operations` run on a folder that held `before`.
// At a crash point with more than `max_combinations` combinations, that many are drawn at
// random, by a generator started alike in every run, so that runs repeat.
Exploration explore_crash_states(const Tree& before, const std::vector<Operation>& operations,
                                 std::size_t max_combinations = 1U << 14);

}  // namespace fuelog::store::crash_check
