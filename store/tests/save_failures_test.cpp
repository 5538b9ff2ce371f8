/*
 * Makes saves fail, by errors injected at a chosen step through file_system_ or by real file
 * permissions, and checks the answer's text, the bytes under the store's path and what else is
 * left in the folder. After a failure the values stay in memory, so that a later save can write
 * them. The fixture's tests use its injected file system and timers; those of permissions need the
 * kernel's own refusals, so they build a service with default options and run it as an ordinary
 * user, in a child process when started as root.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>

#include "store/store_file.hpp"
#include "store/tests/test_support.hpp"

namespace fuelog::store::testing {
namespace {

using SaveFailures = StoreServiceTest;

std::string save_arguments(std::uint32_t id) { return R"({"rid":)" + std::to_string(id) + "}"; }

TEST_F(SaveFailures, APathWithoutAParentIsInvalid) {
  const auto id = load("/");
  EXPECT_EQ(fails("save", save_arguments(id)), "invalid store path");
}

TEST_F(SaveFailures, ADirectoryThatCannotBeCreatedFailsWithTheSystemError) {
  // Nothing exists at these paths to keep aside, be the file's parent or one above it a file.
  write_file(data_ / "plain-file", "");
  for (const std::string path : {"plain-file/sub/foods.json", "plain-file/foods.json"}) {
    const auto id = load(path);
    EXPECT_EQ(fails("save", save_arguments(id)), "Not a directory (os error 20)") << path;
  }
}

TEST_F(SaveFailures, AFolderInTheStoresPlaceIsMovedAsideWholeBeforeTheFileIsWritten) {
  // Moved by swapping the two names, or where the file system cannot, by a rename first.
  for (const bool exchange_refused : {false, true}) {
    SCOPED_TRACE(exchange_refused ? "renamed" : "exchanged");
    // EINVAL is what Linux answers for a swap of names on a file system without support for it, so
    // the save has to fall back.
    if (exchange_refused) file_system_->fail(SaveStep::exchange, EINVAL);
    const std::string directory = data_ / (exchange_refused ? "renamed" : "exchanged");
    std::filesystem::create_directories(directory + "/foods.json");
    write_file(directory + "/foods.json/notes.txt", "kept");
    const auto id = load(directory + "/foods.json");
    EXPECT_EQ(ok("save", save_arguments(id)), "null");

    EXPECT_EQ(parsed_file(directory + "/foods.json"), json::Object{});
    const auto entries = directory_entries(directory);
    ASSERT_EQ(entries.size(), 2U) << "the folder moved aside, and no temporary file";
    // Names come sorted, and the kept name, which is longer and begins with foods.json, sorts
    // behind it; so entries[1] is the folder moved aside.
    EXPECT_EQ(read_file(directory + "/" + entries[1] + "/notes.txt"), "kept") << entries[1];
    EXPECT_TRUE(logged(LogLevel::warning, "moved the unreadable store file " + directory + "/foods.json aside as " +
                                              directory + "/" + entries[1]));
  }
}

TEST_F(SaveFailures, EveryFailedStepLeavesTheOldFileWholeAndTheNextSaveRepairsIt) {
  struct Case {
    SaveStep step;
    int error;
    const char* text;
  };
  for (const Case& c : {
           Case{SaveStep::make_directory, EACCES, "Permission denied (os error 13)"},
           Case{SaveStep::create, EACCES, "Permission denied (os error 13)"},
           Case{SaveStep::write, ENOSPC, "No space left on device (os error 28)"},
           Case{SaveStep::sync, EIO, "Input/output error (os error 5)"},
           Case{SaveStep::set_mode, EPERM, "Operation not permitted (os error 1)"},
           Case{SaveStep::rename, EXDEV, "Invalid cross-device link (os error 18)"},
       }) {
    SCOPED_TRACE(c.text);
    const std::string directory = data_ / ("step" + std::to_string(static_cast<int>(c.step)));
    std::filesystem::create_directory(directory);
    const std::string path = directory + "/foods.json";
    const std::string old_bytes = "{\n  \"foods\": \"old\"\n}";
    write_file(path, old_bytes);
    const std::string rid = std::to_string(load(path));
    // Set before the failure starts and not repeated after it: the save that repairs the file must
    // take the value from memory.
    ok("set", R"({"rid":)" + rid + R"(,"key":"foods","value":"new"})");

    file_system_->fail(c.step, c.error);
    if (c.step == SaveStep::make_directory) {
      // Only a missing directory is created, so this step fails on a path below a new one.
      const std::string deeper = directory + "/new/foods.json";
      EXPECT_EQ(fails("save", save_arguments(load(deeper))), c.text);
      EXPECT_FALSE(std::filesystem::exists(directory + "/new"));
      file_system_->stop_failing();
      continue;
    }
    EXPECT_EQ(fails("save", R"({"rid":)" + rid + "}"), c.text);
    EXPECT_EQ(read_file(path), old_bytes);
    EXPECT_EQ(directory_entries(directory), std::vector<std::string>{"foods.json"}) << "the temporary file is gone";

    file_system_->stop_failing();
    EXPECT_EQ(ok("save", R"({"rid":)" + rid + "}"), "null");
    EXPECT_EQ(parsed_file(path), (json::Object{{"foods", json::Value("new")}}));
  }
}

TEST_F(SaveFailures, AFailedFolderFlushAfterTheRenameIsAFailedSaveUntilALaterSaveSucceeds) {
  // The new file is in place, but a power cut before the folder reaches the disk could bring the
  // old one back: the save has not happened yet, and is told and tried again as any other.
  const std::string rid = std::to_string(load("foods.json"));
  ok("set", R"({"rid":)" + rid + R"(,"key":"k","value":1})");
  file_system_->fail(SaveStep::sync_directory, EIO);
  EXPECT_EQ(fails("save", R"({"rid":)" + rid + "}"), "Input/output error (os error 5)");
  file_system_->stop_failing();
  // The file has the new bytes already, yet the store must still count as unsaved; otherwise this
  // save would find nothing to do and the notice of success would not come.
  ok("save", R"({"rid":)" + rid + "}");
  const std::string path = data_ / "foods.json";
  EXPECT_EQ(save_notices(), (std::vector<SaveNotice>{{path, "Input/output error (os error 5)"}, {path, std::nullopt}}));
  EXPECT_EQ(parsed_file(path), (json::Object{{"k", json::Value(1)}}));
}

TEST_F(SaveFailures, TheExitSaveLogsEachFailureAndSavesTheOthers) {
  write_file(data_ / "blocked.json", "{}");
  std::filesystem::permissions(data_ / "blocked.json", std::filesystem::perms(0444));
  // The path is the start of the temporary file's name, so creating it fails for this store alone
  // and good.json is untouched by the error.
  file_system_->fail(SaveStep::create, EROFS, data_ / ".blocked.json");
  const std::string good = std::to_string(load("good.json"));
  const std::string blocked = std::to_string(load("blocked.json"));
  ok("set", R"({"rid":)" + blocked + R"(,"key":"k","value":1})");
  ok("set", R"({"rid":)" + good + R"(,"key":"k","value":1})");
  service().save_all_on_exit();
  EXPECT_EQ(parsed_file(data_ / "good.json"), (json::Object{{"k", json::Value(1)}}));
  const auto lines = log_lines();
  const std::string expected =
      "failed to save store " + data_ / "blocked.json" + " with error Read-only file system (os error 30)";
  EXPECT_NE(std::find(lines.begin(), lines.end(), expected), lines.end());
}

TEST_F(SaveFailures, EachFailedSaveIsToldAndSoIsTheFirstThatSucceedsAfterIt) {
  const std::string rid = std::to_string(load("foods.json"));
  // A success with no failure before it is not told, so this save adds nothing to the notices
  // compared below.
  ok("save", save_arguments(static_cast<std::uint32_t>(std::stoul(rid))));
  file_system_->fail(SaveStep::create, EROFS);
  for (int i = 0; i < 2; ++i) {
    ok("set", R"({"rid":)" + rid + R"(,"key":"k","value":)" + std::to_string(i) + "}");
    timers_->advance(std::chrono::milliseconds(100));  // the automatic save
  }
  file_system_->stop_failing();
  ok("save", R"({"rid":)" + rid + "}");
  ok("save", R"({"rid":)" + rid + "}");
  const std::string path = data_ / "foods.json";
  EXPECT_EQ(save_notices(), (std::vector<SaveNotice>{{path, "Read-only file system (os error 30)"},
                                                     {path, "Read-only file system (os error 30)"},
                                                     {path, std::nullopt}}));
  EXPECT_EQ(parsed_file(path), (json::Object{{"k", json::Value(1)}})) << "what was set meanwhile is saved";
}

TEST_F(SaveFailures, AValueTooLargeToWriteIsRefusedAndTheStoreKeepsItsOldValue) {
  max_file_bytes_ = 1000;
  const std::string rid = std::to_string(load("foods.json"));
  ok("set", R"({"rid":)" + rid + R"(,"key":"foods","value":[1,2]})");
  // 119 bytes of text that the file would take thousands of bytes for: every nesting level
  // indents each line within it.
  std::string deep = std::string(40, '[');
  // Twenty zeros and nineteen commas make 39 bytes, and the brackets 80 more. In the file each
  // zero stands on its own line behind 41 levels, the 40 arrays and the store's object.
  for (int i = 0; i < 20; ++i) deep += i == 0 ? "0" : ",0";
  deep += std::string(40, ']');
  EXPECT_EQ(fails("set", R"({"rid":)" + rid + R"(,"key":"foods","value":)" + deep + "}"),
            "the value of foods is too large: the store file " + data_ / "foods.json" +
                " would exceed its limit of 1000 bytes");
  EXPECT_EQ(ok("save", R"({"rid":)" + rid + "}"), "null");
  EXPECT_EQ(parsed_file(data_ / "foods.json"), (json::Object{{"foods", json::Value(json::Array{1, 2})}}));

  // A file over the limit already (written by hand) still opens, and may shrink.
  write_file(data_ / "big.json", R"({"text": ")" + std::string(2000, 'x') + R"("})");
  // The file has over 2000 bytes against a limit of 1000. Adding a key is refused, the shorter
  // text brings the store under the limit, and the same key is then accepted.
  const std::string big = std::to_string(load("big.json"));
  fails("set", R"({"rid":)" + big + R"(,"key":"more","value":1})");
  ok("set", R"({"rid":)" + big + R"(,"key":"text","value":"short"})");
  ok("set", R"({"rid":)" + big + R"(,"key":"more","value":1})");
}

constexpr uid_t kNobody = 65534;

// Opens the store of `path`, sets one key and saves it; answers the failure text, "" on success.
std::string set_and_save(const std::string& path) {
  // Made inside the function so that, under as_ordinary_user, it starts after the fork: a child
  // process gets only the forking thread, and a service made earlier would have no workers there.
  // With no data directory given, the path must be absolute.
  StoreService service({});
  const auto rid = *call(service, "load", R"({"path":")" + path + R"("})");
  (void)call(service, "set", R"({"rid":)" + rid + R"(,"key":"k","value":1})");
  const auto answer = call(service, "save", R"({"rid":)" + rid + "}");
  return answer ? std::string() : answer.error();
}

// Runs `work` and answers its text; as root, in a child process that has given up root, since
// root may read and write any file.
std::string as_ordinary_user(const std::function<std::string()>& work) {
  if (::geteuid() != 0) return work();
  int ends[2];
  if (::pipe(ends) != 0) return "pipe failed";
  UniqueFd reading(ends[0]);
  UniqueFd writing(ends[1]);
  const pid_t child = ::fork();
  if (child == 0) {
    reading.reset();
    // The group goes first, since a process that has given up root may no longer change it. If
    // either call fails the child stops, so work does not run as root.
    if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) ::_exit(1);
    const std::string text = work();
    const bool sent = ::write(writing.get(), text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ::_exit(sent ? 0 : 1);
  }
  // While the parent holds a writing end, read would wait for more and the loop below would not
  // end.
  writing.reset();
  std::string text;
  char buffer[256];
  // Reading comes before waitpid, so that a child with more text than the pipe holds is not left
  // blocked while the parent waits for it.
  for (ssize_t count; (count = ::read(reading.get(), buffer, sizeof buffer)) > 0;) {
    text.append(buffer, static_cast<std::size_t>(count));
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? text : "the child failed";
}

TEST(SaveFailuresOfPermissions, AReadOnlyFileIsNotReplaced) {
  TemporaryDirectory data;
  // Open to all, so the child may create and rename files here and the refusal can come only from
  // the file's own mode. A rename needs rights on the folder alone, so the save has to look at the
  // file itself.
  std::filesystem::permissions(data.path(), std::filesystem::perms(0777));
  const std::string path = data / "locked.json";
  write_file(path, "{\"kept\": true}");
  std::filesystem::permissions(path, std::filesystem::perms(0444));
  EXPECT_EQ(as_ordinary_user([&] { return set_and_save(path); }), "Permission denied (os error 13)");
  EXPECT_EQ(read_file(path), "{\"kept\": true}");
}

mode_t creation_bits() {
  // The mask can be read only by setting it, so it is put back at once. With a mask of 022 the
  // result is 0644.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

TEST(SaveFailuresOfPermissions, AnUnreadableFileIsKeptAsideWithItsBytesAndTheNewFileGetsTheUsualBits) {
  // The user's own file is given a second name; one of another user's, which may not be linked
  // where the kernel protects hard links, has its name swapped with the new file's.
  for (const bool own : {true, false}) {
    SCOPED_TRACE(own ? "own file" : "another user's file");
    TemporaryDirectory data;
    std::filesystem::permissions(data.path(), std::filesystem::perms(0777));
    const std::string path = data / "foods.json";
    const std::string unseen = R"({"foods": "unseen"})";
    write_file(path, unseen);
    std::filesystem::permissions(path, std::filesystem::perms(0200));
    // Started as root, the test would own the file itself; giving it away makes it the child's
    // own, and in the other round it stays root's.
    if (own && ::geteuid() == 0) {
      ASSERT_EQ(::chown(path.c_str(), kNobody, kNobody), 0);
    }

    EXPECT_EQ(as_ordinary_user([&] { return set_and_save(path); }), "");
    EXPECT_EQ(parsed_file(path), (json::Object{{"k", json::Value(1)}}));
    // The new file must not inherit 0200 from the old one, or the store would be unreadable again
    // at its next opening.
    EXPECT_EQ(static_cast<mode_t>(std::filesystem::status(path).permissions()), creation_bits());
    const auto entries = directory_entries(data.path());
    ASSERT_EQ(entries.size(), 2U);
    EXPECT_EQ(read_file(data / entries[1]), unseen) << entries[1];
    EXPECT_EQ(std::filesystem::status(data / entries[1]).permissions(), std::filesystem::perms(0200));
  }
}

TEST(SaveFailuresOfPermissions, AnUnreadableFileThatCannotBeMovedAsideStaysAndTheSaveSaysWhy) {
  TemporaryDirectory data;
  const std::string folder = data / "locked";
  std::filesystem::create_directory(folder);
  const std::string path = folder + "/foods.json";
  write_file(path, "unseen");
  std::filesystem::permissions(path, std::filesystem::perms(0200));
  // Set last, since an ordinary user could not create the file after it. Without write permission
  // on the folder nothing in it can be linked, renamed or created, so both ways of moving the file
  // aside are closed.
  std::filesystem::permissions(folder, std::filesystem::perms(0555));
  if (::geteuid() == 0) {
    ASSERT_EQ(::chown(path.c_str(), kNobody, kNobody), 0);
  }
  std::filesystem::permissions(data.path(), std::filesystem::perms(0777));

  EXPECT_EQ(as_ordinary_user([&] { return set_and_save(path); }),
            "it cannot be read and could not be moved aside (Permission denied (os error 13)), so it was left as it is");
  EXPECT_EQ(read_file(path), "unseen");
  EXPECT_EQ(directory_entries(folder), std::vector<std::string>{"foods.json"});
  // Deleting the file needs write permission on its folder, so it is given back before
  // TemporaryDirectory cleans up.
  std::filesystem::permissions(folder, std::filesystem::perms(0755));
}

}  // namespace
}  // namespace fuelog::store::testing
