#pragma once
// The key-value store service: named stores of JSON values, each kept in one file and held in
// memory while open. Commands run on the service's own worker pool and answer through a
// callback, so no caller ever blocks on the disk.

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "store/backups.hpp"
#include "store/clock.hpp"
#include "store/data_directory.hpp"
#include "store/file_system.hpp"
#include "store/logger.hpp"
#include "store/store_command.hpp"
#include "store/store_file.hpp"
#include "store/timers.hpp"
#include "util/result.hpp"

namespace fuelog::store {

// The answer of one command: the JSON text of the answer, or the failure text that the page
// sees.
using CommandAnswer = Result<std::string>;

// The largest store file: the writer indents every nesting level, so a small value can make a
// file too large to write, and then every save of its store would fail.
inline constexpr std::size_t kLargestStoreFileBytes = std::size_t{64} * 1024 * 1024;

using AnswerCallback = std::function<void(CommandAnswer)>;

struct ServiceOptions {
  // Without one, relative store paths fail to open with "unknown path".
  DataDirectoryResolver data_directory;
  std::chrono::milliseconds autosave_delay{100};
  unsigned worker_threads = 2;
  // A set that would make a store file larger than this is refused.
  std::size_t max_file_bytes = kLargestStoreFileBytes;
  // Diagnostics (files missing, unreadable, kept aside or recovered; backups; failed saves).
  // Without one they are dropped.
  Logger logger;
  // Told, on a worker thread while the opening waits, when a backup stands in for a store
  // file; must return at once and must not call the service.
  std::function<void(const RecoveryNotice&)> on_recovery;
  // Told, on a worker thread, of each save of a store file that fails (the automatic one and
  // the exit save included) and of the first that succeeds after it; must return at once and
  // must not call the service.
  std::function<void(const SaveNotice&)> on_save;
  // Seams for tests; when null, the system clock, the real file system and timers on the
  // worker pool.
  Clock clock;
  std::shared_ptr<FileSystem> file_system;
  std::shared_ptr<TimerFactory> timers;
};

class StoreService {
public:
  explicit StoreService(ServiceOptions options);
  // Waits for the commands already submitted, then ends the automatic saves (a pending one is
  // written at once).
  ~StoreService();
  StoreService(const StoreService&) = delete;
  StoreService& operator=(const StoreService&) = delete;

  // Runs one command with its arguments given as the text of a JSON object. `done` is called
  // exactly once, on a worker thread, and must not throw. Answers: load gives the store's id,
  // has true or false, get [value, exists], set and save null, keepCopy the copy's path, list
  // the sorted names of the store files in a folder of the data directory.
  void submit(StoreCommand command, std::string arguments_json, AnswerCallback done);
  // The same, waiting for the answer: for callers off the window's thread (a command-line job,
  // a job of the File menu, the crash explorer).
  CommandAnswer call(StoreCommand command, std::string arguments_json);

  // Waits for the commands submitted so far, then saves every open store once, one after
  // another; failures are logged and the next store is saved. Called on the main thread when
  // the event loop has ended.
  void save_all_on_exit();

  // Waits for the commands submitted so far, then saves every open store, so that the files
  // hold what the program holds (before they are exported). Every store is tried; the first
  // failure is answered.
  Result<void> save_all();

  // For replacing store files from outside the service (an import): waits for the commands
  // submitted so far, saves every open store whose path `matches`, and closes them, so that their
  // next opening reads the file again and nothing of theirs is written later. When a save fails,
  // every store stays open and the failure is answered. The caller keeps new commands on those
  // files away until it has replaced them.
  Result<void> save_and_close(const std::function<bool(const std::string& path)>& matches);

private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace fuelog::store
