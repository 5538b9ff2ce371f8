/*
 * Tests the exploration at two levels. Hand-written operation lists go through
 * explore_crash_states, and the resulting file trees are compared with those a crash could leave;
 * whole protocols then go through explore, which runs the real store and counts violations. A
 * correct save must give none, while a save without its directory flush and a Reset Day in the
 * wrong order must be caught, which shows that a count of zero means something.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "crash_check/crash_states.hpp"
#include "crash_check/explorer.hpp"
#include "crash_check/store_protocols.hpp"

namespace fuelog::store::crash_check {
namespace {

using Kind = Operation::Kind;

// The operations of one atomic save of foods.json, with or without its directory flush.
std::vector<Operation> atomic_save(bool flush_directory) {
  // The number 0 ties the write and the flush to the file that create opened; the rename works on
  // names alone.
  std::vector<Operation> save{
      {.kind = Kind::create, .path = ".foods.json.tmp-1", .file = 0, .mode = 0644},
      {.kind = Kind::write, .file = 0, .bytes = "new!"},
      {.kind = Kind::sync, .file = 0},
      {.kind = Kind::rename, .path = ".foods.json.tmp-1", .other_path = "foods.json"},
  };
  // The empty path is the data directory itself. This flush is what makes the rename certain to
  // last.
  if (flush_directory) save.push_back({.kind = Kind::sync_directory, .path = ""});
  return save;
}

// The states that a crash after `crash_point` operations can leave, sorted.
std::vector<Tree> trees_at(const Exploration& exploration, std::size_t crash_point) {
  // Sorting makes the comparison independent of the order in which the states are found.
  std::vector<Tree> trees;
  for (const CrashState& state : exploration.states) {
    if (state.crash_point == crash_point) trees.push_back(state.tree);
  }
  std::sort(trees.begin(), trees.end());
  return trees;
}

std::vector<Tree> sorted(std::vector<Tree> trees) {
  std::sort(trees.begin(), trees.end());
  return trees;
}

TEST(CrashStates, UnflushedBytesAreLostOrCutShortAndUnflushedRenamesUndone) {
  const Tree old{{"foods.json", Entry{false, "old", 0644}}};
  const auto with_temporary = [&](const std::string& bytes) {
    Tree tree = old;
    tree[".foods.json.tmp-1"] = Entry{false, bytes, 0644};
    return tree;
  };
  const Tree renamed{{"foods.json", Entry{false, "new!", 0644}}};
  for (const bool flushed : {true, false}) {
    SCOPED_TRACE(flushed ? "with the directory flush" : "without it");
    const Exploration exploration = explore_crash_states(old, atomic_save(flushed));
    // Nothing has been issued yet, so the old files are the only outcome.
    EXPECT_EQ(trees_at(exploration, 0), std::vector<Tree>{old});
    // The new name is not flushed in its directory, so it may be there, still empty, or not at
    // all.
    EXPECT_EQ(trees_at(exploration, 1), sorted({old, with_temporary("")}));
    // Written and not flushed, the bytes may be missing, cut short (half-way, one byte short) or
    // zeros where the length reached the disk and the data did not.
    EXPECT_EQ(trees_at(exploration, 2),
              sorted({old, with_temporary(""), with_temporary("ne"), with_temporary("new"), with_temporary("new!"),
                      with_temporary(std::string(4, '\0'))}));
    // The file's flush settles its bytes but not its name: the temporary is whole or absent.
    EXPECT_EQ(trees_at(exploration, 3), sorted({old, with_temporary("new!")}));
    // Renamed and the directory not flushed, either name may be on disk; the file itself is
    // never cut short.
    EXPECT_EQ(trees_at(exploration, 4), sorted({old, with_temporary("new!"), renamed}));
    // Five operations exist only with the directory flush, and then one state is left. Without it
    // the list ends at 4, so no state has crash point 5.
    EXPECT_EQ(trees_at(exploration, 5), flushed ? std::vector<Tree>{renamed} : std::vector<Tree>{});
    EXPECT_FALSE(exploration.sampled);
  }
}

TEST(CrashStates, UnflushedBytesAreCutAtEachPageTheyCross) {
  // 10000 bytes cross page ends at 4096 and 8192. With nothing, half (5000), one byte short (9999)
  // and the whole, that makes the six lengths expected below.
  const std::string bytes(10000, 'x');
  const std::vector<Operation> operations{
      {.kind = Kind::create, .path = "a.json", .file = 0, .mode = 0644},
      {.kind = Kind::write, .file = 0, .bytes = bytes},
  };
  std::vector<std::size_t> lengths;
  for (const Tree& tree : trees_at(explore_crash_states({}, operations), operations.size())) {
    // Skips the states without the file and those with zeros in place of data, whose length says
    // nothing about where the bytes were cut.
    if (tree.contains("a.json") && tree.at("a.json").bytes.find('\0') == std::string::npos) {
      lengths.push_back(tree.at("a.json").bytes.size());
    }
  }
  std::sort(lengths.begin(), lengths.end());
  EXPECT_EQ(lengths, (std::vector<std::size_t>{0, 4096, 5000, 8192, 9999, 10000}));
}

TEST(CrashStates, AChangeThatNeedsAnUndoneOneIsUndoneWithIt) {
  // The folder's creation is not flushed in its parent: the file in it goes with it.
  const std::vector<Operation> operations{
      {.kind = Kind::make_directory, .path = "history"},
      {.kind = Kind::create, .path = "history/a.json", .file = 0, .mode = 0644},
      {.kind = Kind::write, .file = 0, .bytes = "{}"},
      {.kind = Kind::sync, .file = 0},
      {.kind = Kind::sync_directory, .path = "history"},
  };
  const auto trees = trees_at(explore_crash_states({}, operations), operations.size());
  // An empty tree sorts before the others, so it is in front if it is among the states at all.
  // Flushing history keeps the names inside it, not its own name in the parent.
  EXPECT_EQ(trees.front(), Tree{}) << "the folder, and the file with it, may be gone";
  for (const Tree& tree : trees) EXPECT_FALSE(tree.contains("history/a.json") && !tree.contains("history"));
}

ExplorerOptions options_for_tests() {
  ExplorerOptions options;
  options.work_directory = ::testing::TempDir();
  // Limits how many states are checked for a protocol, to keep the tests short.
  options.states_per_protocol = 400;
  return options;
}

Protocol protocol_named(const std::string& name) {
  for (Protocol& protocol : store_protocols()) {
    if (protocol.name == name) return protocol;
  }
  // ADD_FAILURE fails the test without leaving the function, so a value still has to be returned.
  ADD_FAILURE() << "no protocol is named " << name;
  return {};
}

TEST(Explorer, TheSaveKeepsItsPromisesInEveryCrashState) {
  const ProtocolReport report = explore(protocol_named("save"), options_for_tests());
  EXPECT_GT(report.states_checked, 5U);
  EXPECT_GT(report.restart_states_checked, 5U) << "the start after a crash (its removal of temporaries) is cut short too";
  // Exact, because today's backup is already in the starting directory: each save flushes only its
  // own new file.
  EXPECT_EQ(report.failed_flush_runs, 2U) << "the flush of each of its two saves fails once";
  EXPECT_GT(report.failed_flush_states_checked, 5U);
  EXPECT_EQ(report.violations, 0U) << (report.examples.empty() ? "" : report.examples.front());
}

TEST(Explorer, ASaveWithoutItsDirectoryFlushIsCaught) {
  ExplorerOptions options = options_for_tests();
  options.skip_directory_flushes = true;
  const ProtocolReport report = explore(protocol_named("save"), options);
  // Fails at once when nothing was caught, before the examples are searched and their first one is
  // printed.
  ASSERT_GT(report.violations, 0U);
  // A state in which the save had answered and its rename never reached the disk.
  EXPECT_TRUE(std::any_of(report.examples.begin(), report.examples.end(), [](const std::string& example) {
    // Both texts must be in one example: the promise that was broken, and the undone rename that
    // broke it.
    return example.find("as a save answered") != std::string::npos && example.find("undone: rename") != std::string::npos;
  })) << report.examples.front();
}

TEST(Explorer, AResetDayThatEmptiesTheMealsBeforeTheDayIsKeptIsCaught) {
  // The month file exists already and the meals are emptied first. A crash after that save and
  // before the month's leaves the ended day nowhere.
  const ProtocolReport report = explore(day_archive(false, true), options_for_tests());
  ASSERT_GT(report.violations, 0U);
  EXPECT_TRUE(std::any_of(report.examples.begin(), report.examples.end(), [](const std::string& example) {
    return example.find("the day is in neither the month file nor the meals") != std::string::npos;
  })) << report.examples.front();
}

}  // namespace
}  // namespace fuelog::store::crash_check
