#pragma once
// A protocol of the store as the explorer runs it: the data directory it starts from, the
// commands it issues through the real store service, and what it promises in every state that
// a crash can leave. The promise that every protocol makes is kept by the run itself: a store
// reopened after the crash shows what it showed at opening, or what a save that had begun
// wrote, and once a save has answered, what it wrote. Protocols add promises of their own.
//
// A new protocol is one more function that fills a Protocol: its folder, its steps through
// ProtocolRun, its promises, and what a start does before it opens a store. A layer above the
// store (the import) fills one the same way, with its own calls through the run's file system.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "store/clock.hpp"
#include "crash_check/crash_states.hpp"
#include "store/json/value.hpp"
#include "store/store_service.hpp"

namespace fuelog::store::crash_check {

// Bytes that a file holds when the file system refuses to read it (permissions, an I/O error):
// the explorer's file system answers EACCES to a read of a file that starts with them, whoever
// runs it (root reads every file).
inline constexpr std::string_view kUnreadableMark = "\x7f" "cannot be read\n";

// A crash state as the checks see it: the files, and what the real store shows when it opens
// the data directory afterwards.
struct ReopenedState {
  const Tree& tree;
  const Tree& settled;  // the files once the start has settled what the crash left (see Protocol::at_start)
  std::size_t crash_point;
  // Each store path of the protocol, with the members it shows (those the protocol ever wrote).
  std::map<std::string, json::Object> shown;
};

// Answers what is wrong, or nothing when the promise holds.
using Check = std::function<std::optional<std::string>(const ReopenedState&)>;

class ProtocolRun;

// A step of the protocol that failed as it should, where the explorer made a flush fail: the
// protocol ends there.
struct StepFailed : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct Protocol {
  std::string name;
  Tree before;  // the data directory before the protocol, by path inside it
  std::chrono::system_clock::time_point now;
  bool links_refused = false;  // a file system without hard links
  std::function<void(ProtocolRun&)> steps;
  // What a start does to the data directory before it opens any store (settling an import that
  // the crash cut short); answers what went wrong. None: a start settles nothing.
  std::function<std::optional<std::string>(FileSystem&, const std::string& data_directory)> at_start = nullptr;
  bool exchange_refused = false;  // a file system that cannot swap two names atomically
};

// The steps of one protocol, run once for real while the file system records what they do.
class ProtocolRun {
public:
  // `root` is the data directory; `operations` counts what has reached the file system;
  // `notices` gathers what the service tells of recoveries.
  ProtocolRun(StoreService& service, FileSystem& file_system, std::string root,
              std::function<std::size_t()> operations, const std::vector<RecoveryNotice>& notices)
      : service_(service),
        file_system_(file_system),
        root_(std::move(root)),
        operations_(std::move(operations)),
        notices_(notices) {}

  // Opens the store of `path` (inside the data directory); it must show `shown`.
  std::uint32_t open(const std::string& path, json::Object shown);
  // Sets each member of `changes`, then saves the store.
  void save(std::uint32_t rid, const json::Object& changes);
  // The page's copy of a value beside the store's file; answers the copy's path inside the data
  // directory.
  std::string keep_copy(std::uint32_t rid, const std::string& key, const json::Value& value);

  // What the service has told of recoveries so far.
  const std::vector<RecoveryNotice>& notices() const { return notices_; }
  // A path that the service gives, inside the data directory.
  std::string inside(const std::string& path) const;

  // For steps outside the store service: the file system that records them, and the data
  // directory as they must name it.
  FileSystem& file_system() const { return file_system_; }
  const std::string& root() const { return root_; }

  // How many operations have reached the file system so far: a promise made now holds at every
  // crash point from here on.
  std::size_t operations() const { return operations_(); }
  void promise(std::string what, Check check) {
    promises_.push_back({std::move(what), operations(), std::move(check), true});
  }
  // A promise of a step that is let fail without stopping the protocol (a daily backup, which
  // never stops a save): it holds wherever no flush failed.
  void promise_while_flushes_succeed(std::string what, Check check) {
    promises_.push_back({std::move(what), operations(), std::move(check), false});
  }

  // What a store shows between two crash points, for the check that every run makes.
  struct Version {
    json::Object contents;
    std::size_t begun;     // the save had issued operations after this crash point...
    std::size_t answered;  // ... and had answered from this one on
  };
  struct Promise {
    std::string what;
    std::size_t from;
    Check check;
    bool despite_failed_flushes;
  };
  const std::map<std::string, std::vector<Version>>& versions() const { return versions_; }
  const std::vector<Promise>& promises() const { return promises_; }

private:
  std::string call(StoreCommand command, const json::Object& arguments);

  StoreService& service_;
  FileSystem& file_system_;
  const std::string root_;
  std::function<std::size_t()> operations_;
  const std::vector<RecoveryNotice>& notices_;
  std::map<std::uint32_t, std::string> paths_;
  std::map<std::string, std::vector<Version>> versions_;
  std::vector<Promise> promises_;
};

// A folder of files, each with its folders, by path.
Tree files(std::initializer_list<std::pair<std::string, std::string>> contents, mode_t mode = 0644);

// Promises that several protocols make.

// Some file of the state holds exactly `bytes`.
Check somewhere(std::string bytes);
// While `path` does not hold `bytes`, `elsewhere` does.
Check kept_at(std::string path, std::string bytes, std::string elsewhere);
// `path` holds exactly `bytes`.
Check holds(std::string path, std::string bytes);
// While `path` holds `bytes`, it has the permission bits `mode`.
Check with_mode(std::string path, std::string bytes, mode_t mode);

}  // namespace fuelog::store::crash_check
