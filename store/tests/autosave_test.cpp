/*
 * Checks when a changed store reaches its file: after the autosave delay, on an explicit save, at
 * the exit save and when the service is destroyed. The Autosave tests move time by hand through
 * timers_, so the default delay of 100 ms is stepped through rather than waited for, and they
 * count completed saves in file_system_. ExitSave instead blocks a real worker inside a save to
 * show that the exit save waits for queued commands. The last test runs a service on real timers
 * and polls for the file.
 */
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <thread>

#include "store/tests/test_support.hpp"

namespace fuelog::store::testing {
namespace {

using namespace std::chrono_literals;

class Autosave : public StoreServiceTest {
protected:
  void SetUp() override { rid_ = std::to_string(load("foods.json")); }
  void set(int value) { ok("set", R"({"rid":)" + rid_ + R"(,"key":"n","value":)" + std::to_string(value) + "}"); }
  // Reads the file itself, not the store in memory, so it shows what a save really wrote.
  json::Value written() { return parsed_file(data_ / "foods.json").at("n"); }
  std::string rid_;
};

TEST_F(Autosave, ASetAloneIsWrittenOnceAfterTheDelay) {
  set(1);
  timers_->advance(99ms);
  EXPECT_EQ(file_system_->saves(), 0);
  timers_->advance(1ms);
  EXPECT_EQ(file_system_->saves(), 1);
  EXPECT_EQ(written(), json::Value(1));
  timers_->advance(1s);
  EXPECT_EQ(file_system_->saves(), 1);
}

// Each set starts the delay again. The sets come at 0, 50, ... 450 ms and the loop ends at 500 ms,
// so the save is due at 550 ms: none at 549, one at 550. Were the delay counted from the first
// set, a save would already have come at 100 ms.
TEST_F(Autosave, ABurstIsWrittenOnceOneDelayAfterItsLastSet) {
  for (int i = 0; i < 10; ++i) {
    set(i);
    timers_->advance(50ms);
  }
  EXPECT_EQ(file_system_->saves(), 0);
  timers_->advance(49ms);
  EXPECT_EQ(file_system_->saves(), 0);
  timers_->advance(1ms);
  EXPECT_EQ(file_system_->saves(), 1);
  EXPECT_EQ(written(), json::Value(9));
}

TEST_F(Autosave, AnExplicitSaveEndsThePendingOne) {
  set(1);
  timers_->advance(10ms);
  ok("save", R"({"rid":)" + rid_ + "}");
  // Well past the 100 ms at which the automatic save was due; a second write would raise the count
  // to 2.
  timers_->advance(1s);
  EXPECT_EQ(file_system_->saves(), 1);
  EXPECT_EQ(written(), json::Value(1));
}

TEST_F(Autosave, TheExitSaveWritesTheNewValueAndEndsThePendingOne) {
  ok("set", R"({"rid":)" + rid_ + R"(,"key":"n","value":0})");
  // This is the first of the two saves counted below; the exit save is the second.
  ok("save", R"({"rid":)" + rid_ + "}");
  set(2);
  timers_->advance(20ms);
  service().save_all_on_exit();
  EXPECT_EQ(written(), json::Value(2));
  EXPECT_EQ(file_system_->saves(), 2);
  timers_->advance(1s);
  EXPECT_EQ(file_system_->saves(), 2);
}

TEST_F(Autosave, AFailedAutomaticSaveIsLoggedAndTheNextSaveWrites) {
  file_system_->fail(SaveStep::write, ENOSPC);
  set(1);
  timers_->advance(100ms);
  // A save that fails at its write step is not counted.
  EXPECT_EQ(file_system_->saves(), 0);
  EXPECT_TRUE(logged(LogLevel::error, "failed to save store " + data_ / "foods.json" +
                                          " with error No space left on device (os error 28)"));
  file_system_->stop_failing();
  // No set comes in between, so the value written now is the one the store kept in memory through
  // the failure.
  EXPECT_EQ(ok("save", R"({"rid":)" + rid_ + "}"), "null");
  EXPECT_EQ(written(), json::Value(1));
}

TEST_F(Autosave, EndingTheServiceWritesAPendingSave) {
  set(3);
  timers_->advance(5ms);
  destroy_service();
  EXPECT_EQ(written(), json::Value(3));
}

// One worker, held in the middle of a save, so that later commands queue behind it.
class ExitSave : public StoreServiceTest {
protected:
  // With a second worker the set would run at once instead of queueing behind the held save. The
  // number has to be in place before the service is made.
  ExitSave() { worker_threads_ = 1; }

  // Holds every rename into `path` until release() and answers once one has begun.
  void hold_renames_of(const std::string& path) {
    // The hook runs on the thread that does the save, so waiting here occupies the only worker.
    // released_ is never set back, so renames after release() pass straight through.
    file_system_->before_each_step([this, path](SaveStep step, const std::string& target) {
      if (step != SaveStep::rename || target != path) return;
      std::unique_lock lock(mutex_);
      holding_ = true;
      changed_.notify_all();
      changed_.wait(lock, [this] { return released_; });
    });
  }
  void wait_until_held() {
    std::unique_lock lock(mutex_);
    ASSERT_TRUE(changed_.wait_for(lock, 20s, [this] { return holding_; })) << "the save never reached its rename";
  }
  void release() {
    const std::lock_guard lock(mutex_);
    released_ = true;
    changed_.notify_all();
  }

  std::mutex mutex_;
  std::condition_variable changed_;
  bool holding_ = false;
  bool released_ = false;
};

TEST_F(ExitSave, ASetStillQueuedAtTheEndIsSaved) {
  const std::string busy = std::to_string(load("busy.json"));
  const std::string meals = std::to_string(load("meals.json"));
  hold_renames_of(data_ / "busy.json");
  // Submitted directly because ok() returns the answer and so would block this thread on a save
  // that only this thread can release.
  service().submit(StoreCommand::save, R"({"rid":)" + busy + "}", [](CommandAnswer) {});
  wait_until_held();
  service().submit(StoreCommand::set, R"({"rid":)" + meals + R"(,"key":"meals","value":"the last change"})", [](CommandAnswer) {});

  // The exit save blocks until the worker is free, so it needs a thread of its own while this one
  // calls release().
  std::thread exit_save([this] { service().save_all_on_exit(); });
  const auto give_up = std::chrono::steady_clock::now() + 20s;
  // The two commands are the held save and the queued set. Releasing before this line is logged
  // could let both finish first, and the test would no longer show that the exit save waits.
  while (!logged(LogLevel::info, "waiting for 2 store commands under way") && std::chrono::steady_clock::now() < give_up) {
    std::this_thread::sleep_for(1ms);
  }
  EXPECT_TRUE(logged(LogLevel::info, "waiting for 2 store commands under way"))
      << "the exit save did not wait for the save and the set";
  release();
  exit_save.join();
  EXPECT_EQ(parsed_file(data_ / "meals.json"), (json::Object{{"meals", json::Value("the last change")}}));
}

TEST(AutosaveOnRealTimers, ASetIsWrittenWithoutASave) {
  // The one test on the worker pool's own timers: only that the write comes, never how fast.
  TemporaryDirectory data;
  ServiceOptions options;
  options.data_directory = [&] { return std::optional<std::filesystem::path>(data.path()); };
  StoreService service(std::move(options));
  const auto rid = *call(service, "load", R"({"path":"t.json"})");
  ASSERT_TRUE(call(service, "set", R"({"rid":)" + rid + R"(,"key":"k","value":true})").has_value());
  const auto give_up = std::chrono::steady_clock::now() + 20s;
  // The store has no file until its first save, so the file's appearance is the sign that the
  // automatic save has run.
  while (!read_file(data / "t.json") && std::chrono::steady_clock::now() < give_up) {
    std::this_thread::sleep_for(10ms);
  }
  EXPECT_EQ(parsed_file(data / "t.json"), (json::Object{{"k", json::Value(true)}}));
}

}  // namespace
}  // namespace fuelog::store::testing
