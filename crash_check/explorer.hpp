#pragma once
// Runs a protocol once through the real store on a real folder while every change it makes is
// recorded, builds every state a crash could leave part-way (crash_states.hpp), and reopens the
// data directory of each state through the real store to check the protocol's promises. That
// start (the protocol's own step at start, then the stores opened) is recorded in turn, and
// every state that a crash part-way through it leaves is started again and checked the same
// way: it must keep the promises and end where one whole start ends.

#include <cstddef>
#include <limits>
#include <string>
#include <vector>

#include "crash_check/protocol.hpp"

namespace fuelog::store::crash_check {

struct ExplorerOptions {
  // Where the folders of the run and of each state are built (and removed again).
  std::string work_directory;
  // At most this many states are checked per protocol: beyond it, a share drawn by a generator
  // started alike in every run, so that a run repeats.
  std::size_t states_per_protocol = std::numeric_limits<std::size_t>::max();
  // A deliberately broken store: directory flushes are answered without being made.
  bool skip_directory_flushes = false;
};

struct ProtocolReport {
  std::string name;
  std::size_t operations = 0;      // what the protocol did to the file system
  std::size_t states_found = 0;    // distinct crash states
  std::size_t states_checked = 0;
  // States that a crash part-way through the start after a checked state leaves, each checked
  // after a second start.
  std::size_t restart_states_checked = 0;
  // Runs in which one file flush failed, and the states of those runs checked.
  std::size_t failed_flush_runs = 0;
  std::size_t failed_flush_states_checked = 0;
  bool sampled = false;            // not every state (or combination) was checked
  std::size_t violations = 0;
  std::vector<std::string> examples;  // the first violations, each with its state
};

ProtocolReport explore(const Protocol& protocol, const ExplorerOptions& options);

}  // namespace fuelog::store::crash_check
