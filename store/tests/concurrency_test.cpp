/*
 * Puts one StoreService under load from several threads and checks that no command sees another
 * thread's value and that the files agree with memory afterwards. The hammer tests mix loads,
 * sets, gets and saves, then force the exit save and compare each file with what the store
 * answers. The other two tests race openings of one path against each other and the exit save
 * against a running writer. Threads are joined before any comparison, since a late command could
 * change the store between the save and the check.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "store/json/reader.hpp"
#include "store/json/writer.hpp"
#include "store/tests/test_support.hpp"

namespace fuelog::store::testing {
namespace {

using namespace std::chrono_literals;

// The real worker pool and real timers with a short delay, so that automatic saves race with
// commands and explicit saves.
class Concurrency : public ::testing::Test {
protected:
  Concurrency() {
    ServiceOptions options;
    options.data_directory = [this] { return std::optional<std::filesystem::path>(data_.path()); };
    options.autosave_delay = 1ms;
    options.worker_threads = 4;
    service_ = std::make_unique<StoreService>(std::move(options));
  }

  std::string rid_of(const std::string& name) {
    // The name goes into the JSON unescaped, so it must hold no quotes or backslashes. The answer
    // is the id as JSON text, ready to be pasted into later arguments.
    const auto answer = call(*service_, "load", R"({"path":")" + name + R"("})");
    EXPECT_TRUE(answer.has_value()) << answer.error();
    return answer ? *answer : answer.error();
  }

  // Many threads, each setting its own keys and reading, checking and saving on the stores.
  void hammer(const std::vector<std::string>& names) {
    constexpr int kThreads = 6;
    constexpr int kRounds = 60;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
      threads.emplace_back([&, t] {
        for (int round = 0; round < kRounds; ++round) {
          // Shifts each thread's turn, so that threads meet on different stores: with three names,
          // thread 1 takes names[1] in round 0 and names[0] in round 2.
          const std::string rid = rid_of(names[static_cast<std::size_t>(round + t) % names.size()]);
          const std::string key = "\"t" + std::to_string(t) + "\"";
          const std::string value = std::to_string(round);
          EXPECT_TRUE(call(*service_, "set", "{\"rid\":" + rid + ",\"key\":" + key + ",\"value\":" + value + "}").has_value());
          const auto got = call(*service_, "get", "{\"rid\":" + rid + ",\"key\":" + key + "}");
          EXPECT_EQ(*got, "[" + value + ",true]") << "no other thread writes this key";
          EXPECT_TRUE(call(*service_, "has", "{\"rid\":" + rid + ",\"key\":" + key + "}").has_value());
          if (round % 3 == 0) {
            EXPECT_TRUE(call(*service_, "save", "{\"rid\":" + rid + "}").has_value());
          }
        }
      });
    }
    for (auto& thread : threads) thread.join();
  }

  // After the exit save each file holds exactly the store's state in memory.
  void expect_files_match_stores(const std::vector<std::string>& names) {
    service_->save_all_on_exit();
    for (const auto& name : names) {
      const std::string rid = rid_of(name);
      const json::Object on_disk = parsed_file(data_ / name);
      for (const auto& [key, value] : on_disk) {
        // A get answers the pair of value and presence, so the value from disk is wrapped as
        // [value,true] to compare the two texts.
        const auto answer = call(*service_, "get", "{\"rid\":" + rid + ",\"key\":" + json::write_value(json::Value(key)) + "}");
        EXPECT_EQ(*answer, json::write_compact(json::Value(json::Array{value, json::Value(true)})));
      }
    }
  }

  // Declared before the service, so it is destroyed after it and the directory outlives the last
  // save.
  TemporaryDirectory data_;
  std::unique_ptr<StoreService> service_;
};

TEST_F(Concurrency, ManyThreadsOnOneStore) {
  hammer({"one.json"});
  expect_files_match_stores({"one.json"});
}

TEST_F(Concurrency, ManyThreadsOnSeveralStores) {
  hammer({"a.json", "b.json", "c/d.json"});
  expect_files_match_stores({"a.json", "b.json", "c/d.json"});
}

TEST_F(Concurrency, OverlappingOpeningsOfOnePathAnswerOneId) {
  write_file(data_ / "shared.json", R"({"k": 1})");
  std::vector<std::string> ids(8);
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < ids.size(); ++i) {
    // Each thread writes only its own element of a vector that is already full size, so the ids
    // need no lock.
    threads.emplace_back([&, i] { ids[i] = rid_of(i % 2 ? "shared.json" : "./shared.json"); });
  }
  for (auto& thread : threads) thread.join();
  for (const auto& id : ids) EXPECT_EQ(id, ids[0]);
}

TEST_F(Concurrency, TheExitSaveRunsWhileCommandsAreUnderWay) {
  const std::string rid = rid_of("busy.json");
  std::atomic<bool> stop{false};
  std::thread writer([&] {
    for (int i = 0; !stop; ++i) {
      (void)call(*service_, "set", "{\"rid\":" + rid + ",\"key\":\"k\",\"value\":" + std::to_string(i) + "}");
    }
  });
  for (int i = 0; i < 5; ++i) service_->save_all_on_exit();
  stop = true;
  // The writer must have ended before the comparison, or k could move on after the file is
  // written.
  writer.join();
  expect_files_match_stores({"busy.json"});
}

}  // namespace
}  // namespace fuelog::store::testing
