#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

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
  write_file(data_ / "plain-file", "");
  const auto id = load("plain-file/sub/foods.json");
  EXPECT_EQ(fails("save", save_arguments(id)), "Not a directory (os error 20)");
}

TEST_F(SaveFailures, AStorePathThatIsADirectoryFailsAndStaysADirectory) {
  std::filesystem::create_directory(data_ / "foods.json");
  const auto id = load("foods.json");
  EXPECT_EQ(fails("save", save_arguments(id)), "Is a directory (os error 21)");
  EXPECT_TRUE(std::filesystem::is_directory(data_ / "foods.json"));
  EXPECT_EQ(directory_entries(data_.path()), std::vector<std::string>{"foods.json"}) << "no temporary file is left";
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

TEST_F(SaveFailures, AFailedDirectoryFlushAfterTheRenameIsLoggedAndTheSaveSucceeds) {
  const std::string rid = std::to_string(load("foods.json"));
  ok("set", R"({"rid":)" + rid + R"(,"key":"k","value":1})");
  file_system_->fail(SaveStep::sync_directory, EIO);
  EXPECT_EQ(ok("save", R"({"rid":)" + rid + "}"), "null");
  EXPECT_EQ(parsed_file(data_ / "foods.json"), (json::Object{{"k", json::Value(1)}}));
  EXPECT_TRUE(logged(LogLevel::warning, "saved store " + data_ / "foods.json" +
                                            ", but its folder could not be flushed: Input/output error (os error 5)"));
}

TEST_F(SaveFailures, TheExitSaveLogsEachFailureAndSavesTheOthers) {
  std::filesystem::create_directory(data_ / "blocked.json");
  const std::string good = std::to_string(load("good.json"));
  load("blocked.json");
  ok("set", R"({"rid":)" + good + R"(,"key":"k","value":1})");
  service().save_all_on_exit();
  EXPECT_EQ(parsed_file(data_ / "good.json"), (json::Object{{"k", json::Value(1)}}));
  const auto lines = log_lines();
  const std::string expected =
      "failed to save store " + data_ / "blocked.json" + " with error Is a directory (os error 21)";
  EXPECT_NE(std::find(lines.begin(), lines.end(), expected), lines.end());
}

TEST_F(SaveFailures, AValueTooLargeToWriteIsRefusedAndTheStoreKeepsItsOldValue) {
  max_file_bytes_ = 1000;
  const std::string rid = std::to_string(load("foods.json"));
  ok("set", R"({"rid":)" + rid + R"(,"key":"foods","value":[1,2]})");
  // 119 bytes of text that the file would take thousands of bytes for: every nesting level
  // indents each line within it.
  std::string deep = std::string(40, '[');
  for (int i = 0; i < 20; ++i) deep += i == 0 ? "0" : ",0";
  deep += std::string(40, ']');
  EXPECT_EQ(fails("set", R"({"rid":)" + rid + R"(,"key":"foods","value":)" + deep + "}"),
            "the value of foods is too large: the store file " + data_ / "foods.json" +
                " would exceed its limit of 1000 bytes");
  EXPECT_EQ(ok("save", R"({"rid":)" + rid + "}"), "null");
  EXPECT_EQ(parsed_file(data_ / "foods.json"), (json::Object{{"foods", json::Value(json::Array{1, 2})}}));

  // A file over the limit already (written by hand) still opens, and may shrink.
  write_file(data_ / "big.json", R"({"text": ")" + std::string(2000, 'x') + R"("})");
  const std::string big = std::to_string(load("big.json"));
  fails("set", R"({"rid":)" + big + R"(,"key":"more","value":1})");
  ok("set", R"({"rid":)" + big + R"(,"key":"text","value":"short"})");
  ok("set", R"({"rid":)" + big + R"(,"key":"more","value":1})");
}

// Saves a store of `path` and answers the failure text ("" on success); as root, in a child
// process that has given up root, since root may write any file.
std::string save_as_ordinary_user(const std::string& path) {
  const auto save = [&path] {
    StoreService service({});
    const auto rid = *call(service, "load", R"({"path":")" + path + R"("})");
    const auto answer = call(service, "save", R"({"rid":)" + rid + "}");
    return answer ? std::string() : answer.error();
  };
  if (::geteuid() != 0) return save();
  int ends[2];
  if (::pipe(ends) != 0) return "pipe failed";
  UniqueFd reading(ends[0]);
  UniqueFd writing(ends[1]);
  const pid_t child = ::fork();
  if (child == 0) {
    reading.reset();
    constexpr uid_t kNobody = 65534;
    if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) ::_exit(1);
    const std::string text = save();
    const bool sent = ::write(writing.get(), text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ::_exit(sent ? 0 : 1);
  }
  writing.reset();
  std::string text;
  char buffer[256];
  for (ssize_t count; (count = ::read(reading.get(), buffer, sizeof buffer)) > 0;) {
    text.append(buffer, static_cast<std::size_t>(count));
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? text : "the child failed";
}

TEST(SaveFailuresOfPermissions, AReadOnlyFileIsNotReplaced) {
  TemporaryDirectory data;
  std::filesystem::permissions(data.path(), std::filesystem::perms(0777));
  const std::string path = data / "locked.json";
  write_file(path, "{\"kept\": true}");
  std::filesystem::permissions(path, std::filesystem::perms(0444));
  EXPECT_EQ(save_as_ordinary_user(path), "Permission denied (os error 13)");
  EXPECT_EQ(read_file(path), "{\"kept\": true}");
}

}  // namespace
}  // namespace fuelog::store::testing
