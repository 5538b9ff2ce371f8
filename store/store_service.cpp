#include "store/store_service.hpp"


#include <condition_variable>
#include <future>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <mutex>
#include <set>
#include <unordered_map>
#include <utility>
#include <vector>

#include "store/backups.hpp"
#include "store/command_arguments.hpp"
#include "store/json/writer.hpp"
#include "store/open_store.hpp"
#include "store/store_file.hpp"
#include "store/store_paths.hpp"
#include "store/worker_pool.hpp"

namespace fuelog::store {

struct StoreService::Impl {
  explicit Impl(ServiceOptions service_options)
      : options(std::move(service_options)),
        pool(options.worker_threads == 0 ? 1 : options.worker_threads),
        file_system(options.file_system ? options.file_system : std::make_shared<PosixFileSystem>()),
        timers(options.timers ? options.timers : pool.timers()),
        settings{*file_system,
                 options.logger,
                 options.autosave_delay,
                 options.clock ? options.clock : Clock(&std::chrono::system_clock::now),
                 options.max_file_bytes,
                 options.on_save} {}

  ~Impl() {
    // A command still queued may be a set; it runs before the stores stop saving. Then the
    // timers go, since the pool's join waits for every armed one.
    wait_for_submitted_commands();
    for (const auto& [id, store] : registry_snapshot()) store->finish();
    pool.join();
  }

  std::uint64_t begin_command() {
    const std::lock_guard lock(commands_mutex);
    const std::uint64_t ticket = next_ticket++;
    running_tickets.insert(ticket);
    return ticket;
  }

  void end_command(std::uint64_t ticket) {
    {
      const std::lock_guard lock(commands_mutex);
      running_tickets.erase(ticket);
    }
    commands_finished.notify_all();
  }

  // Waits for the commands submitted before this call, not for those that come after it: the
  // page may go on sending, and waiting for an idle moment could wait for ever.
  void wait_for_submitted_commands() {
    std::unique_lock lock(commands_mutex);
    const std::uint64_t end = next_ticket;
    const auto done = [&] { return running_tickets.empty() || *running_tickets.begin() >= end; };
    if (done()) return;
    options.logger(LogLevel::info, "waiting for " + std::to_string(running_tickets.size()) +
                                       " store commands under way before the stores are saved");
    commands_finished.wait(lock, done);
  }

  CommandAnswer run(StoreCommand command, std::string_view arguments_json) {
    try {
      Result<CommandArguments> arguments = CommandArguments::read(command, arguments_json);
      if (!arguments) return Unexpected(arguments.error());
      switch (command) {
        case StoreCommand::load: return load_command(*arguments);
        case StoreCommand::has: return has_command(*arguments);
        case StoreCommand::get: return get_command(*arguments);
        case StoreCommand::set: return set_command(*arguments);
        case StoreCommand::save: return save_command(*arguments);
        case StoreCommand::keepCopy: return keep_copy_command(*arguments);
        case StoreCommand::list: return list_command(*arguments);
      }
      // A StoreCommand comes only from parse_store_command, which makes none outside the enumeration.
      std::abort();
    } catch (const std::exception& error) {
      // Out of memory and the like: the page gets a failure, the process goes on.
      return Unexpected("command " + std::string(store_command_name(command)) + " failed: " + error.what());
    }
  }

  // Each command checks all its arguments before it looks up the store.

  CommandAnswer load_command(const CommandArguments& arguments) {
    const Result<std::string> path = arguments.text("path");
    if (!path) return Unexpected(path.error());
    const Result<std::uint32_t> id = load(*path);
    if (!id) return Unexpected(id.error());
    return answer(json::Value(static_cast<std::uint64_t>(*id)));
  }

  struct KeyInStore {
    std::shared_ptr<OpenStore> store;
    std::string key;
  };

  // The arguments of a command that reads one key: the store named by "rid", and "key".
  Result<KeyInStore> key_in_store(const CommandArguments& arguments) {
    const Result<std::uint32_t> rid = arguments.resource_id("rid");
    if (!rid) return Unexpected(rid.error());
    Result<std::string> key = arguments.text("key");
    if (!key) return Unexpected(key.error());
    Result<std::shared_ptr<OpenStore>> store = store_of(*rid);
    if (!store) return Unexpected(store.error());
    return KeyInStore{*std::move(store), *std::move(key)};
  }

  CommandAnswer has_command(const CommandArguments& arguments) {
    const Result<KeyInStore> target = key_in_store(arguments);
    if (!target) return Unexpected(target.error());
    return answer(json::Value(target->store->has(target->key)));
  }

  CommandAnswer get_command(const CommandArguments& arguments) {
    const Result<KeyInStore> target = key_in_store(arguments);
    if (!target) return Unexpected(target.error());
    // [value, true], or [null, false] for an absent key, which tells it from a stored null.
    std::optional<std::string> value = target->store->written_value(target->key);
    if (!value) return answer(json::Value(json::Array{json::Value(), json::Value(false)}));
    return "[" + *value + ",true]";
  }

  struct ValueForKey {
    std::shared_ptr<OpenStore> store;
    std::string key;
    json::Value value;
  };

  // The arguments of a command that writes one key: "rid", "key" and "value".
  Result<ValueForKey> value_for_key(CommandArguments& arguments) {
    const Result<std::uint32_t> rid = arguments.resource_id("rid");
    if (!rid) return Unexpected(rid.error());
    Result<std::string> key = arguments.text("key");
    if (!key) return Unexpected(key.error());
    Result<json::Value> value = arguments.take_value("value");
    if (!value) return Unexpected(value.error());
    Result<std::shared_ptr<OpenStore>> store = store_of(*rid);
    if (!store) return Unexpected(store.error());
    return ValueForKey{*std::move(store), *std::move(key), *std::move(value)};
  }

  CommandAnswer set_command(CommandArguments& arguments) {
    Result<ValueForKey> target = value_for_key(arguments);
    if (!target) return Unexpected(target.error());
    Result<void> stored = target->store->set(target->key, std::move(target->value));
    if (!stored) return Unexpected(std::move(stored).error());
    return answer(json::Value());
  }

  CommandAnswer save_command(const CommandArguments& arguments) {
    const Result<std::uint32_t> rid = arguments.resource_id("rid");
    if (!rid) return Unexpected(rid.error());
    const Result<std::shared_ptr<OpenStore>> store = store_of(*rid);
    if (!store) return Unexpected(store.error());
    Result<void> saved = (*store)->save();
    if (!saved) return Unexpected(std::move(saved).error());
    return answer(json::Value());
  }

  CommandAnswer keep_copy_command(CommandArguments& arguments) {
    Result<ValueForKey> target = value_for_key(arguments);
    if (!target) return Unexpected(target.error());
    Result<std::string> kept = target->store->keep_copy(target->key, std::move(target->value));
    if (!kept) return Unexpected(std::move(kept).error());
    return answer(json::Value(*std::move(kept)));
  }

  CommandAnswer list_command(const CommandArguments& arguments) {
    const Result<std::string> folder = arguments.folder("path");
    if (!folder) return Unexpected(folder.error());
    const std::optional<std::string> data_directory = current_data_directory();
    if (!data_directory) return Unexpected("unknown path");
    const Result<std::vector<std::string>> names =
        list_store_files(*file_system, tidy_path(*data_directory + "/" + *folder));
    if (!names) return Unexpected(names.error());
    json::Array listed;
    for (const std::string& name : *names) listed.emplace_back(name);
    return answer(json::Value(std::move(listed)));
  }

  std::optional<std::string> current_data_directory() const {
    if (!options.data_directory) return std::nullopt;
    if (auto directory = options.data_directory()) return directory->string();
    return std::nullopt;
  }

  static CommandAnswer answer(const json::Value& value) { return json::write_compact(value); }

  Result<std::uint32_t> load(const std::string& path_text) {
    // Held through the reading of the file, so that overlapping openings of one path create
    // one store and read the file once.
    const std::lock_guard lock(registry_mutex);
    // Asked for absolute paths too: a file of the data directory has daily backups however the
    // page spells it.
    const std::optional<std::string> data_directory = current_data_directory();
    const auto path = resolve_store_path(path_text, data_directory);
    if (!path) return Unexpected("unknown path");
    // The operating system would cut the name at the first NUL and name another file.
    if (path->find('\0') != std::string::npos) return Unexpected("invalid store path");

    if (const auto open = ids_by_path.find(*path); open != ids_by_path.end()) return open->second;

    finish_waiting_replacement(*path, *file_system, options.logger);
    remove_stale_temporaries(*path, *file_system, options.logger);
    std::optional<BackupPlace> backups = backup_place(*path, data_directory);
    LoadedStoreFile loaded = load_store_file(*file_system, *path, backups, settings.clock(), options.logger);
    if (loaded.recovery && options.on_recovery) {
      options.on_recovery(*loaded.recovery);
    }
    const Result<std::uint32_t> id = unused_id();
    if (!id) return id;
    auto store = std::make_shared<OpenStore>(*path, std::move(loaded), std::move(backups), timers->create_timer(),
                                             settings);
    stores.emplace(*id, std::move(store));
    ids_by_path.emplace(*path, *id);
    return id;
  }

  Result<std::uint32_t> unused_id() {
    // Stores stay open for the life of the process, so the ids run out only after four
    // billion openings; the search still never hands out an id in use.
    for (std::uint64_t tries = 0; tries <= UINT32_MAX; ++tries) {
      const std::uint32_t candidate = next_id++;
      if (!stores.contains(candidate)) return candidate;
    }
    return Unexpected("too many open stores");
  }

  Result<std::shared_ptr<OpenStore>> store_of(std::uint32_t id) {
    const std::lock_guard lock(registry_mutex);
    const auto found = stores.find(id);
    if (found == stores.end()) return Unexpected("The resource id " + std::to_string(id) + " is invalid.");
    return found->second;
  }

  std::vector<std::pair<std::uint32_t, std::shared_ptr<OpenStore>>> registry_snapshot() {
    const std::lock_guard lock(registry_mutex);
    return {stores.begin(), stores.end()};
  }

  ServiceOptions options;
  WorkerPool pool;
  std::shared_ptr<FileSystem> file_system;
  std::shared_ptr<TimerFactory> timers;
  SaveSettings settings;

  std::mutex registry_mutex;
  std::map<std::string, std::uint32_t> ids_by_path;
  std::unordered_map<std::uint32_t, std::shared_ptr<OpenStore>> stores;
  std::uint32_t next_id = 1;

  std::mutex commands_mutex;
  std::condition_variable commands_finished;
  std::uint64_t next_ticket = 0;
  std::set<std::uint64_t> running_tickets;
};

StoreService::StoreService(ServiceOptions options) : impl_(std::make_unique<Impl>(std::move(options))) {}

StoreService::~StoreService() = default;

void StoreService::submit(StoreCommand command, std::string arguments_json, AnswerCallback done) {
  const std::uint64_t ticket = impl_->begin_command();
  impl_->pool.post([impl = impl_.get(), ticket, command,
                           arguments_json = std::move(arguments_json), done = std::move(done)] {
    CommandAnswer answer = impl->run(command, arguments_json);
    // The command's effect is complete here; delivering the answer is the caller's business.
    impl->end_command(ticket);
    done(std::move(answer));
  });
}

CommandAnswer StoreService::call(StoreCommand command, std::string arguments_json) {
  std::promise<CommandAnswer> answered;
  std::future<CommandAnswer> answer = answered.get_future();
  submit(command, std::move(arguments_json), [&answered](CommandAnswer result) { answered.set_value(std::move(result)); });
  return answer.get();
}

void StoreService::save_all_on_exit() {
  // A set that the page sent just before the end may still wait for a worker; it belongs in
  // the file.
  impl_->wait_for_submitted_commands();
  // A copy of the registry, so that no store's lock is awaited while the registry is held.
  const auto stores = impl_->registry_snapshot();
  std::size_t written = 0;
  for (const auto& [id, store] : stores) {
    if (store->save_logging_failure(OpenStore::Unchanged::left_alone)) ++written;
  }
  impl_->options.logger(LogLevel::info, "the exit save wrote " + std::to_string(written) + " of " +
                                            std::to_string(stores.size()) +
                                            " open stores; the others hold what their files hold");
}

Result<void> StoreService::save_all() {
  impl_->wait_for_submitted_commands();
  Result<void> outcome;
  for (const auto& [id, store] : impl_->registry_snapshot()) {
    Result<void> saved = store->save(OpenStore::Unchanged::left_alone);
    if (!saved && outcome) outcome = Unexpected(store->path() + ": " + std::move(saved).error());
  }
  return outcome;
}

Result<void> StoreService::save_and_close(const std::function<bool(const std::string& path)>& matches) {
  impl_->wait_for_submitted_commands();
  std::vector<std::pair<std::uint32_t, std::shared_ptr<OpenStore>>> closing;
  for (auto& [id, store] : impl_->registry_snapshot()) {
    if (matches(store->path())) closing.emplace_back(id, std::move(store));
  }
  for (const auto& [id, store] : closing) {
    Result<void> saved = store->save(OpenStore::Unchanged::left_alone);
    if (!saved) return Unexpected(store->path() + ": " + std::move(saved).error());
  }
  {
    const std::lock_guard lock(impl_->registry_mutex);
    for (const auto& [id, store] : closing) {
      impl_->stores.erase(id);
      impl_->ids_by_path.erase(store->path());
    }
  }
  // Saved just now, so there is nothing pending to write; no timer of theirs runs any more.
  for (const auto& [id, store] : closing) store->finish();
  return {};
}

}  // namespace fuelog::store
