/*
 * Checks which files appear beside a store file: copies of unparsable contents, copies that the
 * keepCopy command asks for, and temporary files left by earlier saves. The tests of copies run
 * twice, once with hard links and once with links refused, and expect the same names and bytes
 * from both. They compare whole directory listings, so a stray or missing file shows up too. The
 * last test checks the pattern of temporary names directly.
 */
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
  // When true, the test makes the link step fail with EPERM, which forces the copy.
  bool links_refused;
};
// The linked row must stay first, because the tests do not lift the link failure again once it is
// set.
const KeepingAside kKeepingAside[] = {{"linked", false}, {"copied", true}};

TEST_F(StoreFiles, AnUnparsableFileIsKeptAsideBeforeTheFirstSaveReplacesIt) {
  const std::string broken = "{\"foods\": [1, 2";
  for (const auto& way : kKeepingAside) {
    SCOPED_TRACE(way.name);
    if (way.links_refused) file_system_->fail(SaveStep::link, EPERM);
    const std::string directory = data_ / way.name;
    std::filesystem::create_directory(directory);
    write_file(directory + "/foods.json", broken);
    // An unusual mode shows that it is carried over: a link shares it by nature, a copy has to be
    // given it.
    std::filesystem::permissions(directory + "/foods.json", std::filesystem::perms(0640));
    const std::string rid = std::to_string(load(directory + "/foods.json"));
    EXPECT_EQ(directory_entries(directory), std::vector<std::string>{"foods.json"}) << "opening moves nothing";

    ok("set", R"({"rid":)" + rid + R"(,"key":"foods","value":[]})");
    ok("save", R"({"rid":)" + rid + "}");
    // The first save has already replaced the broken bytes, so this one has nothing left to keep
    // aside.
    ok("save", R"({"rid":)" + rid + "}");

    const auto entries = directory_entries(directory);
    ASSERT_EQ(entries.size(), 2U) << "one copy, however many saves";
    const std::string copy = directory + "/" + (entries[0] == "foods.json" ? entries[1] : entries[0]);
    // The name ends in a time stamp in whole seconds, such as 20260313T101500Z, so two copies made
    // in one second would collide without a further suffix.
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
    // The folder must exist, or the path through sub/.. would not resolve.
    std::filesystem::create_directories(directory + "/sub");
    for (const std::string spelling : {"/meals.json", "/sub/../meals.json"}) {
      // Breaks the file anew, since the first store's save has repaired it. The spelling in the
      // bytes tells later which store met them.
      write_file(directory + "/meals.json", "broken " + spelling);
      ok("save", R"({"rid":)" + std::to_string(load(directory + spelling)) + "}");
    }
    std::vector<std::string> contents;
    for (const auto& name : directory_entries(directory)) {
      if (name.starts_with("meals.json.corrupt-")) contents.push_back(*read_file(directory + "/" + name));
    }
    // The copies' names depend on the clock, so their contents are compared in sorted order.
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(contents, (std::vector<std::string>{"broken /meals.json", "broken /sub/../meals.json"}));
  }
}

TEST_F(StoreFiles, ThePagesCopyAndTheStoresOwnInOneSecondGetNamesOfTheirOwn) {
  for (const auto& way : kKeepingAside) {
    SCOPED_TRACE(way.name);
    if (way.links_refused) file_system_->fail(SaveStep::link, EPERM);
    // The data directory's foods.json does not parse and yesterday's backup stands in for it:
    // the store keeps it aside at opening, and the page keeps the value it is about to replace
    // within the same second.
    data_directory_ = data_ / way.name;
    std::filesystem::create_directories(*data_directory_ + "/backups/2026-03-13");
    write_file(*data_directory_ + "/backups/2026-03-13/foods.json", R"({"foods": "yesterday's"})");
    const std::string broken = "{\"foods\": [1, 2";
    write_file(*data_directory_ + "/foods.json", broken);
    const std::string rid = std::to_string(load("foods.json"));

    // The copy holds the value passed here, not the bytes of foods.json, and the answer is its
    // path as a JSON string.
    const std::string page_copy = ok("keepCopy", R"({"rid":)" + rid + R"(,"key":"foods","value":"yesterday's"})");
    const auto notices = recovery_notices();
    ASSERT_FALSE(notices.empty());
    ASSERT_TRUE(notices.back().kept_aside_as.has_value());
    const std::string store_copy = *notices.back().kept_aside_as;
    // The store took the plain name when it opened, so the later copy gets the same name with -1
    // after it.
    EXPECT_EQ(page_copy, "\"" + store_copy + "-1\"");
    EXPECT_EQ(read_file(store_copy), broken) << "the host's message names the file that holds the unreadable bytes";
    ok("set", R"({"rid":)" + rid + R"(,"key":"foods","value":"today's"})");
    ok("save", R"({"rid":)" + rid + "}");

    // The page's copy is a whole store file with the key in it, not the bare value.
    EXPECT_EQ(parsed_file(store_copy + "-1"), (json::Object{{"foods", json::Value("yesterday's")}}));
    EXPECT_EQ(read_file(store_copy), broken);
    for (const auto& name : directory_entries(*data_directory_)) {
      // The first and last positions agree when the mark occurs once or not at all, and differ
      // when it occurs twice.
      EXPECT_EQ(name.find(".corrupt-"), name.rfind(".corrupt-")) << name << " is a copy of a copy";
    }
    // The next round's load then starts a new service, which takes up the changed data directory.
    destroy_service();
  }
}

TEST_F(StoreFiles, AKeptCopyThatCannotBeWrittenFailsAndLeavesNothing) {
  const std::string rid = std::to_string(load("foods.json"));
  // The write fails after the temporary file is created, so there is something to clean up.
  file_system_->fail(SaveStep::write, ENOSPC);
  EXPECT_EQ(fails("keepCopy", R"({"rid":)" + rid + R"(,"key":"foods","value":[1]})"),
            "No space left on device (os error 28)");
  file_system_->stop_failing();
  max_file_bytes_ = 64;
  // The new limit takes effect with the service that the next load starts.
  destroy_service();
  const std::string small = std::to_string(load("foods.json"));
  // The 64 letters fill the limit by themselves, so the key and the punctuation push the copy over
  // it.
  EXPECT_EQ(fails("keepCopy", R"({"rid":)" + small + R"(,"key":"foods","value":")" + std::string(64, 'x') + R"("})"),
            "the value of foods is too large for a copy beside " + data_ / "foods.json" +
                ": it would exceed the limit of 64 bytes");
  EXPECT_EQ(directory_entries(data_.path()), std::vector<std::string>{});
}

TEST_F(StoreFiles, TheLogTellsMissingUnreadableAndUnparsableApart) {
  std::filesystem::create_directory(data_ / "dir.json");
  // Valid JSON, but a store file must hold an object, so an array counts as unparsable.
  write_file(data_ / "bad.json", "[]");
  load("missing.json");
  load("dir.json");
  load("bad.json");
  EXPECT_TRUE(logged(LogLevel::info, "store file " + data_ / "missing.json" + " does not exist yet"));
  EXPECT_TRUE(logged(LogLevel::warning, "store file " + data_ / "dir.json" + " cannot be read (Is a directory (os error 21))"));
  EXPECT_TRUE(logged(LogLevel::warning, "store file " + data_ / "bad.json" + " does not parse ("));
}

TEST_F(StoreFiles, AMissingOrUnreadableFileIsNotKeptAside) {
  // The file does not exist at opening, so the first save has no old bytes to keep and leaves only
  // the store file.
  const std::string rid = std::to_string(load("fresh.json"));
  ok("save", R"({"rid":)" + rid + "}");
  EXPECT_EQ(directory_entries(data_.path()), std::vector<std::string>{"fresh.json"});
}

TEST_F(StoreFiles, StaleTemporaryFilesOfTheStoreAreRemovedWhenItOpens) {
  const std::string stale = ".foods.json.tmp-0123456789abcdef";
  // Only the first name belongs to this store's saves. The others lack the hex digits, name
  // another store or lack the leading dot, and must survive.
  for (const std::string& name : {stale, std::string(".foods.json.tmp-notours"), std::string(".meals.json.tmp-0123456789abcdef"),
                                  std::string("foods.json.tmp-0123456789abcdef")}) {
    write_file(data_ / name, "{\"half\": ");
  }
  load("foods.json");
  const auto entries = directory_entries(data_.path());
  EXPECT_EQ(std::count(entries.begin(), entries.end(), stale), 0);
  EXPECT_EQ(entries.size(), 3U) << "files of other names are left alone";
}

// A match needs the leading dot, the store's own name and exactly 16 lowercase hex digits; the
// refused names have 15 digits, a capital F, 17 digits, another store's name or no temporary part
// at all.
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
