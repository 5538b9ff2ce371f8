#pragma once
// One open store: its contents, its lock, and its trailing automatic save.
//
// Two locks, never held together: the contents lock serialises requests on the store and is
// held through a whole save, so a save writes one consistent state; the pending-save lock
// guards the debounce. A generation number lets a timer that has already fired lose to a
// later set or an explicit save, so exactly one of them writes.

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "file_system.hpp"
#include "json/value.hpp"
#include "logger.hpp"
#include "timers.hpp"

namespace fuelog::store {

struct SaveSettings {
  FileSystem& file_system;
  Logger log;
  std::chrono::milliseconds autosave_delay;
};

class OpenStore : public std::enable_shared_from_this<OpenStore> {
public:
  OpenStore(std::string path, json::Object contents, bool keep_aside_before_replacing,
            std::unique_ptr<OneShotTimer> timer, const SaveSettings& settings);

  const std::string& path() const noexcept { return path_; }

  bool has(const std::string& key);
  // The value, and whether the key exists; an absent key gives null and false.
  std::pair<json::Value, bool> get(const std::string& key);
  // Replaces or adds the key, then (re)starts the automatic save.
  void set(const std::string& key, json::Value value);

  // Ends a pending automatic save without it writing, then writes the file. Answers the
  // failure text, if any.
  std::optional<std::string> save();

  // For the service's end: no timer runs after this, and a save that was pending is written now.
  void finish();

private:
  void on_autosave_due(std::uint64_t generation);
  // True when a save was pending.
  bool end_pending_save();
  std::optional<std::string> write_file();

  const std::string path_;
  const SaveSettings& settings_;

  std::mutex contents_mutex_;
  json::Object contents_;
  bool keep_aside_before_replacing_;

  std::mutex pending_mutex_;
  std::unique_ptr<OneShotTimer> timer_;
  bool save_pending_ = false;
  bool finished_ = false;
  std::uint64_t generation_ = 0;
};

}  // namespace fuelog::store
