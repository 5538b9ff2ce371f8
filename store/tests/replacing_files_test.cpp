// What the service offers whoever replaces its files from outside (an import of a backup): the
// open stores saved, so that the files hold what the program holds, and closed, so that what
// they held is never written over the new files.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>

#include "store/tests/test_support.hpp"

namespace fuelog::store::testing {
namespace {

using namespace std::chrono_literals;
using ReplacingFiles = StoreServiceTest;

TEST_F(ReplacingFiles, SaveAllWritesEveryOpenStoreBeforeItsAutomaticSave) {
  const std::string foods = std::to_string(load("foods.json"));
  const std::string meals = std::to_string(load("meals.json"));
  ok("set", R"({"rid":)" + foods + R"(,"key":"foods","value":[1]})");
  ok("set", R"({"rid":)" + meals + R"(,"key":"meals","value":[2]})");
  ASSERT_TRUE(service().save_all());
  EXPECT_EQ(parsed_file(data_ / "foods.json").at("foods"), json::Value(json::Array{json::Value(1)}));
  EXPECT_EQ(parsed_file(data_ / "meals.json").at("meals"), json::Value(json::Array{json::Value(2)}));
}

TEST_F(ReplacingFiles, ClosedStoresAreSavedThenReadAnewAndWriteNothingMore) {
  const std::string foods = std::to_string(load("foods.json"));
  const std::string other = std::to_string(load("other.json"));
  ok("set", R"({"rid":)" + foods + R"(,"key":"foods","value":["held"]})");
  ok("set", R"({"rid":)" + other + R"(,"key":"x","value":1})");

  ASSERT_TRUE(service().save_and_close([&](const std::string& path) { return path == data_ / "foods.json"; }));
  EXPECT_EQ(parsed_file(data_ / "foods.json").at("foods"), json::Value(json::Array{json::Value("held")}));
  // The store is gone: its id is refused, and a pending save of it never comes.
  EXPECT_EQ(fails("get", R"({"rid":)" + foods + R"(,"key":"foods"})"), "The resource id " + foods + " is invalid.");
  write_file(data_ / "foods.json", R"({"foods": ["imported"]})");
  timers_->advance(1s);
  service().save_all_on_exit();
  destroy_service();
  EXPECT_EQ(parsed_file(data_ / "foods.json").at("foods"), json::Value(json::Array{json::Value("imported")}))
      << "the exit save wrote the closed store over the new file";
  // The store that did not match stays open and is written at exit as ever.
  EXPECT_EQ(parsed_file(data_ / "other.json").at("x"), json::Value(1));
}

TEST_F(ReplacingFiles, AStoreOpenedAgainAfterClosingReadsTheNewFile) {
  const std::string foods = std::to_string(load("foods.json"));
  ok("set", R"({"rid":)" + foods + R"(,"key":"foods","value":["held"]})");
  ASSERT_TRUE(service().save_and_close([](const std::string&) { return true; }));
  write_file(data_ / "foods.json", R"({"foods": ["imported"]})");
  const std::string again = std::to_string(load("foods.json"));
  EXPECT_EQ(ok("get", R"({"rid":)" + again + R"(,"key":"foods"})"), "[[\"imported\"],true]");
}

TEST_F(ReplacingFiles, AFailedSaveKeepsEveryStoreOpenAndSaysWhy) {
  const std::string foods = std::to_string(load("foods.json"));
  ok("set", R"({"rid":)" + foods + R"(,"key":"foods","value":["held"]})");
  file_system_->fail(SaveStep::rename, ENOSPC);
  const Result<void> closed = service().save_and_close([](const std::string&) { return true; });
  ASSERT_FALSE(closed);
  EXPECT_NE(closed.error().find("foods.json"), std::string::npos) << closed.error();
  file_system_->stop_failing();
  EXPECT_EQ(ok("get", R"({"rid":)" + foods + R"(,"key":"foods"})"), "[[\"held\"],true]");
}

TEST(PosixFileSystem, ListsADirectoryWithoutDotEntries) {
  TemporaryDirectory directory;
  write_file(directory / "a.json", "{}");
  std::filesystem::create_directory(directory / "sub");
  PosixFileSystem file_system;
  const OsResult<std::vector<DirectoryEntry>> entries = file_system.list_directory(directory.path());
  ASSERT_TRUE(entries);
  std::vector<std::pair<std::string, FileKind>> names;
  for (const DirectoryEntry& entry : *entries) names.emplace_back(entry.name, entry.kind);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::pair<std::string, FileKind>>{{"a.json", FileKind::regular},
                                                                  {"sub", FileKind::directory}}));
  EXPECT_TRUE(failed_with(file_system.list_directory(directory / "missing"), ENOENT));
}

}  // namespace
}  // namespace fuelog::store::testing
