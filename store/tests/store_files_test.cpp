#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>

#include "store/atomic_file.hpp"
#include "store/tests/test_support.hpp"

namespace fuelog::store::testing {
namespace {

using StoreFiles = StoreServiceTest;

// The copy of an unparsable file is a hard link, or a copy where the file system refuses links.
struct KeepingAside {
  const char* name;
  bool links_refused;
};
const KeepingAside kKeepingAside[] = {{"linked", false}, {"copied", true}};

TEST_F(StoreFiles, AnUnparsableFileIsKeptAsideBeforeTheFirstSaveReplacesIt) {
  const std::string broken = "{\"foods\": [1, 2";
  for (const auto& way : kKeepingAside) {
    SCOPED_TRACE(way.name);
    if (way.links_refused) file_system_->fail(SaveStep::link, EPERM);
    const std::string directory = data_ / way.name;
    std::filesystem::create_directory(directory);
    write_file(directory + "/foods.json", broken);
    std::filesystem::permissions(directory + "/foods.json", std::filesystem::perms(0640));
    const std::string rid = std::to_string(load(directory + "/foods.json"));
    EXPECT_EQ(directory_entries(directory), std::vector<std::string>{"foods.json"}) << "opening moves nothing";

    ok("set", R"({"rid":)" + rid + R"(,"key":"foods","value":[]})");
    ok("save", R"({"rid":)" + rid + "}");
    ok("save", R"({"rid":)" + rid + "}");

    const auto entries = directory_entries(directory);
    ASSERT_EQ(entries.size(), 2U) << "one copy, however many saves";
    const std::string copy = directory + "/" + (entries[0] == "foods.json" ? entries[1] : entries[0]);
    EXPECT_TRUE(std::regex_match(copy, std::regex(R"(.*/foods\.json\.corrupt-\d{8}T\d{6}Z)"))) << copy;
    EXPECT_EQ(read_file(copy), broken);
    EXPECT_EQ(std::filesystem::status(copy).permissions(), std::filesystem::perms(0640));
    EXPECT_EQ(parsed_file(directory + "/foods.json"), (json::Object{{"foods", json::Value(json::Array{})}}));
    EXPECT_TRUE(logged(LogLevel::warning, "kept the unparsable store file " + directory + "/foods.json as " + copy));
  }
}

TEST_F(StoreFiles, AKeptAsideCopyNeverReplacesAnEarlierOne) {
  for (const auto& way : kKeepingAside) {
    SCOPED_TRACE(way.name);
    if (way.links_refused) file_system_->fail(SaveStep::link, EPERM);
    // Two stores of one file (".." counts, so they are distinct), each meeting it unparsable
    // and saving within the same second.
    const std::string directory = data_ / way.name;
    std::filesystem::create_directories(directory + "/sub");
    for (const std::string spelling : {"/meals.json", "/sub/../meals.json"}) {
      write_file(directory + "/meals.json", "broken " + spelling);
      ok("save", R"({"rid":)" + std::to_string(load(directory + spelling)) + "}");
    }
    std::vector<std::string> contents;
    for (const auto& name : directory_entries(directory)) {
      if (name.starts_with("meals.json.corrupt-")) contents.push_back(*read_file(directory + "/" + name));
    }
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(contents, (std::vector<std::string>{"broken /meals.json", "broken /sub/../meals.json"}));
  }
}

TEST_F(StoreFiles, TheLogTellsMissingUnreadableAndUnparsableApart) {
  std::filesystem::create_directory(data_ / "dir.json");
  write_file(data_ / "bad.json", "[]");
  load("missing.json");
  load("dir.json");
  load("bad.json");
  EXPECT_TRUE(logged(LogLevel::info, "store file " + data_ / "missing.json" + " does not exist yet"));
  EXPECT_TRUE(logged(LogLevel::warning, "store file " + data_ / "dir.json" + " cannot be read (Is a directory (os error 21))"));
  EXPECT_TRUE(logged(LogLevel::warning, "store file " + data_ / "bad.json" + " does not parse ("));
}

TEST_F(StoreFiles, AMissingOrUnreadableFileIsNotKeptAside) {
  const std::string rid = std::to_string(load("fresh.json"));
  ok("save", R"({"rid":)" + rid + "}");
  EXPECT_EQ(directory_entries(data_.path()), std::vector<std::string>{"fresh.json"});
}

TEST_F(StoreFiles, StaleTemporaryFilesOfTheStoreAreRemovedWhenItOpens) {
  const std::string stale = ".foods.json.tmp-0123456789abcdef";
  for (const std::string& name : {stale, std::string(".foods.json.tmp-notours"), std::string(".meals.json.tmp-0123456789abcdef"),
                                  std::string("foods.json.tmp-0123456789abcdef")}) {
    write_file(data_ / name, "{\"half\": ");
  }
  load("foods.json");
  const auto entries = directory_entries(data_.path());
  EXPECT_EQ(std::count(entries.begin(), entries.end(), stale), 0);
  EXPECT_EQ(entries.size(), 3U) << "files of other names are left alone";
}

TEST(TemporaryNames, OnlyTheSavesOwnPatternMatches) {
  EXPECT_TRUE(is_temporary_of(".foods.json.tmp-0123456789abcdef", "foods.json"));
  EXPECT_FALSE(is_temporary_of(".foods.json.tmp-0123456789abcde", "foods.json"));
  EXPECT_FALSE(is_temporary_of(".foods.json.tmp-0123456789abcdeF", "foods.json"));
  EXPECT_FALSE(is_temporary_of(".foods.json.tmp-0123456789abcdef0", "foods.json"));
  EXPECT_FALSE(is_temporary_of(".meals.json.tmp-0123456789abcdef", "foods.json"));
  EXPECT_FALSE(is_temporary_of("foods.json", "foods.json"));
}

}  // namespace
}  // namespace fuelog::store::testing
