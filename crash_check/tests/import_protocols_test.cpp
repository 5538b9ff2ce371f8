#include <gtest/gtest.h>

#include <algorithm>

#include "crash_check/explorer.hpp"
#include "crash_check/import_protocols.hpp"

namespace fuelog::exchange::crash_check {
namespace {

using store::crash_check::ExplorerOptions;
using store::crash_check::ProtocolReport;

ExplorerOptions options_for_tests() {
  ExplorerOptions options;
  options.work_directory = ::testing::TempDir();
  options.states_per_protocol = 400;
  return options;
}

// That the real import keeps its promises is the crash-check program's own test (a sample of
// every protocol's states): here, that a broken one is caught.
TEST(ImportCrashStates, AnImportWithoutItsDirectoryFlushesIsCaught) {
  ExplorerOptions options = options_for_tests();
  options.skip_directory_flushes = true;
  const ProtocolReport report = explore(import_into_an_empty_directory(), options);
  ASSERT_GT(report.violations, 0U);
  // A state in which some files were replaced and the journal that decided it never reached
  // the disk, so the start left the rest as they were.
  EXPECT_TRUE(std::any_of(report.examples.begin(), report.examples.end(), [](const std::string& example) {
    return example.find("they are a mix after the start") != std::string::npos;
  })) << report.examples.front();
}

}  // namespace
}  // namespace fuelog::exchange::crash_check
