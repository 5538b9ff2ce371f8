/*
 * Checks what the store commands answer and what they leave on disk, by driving a real service
 * over a temporary directory. JSON arguments go in through load, ok and fails, and the answer text
 * or the resulting files are compared. Commands on one store name it by the id that load answered,
 * so a load comes before them. Files are prepared before the load that is meant to read them.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "store/tests/test_support.hpp"

namespace fuelog::store::testing {
namespace {

using StoreSemantics = StoreServiceTest;

TEST_F(StoreSemantics, OpeningOnePathTwiceAnswersOneId) {
  const auto first = load("foods.json");
  EXPECT_EQ(load("foods.json"), first);
  // The fixture uses data_.path() as the data directory, so this absolute path and the relative
  // one above resolve to the same file.
  EXPECT_EQ(load(data_.path() + "/foods.json"), first) << "the absolute spelling names the same store";
  EXPECT_NE(load("meals.json"), first);
}

TEST_F(StoreSemantics, PathsCompareByComponentsKeepingDotDot) {
  const auto id = load("a/b/c");
  EXPECT_EQ(load("a//b/./c"), id);
  EXPECT_NE(load("a/x/../b/c"), id);
}

TEST_F(StoreSemantics, ListAnswersTheSortedStoreFilesDirectlyInAFolderOfTheDataDirectory) {
  namespace fs = std::filesystem;
  fs::create_directories(data_ / "history/deeper");
  // A directory whose name ends in .json, to show that the name alone does not make an entry a
  // store file.
  fs::create_directories(data_ / "history/folder.json");
  for (const std::string name : {"2026-12.json", "2026-02.json", ".2026-12.json.tmp-0123456789abcdef",
                                 "2026-12.json.corrupt-20261215T134501Z", "notes.txt", ".json", "deeper/2026-01.json"}) {
    write_file(data_ / ("history/" + name), "{}");
  }
  // The link targets are relative to history: linked.json reaches a regular file and is listed,
  // while dangling.json reaches nothing and is left out.
  fs::create_symlink("2026-02.json", data_ / "history/linked.json");
  fs::create_symlink("nowhere.json", data_ / "history/dangling.json");
  write_file(data_ / "foods.json", "{}");
  // Taken before the first command builds the service, so anything the service adds to the folder
  // shows up in the later comparison.
  const auto before = directory_entries(data_ / "history");

  EXPECT_EQ(ok("list", R"({"path":"history"})"), "[\"2026-02.json\",\"2026-12.json\",\"linked.json\"]");
  EXPECT_EQ(ok("list", R"({"path":"./history//deeper/"})"), "[\"2026-01.json\"]");
  EXPECT_EQ(ok("list", R"({"path":""})"), "[\"foods.json\"]");
  EXPECT_EQ(ok("list", R"({"path":"not-yet"})"), "[]") << "a missing folder holds none";
  // Error 20 is ENOTDIR on Linux: the path exists but is a regular file, unlike the missing folder
  // above, which answers an empty list.
  EXPECT_EQ(fails("list", R"({"path":"foods.json"})"), "Not a directory (os error 20)");

  // The service must end before the comparison, because its exit save could still write files.
  destroy_service();
  EXPECT_EQ(directory_entries(data_ / "history"), before) << "listing opens no store, so the exit save writes none";
  EXPECT_FALSE(fs::exists(data_ / "not-yet"));
}

TEST_F(StoreSemantics, ListRefusesEveryFolderOutsideTheDataDirectory) {
  // The last path holds a JSON escape, not a NUL byte; the NUL appears once the arguments are
  // parsed.
  for (const std::string path : {"/", "/etc", "..", "../other", "history/..", "history/../../x", "history\\u0000"}) {
    EXPECT_EQ(fails("list", R"({"path":")" + path + R"("})"),
              "invalid value for key path of command list: expected a folder inside the data directory (a relative "
              "path without \"..\")")
        << path;
  }
  // The service is already built, but its data directory callback reads this field when called, so
  // the reset still takes effect.
  data_directory_.reset();
  EXPECT_EQ(fails("list", R"({"path":"history"})"), "unknown path");
}

TEST_F(StoreSemantics, OpeningCreatesNothingOnDisk) {
  data_directory_ = data_ / "not/yet";
  load("foods.json");
  EXPECT_FALSE(std::filesystem::exists(data_ / "not"));
}

TEST_F(StoreSemantics, TheFileIsReadOnlyAtTheFirstOpening) {
  write_file(data_ / "foods.json", R"({"foods": [1, 2]})");
  const auto id = load("foods.json");
  // Changes the file between two loads. The same id and the old value [1,2] below show that the
  // second load did not read it again.
  write_file(data_ / "foods.json", R"({"foods": "changed by another program"})");
  EXPECT_EQ(load("foods.json"), id);
  EXPECT_EQ(ok("get", R"({"rid":)" + std::to_string(id) + R"(,"key":"foods"})"), "[[1,2],true]");
  ok("save", R"({"rid":)" + std::to_string(id) + "}");
  EXPECT_EQ(parsed_file(data_ / "foods.json").at("foods"), json::Value(json::Array{json::Value(1), json::Value(2)}))
      << "the save overwrites the other program's change";
}

TEST_F(StoreSemantics, GetAndHasTellAbsentKeysFromNullValues) {
  const std::string rid = std::to_string(load("s.json"));
  ok("set", R"({"rid":)" + rid + R"(,"key":"nothing","value":null})");
  // The answer is a pair of value and presence; with null as the value in both cases, only the
  // second element tells them apart.
  EXPECT_EQ(ok("get", R"({"rid":)" + rid + R"(,"key":"absent"})"), "[null,false]");
  EXPECT_EQ(ok("get", R"({"rid":)" + rid + R"(,"key":"nothing"})"), "[null,true]");
  EXPECT_EQ(ok("has", R"({"rid":)" + rid + R"(,"key":"nothing"})"), "true");
  EXPECT_EQ(ok("has", R"({"rid":)" + rid + R"(,"key":"absent"})"), "false");
}

TEST_F(StoreSemantics, ASetIsSeenThroughASecondOpening) {
  const std::string first = std::to_string(load("targets.json"));
  EXPECT_EQ(ok("set", R"({"rid":)" + first + R"(,"key":"targets","value":{"fats":64,"calories":1918}})"), "null");
  const std::string second = std::to_string(load("targets.json"));
  // The keys come back sorted: fats was set before calories but is answered after it.
  EXPECT_EQ(ok("get", R"({"rid":)" + second + R"(,"key":"targets"})"),
            "[{\"calories\":1918,\"fats\":64},true]");
  EXPECT_FALSE(std::filesystem::exists(data_ / "targets.json")) << "nothing is written before a save";
}

TEST_F(StoreSemantics, SaveWritesTheWholeStoreAndAnswersNull) {
  const std::string rid = std::to_string(load("deep/er/foods.json"));
  ok("set", R"({"rid":)" + rid + R"(,"key":"foods","value":[]})");
  ok("set", R"({"rid":)" + rid + R"(,"key":"count","value":2})");
  EXPECT_EQ(ok("save", R"({"rid":)" + rid + "}"), "null");
  const json::Object expected{{"count", json::Value(2)}, {"foods", json::Value(json::Array{})}};
  EXPECT_EQ(parsed_file(data_ / "deep/er/foods.json"), expected) << "missing directories are created";
}

TEST_F(StoreSemantics, UnparsableFilesOpenEmpty) {
  // "[1, 2]" and "42" are valid JSON but not objects, so they open empty like the malformed texts.
  for (const std::string bytes : {"", "[1, 2]", "{\"a\": ", "42", "{} trailing"}) {
    SCOPED_TRACE(bytes);
    // A name derived from the content gives the cases separate files; under a shared name, later
    // loads would answer the store already open and read nothing.
    const std::string name = "bad" + std::to_string(std::hash<std::string>{}(bytes)) + ".json";
    write_file(data_ / name, bytes);
    const std::string rid = std::to_string(load(name));
    EXPECT_EQ(ok("has", R"({"rid":)" + rid + R"(,"key":"a"})"), "false");
  }
}

TEST_F(StoreSemantics, NewFilesAndDirectoriesFollowTheFileCreationMask) {
  // The mask belongs to the whole process, so it also covers the service's threads. It is restored
  // after ok has waited for the save. With 022, a file mode of 0666 becomes 0644 and a directory
  // mode of 0777 becomes 0755.
  const mode_t previous = ::umask(022);
  const std::string rid = std::to_string(load("sub/new.json"));
  ok("save", R"({"rid":)" + rid + "}");
  ::umask(previous);
  namespace fs = std::filesystem;
  EXPECT_EQ(fs::status(data_ / "sub/new.json").permissions(), fs::perms(0644));
  EXPECT_EQ(fs::status(data_ / "sub").permissions(), fs::perms(0755));
}

TEST_F(StoreSemantics, AReplacedFileKeepsItsMode) {
  write_file(data_ / "private.json", "{}");
  // Under a 022 mask a new file would get 0644, so 0600 after the save shows that the old file's
  // mode was carried over.
  std::filesystem::permissions(data_ / "private.json", std::filesystem::perms(0600));
  const std::string rid = std::to_string(load("private.json"));
  ok("save", R"({"rid":)" + rid + "}");
  EXPECT_EQ(std::filesystem::status(data_ / "private.json").permissions(), std::filesystem::perms(0600));
}

TEST_F(StoreSemantics, AStoreFileThatIsASymbolicLinkIsWrittenThroughIt) {
  std::filesystem::create_directory(data_ / "real");
  write_file(data_ / "real/foods.json", "{}");
  std::filesystem::create_symlink(data_ / "real/foods.json", data_ / "foods.json");
  const std::string rid = std::to_string(load("foods.json"));
  ok("set", R"({"rid":)" + rid + R"(,"key":"k","value":1})");
  ok("save", R"({"rid":)" + rid + "}");
  // Renaming a new file onto the link's own path would replace the link with a regular file, so
  // both the link and its target are checked.
  EXPECT_TRUE(std::filesystem::is_symlink(data_ / "foods.json"));
  EXPECT_EQ(parsed_file(data_ / "real/foods.json"), (json::Object{{"k", json::Value(1)}}));
}

}  // namespace
}  // namespace fuelog::store::testing
