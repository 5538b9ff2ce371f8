/*
 * Checks on real directories that lock_data_directory makes the directory, lets one holder in at a
 * time and refuses a place it cannot use. The fixture gives each test a new temporary directory
 * and removes it afterwards, so a test sets up its own obstacles beneath root_.
 */
#include "host/core/data_directory_lock.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fuelog::host {
namespace {

class DataDirectoryLockTest : public ::testing::Test {
protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "fuelog-lock-XXXXXX").string();
    // mkdtemp overwrites the six X characters in place, so it gets the string's own buffer, and
    // root_ takes the name only once the directory exists.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(root_); }

  std::filesystem::path root_;
};

TEST_F(DataDirectoryLockTest, CreatesTheDirectoryAndKeepsOutASecondHolderUntilReleased) {
  const auto directory = root_ / "data" / "org.fuelog.Fuelog";
  {
    // Held until the inner block ends; leaving the block releases the lock, which the last check
    // depends on.
    auto first = lock_data_directory(directory);
    ASSERT_TRUE(first.has_value());
    EXPECT_TRUE(std::filesystem::is_directory(directory));
    EXPECT_TRUE(std::filesystem::exists(directory / kLockFileName));

    // flock conflicts between open file descriptions, so a second opening in this process
    // stands for a second process.
    auto second = lock_data_directory(directory);
    ASSERT_FALSE(second.has_value());
    EXPECT_EQ(second.error().kind, LockFailure::Kind::HeldByAnotherProcess);
    EXPECT_NE(second.error().message.find(directory.string()), std::string::npos);
  }
  EXPECT_TRUE(lock_data_directory(directory).has_value());
}

TEST_F(DataDirectoryLockTest, ReportsADirectoryThatCannotBeMade) {
  // A plain file in the middle of the path makes creation fail even for root, which missing
  // permissions would not.
  std::ofstream(root_ / "a-file") << "not a directory";
  auto result = lock_data_directory(root_ / "a-file" / "org.fuelog.Fuelog");
  ASSERT_FALSE(result.has_value());
  EXPECT_EQ(result.error().kind, LockFailure::Kind::Unavailable);
}

TEST_F(DataDirectoryLockTest, DoesNotFollowALinkInPlaceOfTheLockFile) {
  std::filesystem::create_directories(root_ / "data");
  // The link dangles, so creating the lock file through it would make root_/elsewhere, which the
  // last check looks for.
  std::filesystem::create_symlink(root_ / "elsewhere", root_ / "data" / kLockFileName);
  auto result = lock_data_directory(root_ / "data");
  ASSERT_FALSE(result.has_value());
  EXPECT_EQ(result.error().kind, LockFailure::Kind::Unavailable);
  EXPECT_FALSE(std::filesystem::exists(root_ / "elsewhere"));
}

}  // namespace
}  // namespace fuelog::host
