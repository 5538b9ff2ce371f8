#include "store/open_store.hpp"

#include "store/json/writer.hpp"

namespace fuelog::store {
namespace {

// The bytes that one member of the store takes in its file: a line feed, the indentation of
// depth 1, the member as write_member writes it, and a comma.
constexpr std::size_t kMemberFrameBytes = 3 + 1;

std::size_t member_bytes(const std::string& key, const json::Value& value) {
  return kMemberFrameBytes + json::written_size(json::Value(key), 1) + 2 + json::written_size(value, 1);
}

}  // namespace

OpenStore::OpenStore(std::string path, LoadedStoreFile loaded, std::optional<BackupPlace> backups,
                     std::unique_ptr<OneShotTimer> timer, const SaveSettings& settings)
    : path_(std::move(path)),
      settings_(settings),
      backups_(std::move(backups)),
      contents_(std::move(loaded.contents)),
      written_bytes_(3),  // the braces and the last line feed
      found_(loaded.found),
      kept_aside_(loaded.kept_aside),
      file_holds_contents_(loaded.file_holds_contents),
      timer_(std::move(timer)) {
  for (const auto& [key, value] : contents_) {
    const std::size_t bytes = member_bytes(key, value);
    member_bytes_.emplace(key, bytes);
    written_bytes_ += bytes;
  }
}

bool OpenStore::has(const std::string& key) {
  const std::lock_guard lock(contents_mutex_);
  return contents_.find(key) != contents_.end();
}

std::optional<std::string> OpenStore::written_value(const std::string& key) {
  const std::lock_guard lock(contents_mutex_);
  const auto found = contents_.find(key);
  if (found == contents_.end()) return std::nullopt;
  return json::write_compact(found->second);
}

Result<void> OpenStore::set(const std::string& key, json::Value value) {
  // Written before the lock, and kept for the saves until the value changes, so that a save
  // only copies it out. Past the limit of the file it is only counted: a value's written form
  // can be hundreds of times the text that brought it (each nesting level indents every line
  // below it), and a store whose file cannot be written fails every save until the value changes.
  json::WrittenMember written = json::write_member(key, value, settings_.max_file_bytes);
  const std::size_t new_member = kMemberFrameBytes + written.bytes;
  {
    const std::lock_guard lock(contents_mutex_);
    const auto found = member_bytes_.find(key);
    const std::size_t old_member = found == member_bytes_.end() ? 0 : found->second;
    const std::size_t bytes = written_bytes_ - old_member + new_member;
    // A store that is over the limit already (a file written by hand) may still shrink.
    if (bytes > settings_.max_file_bytes && bytes > written_bytes_) {
      return Unexpected("the value of " + key + " is too large: the store file " + path_ +
                        " would exceed its limit of " + std::to_string(settings_.max_file_bytes) + " bytes");
    }
    const auto old_value = contents_.find(key);
    if (old_value == contents_.end() || !(old_value->second == value)) file_holds_contents_ = false;
    contents_.insert_or_assign(key, std::move(value));
    member_bytes_.insert_or_assign(key, new_member);
    if (written.text) {
      written_members_.insert_or_assign(key, *std::move(written.text));
    } else {
      written_members_.erase(key);
    }
    written_bytes_ = bytes;
  }
  const std::lock_guard lock(pending_mutex_);
  if (finished_) return {};
  save_pending_ = true;
  const std::uint64_t generation = ++generation_;
  timer_->arm(settings_.autosave_delay, [weak = weak_from_this(), generation] {
    if (auto self = weak.lock()) self->on_autosave_due(generation);
  });
  return {};
}

Result<void> OpenStore::save(Unchanged unchanged) {
  end_pending_save();
  return write_file(unchanged);
}

bool OpenStore::save_logging_failure(Unchanged unchanged) {
  end_pending_save();
  return write_file_logging_failure(unchanged);
}

Result<std::string> OpenStore::keep_copy(const std::string& key, json::Value value) {
  const std::size_t bytes = 3 + member_bytes(key, value);
  if (bytes > settings_.max_file_bytes) {
    return Unexpected("the value of " + key + " is too large for a copy beside " + path_ + ": it would exceed the limit of " +
                      std::to_string(settings_.max_file_bytes) + " bytes");
  }
  json::Object copy;
  copy.insert_or_assign(key, std::move(value));
  // Under the contents lock, so that the copy and the store's own kept-aside copy of an
  // unparsable file are made one after the other.
  const std::lock_guard lock(contents_mutex_);
  return write_kept_copy(settings_.file_system, path_, json::write_document(copy), settings_.clock(), settings_.log);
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
  if (was_pending) write_file_logging_failure(Unchanged::left_alone);
}

void OpenStore::on_autosave_due(std::uint64_t generation) {
  {
    const std::lock_guard lock(pending_mutex_);
    if (!save_pending_ || generation != generation_) return;
    save_pending_ = false;
  }
  write_file_logging_failure(Unchanged::left_alone);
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

Result<void> OpenStore::write_file(Unchanged unchanged, bool* wrote) {
  const std::lock_guard lock(contents_mutex_);
  if (unchanged == Unchanged::left_alone && file_holds_contents_) return {};
  if (wrote != nullptr) *wrote = true;
  const std::string bytes = json::write_document(contents_, written_members_);
  const auto now = settings_.clock();
  Result<void> saved = save_store_file(
      settings_.file_system, path_, bytes, found_,
      [&](const std::string& target) { return before_replacing(target, now); }, now, settings_.log);
  if (saved) {
    found_ = FoundFile::usable;
    kept_aside_ = false;
    file_holds_contents_ = true;
  }
  if (settings_.on_save && (!saved || failing_)) {
    settings_.on_save(saved ? SaveNotice{path_, std::nullopt} : SaveNotice{path_, saved.error()});
  }
  failing_ = !saved;
  return saved;
}

bool OpenStore::write_file_logging_failure(Unchanged unchanged) {
  bool wrote = false;
  if (const Result<void> saved = write_file(unchanged, &wrote); !saved) {
    settings_.log(LogLevel::error, "failed to save store " + path_ + " with error " + saved.error());
  }
  return wrote;
}

Result<Replacing> OpenStore::before_replacing(const std::string& target, std::chrono::system_clock::time_point now) {
  // An unusable file is kept aside once; its bytes are not worth a backup as well.
  const Replacing way = found_ == FoundFile::unreadable ? Replacing::as_new_file : Replacing::keeping_its_bits;
  if (found_ != FoundFile::usable) {
    if (kept_aside_) return way;
    const Result<std::optional<std::string>> kept = keep_aside(settings_.file_system, target, found_, now, settings_.log);
    // An unreadable file that cannot be given a second name (a folder, say) is moved aside as
    // the new file takes its place.
    if (!kept && found_ == FoundFile::unreadable) return Replacing::by_exchange;
    if (!kept) return Unexpected(kept.error());
    kept_aside_ = true;
    return way;
  }
  if (!backups_) return way;
  // One try a day: a backup that fails is logged, and the save goes on without it.
  std::string day = local_day(now);
  if (day == backed_up_day_) return way;
  back_up(settings_.file_system, *backups_, day, target, settings_.log);
  backed_up_day_ = std::move(day);
  return way;
}

}  // namespace fuelog::store
