/*
 * Runs a store service on real files while the test decides when time passes and which file
 * operation fails. The fixture builds the service on first use from its own fields, and commands
 * go through a blocking call that turns the service's callback into a return value. Each
 * overridden file operation first asks may_proceed, which returns the chosen error or runs the
 * test's hook, and only then reaches the real file system. Log lines and notices from the service
 * collect under one mutex, and the accessors hand out copies. Settings copied into the options
 * must be set before the first command.
 */
#include "store/tests/test_support.hpp"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>

#include "store/json/reader.hpp"
#include "store/os_error.hpp"

namespace fuelog::store::testing {

TimeZone::TimeZone(const std::string& zone) {
  // The text is copied at once, because setenv may invalidate the pointer from getenv. An unset TZ
  // leaves old_ empty, so the destructor can tell it from a TZ set to an empty value and unset it
  // again.
  if (const char* old = std::getenv("TZ")) old_ = old;
  ::setenv("TZ", zone.c_str(), 1);
  ::tzset();
}

TimeZone::~TimeZone() {
  if (old_) {
    ::setenv("TZ", old_->c_str(), 1);
  } else {
    ::unsetenv("TZ");
  }
  ::tzset();
}

TemporaryDirectory::TemporaryDirectory() {
  std::string pattern = (std::filesystem::temp_directory_path() / "fuelog-store-XXXXXX").string();
  // mkdtemp overwrites the X's in place with a unique suffix, so the pattern has to be a writable
  // string and holds the real path afterwards.
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TemporaryDirectory::~TemporaryDirectory() {
  std::error_code ignored;
  // The overload with an error code keeps a failed removal from throwing out of the destructor.
  std::filesystem::remove_all(path_, ignored);
}

// A handle on a slot that ManualTimers also lists, guarded by the owner's mutex. It keeps a plain
// reference to its owner, so it must be destroyed before it.
class ManualTimer final : public OneShotTimer {
public:
  explicit ManualTimer(ManualTimers& owner) : owner_(owner), slot_(std::make_shared<ManualTimers::Slot>()) {
    const std::lock_guard lock(owner_.mutex_);
    owner_.slots_.push_back(slot_);
  }
  ~ManualTimer() override {
    const std::lock_guard lock(owner_.mutex_);
    std::erase(owner_.slots_, slot_);
  }
  void arm(std::chrono::milliseconds delay, std::function<void()> on_expiry) override {
    const std::lock_guard lock(owner_.mutex_);
    slot_->armed = true;
    slot_->deadline = owner_.now_ + delay;
    slot_->on_expiry = std::move(on_expiry);
  }
  void cancel() override {
    const std::lock_guard lock(owner_.mutex_);
    slot_->armed = false;
    // Dropping the callback also releases whatever it captured. A callback that advance has
    // already taken out of the slot still runs.
    slot_->on_expiry = nullptr;
  }

private:
  ManualTimers& owner_;
  std::shared_ptr<ManualTimers::Slot> slot_;
};

std::unique_ptr<OneShotTimer> ManualTimers::create_timer() { return std::make_unique<ManualTimer>(*this); }

// Fires due timers one at a time, earliest deadline first, and searches again after each because a
// callback may arm another. With a callback that re-arms itself for 100 ms, first due at 100,
// advancing from 0 by 250 fires it at 100 and 200 and leaves it armed for 300.
void ManualTimers::advance(std::chrono::milliseconds by) {
  std::unique_lock lock(mutex_);
  const auto target = now_ + by;
  for (;;) {
    std::shared_ptr<Slot> due;
    for (const auto& slot : slots_) {
      // The strict comparison lets the timer created first win when two deadlines are equal.
      if (slot->armed && slot->deadline <= target && (!due || slot->deadline < due->deadline)) due = slot;
    }
    if (!due) break;
    // Time stops at this deadline during the callback, so a delay armed there counts from the
    // expiry and not from the target.
    now_ = due->deadline;
    // Disarmed before the callback runs; doing it afterwards would undo a re-arm made by the
    // callback.
    due->armed = false;
    auto on_expiry = std::move(due->on_expiry);
    // Outside the lock: the callback saves, and a save may arm or cancel timers.
    lock.unlock();
    on_expiry();
    lock.lock();
  }
  now_ = target;
}

OsResult<void> RecordingFileSystem::may_proceed(SaveStep step, const std::string& path) {
  std::function<void(SaveStep, const std::string&)> hook;
  {
    const std::lock_guard lock(mutex_);
    if (failing_ == step && path.find(failing_path_part_) != std::string::npos) return Unexpected(os_error(errno_));
    // Copied so that it runs without the lock: a hook may block one save while other threads pass
    // through here, or call fail and stop_failing itself. A step chosen to fail returns above and
    // never reaches the hook.
    hook = hook_;
  }
  if (hook) hook(step, path);
  return {};
}

OsResult<void> RecordingFileSystem::may_proceed(SaveStep step, int fd) {
  std::string path;
  {
    const std::lock_guard lock(mutex_);
    // A descriptor that create_exclusive did not hand out keeps an empty path, so a failure
    // limited to some path part does not hit it.
    if (const auto found = created_.find(fd); found != created_.end()) path = found->second;
  }
  return may_proceed(step, path);
}

OsResult<FileContents> RecordingFileSystem::read_file(const std::string& path) {
  if (auto proceed = may_proceed(SaveStep::read, path); !proceed) return Unexpected(proceed.error());
  return PosixFileSystem::read_file(path);
}
OsResult<std::vector<DirectoryEntry>> RecordingFileSystem::list_directory(const std::string& path) {
  if (auto proceed = may_proceed(SaveStep::list, path); !proceed) return Unexpected(proceed.error());
  return PosixFileSystem::list_directory(path);
}
OsResult<void> RecordingFileSystem::make_directory(const std::string& path) {
  if (auto proceed = may_proceed(SaveStep::make_directory, path); !proceed) return proceed;
  return PosixFileSystem::make_directory(path);
}
OsResult<UniqueFd> RecordingFileSystem::create_exclusive(const std::string& path) {
  if (auto proceed = may_proceed(SaveStep::create, path); !proceed) return Unexpected(proceed.error());
  auto file = PosixFileSystem::create_exclusive(path);
  if (file) {
    const std::lock_guard lock(mutex_);
    // Entries are not removed on close. The system reuses descriptor numbers, so assignment
    // replaces the old path with that of the newest file.
    created_[file->get()] = path;
  }
  return file;
}
OsResult<void> RecordingFileSystem::write_all(int fd, std::string_view bytes) {
  if (auto proceed = may_proceed(SaveStep::write, fd); !proceed) {
    // A full disk takes part of the bytes before it refuses the rest.
    (void)PosixFileSystem::write_all(fd, bytes.substr(0, bytes.size() / 2));
    return proceed;
  }
  return PosixFileSystem::write_all(fd, bytes);
}
OsResult<void> RecordingFileSystem::sync(int fd) {
  if (auto proceed = may_proceed(SaveStep::sync, fd); !proceed) return proceed;
  return PosixFileSystem::sync(fd);
}
OsResult<void> RecordingFileSystem::set_mode(int fd, mode_t mode) {
  if (auto proceed = may_proceed(SaveStep::set_mode, fd); !proceed) return proceed;
  return PosixFileSystem::set_mode(fd, mode);
}
OsResult<void> RecordingFileSystem::rename(const std::string& from, const std::string& to) {
  if (auto proceed = may_proceed(SaveStep::rename, to); !proceed) return proceed;
  auto renamed = PosixFileSystem::rename(from, to);
  // Counts only renames that succeeded; rename_no_replace and exchange leave the count alone.
  if (renamed) ++renames_;
  return renamed;
}
OsResult<void> RecordingFileSystem::rename_no_replace(const std::string& from, const std::string& to) {
  if (auto proceed = may_proceed(SaveStep::rename, to); !proceed) return proceed;
  return PosixFileSystem::rename_no_replace(from, to);
}
OsResult<void> RecordingFileSystem::exchange(const std::string& first, const std::string& second) {
  if (auto proceed = may_proceed(SaveStep::exchange, second); !proceed) return proceed;
  return PosixFileSystem::exchange(first, second);
}
OsResult<void> RecordingFileSystem::remove_directory(const std::string& path) {
  if (auto proceed = may_proceed(SaveStep::remove_directory, path); !proceed) return proceed;
  return PosixFileSystem::remove_directory(path);
}
OsResult<void> RecordingFileSystem::sync_directory(const std::string& path) {
  if (auto proceed = may_proceed(SaveStep::sync_directory, path); !proceed) return proceed;
  return PosixFileSystem::sync_directory(path);
}
OsResult<void> RecordingFileSystem::link(const std::string& existing, const std::string& new_name) {
  if (auto proceed = may_proceed(SaveStep::link, new_name); !proceed) return proceed;
  return PosixFileSystem::link(existing, new_name);
}

CommandAnswer call(StoreService& service, std::string_view command, const std::string& arguments) {
  const auto parsed = parse_store_command(command);
  if (!parsed) {
    ADD_FAILURE() << "no store command is named " << command;
    return Unexpected("no such command");
  }
  // Shared with the callback, because after a timeout this function returns while the service may
  // still answer; a promise on the stack would be gone by then.
  auto answered = std::make_shared<std::promise<CommandAnswer>>();
  auto future = answered->get_future();
  service.submit(*parsed, arguments, [answered](CommandAnswer answer) { answered->set_value(std::move(answer)); });
  if (future.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
    ADD_FAILURE() << "no answer to " << command << " " << arguments;
    return Unexpected("no answer");
  }
  return future.get();
}

// Gives nullopt when the file cannot be opened, and an empty string when it exists but is empty.
std::optional<std::string> read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void write_file(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  if (!out) throw std::runtime_error("cannot write " + path);
}

json::Object parsed_file(const std::string& path) {
  const auto bytes = read_file(path);
  if (!bytes) {
    ADD_FAILURE() << path << " cannot be read";
    return {};
  }
  auto parsed = json::parse_object(*bytes);
  if (!parsed) {
    ADD_FAILURE() << path << " does not parse: " << parsed.error().reason << "\n" << *bytes;
    // ADD_FAILURE does not end the test, so the caller carries on with an empty object.
    return {};
  }
  return *std::move(parsed);
}

std::vector<std::string> directory_entries(const std::string& path) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(path)) names.push_back(entry.path().filename().string());
  // Directory iteration has no defined order; sorting lets tests compare against a fixed list.
  std::sort(names.begin(), names.end());
  return names;
}

StoreServiceTest::StoreServiceTest() : data_directory_(data_.path()) {}

StoreServiceTest::~StoreServiceTest() = default;

// Creates the service on the first call, and a new one on the first call after destroy_service,
// over the same directory, timers and logs. Thread count and size limit are fixed at that moment,
// whereas the data directory and the clock are read through this at each use, so a test can change
// those two while the service lives. service_ is the last member declared and so is destroyed
// first, while the fields its callbacks use still exist.
StoreService& StoreServiceTest::service() {
  if (!service_) {
    ServiceOptions options;
    options.data_directory = [this]() -> std::optional<std::filesystem::path> {
      if (!data_directory_) return std::nullopt;
      return std::filesystem::path(*data_directory_);
    };
    options.timers = timers_;
    options.file_system = file_system_;
    options.clock = [this] { return now_; };
    options.worker_threads = worker_threads_;
    options.max_file_bytes = max_file_bytes_;
    options.logger = [this](LogLevel level, std::string_view message) {
      const std::lock_guard lock(log_mutex_);
      log_.emplace_back(level, message);
    };
    options.on_recovery = [this](const RecoveryNotice& notice) {
      const std::lock_guard lock(log_mutex_);
      notices_.push_back(notice);
    };
    options.on_save = [this](const SaveNotice& notice) {
      const std::lock_guard lock(log_mutex_);
      save_notices_.push_back(notice);
    };
    service_ = std::make_unique<StoreService>(std::move(options));
  }
  return *service_;
}

// The path goes into the JSON text unescaped, so it must hold no quotes or backslashes. If the
// command fails, ok returns the error text, and stoul throws unless that starts with a number.
std::uint32_t StoreServiceTest::load(const std::string& path) {
  const std::string text = ok("load", R"({"path":")" + path + R"("})");
  return static_cast<std::uint32_t>(std::stoul(text));
}

std::string StoreServiceTest::ok(std::string_view command, const std::string& arguments) {
  const CommandAnswer answer = call(service(), command, arguments);
  EXPECT_TRUE(answer.has_value()) << command << " " << arguments << " failed: " << answer.error();
  return answer ? *answer : answer.error();
}

// Returns the error text for the test to examine, or the answer itself when the command
// unexpectedly succeeds.
std::string StoreServiceTest::fails(std::string_view command, const std::string& arguments) {
  const CommandAnswer answer = call(service(), command, arguments);
  EXPECT_FALSE(answer.has_value()) << command << " " << arguments << " answered " << *answer;
  return answer ? *answer : answer.error();
}

std::vector<std::string> StoreServiceTest::log_lines() {
  const std::lock_guard lock(log_mutex_);
  std::vector<std::string> lines;
  for (const auto& [level, line] : log_) lines.push_back(line);
  return lines;
}

std::vector<RecoveryNotice> StoreServiceTest::recovery_notices() {
  const std::lock_guard lock(log_mutex_);
  return notices_;
}

std::vector<SaveNotice> StoreServiceTest::save_notices() {
  const std::lock_guard lock(log_mutex_);
  return save_notices_;
}

bool StoreServiceTest::logged(LogLevel level, const std::string& part) {
  const std::lock_guard lock(log_mutex_);
  return std::any_of(log_.begin(), log_.end(), [&](const auto& line) {
    return line.first == level && line.second.find(part) != std::string::npos;
  });
}

}  // namespace fuelog::store::testing
