#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <thread>

#include "store/json/reader.hpp"
#include "store/tests/test_support.hpp"

namespace fuelog::store::testing {
namespace {

// The state that the save loop writes as its k-th save.
json::Object loop_state(std::uint64_t k) {
  return {{"n", json::Value(k)}, {"pad", json::Value(std::string(k * 10, 'x'))}};
}

// The state in the file, 0 when there is none (yet) or it does not parse.
std::uint64_t saved_state(const std::string& path) {
  const auto bytes = read_file(path);
  if (!bytes) return 0;
  const auto parsed = json::parse_object(*bytes);
  if (!parsed || !parsed->contains("n") || !parsed->at("n").is_unsigned()) return 0;
  return parsed->at("n").as_unsigned();
}

pid_t start_save_loop(const std::string& path) {
  const pid_t child = ::fork();
  if (child == 0) {
    ::execl(FUELOG_SAVE_LOOP_PATH, FUELOG_SAVE_LOOP_PATH, path.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  return child;
}

TEST(CrashSafety, AKillAtAnyMomentLeavesOneWholeState) {
  TemporaryDirectory data;
  const std::string path = data / "foods.json";
  const unsigned sample = std::random_device{}();
  std::mt19937 random(sample);
  std::uniform_int_distribution<int> wait_microseconds(0, 30000);
  std::uint64_t last_state = 0;

  for (int kill = 0; kill < 200; ++kill) {
    SCOPED_TRACE("kill " + std::to_string(kill) + ", random sample " + std::to_string(sample));
    const pid_t child = start_save_loop(path);
    ASSERT_GT(child, 0);
    std::this_thread::sleep_for(std::chrono::microseconds(wait_microseconds(random)));
    if (kill % 4 == 0) {
      // Every fourth kill waits for a new state first, so that a slow start (a sanitizer
      // build, a busy machine) cannot keep every kill before the first save.
      const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
      while (saved_state(path) <= last_state && std::chrono::steady_clock::now() < give_up) {
        std::this_thread::sleep_for(std::chrono::microseconds(500));
      }
      std::this_thread::sleep_for(std::chrono::microseconds(wait_microseconds(random) / 10));
    }
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the save loop ended by itself with " << WEXITSTATUS(status);

    const auto bytes = read_file(path);
    if (!bytes) {
      ASSERT_EQ(last_state, 0U) << "the file vanished";
      continue;
    }
    auto parsed = json::parse_object(*bytes);
    ASSERT_TRUE(parsed.has_value()) << "a cut-short file:\n" << *bytes;
    const json::Object& object = *parsed;
    ASSERT_TRUE(object.contains("n") && object.at("n").is_unsigned()) << *bytes;
    const std::uint64_t state = object.at("n").as_unsigned();
    EXPECT_EQ(object, loop_state(state));
    EXPECT_GE(state, last_state) << "a saved state was lost";
    last_state = state;
  }
  EXPECT_GE(last_state, 50U) << "too few saves to prove anything";

  // Temporary files that the kills left behind go when the store is next opened.
  ServiceOptions options;
  StoreService service(std::move(options));
  ASSERT_TRUE(call(service, "load", R"({"path":")" + path + R"("})").has_value());
  EXPECT_EQ(directory_entries(data.path()), std::vector<std::string>{"foods.json"});
}

}  // namespace
}  // namespace fuelog::store::testing
