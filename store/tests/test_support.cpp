#include "test_support.hpp"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>

#include "json/reader.hpp"
#include "os_error.hpp"

namespace fuelog::store::testing {

TemporaryDirectory::TemporaryDirectory() {
  std::string pattern = (std::filesystem::temp_directory_path() / "fuelog-store-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TemporaryDirectory::~TemporaryDirectory() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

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
    slot_->on_expiry = nullptr;
  }

private:
  ManualTimers& owner_;
  std::shared_ptr<ManualTimers::Slot> slot_;
};

std::unique_ptr<OneShotTimer> ManualTimers::create_timer() { return std::make_unique<ManualTimer>(*this); }

void ManualTimers::advance(std::chrono::milliseconds by) {
  std::unique_lock lock(mutex_);
  const auto target = now_ + by;
  for (;;) {
    std::shared_ptr<Slot> due;
    for (const auto& slot : slots_) {
      if (slot->armed && slot->deadline <= target && (!due || slot->deadline < due->deadline)) due = slot;
    }
    if (!due) break;
    now_ = due->deadline;
    due->armed = false;
    auto on_expiry = std::move(due->on_expiry);
    // Outside the lock: the callback saves, and a save may arm or cancel timers.
    lock.unlock();
    on_expiry();
    lock.lock();
  }
  now_ = target;
}

std::optional<std::error_code> RecordingFileSystem::injected(SaveStep step) {
  const std::lock_guard lock(mutex_);
  if (failing_ == step) return os_error(errno_);
  return std::nullopt;
}

std::error_code RecordingFileSystem::make_directory(const std::string& path) {
  if (auto error = injected(SaveStep::make_directory)) return *error;
  return PosixFileSystem::make_directory(path);
}
std::error_code RecordingFileSystem::create_exclusive(const std::string& path, UniqueFd& file) {
  if (auto error = injected(SaveStep::create)) return *error;
  return PosixFileSystem::create_exclusive(path, file);
}
std::error_code RecordingFileSystem::write_all(int fd, std::string_view bytes) {
  if (auto error = injected(SaveStep::write)) {
    // A full disk takes part of the bytes before it refuses the rest.
    (void)PosixFileSystem::write_all(fd, bytes.substr(0, bytes.size() / 2));
    return *error;
  }
  return PosixFileSystem::write_all(fd, bytes);
}
std::error_code RecordingFileSystem::sync(int fd) {
  if (auto error = injected(SaveStep::sync)) return *error;
  return PosixFileSystem::sync(fd);
}
std::error_code RecordingFileSystem::set_mode(int fd, mode_t mode) {
  if (auto error = injected(SaveStep::set_mode)) return *error;
  return PosixFileSystem::set_mode(fd, mode);
}
std::error_code RecordingFileSystem::rename(const std::string& from, const std::string& to) {
  if (auto error = injected(SaveStep::rename)) return *error;
  auto error = PosixFileSystem::rename(from, to);
  if (!error) ++renames_;
  return error;
}
std::error_code RecordingFileSystem::sync_directory(const std::string& path) {
  if (auto error = injected(SaveStep::sync_directory)) return *error;
  return PosixFileSystem::sync_directory(path);
}
std::error_code RecordingFileSystem::link(const std::string& existing, const std::string& new_name) {
  if (auto error = injected(SaveStep::link)) return *error;
  return PosixFileSystem::link(existing, new_name);
}

CommandAnswer call(StoreService& service, std::string_view command, const std::string& arguments) {
  auto answered = std::make_shared<std::promise<CommandAnswer>>();
  auto future = answered->get_future();
  service.submit(command, arguments, [answered](CommandAnswer answer) { answered->set_value(std::move(answer)); });
  if (future.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
    ADD_FAILURE() << "no answer to " << command << " " << arguments;
    return {false, "no answer"};
  }
  return future.get();
}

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
  if (auto* failure = std::get_if<json::ParseFailure>(&parsed)) {
    ADD_FAILURE() << path << " does not parse: " << failure->reason << "\n" << *bytes;
    return {};
  }
  return std::get<json::Object>(std::move(parsed));
}

std::vector<std::string> directory_entries(const std::string& path) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(path)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

StoreServiceTest::StoreServiceTest() : data_directory_(data_.path()) {}

StoreServiceTest::~StoreServiceTest() = default;

StoreService& StoreServiceTest::service() {
  if (!service_) {
    ServiceOptions options;
    options.data_directory = [this]() -> std::optional<std::filesystem::path> {
      if (!data_directory_) return std::nullopt;
      return std::filesystem::path(*data_directory_);
    };
    options.timers = timers_;
    options.file_system = file_system_;
    options.logger = [this](LogLevel, std::string_view message) {
      const std::lock_guard lock(log_mutex_);
      log_.emplace_back(message);
    };
    service_ = std::make_unique<StoreService>(std::move(options));
  }
  return *service_;
}

std::uint32_t StoreServiceTest::load(const std::string& path) {
  const std::string text = ok("load", R"({"path":")" + path + R"("})");
  return static_cast<std::uint32_t>(std::stoul(text));
}

std::string StoreServiceTest::ok(std::string_view command, const std::string& arguments) {
  const CommandAnswer answer = call(service(), command, arguments);
  EXPECT_TRUE(answer.ok) << command << " " << arguments << " failed: " << answer.text;
  return answer.text;
}

std::string StoreServiceTest::fails(std::string_view command, const std::string& arguments) {
  const CommandAnswer answer = call(service(), command, arguments);
  EXPECT_FALSE(answer.ok) << command << " " << arguments << " answered " << answer.text;
  return answer.text;
}

std::vector<std::string> StoreServiceTest::log_lines() {
  const std::lock_guard lock(log_mutex_);
  return log_;
}

}  // namespace fuelog::store::testing
