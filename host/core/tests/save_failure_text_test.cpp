/*
 * Compares the whole text shown when a file cannot be saved, which has to carry the path, the
 * system's reason and what becomes of the changes.
 */
#include "host/core/save_failure_text.hpp"

#include <gtest/gtest.h>

namespace fuelog::host {
namespace {

TEST(SaveFailureText, NamesTheFileTheReasonAndWhatHappensToTheChanges) {
  EXPECT_EQ(save_failure_text("/home/a/.local/share/app/targets.json", "Read-only file system (os error 30)"),
            "Fuelog could not save /home/a/.local/share/app/targets.json: Read-only file system (os error 30). "
            "Your changes stay in memory, and Fuelog tries to save them again with your next change and when it quits.");
}

}  // namespace
}  // namespace fuelog::host
