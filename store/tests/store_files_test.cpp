#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>

#include "store_file.hpp"
#include "test_support.hpp"

namespace fuelog::store::testing {
namespace {

using StoreFiles = StoreServiceTest;

bool logged(const std::vector<std::string>& lines, const std::string& part) {
  return std::any_of(lines.begin(), lines.end(), [&](const std::string& line) { return line.find(part) != std::string::npos; });
}

TEST_F(StoreFiles, AnUnparsableFileIsKeptAsideBeforeTheFirstSaveReplacesIt) {
  const std::string broken = "{\"foods\": [1, 2";
  write_file(data_ / "foods.json", broken);
  const std::string rid = std::to_string(load("foods.json"));
  EXPECT_EQ(directory_entries(data_.path()), std::vector<std::string>{"foods.json"}) << "opening moves nothing";

  ok("set", R"({"rid":)" + rid + R"(,"key":"foods","value":[]})");
  ok("save", R"({"rid":)" + rid + "}");
  ok("save", R"({"rid":)" + rid + "}");

  const auto entries = directory_entries(data_.path());
  ASSERT_EQ(entries.size(), 2U) << "one copy, however many saves";
  const std::string copy = entries[0] == "foods.json" ? entries[1] : entries[0];
  EXPECT_TRUE(std::regex_match(copy, std::regex(R"(foods\.json\.corrupt-\d{8}T\d{6}Z)"))) << copy;
  EXPECT_EQ(read_file(data_ / copy), broken);
  EXPECT_EQ(parsed_file(data_ / "foods.json"), (json::Object{{"foods", json::Value(json::Array{})}}));
  EXPECT_TRUE(logged(log_lines(), "kept the unparsable store file " + data_ / "foods.json" + " as " + data_ / copy));
}

TEST_F(StoreFiles, AKeptAsideCopyNeverReplacesAnEarlierOne) {
  // Two stores of one file (".." counts, so they are distinct), each meeting it unparsable and
  // saving within the same second.
  std::filesystem::create_directory(data_ / "sub");
  for (const std::string spelling : {"meals.json", "sub/../meals.json"}) {
    write_file(data_ / "meals.json", "broken " + spelling);
    ok("save", R"({"rid":)" + std::to_string(load(spelling)) + "}");
  }
  std::vector<std::string> contents;
  for (const auto& name : directory_entries(data_.path())) {
    if (name.starts_with("meals.json.corrupt-")) contents.push_back(*read_file(data_ / name));
  }
  std::sort(contents.begin(), contents.end());
  EXPECT_EQ(contents, (std::vector<std::string>{"broken meals.json", "broken sub/../meals.json"}));
}

TEST_F(StoreFiles, TheLogTellsMissingUnreadableAndUnparsableApart) {
  std::filesystem::create_directory(data_ / "dir.json");
  write_file(data_ / "bad.json", "[]");
  load("missing.json");
  load("dir.json");
  load("bad.json");
  const auto lines = log_lines();
  EXPECT_TRUE(logged(lines, "store file " + data_ / "missing.json" + " does not exist yet"));
  EXPECT_TRUE(logged(lines, "store file " + data_ / "dir.json" + " cannot be read (Is a directory (os error 21))"));
  EXPECT_TRUE(logged(lines, "store file " + data_ / "bad.json" + " does not parse ("));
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
