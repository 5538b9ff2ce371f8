#include "open_store.hpp"

#include "json/writer.hpp"
#include "store_file.hpp"

namespace fuelog::store {

OpenStore::OpenStore(std::string path, json::Object contents, bool keep_aside_before_replacing,
                     std::unique_ptr<OneShotTimer> timer, const SaveSettings& settings)
    : path_(std::move(path)),
      settings_(settings),
      contents_(std::move(contents)),
      keep_aside_before_replacing_(keep_aside_before_replacing),
      timer_(std::move(timer)) {}

bool OpenStore::has(const std::string& key) {
  const std::lock_guard lock(contents_mutex_);
  return contents_.find(key) != contents_.end();
}

std::pair<json::Value, bool> OpenStore::get(const std::string& key) {
  const std::lock_guard lock(contents_mutex_);
  const auto found = contents_.find(key);
  if (found == contents_.end()) return {json::Value(), false};
  return {found->second, true};
}

void OpenStore::set(const std::string& key, json::Value value) {
  {
    const std::lock_guard lock(contents_mutex_);
    contents_.insert_or_assign(key, std::move(value));
  }
  const std::lock_guard lock(pending_mutex_);
  if (finished_) return;
  save_pending_ = true;
  const std::uint64_t generation = ++generation_;
  timer_->arm(settings_.autosave_delay, [weak = weak_from_this(), generation] {
    if (auto self = weak.lock()) self->on_autosave_due(generation);
  });
}

std::optional<std::string> OpenStore::save() {
  end_pending_save();
  return write_file();
}

void OpenStore::finish() {
  bool was_pending = false;
  {
    const std::lock_guard lock(pending_mutex_);
    finished_ = true;
    was_pending = save_pending_;
    save_pending_ = false;
    ++generation_;
    timer_->cancel();
  }
  if (was_pending) (void)write_file();
}

void OpenStore::on_autosave_due(std::uint64_t generation) {
  {
    const std::lock_guard lock(pending_mutex_);
    if (!save_pending_ || generation != generation_) return;
    save_pending_ = false;
  }
  // Nobody waits for an automatic save, so its failure has no one to be reported to.
  (void)write_file();
}

bool OpenStore::end_pending_save() {
  const std::lock_guard lock(pending_mutex_);
  const bool was_pending = save_pending_;
  if (was_pending) {
    save_pending_ = false;
    ++generation_;
    timer_->cancel();
  }
  return was_pending;
}

std::optional<std::string> OpenStore::write_file() {
  const std::lock_guard lock(contents_mutex_);
  const std::string bytes = json::write_document(contents_);
  return save_store_file(settings_.file_system, path_, bytes, keep_aside_before_replacing_, settings_.log);
}

}  // namespace fuelog::store
