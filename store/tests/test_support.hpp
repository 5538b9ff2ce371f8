#pragma once
// Fixtures for the store service tests: a temporary directory per test, timers and a calendar
// driven by hand, a file system that counts saves and can fail or hold any one step, and a
// blocking call.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "store/clock.hpp"
#include "store/file_system.hpp"
#include "store/json/value.hpp"
#include "store/store_service.hpp"
#include "store/timers.hpp"

namespace fuelog::store::testing {

// A fresh directory under the system's temporary directory, removed with everything in it.
class TemporaryDirectory {
public:
  TemporaryDirectory();
  ~TemporaryDirectory();
  TemporaryDirectory(const TemporaryDirectory&) = delete;
  TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;
  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

private:
  std::string path_;
};

// Sets TZ (a zone name, or a POSIX rule, which needs no zone database) for one test and puts
// the old one back.
class TimeZone {
public:
  explicit TimeZone(const std::string& zone);
  ~TimeZone();
  TimeZone(const TimeZone&) = delete;
  TimeZone& operator=(const TimeZone&) = delete;

private:
  std::optional<std::string> old_;
};

// Time moves only when a test says so; due callbacks run on the test's thread, in order.
class ManualTimers final : public TimerFactory {
public:
  std::unique_ptr<OneShotTimer> create_timer() override;
  void advance(std::chrono::milliseconds by);

  struct Slot {
    bool armed = false;
    std::chrono::milliseconds deadline{0};
    std::function<void()> on_expiry;
  };

private:
  friend class ManualTimer;
  std::mutex mutex_;
  std::chrono::milliseconds now_{0};
  std::vector<std::shared_ptr<Slot>> slots_;
};

enum class SaveStep {
  read, make_directory, create, write, sync, set_mode, rename, sync_directory, link, list, exchange, remove_directory
};

// The real file system, counting completed renames (one per save or backup) and failing one
// chosen step.
class RecordingFileSystem final : public PosixFileSystem {
public:
  // Fails `step` with `errno_value` on paths that contain `path_part` (all paths when empty);
  // the steps on an open file go by the path it was created under.
  void fail(SaveStep step, int errno_value, std::string path_part = {}) {
    const std::lock_guard lock(mutex_);
    failing_ = step;
    errno_ = errno_value;
    failing_path_part_ = std::move(path_part);
  }
  void stop_failing() {
    const std::lock_guard lock(mutex_);
    failing_.reset();
  }
  // Called before each step, on the thread that takes it, e.g. to hold a save half-way.
  void before_each_step(std::function<void(SaveStep, const std::string& path)> hook) {
    const std::lock_guard lock(mutex_);
    hook_ = std::move(hook);
  }
  int saves() const { return renames_.load(); }

  OsResult<FileContents> read_file(const std::string& path) override;
  OsResult<std::vector<DirectoryEntry>> list_directory(const std::string& path) override;
  OsResult<void> make_directory(const std::string& path) override;
  OsResult<UniqueFd> create_exclusive(const std::string& path) override;
  OsResult<void> write_all(int fd, std::string_view bytes) override;
  OsResult<void> sync(int fd) override;
  OsResult<void> set_mode(int fd, mode_t mode) override;
  OsResult<void> rename(const std::string& from, const std::string& to) override;
  // Fails and holds as a rename does.
  OsResult<void> rename_no_replace(const std::string& from, const std::string& to) override;
  OsResult<void> exchange(const std::string& first, const std::string& second) override;
  OsResult<void> remove_directory(const std::string& path) override;
  OsResult<void> sync_directory(const std::string& path) override;
  OsResult<void> link(const std::string& existing, const std::string& new_name) override;

private:
  // Whether the step goes ahead: it fails when it is the one chosen to fail.
  OsResult<void> may_proceed(SaveStep step, const std::string& path);
  OsResult<void> may_proceed(SaveStep step, int fd);
  std::mutex mutex_;
  std::optional<SaveStep> failing_;
  int errno_ = 0;
  std::string failing_path_part_;
  std::function<void(SaveStep, const std::string&)> hook_;
  std::map<int, std::string> created_;  // descriptor → path, for the steps on open files
  std::atomic<int> renames_{0};
};

// Runs the command of that name ("load", "set", ...) and waits for its answer.
CommandAnswer call(StoreService& service, std::string_view command, const std::string& arguments);

std::optional<std::string> read_file(const std::string& path);
void write_file(const std::string& path, const std::string& bytes);
// The parsed object of a store file; fails the test when it does not parse.
json::Object parsed_file(const std::string& path);
std::vector<std::string> directory_entries(const std::string& path);

// A service whose data directory is a temporary directory, with hand-driven timers, a
// recording file system and the log kept for inspection.
class StoreServiceTest : public ::testing::Test {
protected:
  StoreServiceTest();
  ~StoreServiceTest() override;

  StoreService& service();
  std::uint32_t load(const std::string& path);
  // Fails the test when the command fails; answers the JSON text.
  std::string ok(std::string_view command, const std::string& arguments);
  std::string fails(std::string_view command, const std::string& arguments);
  std::vector<std::string> log_lines();
  // Whether a line at `level` contains `part`.
  bool logged(LogLevel level, const std::string& part);
  std::vector<RecoveryNotice> recovery_notices();
  std::vector<SaveNotice> save_notices();
  // Ends the service as the host does at exit, after its exit save.
  void destroy_service() { service_.reset(); }

  TemporaryDirectory data_;
  std::shared_ptr<ManualTimers> timers_ = std::make_shared<ManualTimers>();
  std::shared_ptr<RecordingFileSystem> file_system_ = std::make_shared<RecordingFileSystem>();
  std::optional<std::string> data_directory_;
  std::chrono::system_clock::time_point now_ = local_noon(2026, 3, 14);
  unsigned worker_threads_ = 2;
  std::size_t max_file_bytes_ = ServiceOptions{}.max_file_bytes;

private:
  std::mutex log_mutex_;
  std::vector<RecoveryNotice> notices_;
  std::vector<SaveNotice> save_notices_;
  std::vector<std::pair<LogLevel, std::string>> log_;
  std::unique_ptr<StoreService> service_;
};

}  // namespace fuelog::store::testing
