#pragma once
// One open store: its contents, its lock, and its trailing automatic save.
//
// Two locks, never held together: the contents lock serialises requests on the store and is
// held through a whole save, so a save writes one consistent state; the pending-save lock
// guards the debounce. A generation number lets a timer that has already fired lose to a
// later set or an explicit save, so exactly one of them writes.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "store/backups.hpp"
#include "store/clock.hpp"
#include "store/file_system.hpp"
#include "store/json/value.hpp"
#include "store/json/writer.hpp"
#include "store/logger.hpp"
#include "store/store_file.hpp"
#include "store/timers.hpp"
#include "util/result.hpp"

namespace fuelog::store {

struct SaveSettings {
  FileSystem& file_system;
  Logger log;
  std::chrono::milliseconds autosave_delay;
  Clock clock;
  // A set that would make the store's file larger than this is refused.
  std::size_t max_file_bytes;
  // Told of a save that failed, and of the next that succeeded; called with the contents lock
  // held, so it must return at once.
  std::function<void(const SaveNotice&)> on_save;
};

class OpenStore : public std::enable_shared_from_this<OpenStore> {
public:
  // `backups` is where the daily backups of the file go, when it has them.
  OpenStore(std::string path, LoadedStoreFile loaded, std::optional<BackupPlace> backups,
            std::unique_ptr<OneShotTimer> timer, const SaveSettings& settings);

  const std::string& path() const noexcept { return path_; }

  bool has(const std::string& key);
  // The value as a command's answer writes it, or nothing for an absent key. Written under the
  // lock rather than copied out first: a value may hold thousands of records.
  std::optional<std::string> written_value(const std::string& key);
  // Replaces or adds the key, then (re)starts the automatic save. A value that would make the
  // file larger than the limit is refused, and the store stays as it was.
  Result<void> set(const std::string& key, json::Value value);

  // Ends a pending automatic save without it writing, then writes the file: always when asked
  // by the command, and otherwise (before an export or an import, at the exit) only when a set
  // has changed the store since its file was read or last written. A store that was only read
  // then writes nothing and makes no backup.
  enum class Unchanged { written, left_alone };
  Result<void> save(Unchanged unchanged = Unchanged::written);
  // The same for a save nobody waits for (the exit save): a failure is logged. Answers whether
  // it wrote the file (or tried to).
  bool save_logging_failure(Unchanged unchanged);

  // Writes a new file beside the store's that holds `value` under `key`, named as the store
  // names its kept-aside copies, and answers its path. The store itself does not change.
  Result<std::string> keep_copy(const std::string& key, json::Value value);

  // For the service's end: no timer runs after this, and a save that was pending is written now.
  void finish();

private:
  void on_autosave_due(std::uint64_t generation);
  // True when a save was pending.
  bool end_pending_save();
  Result<void> write_file(Unchanged unchanged, bool* wrote = nullptr);
  // For the saves that nobody waits for: the automatic one and the one at the service's end.
  // Answers whether it wrote the file (or tried to).
  bool write_file_logging_failure(Unchanged unchanged);
  // Keeps the unusable file aside, or backs up the file once a day, and says how the save puts
  // its file in place; under the contents lock.
  Result<Replacing> before_replacing(const std::string& target, std::chrono::system_clock::time_point now);

  const std::string path_;
  const SaveSettings& settings_;
  const std::optional<BackupPlace> backups_;

  std::mutex contents_mutex_;
  json::Object contents_;
  // The size of the file that contents_ makes, near enough, and each member's share of it.
  std::size_t written_bytes_;
  std::map<std::string, std::size_t, std::less<>> member_bytes_;
  // The written form of each member set since opening (the others are written at each save).
  json::WrittenMembers written_members_;
  // What stands at the path is what opening met, until a save replaces it; an unusable file
  // gets no backup.
  FoundFile found_;
  bool kept_aside_;
  // The file holds what contents_ holds: it was read so, or written since, and no set has
  // changed a value after that.
  bool file_holds_contents_;
  // The last save of the file failed, and the user was told so.
  bool failing_ = false;
  std::string backed_up_day_;

  std::mutex pending_mutex_;
  std::unique_ptr<OneShotTimer> timer_;
  bool save_pending_ = false;
  bool finished_ = false;
  std::uint64_t generation_ = 0;
};

}  // namespace fuelog::store
