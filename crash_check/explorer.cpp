#include "crash_check/explorer.hpp"

#include <stdlib.h>

#include <algorithm>
#include <memory>
#include <random>
#include <set>
#include <stdexcept>

#include "store/atomic_file.hpp"
#include "crash_check/trace.hpp"
#include "store/directories.hpp"
#include "store/json/reader.hpp"
#include "store/json/writer.hpp"

namespace fuelog::store::crash_check {
namespace {

constexpr std::size_t kExamplesKept = 5;

// The file system of a protocol's run and of each reopening: files marked unreadable cannot be
// read, a file system without hard links or without the atomic exchange of two names refuses
// them, and a broken store's directory flushes never happen.
class QuirkyFileSystem final : public FileSystem {
public:
  // `failing_sync` (from 1) is the file flush that fails, its data lost; 0: none fails.
  QuirkyFileSystem(FileSystem& inner, const Protocol& protocol, bool skip_directory_flushes = false,
                   std::size_t failing_sync = 0)
      : inner_(inner),
        links_refused_(protocol.links_refused),
        exchange_refused_(protocol.exchange_refused),
        skip_directory_flushes_(skip_directory_flushes),
        failing_sync_(failing_sync) {}

  bool failed_sync() const { return failing_sync_ != 0 && syncs_ >= failing_sync_; }

  OsResult<FileContents> read_file(const std::string& path) override {
    OsResult<FileContents> contents = inner_.read_file(path);
    if (contents && std::string_view(contents->bytes).starts_with(kUnreadableMark)) return Unexpected(os_error(EACCES));
    return contents;
  }
  OsResult<void> link(const std::string& existing, const std::string& new_name) override {
    if (links_refused_) return Unexpected(os_error(EPERM));
    return inner_.link(existing, new_name);
  }
  OsResult<void> sync_directory(const std::string& path) override {
    if (skip_directory_flushes_) return {};
    return inner_.sync_directory(path);
  }

  OsResult<std::vector<DirectoryEntry>> list_directory(const std::string& path) override {
    return inner_.list_directory(path);
  }
  OsResult<FileStatus> status(const std::string& path) override { return inner_.status(path); }
  OsResult<FileStatus> link_status(const std::string& path) override { return inner_.link_status(path); }
  OsResult<std::string> real_path(const std::string& path) override { return inner_.real_path(path); }
  OsResult<void> check_writable(const std::string& path) override { return inner_.check_writable(path); }
  OsResult<void> make_directory(const std::string& path) override { return inner_.make_directory(path); }
  OsResult<UniqueFd> create_exclusive(const std::string& path) override { return inner_.create_exclusive(path); }
  OsResult<void> write_all(int fd, std::string_view bytes) override { return inner_.write_all(fd, bytes); }
  OsResult<void> sync(int fd) override {
    // Not passed on, so not recorded: what was written since the last flush stays unflushed.
    if (++syncs_ == failing_sync_) return Unexpected(os_error(EIO));
    return inner_.sync(fd);
  }
  OsResult<void> set_mode(int fd, mode_t mode) override { return inner_.set_mode(fd, mode); }
  OsResult<void> rename(const std::string& from, const std::string& to) override { return inner_.rename(from, to); }
  OsResult<void> rename_no_replace(const std::string& from, const std::string& to) override {
    return inner_.rename_no_replace(from, to);
  }
  OsResult<void> exchange(const std::string& first, const std::string& second) override {
    if (exchange_refused_) return Unexpected(os_error(EINVAL));
    return inner_.exchange(first, second);
  }
  OsResult<void> remove(const std::string& path) override { return inner_.remove(path); }
  OsResult<void> remove_directory(const std::string& path) override { return inner_.remove_directory(path); }

private:
  FileSystem& inner_;
  const bool links_refused_;
  const bool exchange_refused_;
  const bool skip_directory_flushes_;
  const std::size_t failing_sync_;
  std::size_t syncs_ = 0;
};

// Only explicit saves write: the protocols say when.
class HeldTimers final : public TimerFactory {
  class Held final : public OneShotTimer {
    void arm(std::chrono::milliseconds, std::function<void()>) override {}
    void cancel() override {}
  };

public:
  std::unique_ptr<OneShotTimer> create_timer() override { return std::make_unique<Held>(); }
};

// A folder of its own under the work directory, removed with everything in it at the end.
class Folder {
public:
  Folder(PosixFileSystem& file_system, const std::string& parent) : file_system_(file_system) {
    std::string pattern = parent + "/crash-check-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a folder in " + parent);
    path_ = pattern;
  }
  ~Folder() { (void)remove_tree(file_system_, path_); }
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;
  const std::string& path() const { return path_; }

private:
  PosixFileSystem& file_system_;
  std::string path_;
};

std::unique_ptr<StoreService> open_service(const std::string& data_directory, const Protocol& protocol,
                                           std::shared_ptr<FileSystem> file_system,
                                           std::vector<RecoveryNotice>* notices = nullptr) {
  ServiceOptions options;
  if (notices != nullptr) {
    options.on_recovery = [notices](const RecoveryNotice& notice) { notices->push_back(notice); };
  }
  options.data_directory = [data_directory]() -> std::optional<std::filesystem::path> { return data_directory; };
  options.worker_threads = 1;
  options.clock = [now = protocol.now] { return now; };
  options.file_system = std::move(file_system);
  options.timers = std::make_shared<HeldTimers>();
  return std::make_unique<StoreService>(std::move(options));
}

std::string answer_of(StoreService& service, StoreCommand command, const json::Object& arguments) {
  CommandAnswer result = service.call(command, json::write_value(json::Value(arguments)));
  if (!result) throw std::runtime_error("store." + std::string(store_command_name(command)) + " failed: " + result.error());
  return *std::move(result);
}

// What the real store shows of each store path after the crash: the members the protocol ever
// wrote, those that exist.
std::map<std::string, json::Object> reopen(const std::string& data_directory, const Protocol& protocol,
                                           const ProtocolRun& run, FileSystem& file_system) {
  std::map<std::string, json::Object> shown;
  const auto service =
      open_service(data_directory, protocol, std::make_shared<QuirkyFileSystem>(file_system, protocol));
  for (const auto& [path, versions] : run.versions()) {
    std::set<std::string> keys;
    for (const auto& version : versions) {
      for (const auto& [key, value] : version.contents) keys.insert(key);
    }
    const json::Value rid(static_cast<std::uint64_t>(std::stoul(answer_of(*service, StoreCommand::load, {{"path", json::Value(path)}}))));
    json::Object& members = shown[path];
    for (const std::string& key : keys) {
      const auto got = json::parse_object(R"({"v":)" + answer_of(*service, StoreCommand::get, {{"rid", rid}, {"key", json::Value(key)}}) + "}");
      const json::Array& pair = got->at("v").as_array();
      if (pair.at(1).as_bool()) members.emplace(key, pair.at(0));
    }
  }
  return shown;
}

// Whether the store shows, at this crash point, what it showed before the save under way or
// what a save that had begun wrote; once a save has answered, only what it (or a later one) wrote.
std::optional<std::string> shows_old_or_new(const std::vector<ProtocolRun::Version>& versions,
                                            const json::Object& shown, std::size_t crash_point) {
  const ProtocolRun::Version* answered = &versions.front();
  for (const auto& version : versions) {
    if (version.answered <= crash_point) answered = &version;
  }
  if (shown == answered->contents) return std::nullopt;
  for (const auto& version : versions) {
    if (version.begun < crash_point && crash_point < version.answered && shown == version.contents) return std::nullopt;
  }
  return "it shows " + json::write_document(shown) + " where it should show " + json::write_document(answered->contents) +
         (answered->answered > 0 ? " (as a save answered)" : " (as at opening)");
}

// A file the protocols keep hidden until it is whole (a save's temporary, an import's new file,
// the copies in a backup folder not yet renamed into view), or a file inside such a folder.
bool is_hidden(const std::string& path) { return path.starts_with(".") || path.find("/.") != std::string::npos; }

class ProtocolExplorer {
public:
  ProtocolExplorer(const Protocol& protocol, const ExplorerOptions& options)
      : protocol_(protocol), options_(options) {}

  ProtocolReport run() {
    report_.name = protocol_.name;
    const std::optional<std::size_t> syncs = explore_run(0);
    // Then once for each flush of a file, failing with its data lost (as Linux drops the dirty
    // pages of a failed fsync): the step that flushed must fail, and every state until then, and
    // the one it leaves, keep the promises.
    for (std::size_t failing = 1; syncs && failing <= *syncs; ++failing) {
      ++report_.failed_flush_runs;
      explore_run(failing);
    }
    return report_;
  }

private:
  // One run of the protocol and the check of its crash states; with `failing_sync`, the run in
  // which that file flush (counted from 1) fails and ends the protocol there. Answers how many
  // file flushes the run made, or nothing when it failed.
  std::optional<std::size_t> explore_run(std::size_t failing_sync) {
    Folder work(posix_, options_.work_directory);
    // Real paths, as the store names its files: the start's recording compares them.
    const std::string folder = *posix_.real_path(work.path());
    const std::string data = folder + "/data";
    if (auto made = posix_.make_directory(data); !made) throw std::runtime_error("cannot make " + data);
    write_tree(posix_, data, protocol_.before);

    TracingFileSystem tracing(posix_, data);
    std::vector<RecoveryNotice> notices;
    std::optional<ProtocolRun> run;
    const std::string failing = failing_sync == 0 ? "" : " (with file flush " + std::to_string(failing_sync) + " failing)";
    try {
      const auto quirky =
          std::make_shared<QuirkyFileSystem>(tracing, protocol_, options_.skip_directory_flushes, failing_sync);
      auto service = open_service(data, protocol_, quirky, &notices);
      run.emplace(*service, *quirky, data, [&tracing] { return tracing.count(); }, notices);
      try {
        protocol_.steps(*run);
      } catch (const StepFailed& error) {
        if (failing_sync == 0 || !quirky->failed_sync()) throw;
      }
      if (failing_sync != 0 && !quirky->failed_sync()) {
        violation("the protocol never reached the flush that was to fail" + failing);
      }
      service.reset();
    } catch (const std::exception& error) {
      violation("the protocol itself failed" + failing + ": " + std::string(error.what()));
      return std::nullopt;
    }
    const std::vector<Operation> operations = tracing.operations();
    if (failing_sync == 0) report_.operations = operations.size();
    collect_whole_contents(operations);

    Exploration exploration = explore_crash_states(protocol_.before, operations);
    std::vector<std::size_t> chosen(exploration.states.size());
    for (std::size_t i = 0; i < chosen.size(); ++i) chosen[i] = i;
    if (chosen.size() > options_.states_per_protocol) {
      std::shuffle(chosen.begin(), chosen.end(), std::mt19937_64(20261216));
      chosen.resize(options_.states_per_protocol);
      std::sort(chosen.begin(), chosen.end());
      report_.sampled = true;
    }
    if (failing_sync == 0) {
      report_.states_found = exploration.states.size();
      report_.sampled = report_.sampled || exploration.sampled;
      for (const std::size_t index : chosen) check(exploration.states[index], operations, *run, folder);
    } else {
      for (const std::size_t index : chosen) {
        ++report_.failed_flush_states_checked;
        check_once(exploration.states[index], operations, *run, folder, failing);
      }
    }
    return static_cast<std::size_t>(std::count_if(operations.begin(), operations.end(), [](const Operation& operation) {
      return operation.kind == Operation::Kind::sync;
    }));
  }

  // The contents that a file of the protocol may hold whole: those it held before, and all
  // that was written to each file it created.
  void collect_whole_contents(const std::vector<Operation>& operations) {
    for (const auto& [path, entry] : protocol_.before) {
      if (!entry.directory) whole_.insert(entry.bytes);
    }
    std::map<int, std::string> written;
    for (const Operation& operation : operations) {
      if (operation.kind == Operation::Kind::create) written[operation.file];
      if (operation.kind == Operation::Kind::write) written[operation.file] += operation.bytes;
    }
    for (auto& [file, bytes] : written) whole_.insert(std::move(bytes));
  }

  // Every file that the store or a backup holds is whole or missing, never cut short.
  void find_torn(const Tree& tree, const ProtocolRun& run, std::vector<std::string>& problems) const {
    for (const auto& [path, entry] : tree) {
      const bool guarded = run.versions().contains(path) || path.starts_with("backups/");
      if (guarded && !entry.directory && !is_hidden(path) && !whole_.contains(entry.bytes)) {
        problems.push_back(path + " is torn");
      }
    }
  }

  struct Started {
    Tree settled;
    std::map<std::string, json::Object> shown;
  };

  // A start on `tree`: what it does before it opens a store, then the stores reopened, through
  // `file_system` (which may record what the start writes); the checks of the state after it.
  std::optional<Started> start(const Tree& tree, std::size_t crash_point, const ProtocolRun& run,
                               const std::string& directory, FileSystem& file_system, std::vector<std::string>& problems,
                               bool flush_failed = false) {
    if (auto made = posix_.make_directory(directory); !made) throw std::runtime_error("cannot make " + directory);
    write_tree(posix_, directory, tree);
    std::optional<Started> started;
    try {
      if (protocol_.at_start) {
        QuirkyFileSystem starting(file_system, protocol_);
        if (auto failed = protocol_.at_start(starting, directory)) problems.push_back("the start failed: " + *failed);
      }
      Started done{{}, reopen(directory, protocol_, run, file_system)};
      done.settled = read_tree(posix_, directory);
      for (const auto& [path, versions] : run.versions()) {
        if (auto wrong = shows_old_or_new(versions, done.shown.at(path), crash_point)) {
          problems.push_back("the store of " + path + " " + *wrong);
        }
      }
      const ReopenedState reopened{tree, done.settled, crash_point, done.shown};
      for (const auto& promise : run.promises()) {
        if (crash_point < promise.from || (flush_failed && !promise.despite_failed_flushes)) continue;
        if (auto broken = promise.check(reopened)) problems.push_back(promise.what + ": " + *broken);
      }
      started = std::move(done);
    } catch (const std::exception& error) {
      problems.push_back("the store could not reopen the data directory: " + std::string(error.what()));
    }
    (void)remove_tree(posix_, directory);
    return started;
  }

  // A state of a run with a failed flush: checked after one start (the starts' own crashes are
  // explored on the run without failures).
  void check_once(const CrashState& state, const std::vector<Operation>& operations, const ProtocolRun& run,
                  const std::string& work, const std::string& failing) {
    std::vector<std::string> problems;
    find_torn(state.tree, run, problems);
    (void)start(state.tree, state.crash_point, run, work + "/state", posix_, problems, true);
    for (const std::string& problem : problems) {
      violation(problem + " [crash after " + std::to_string(state.crash_point) + " of " + std::to_string(operations.size()) +
                " operations" + failing + (state.lost.empty() ? "" : ", " + state.lost) + "]");
    }
  }

  void check(const CrashState& state, const std::vector<Operation>& operations, const ProtocolRun& run,
             const std::string& work) {
    ++report_.states_checked;
    const std::string where = "crash after " + std::to_string(state.crash_point) + " of " +
                              std::to_string(operations.size()) + " operations" +
                              (state.crash_point > 0 ? " (last: " + describe(operations[state.crash_point - 1]) + ")" : "") +
                              (state.lost.empty() ? "" : ", " + state.lost);
    const std::string directory = work + "/state";
    std::vector<std::string> problems;
    find_torn(state.tree, run, problems);
    // The start is recorded, so that a crash can cut it short in turn.
    TracingFileSystem tracing(posix_, directory);
    const std::optional<Started> first = start(state.tree, state.crash_point, run, directory, tracing, problems);
    for (const std::string& problem : problems) violation(problem + " [" + where + "]");
    if (!first) return;

    // Every state a crash part-way through that start leaves, then a second start: it must keep
    // the same promises, and end where one whole start ends. The state in which nothing of the
    // first start reached the disk is the one checked above.
    const std::vector<Operation> started = tracing.operations();
    if (started.empty()) return;
    for (const CrashState& during : explore_crash_states(state.tree, started).states) {
      if (during.crash_point == 0) continue;
      ++report_.restart_states_checked;
      std::vector<std::string> again;
      find_torn(during.tree, run, again);
      const std::optional<Started> second = start(during.tree, state.crash_point, run, directory, posix_, again);
      if (second) {
        if (second->shown != first->shown) again.push_back("the second start shows other data than one whole start");
        for (const auto& [path, versions] : run.versions()) {
          const auto one = first->settled.find(path);
          const auto two = second->settled.find(path);
          const bool same = (one == first->settled.end()) == (two == second->settled.end()) &&
                            (one == first->settled.end() || one->second == two->second);
          if (!same) again.push_back(path + " is not as one whole start leaves it");
        }
      }
      const std::string restart = where + "; then a crash after " + std::to_string(during.crash_point) + " of " +
                                  std::to_string(started.size()) + " operations of the start (last: " +
                                  describe(started[during.crash_point - 1]) + ")" +
                                  (during.lost.empty() ? "" : ", " + during.lost);
      for (const std::string& problem : again) violation(problem + " [" + restart + "]");
    }
  }

  void violation(std::string text) {
    ++report_.violations;
    if (report_.examples.size() < kExamplesKept) report_.examples.push_back(std::move(text));
  }

  const Protocol& protocol_;
  const ExplorerOptions& options_;
  PosixFileSystem posix_;
  std::set<std::string> whole_;
  ProtocolReport report_;
};

}  // namespace

ProtocolReport explore(const Protocol& protocol, const ExplorerOptions& options) {
  return ProtocolExplorer(protocol, options).run();
}

}  // namespace fuelog::store::crash_check
