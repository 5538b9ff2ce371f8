/*
 * Puts an imported backup in place of the data files so that a crash at any point leads either to
 * the old data or to the new. replace_data_files first works out every new text in memory, then
 * has Replacement copy the old files, write the journal, stage the new files and carry the journal
 * out. From the first journal write on, the journal on disk is the record that a later start works
 * from: finish_interrupted_import parses it and calls the same undo or complete that an
 * uninterrupted run uses. The two queries at the end read only that journal. The order of writes
 * and flushes carries the guarantee, so no step may be moved across another without checking what
 * a crash between them would leave.
 */
#include "exchange/replace_data_files.hpp"

#include <map>
#include <set>
#include <tuple>
#include <utility>
#include <vector>

#include "store/atomic_file.hpp"
#include "store/directories.hpp"
#include "exchange/data_files.hpp"
#include "exchange/import_journal.hpp"
#include "store/json/reader.hpp"
#include "store/json/writer.hpp"

namespace fuelog::exchange {
namespace {

using store::FileSystem;
using store::OsResult;

// A data file as read at the start of the run. Its bytes serve for the backup copy, for keeping
// members the import does not set, and for telling whether the new text differs.
struct ExistingFile {
  std::string name;  // relative to the data directory
  store::FileContents contents;
};

// A file whose text will change, with the hidden name it waits under until the commit.
struct NewFile {
  std::string target;  // relative to the data directory
  std::string staged;
  std::string bytes;
  // The permission bits of the file being replaced, so that the rename does not alter them; empty
  // when the target did not exist.
  std::optional<mode_t> mode;
};

std::string failure(const std::string& what, const std::error_code& error) {
  return what + ": " + store::os_error_text(error);
}

// Writes a new file, flushed with its bits; without a mode it keeps what creation gives (0666
// narrowed by the file-creation mask). A failure part-way leaves no file.
OsResult<void> write_new_file(FileSystem& file_system, const std::string& path, std::string_view bytes,
                              std::optional<mode_t> mode) {
  // Exclusive creation fails on a name already taken. That failure returns before the removal
  // below, so a file this call did not make is never deleted.
  OsResult<store::UniqueFd> created = file_system.create_exclusive(path);
  if (!created) return Unexpected(created.error());
  store::UniqueFd file = *std::move(created);
  OsResult<void> written = file_system.write_all(file.get(), bytes);
  // The bits before the flush: changed after it, a crash can leave the file with those of its
  // creation.
  if (written && mode) written = file_system.set_mode(file.get(), *mode);
  if (written) written = file_system.sync(file.get());
  // Closed before a possible removal. The first failing step's error is the one kept, because each
  // later step runs only while `written` still holds success.
  file.reset();
  if (!written) (void)file_system.remove(path);
  return written;
}

// True for a month whose history member is absent, holds nothing or is an empty array. Text that
// does not parse counts as holding days, so such a month is treated like a full one and goes when
// the backup lacks it.
bool holds_no_day(const ExistingFile& month) {
  const auto members = json::parse_object(month.contents.bytes);
  if (!members) return false;
  const auto days = members->find(kHistoryKey);
  return days == members->end() || holds_nothing(days->second) ||
         (days->second.is_array() && days->second.as_array().empty());
}

// The steps that replace_data_files and finish_interrupted_import share. It keeps no progress
// between calls, only the file system and the directory, so the callers are responsible for the
// order. It refers to the file system without owning it, which must therefore outlive it.
class Replacement {
public:
  Replacement(FileSystem& file_system, std::string data_directory)
      : fs_(file_system), directory_(std::move(data_directory)) {}

  // The empty name stands for the data directory itself; flush_folders relies on this, since
  // folder_of gives "" for a top-level file.
  std::string path(const std::string& name) const { return name.empty() ? directory_ : directory_ + "/" + name; }

  // The data files as they are now.
  Result<std::vector<ExistingFile>> existing_files() {
    std::vector<std::string> names{std::string(kFoodsFile.name), std::string(kMealsFile.name),
                                   std::string(kTargetsFile.name)};
    Result<std::vector<std::string>> months = month_files(fs_, directory_);
    if (!months) return Unexpected(months.error());
    names.insert(names.end(), months->begin(), months->end());
    std::vector<ExistingFile> files;
    for (const std::string& name : names) {
      OsResult<store::FileContents> contents = fs_.read_file(path(name));
      if (!contents) {
        // A missing file is left out of the list rather than listed as empty, so callers can tell
        // absent from empty. Any other read failure stops the import, as the backup would
        // otherwise be incomplete.
        if (store::failed_with(contents, ENOENT)) continue;
        return Unexpected(failure(name + " cannot be read", contents.error()));
      }
      files.push_back(ExistingFile{name, *std::move(contents)});
    }
    return files;
  }

  // The new text of a data file: its members as they are, with `key` holding `value`.
  static std::string new_text(const ExistingFile* existing, std::string_view key, json::Value value) {
    // Members other than `key` survive from the existing file. When there is no file, or it does
    // not parse as an object, the new text holds `key` alone.
    json::Object members;
    if (existing != nullptr) {
      if (auto parsed = json::parse_object(existing->contents.bytes)) members = *std::move(parsed);
    }
    members.insert_or_assign(std::string(key), std::move(value));
    return json::write_document(members);
  }

  // Copies the files into a new import folder; answers its name.
  Result<std::string> back_up(const std::vector<ExistingFile>& files, std::string_view stamp) {
    const std::string backups = "backups";
    if (OsResult<void> made = store::make_directories(fs_, path(backups)); !made) {
      return Unexpected(failure("the folder " + backups + " cannot be made", made.error()));
    }
    std::string folder;
    std::string hidden;
    // Tries import-<stamp>, then import-<stamp>-2 and so on up to -100. A name is free only if the
    // visible folder is missing and the hidden one can be created; any result but ENOENT for the
    // visible name counts as taken, and a hidden folder left by an earlier run moves the search
    // on.
    for (int attempt = 1;; ++attempt) {
      const std::string name =
          "import-" + std::string(stamp) + (attempt == 1 ? "" : "-" + std::to_string(attempt));
      folder = backups + "/" + name;
      hidden = backups + "/." + name;
      if (store::failed_with(fs_.read_file(path(folder)), ENOENT)) {
        OsResult<void> made = fs_.make_directory(path(hidden));
        if (made) break;
        if (!store::failed_with(made, EEXIST)) {
          return Unexpected(failure("the folder " + hidden + " cannot be made", made.error()));
        }
      }
      if (attempt == 100) return Unexpected(std::string("no free name for the import folder in backups"));
    }
    std::set<std::string> folders{hidden};
    for (const ExistingFile& file : files) {
      const std::string copy = hidden + "/" + file.name;
      // Makes a subfolder the first time a copy needs it: insert reports true only for a new name.
      // The hidden folder is in the set from the start because it has already been made.
      if (const std::string sub = folder_of(copy); folders.insert(sub).second) {
        if (OsResult<void> made = fs_.make_directory(path(sub)); !made) {
          return Unexpected(failure("the folder " + sub + " cannot be made", made.error()));
        }
      }
      if (OsResult<void> written = write_new_file(fs_, path(copy), file.contents.bytes, file.contents.mode);
          !written) {
        return Unexpected(failure("the copy " + copy + " cannot be written", written.error()));
      }
    }
    // The copies' directory entries must be on disk before the rename makes the folder visible;
    // otherwise a crash could leave a visible import folder with files missing.
    for (const std::string& sub : folders) {
      if (OsResult<void> synced = fs_.sync_directory(path(sub)); !synced) {
        return Unexpected(failure("the folder " + sub + " cannot be flushed", synced.error()));
      }
    }
    if (OsResult<void> renamed = fs_.rename(path(hidden), path(folder)); !renamed) {
      return Unexpected(failure("the folder " + hidden + " cannot be renamed", renamed.error()));
    }
    if (OsResult<void> synced = fs_.sync_directory(path(backups)); !synced) {
      return Unexpected(failure("the folder " + backups + " cannot be flushed", synced.error()));
    }
    return folder;
  }

  // A failure here does not tell which journal is on disk, since the replacement can fail in its
  // last flush after the rename. Both callers handle that case.
  Result<void> write_journal(const Journal& journal) {
    const OsResult<void> written =
        store::replace_file(fs_, path(std::string(kImportJournalName)), journal_text(journal), std::nullopt);
    if (!written) return Unexpected(failure("the journal cannot be written", written.error()));
    return {};
  }

  Result<void> flush_folders(const std::vector<std::string>& names) {
    // The data directory is always flushed, even for an empty list. A folder that is missing has
    // no entries to flush, as when an import stops before the history folder was made, so ENOENT
    // passes.
    std::set<std::string> folders{""};
    for (const std::string& name : names) folders.insert(folder_of(name));
    for (const std::string& folder : folders) {
      const OsResult<void> synced = fs_.sync_directory(path(folder));
      if (!synced && !store::failed_with(synced, ENOENT)) {
        return Unexpected(failure("the folder " + (folder.empty() ? std::string("of the data") : folder) +
                                      " cannot be flushed",
                                  synced.error()));
      }
    }
    return {};
  }

  // Steps 5 and the recovery of a committed import: every rename and removal that is still to do.
  Result<void> complete(const Journal& journal) {
    std::vector<std::string> touched;
    for (const auto& [staged, target] : journal.install) {
      const OsResult<void> renamed = fs_.rename(path(staged), path(target));
      // ENOENT means an earlier run already renamed this file, which is what makes repeating the
      // call harmless. It also means a staged file that was lost would pass unnoticed, so staged
      // files must be flushed before the commit.
      if (!renamed && !store::failed_with(renamed, ENOENT)) {
        return Unexpected(failure(target + " cannot be replaced", renamed.error()));
      }
      touched.push_back(target);
    }
    for (const std::string& name : journal.remove) {
      if (Result<void> removed = remove_if_there(name, name); !removed) return removed;
      touched.push_back(name);
    }
    // The journal goes last, after the renames and removals are flushed. If its removal reached
    // the disk first, a crash could leave a mixture of old and new files with nothing to complete
    // it from. Staged name and target share a folder, so flushing the target's folder covers both
    // ends of a rename.
    if (Result<void> flushed = flush_folders(touched); !flushed) return flushed;
    return remove_journal();
  }

  // The recovery of a prepared import, and what a failure before the commit leaves behind.
  Result<void> undo(const Journal& journal) {
    std::vector<std::string> touched;
    for (const auto& [staged, target] : journal.install) {
      if (Result<void> removed = remove_if_there(staged, staged); !removed) return removed;
      touched.push_back(staged);
    }
    // The journal holds the only list of the staged names, so it stays until their removal is
    // flushed. An error on the way returns early and leaves it for the next start.
    if (Result<void> flushed = flush_folders(touched); !flushed) return flushed;
    return remove_journal();
  }

  // A name already gone counts as removed: a run cut short may have removed it before.
  Result<void> remove_if_there(const std::string& name, const std::string& called) {
    const OsResult<void> removed = fs_.remove(path(name));
    if (!removed && !store::failed_with(removed, ENOENT)) {
      return Unexpected(failure(called + " cannot be removed", removed.error()));
    }
    return {};
  }

  Result<void> remove_journal() {
    if (Result<void> removed = remove_if_there(std::string(kImportJournalName), "the journal"); !removed) {
      return removed;
    }
    if (const OsResult<void> synced = fs_.sync_directory(directory_); !synced) {
      return Unexpected(failure("the data directory cannot be flushed", synced.error()));
    }
    return {};
  }

  // Journal files that a crash left half-written.
  // The hidden copies that a crash in an import's first step left: never made visible, so never
  // the only copy of anything.
  void remove_unfinished_import_folders() {
    // Cleaning up is best effort: a backups folder that is missing or cannot be listed, or a tree
    // that cannot be removed, does not stop the start.
    const OsResult<std::vector<store::DirectoryEntry>> entries = fs_.list_directory(path("backups"));
    if (!entries) return;
    for (const store::DirectoryEntry& entry : *entries) {
      if (entry.kind == store::FileKind::directory && entry.name.starts_with(".import-")) {
        (void)store::remove_tree(fs_, path("backups/" + entry.name));
      }
    }
  }

  void remove_journal_temporaries() {
    const OsResult<std::vector<store::DirectoryEntry>> entries = fs_.list_directory(directory_);
    if (!entries) return;
    for (const store::DirectoryEntry& entry : *entries) {
      if (store::is_temporary_of(entry.name, kImportJournalName)) (void)fs_.remove(path(entry.name));
    }
  }

  FileSystem& fs_;
  const std::string directory_;
};

}  // namespace

Result<ReplacedFiles> replace_data_files(FileSystem& file_system, const std::string& data_directory,
                                         const DataSet& data, std::string_view stamp) {
  Replacement replacement(file_system, data_directory);
  // A second import would overwrite the journal and lose the names of the files still waiting, so
  // it is refused while one exists.
  if (import_under_way(file_system, data_directory)) {
    return Unexpected(std::string("an earlier import has not been completed; start Fuelog once to complete it"));
  }
  Result<std::vector<ExistingFile>> existing = replacement.existing_files();
  if (!existing) return Unexpected(existing.error());
  // The pointers refer to elements of *existing, which must not grow or move while this map is in
  // use.
  std::map<std::string, const ExistingFile*> by_name;
  for (const ExistingFile& file : *existing) by_name.emplace(file.name, &file);
  const auto existing_file = [&](const std::string& name) -> const ExistingFile* {
    const auto found = by_name.find(name);
    return found == by_name.end() ? nullptr : found->second;
  };

  // What each data file is to hold. A missing file stands for what a first start writes there,
  // so it stays missing when that is what it is to hold.
  std::map<std::string, std::string> texts;
  for (const auto& [file, value, first_start] :
       {std::tuple{kFoodsFile, &data.foods, json::Value(json::Array{})}, std::tuple{kMealsFile, &data.meals, default_meals()},
        std::tuple{kTargetsFile, &data.targets, default_targets()}}) {
    const std::string name(file.name);
    if (existing_file(name) == nullptr && *value == first_start) continue;
    // A file that exists is rewritten even when the value equals the first-start one, because its
    // present content may differ.
    texts[name] = Replacement::new_text(existing_file(name), file.key, *value);
  }
  std::map<std::string, json::Array> months;
  for (std::size_t i = 0; i < data.history.size(); ++i) {
    // A checked backup gives every record a date "YYYY-MM-DD"; anything else goes nowhere.
    const json::Value& day = data.history[i];
    const auto date = day.is_object() ? day.as_object().find("date") : json::Object::const_iterator();
    if (!day.is_object() || date == day.as_object().end() || !date->second.is_string() ||
        date->second.as_string().size() != 10 ||
        !is_month_file_name(date->second.as_string().substr(0, 7) + ".json")) {
      return Unexpected("history, record " + std::to_string(i + 1) + " has no date of the form YYYY-MM-DD");
    }
    // A record dated "2026-03-14" goes to the month file 2026-03.json in the history folder.
    // Records keep the backup's order within their month.
    months[std::string(kHistoryFolder) + "/" + date->second.as_string().substr(0, 7) + ".json"].push_back(day);
  }
  for (auto& [name, days] : months) {
    texts[name] = Replacement::new_text(existing_file(name), kHistoryKey, std::move(days));
  }
  // Checked before anything is written, so an oversized backup leaves neither a copy nor a journal
  // behind.
  for (const auto& [name, text] : texts) {
    if (text.size() > kLargestDataFileBytes) {
      return Unexpected("the backup would make " + name + " larger than " +
                        std::to_string(kLargestDataFileBytes / (1024 * 1024)) + " MiB, more than Fuelog can save");
    }
  }

  Result<std::string> folder = replacement.back_up(*existing, stamp);
  if (!folder) return Unexpected(folder.error());
  // Takes what follows "/import-", including any attempt number:
  // "backups/import-20261216T083000Z-2" gives "20261216T083000Z-2". The staged names thus match
  // the folder that was really made, not just the stamp.
  const std::string suffix = folder->substr(folder->rfind("/import-") + std::string("/import-").size());

  std::vector<NewFile> changed;
  for (auto& [name, text] : texts) {
    const ExistingFile* old = existing_file(name);
    if (old != nullptr && old->contents.bytes == text) continue;
    changed.push_back(NewFile{name, staged_name(name, suffix), std::move(text),
                              old != nullptr ? std::optional<mode_t>(old->contents.mode) : std::nullopt});
  }
  Journal journal{std::string(kPrepared), {}, {}};
  for (const NewFile& file : changed) journal.install.emplace_back(file.staged, file.target);
  // A month file that holds no day stands for none and stays.
  for (const ExistingFile& file : *existing) {
    // Only existing month files without a new text are candidates; foods, meals and targets are
    // never removed.
    if (file.name.starts_with(std::string(kHistoryFolder) + "/") && !texts.contains(file.name) &&
        !holds_no_day(file)) {
      journal.remove.push_back(file.name);
    }
  }
  ReplacedFiles replaced{*folder, changed.size(), journal.remove.size()};
  // With nothing to change no journal is needed. The backup folder has been made all the same, and
  // the result names it with both counts at zero.
  if (journal.install.empty() && journal.remove.empty()) return replaced;

  // No staged file exists yet, so removing the journal is enough to go back, in case the failed
  // write did put it in place.
  if (Result<void> written = replacement.write_journal(journal); !written) {
    (void)replacement.remove_journal();
    return Unexpected(written.error());
  }
  // For failures before the commit, while every target is still untouched. The result of undo is
  // ignored because, if it fails, the prepared journal can stay and the next start undoes the
  // import again.
  const auto give_up = [&](const std::string& why) -> Result<ReplacedFiles> {
    (void)replacement.undo(journal);
    return Unexpected(why + "; no data file was changed");
  };
  // Staged month files wait in the history folder, so it must exist before they are written.
  if (!months.empty()) {
    if (OsResult<void> made = store::make_directories(file_system, replacement.path(std::string(kHistoryFolder)));
        !made) {
      return give_up(failure("the folder history cannot be made", made.error()));
    }
  }
  std::vector<std::string> staged;
  for (const NewFile& file : changed) {
    if (OsResult<void> written = write_new_file(file_system, replacement.path(file.staged), file.bytes, file.mode);
        !written) {
      return give_up(failure(file.target + " cannot be written", written.error()));
    }
    staged.push_back(file.staged);
  }
  // The staged names must be durable before the journal says committed. If a crash lost one
  // afterwards, complete would take its absence for a rename already done and keep the old file.
  if (Result<void> flushed = replacement.flush_folders(staged); !flushed) return give_up(flushed.error());

  journal.state = kCommitted;
  if (Result<void> committed = replacement.write_journal(journal); !committed) {
    // The journal is the prepared one or, when only the flush failed, the committed one: the
    // next start settles either way; without a crash, undo or complete it now.
    const OsResult<store::FileContents> now = file_system.read_file(replacement.path(std::string(kImportJournalName)));
    // The committed text on disk means the decision has been made, so the only way is forward.
    // When complete succeeds the import counts as successful despite the earlier error, since
    // removing the journal flushes the data directory again.
    if (now && now->bytes == journal_text(journal)) {
      if (Result<void> completed = replacement.complete(journal); completed) return replaced;
      return Unexpected(committed.error() + "; Fuelog completes the import at its next start");
    }
    journal.state = kPrepared;
    return give_up(committed.error());
  }
  // Past the commit a failure is not undone: some targets may already be new. The journal stays
  // unless its own removal was reached, and the message sends the user to the next start.
  if (Result<void> completed = replacement.complete(journal); !completed) {
    return Unexpected(completed.error() + "; Fuelog completes the import at its next start");
  }
  return replaced;
}

// Only ENOENT counts as no import. A journal that exists but cannot be read is reported as under
// way, so a new import is held back.
bool import_under_way(FileSystem& file_system, const std::string& data_directory) {
  const OsResult<store::FileContents> journal =
      file_system.read_file(data_directory + "/" + std::string(kImportJournalName));
  return journal || !store::failed_with(journal, ENOENT);
}

// Answers false when the journal is missing, unreadable or refused by parse_journal, so false does
// not mean that no import is pending; import_under_way tells that.
bool import_decided(FileSystem& file_system, const std::string& data_directory) {
  const OsResult<store::FileContents> text = file_system.read_file(data_directory + "/" + std::string(kImportJournalName));
  if (!text) return false;
  const Result<Journal> journal = parse_journal(text->bytes);
  return journal && journal->state == kCommitted;
}

Result<std::optional<std::string>> finish_interrupted_import(FileSystem& file_system,
                                                             const std::string& data_directory) {
  Replacement replacement(file_system, data_directory);
  replacement.remove_journal_temporaries();
  // Hidden folders can go before the journal is looked at, because a journal is written only after
  // its backup folder has been renamed to the visible name.
  replacement.remove_unfinished_import_folders();
  const std::string journal_path = replacement.path(std::string(kImportJournalName));
  const OsResult<store::FileContents> text = file_system.read_file(journal_path);
  if (!text) {
    if (store::failed_with(text, ENOENT)) return std::optional<std::string>();
    return Unexpected(failure(journal_path + " cannot be read", text.error()));
  }
  const Result<Journal> journal = parse_journal(text->bytes);
  // A refused journal is neither acted on nor deleted, so import_under_way stays true and further
  // imports are refused while it remains.
  if (!journal) return Unexpected(journal_path + " was left alone: " + journal.error());
  if (journal->state == kPrepared) {
    if (Result<void> undone = replacement.undo(*journal); !undone) return Unexpected(undone.error());
    return std::optional<std::string>("An import of a backup was interrupted before it changed anything; your data are as they were before it.");
  }
  // Renames and removals done before the interruption are met again here and pass as already done,
  // so only the rest changes anything.
  if (Result<void> completed = replacement.complete(*journal); !completed) return Unexpected(completed.error());
  return std::optional<std::string>("An import of a backup was interrupted; it has now been completed.");
}

}  // namespace fuelog::exchange
