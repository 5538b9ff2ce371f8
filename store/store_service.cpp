#include "store_service.hpp"

#include <asio/post.hpp>
#include <asio/thread_pool.hpp>

#include <cstdint>
#include <map>
#include <mutex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "asio_timers.hpp"
#include "command_arguments.hpp"
#include "json/writer.hpp"
#include "open_store.hpp"
#include "store_file.hpp"
#include "store_paths.hpp"

namespace fuelog::store {

struct StoreService::Impl {
  explicit Impl(ServiceOptions service_options)
      : options(std::move(service_options)),
        pool(options.worker_threads == 0 ? 1 : options.worker_threads),
        file_system(options.file_system ? options.file_system : std::make_shared<PosixFileSystem>()),
        timers(options.timers ? options.timers : std::make_shared<AsioTimerFactory>(pool.get_executor())),
        settings{*file_system, options.logger, options.autosave_delay} {}

  ~Impl() {
    // Timers first: the pool's join waits for every armed timer.
    for (const auto& [id, store] : registry_snapshot()) store->finish();
    pool.join();
  }

  CommandAnswer run(std::string_view command, std::string_view arguments_json) {
    try {
      if (command == "load") {
        const CommandArguments arguments(command, arguments_json);
        return answer(json::Value(static_cast<std::uint64_t>(load(arguments.text("path")))));
      }
      if (command == "has") {
        const CommandArguments arguments(command, arguments_json);
        // Arguments are all checked before the store is looked up.
        const std::uint32_t rid = arguments.resource_id("rid");
        const std::string& key = arguments.text("key");
        return answer(json::Value(store_of(rid)->has(key)));
      }
      if (command == "get") {
        const CommandArguments arguments(command, arguments_json);
        const std::uint32_t rid = arguments.resource_id("rid");
        const std::string& key = arguments.text("key");
        auto [value, exists] = store_of(rid)->get(key);
        return answer(json::Value(json::Array{std::move(value), json::Value(exists)}));
      }
      if (command == "set") {
        CommandArguments arguments(command, arguments_json);
        const std::uint32_t rid = arguments.resource_id("rid");
        const std::string& key = arguments.text("key");
        json::Value value = arguments.take_value("value");
        store_of(rid)->set(key, std::move(value));
        return answer(json::Value());
      }
      if (command == "save") {
        const CommandArguments arguments(command, arguments_json);
        if (auto failure = store_of(arguments.resource_id("rid"))->save()) return {false, std::move(*failure)};
        return answer(json::Value());
      }
      return {false, "unknown store command " + std::string(command)};
    } catch (const CommandFailure& failure) {
      return {false, failure.what()};
    } catch (const std::exception& error) {
      // Out of memory and the like: the page gets a failure, the process goes on.
      return {false, std::string("command ") + std::string(command) + " failed: " + error.what()};
    }
  }

  static CommandAnswer answer(const json::Value& value) { return {true, json::write_value(value)}; }

  std::uint32_t load(const std::string& path_text) {
    // Held through the reading of the file, so that overlapping openings of one path create
    // one store and read the file once.
    const std::lock_guard lock(registry_mutex);
    std::optional<std::string> data_directory;
    if (path_text.empty() || path_text.front() != '/') {
      if (options.data_directory) {
        if (auto directory = options.data_directory()) data_directory = directory->string();
      }
    }
    const auto path = resolve_store_path(path_text, data_directory);
    if (!path) throw CommandFailure("unknown path");
    // The operating system would cut the name at the first NUL and name another file.
    if (path->find('\0') != std::string::npos) throw CommandFailure("invalid store path");

    if (const auto open = ids_by_path.find(*path); open != ids_by_path.end()) return open->second;

    remove_stale_temporaries(*path, *file_system, options.logger);
    LoadedStoreFile loaded = load_store_file(*path, options.logger);
    const std::uint32_t id = unused_id();
    auto store = std::make_shared<OpenStore>(*path, std::move(loaded.contents), loaded.keep_aside_before_replacing,
                                             timers->create_timer(), settings);
    stores.emplace(id, std::move(store));
    ids_by_path.emplace(*path, id);
    return id;
  }

  std::uint32_t unused_id() {
    // Stores stay open for the life of the process, so the ids run out only after four
    // billion openings; the search still never hands out an id in use.
    for (std::uint64_t tries = 0; tries <= UINT32_MAX; ++tries) {
      const std::uint32_t candidate = next_id++;
      if (!stores.contains(candidate)) return candidate;
    }
    throw CommandFailure("too many open stores");
  }

  std::shared_ptr<OpenStore> store_of(std::uint32_t id) {
    const std::lock_guard lock(registry_mutex);
    const auto found = stores.find(id);
    if (found == stores.end()) throw CommandFailure("The resource id " + std::to_string(id) + " is invalid.");
    return found->second;
  }

  std::vector<std::pair<std::uint32_t, std::shared_ptr<OpenStore>>> registry_snapshot() {
    const std::lock_guard lock(registry_mutex);
    return {stores.begin(), stores.end()};
  }

  ServiceOptions options;
  asio::thread_pool pool;
  std::shared_ptr<FileSystem> file_system;
  std::shared_ptr<TimerFactory> timers;
  SaveSettings settings;

  std::mutex registry_mutex;
  std::map<std::string, std::uint32_t> ids_by_path;
  std::unordered_map<std::uint32_t, std::shared_ptr<OpenStore>> stores;
  std::uint32_t next_id = 1;
};

StoreService::StoreService(ServiceOptions options) : impl_(std::make_unique<Impl>(std::move(options))) {}

StoreService::~StoreService() = default;

void StoreService::submit(std::string_view command, std::string arguments_json, AnswerCallback done) {
  asio::post(impl_->pool, [impl = impl_.get(), command = std::string(command),
                           arguments_json = std::move(arguments_json), done = std::move(done)] {
    done(impl->run(command, arguments_json));
  });
}

void StoreService::save_all_on_exit() {
  // A copy of the registry, so that no store's lock is awaited while the registry is held.
  for (const auto& [id, store] : impl_->registry_snapshot()) {
    if (auto failure = store->save()) {
      if (impl_->options.logger) {
        impl_->options.logger(LogLevel::error, "failed to save store " + store->path() + " with error " + *failure);
      }
    }
  }
}

}  // namespace fuelog::store
