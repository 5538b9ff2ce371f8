/*
 * Carries out the exports and imports and words their outcome for the user. Exports and backup
 * imports work on the data files through a FileSystem, while foods from a CSV file go through the
 * store's own commands. These functions hand back their text and print nothing;
 * run_command_line_job puts them behind the command line, where it deals with the directory's lock
 * and an interrupted import first, then runs one job and turns its result into output and an exit
 * status.
 */
#include "host/core/exchange_jobs.hpp"

#include <array>
#include <ctime>
#include <ostream>
#include <system_error>

#include "exchange/data_files.hpp"
#include "exchange/day_tables.hpp"
#include "exchange/foods_csv.hpp"
#include "exchange/input_file.hpp"
#include "exchange/replace_data_files.hpp"
#include "host/core/data_directory_lock.hpp"
#include "host/core/exit_status.hpp"
#include "host/core/identity.hpp"
#include "store/atomic_file.hpp"
#include "store/clock.hpp"
#include "store/json/reader.hpp"
#include "store/json/writer.hpp"
#include "store/store_paths.hpp"

namespace fuelog::host {
namespace {

// 2026-12-16T08:30:00.123Z
std::string iso_utc_time(TimePoint when) {
  // std::tm holds whole seconds only, so the milliseconds are taken separately and appended after
  // strftime has written the rest.
  const auto milliseconds =
      std::chrono::duration_cast<std::chrono::milliseconds>(when.time_since_epoch()).count() % 1000;
  const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
  std::tm utc{};
  ::gmtime_r(&seconds, &utc);
  std::array<char, 48> text{};
  const std::size_t length = std::strftime(text.data(), text.size(), "%Y-%m-%dT%H:%M:%S", &utc);
  std::snprintf(text.data() + length, text.size() - length, ".%03dZ", static_cast<int>(milliseconds));
  return text.data();
}

std::int64_t milliseconds_of(TimePoint when) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(when.time_since_epoch()).count();
}

std::string counted(std::size_t count, const std::string& one, const std::string& many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

// An absolute, tidied path, as the atomic writer names files.
std::string absolute_path(const std::string& path) {
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(path, error);
  return store::tidy_path(error ? path : absolute.string());
}

// The file is written under its absolute path, but the message names the destination as the user
// gave it.
Result<void> write_whole(store::FileSystem& file_system, const std::string& destination, std::string_view bytes) {
  const store::OsResult<void> written =
      store::replace_file(file_system, absolute_path(destination), bytes, std::nullopt);
  if (!written) return Unexpected(destination + " cannot be written: " + store::os_error_text(written.error()));
  return {};
}

// The value of a store command's answer (JSON text of any value).
Result<json::Value> answer_value(const store::CommandAnswer& answer) {
  if (!answer) return Unexpected(answer.error());
  // The answer may be any JSON value, while the parser used here reads an object. Wrapping turns
  // an answer of 5 into {"answer": 5}, from which the value is taken out again.
  auto wrapped = json::parse_object("{\"answer\": " + *answer + "}");
  if (!wrapped) return Unexpected("the store's answer cannot be read: " + wrapped.error().reason);
  return std::move(wrapped->at("answer"));
}

// A refused command and an unreadable answer both come back as the error, so callers check one
// result for each step.
Result<json::Value> call(store::StoreService& store, store::StoreCommand command, const json::Object& arguments) {
  return answer_value(store.call(command, json::write_value(arguments)));
}

}  // namespace

// The day is the local one, so a file saved late in the evening carries the date the user sees,
// not the UTC date. The return after the switch serves only a value outside the enumeration.
std::string suggested_file_name(ExportKind kind, TimePoint now) {
  const std::string day = store::local_day(now);
  switch (kind) {
    case ExportKind::Backup: return "fuelog-backup-" + day + ".json";
    case ExportKind::DaysCsv: return "fuelog-days-" + day + ".csv";
    case ExportKind::EntriesCsv: return "fuelog-entries-" + day + ".csv";
  }
  return "fuelog-" + day;
}

// The whole text is built in memory before the destination is touched: when the data files cannot
// be read, a file already at the destination stays as it was.
Result<Exported> export_data(ExportKind kind, store::FileSystem& file_system, const std::string& data_directory,
                             const std::string& destination, TimePoint now) {
  const Result<exchange::DataSet> data = exchange::read_data_files(file_system, data_directory);
  if (!data) return Unexpected("nothing was exported: " + data.error());
  std::string text;
  std::string done;
  std::optional<std::string> warning;
  if (kind == ExportKind::Backup) {
    // Faults do not stop the backup. It is still written with the values as they are, and the
    // warning travels beside the summary so that the caller can show both.
    if (const std::vector<std::string> faults = exchange::data_set_faults(*data); !faults.empty()) {
      warning = "the backup holds values that an import refuses; mend them in Fuelog or in the data files:\n" +
                exchange::fault_list(faults);
    }
    text = exchange::write_backup(*data, iso_utc_time(now));
    // Foods that are not a list are counted as 0 for the summary; the count has no effect on what
    // is written.
    const std::size_t foods = data->foods.is_array() ? data->foods.as_array().size() : 0;
    done = "Exported a backup of " + counted(foods, "food", "foods") + " and " +
           counted(data->history.size(), "past day", "past days");
  } else {
    const std::string today = store::local_day(now);
    const exchange::DayTable table = kind == ExportKind::DaysCsv
                                         ? exchange::days_csv(*data, today, exchange::local_date_of)
                                         : exchange::entries_csv(*data, today, exchange::local_date_of);
    text = table.text;
    done = kind == ExportKind::DaysCsv
               ? "Exported " + counted(table.days, "day", "days")
               : "Exported " + counted(table.entries, "entry", "entries") + " of " + counted(table.days, "day", "days");
  }
  if (Result<void> written = write_whole(file_system, destination, text); !written) return Unexpected(written.error());
  return Exported{done + " to " + destination, std::move(warning)};
}

// Reads and checks the backup without touching the data directory, so a file that is refused here
// has changed nothing.
Result<exchange::Backup> read_backup_file(const std::string& path) {
  const Result<std::string> text = exchange::read_input_file(path, exchange::kLargestDataFileBytes);
  if (!text) return Unexpected(text.error());
  Result<exchange::Backup> backup = exchange::read_backup(*text);
  if (!backup) return Unexpected(path + " cannot be imported:\n" + backup.error());
  return backup;
}

// Reads, for example, "1 food, 2 past days and 0 entries of today".
std::string backup_contents(const exchange::Backup& backup) {
  const exchange::DataSet& data = backup.data;
  const std::size_t foods = data.foods.is_array() ? data.foods.as_array().size() : 0;
  return counted(foods, "food", "foods") + ", " + counted(data.history.size(), "past day", "past days") + " and " +
         counted(exchange::entry_count(data.meals), "entry", "entries") + " of today";
}

Result<std::string> import_backup(store::FileSystem& file_system, const std::string& data_directory,
                                  const exchange::Backup& backup, const std::string& source, TimePoint now) {
  const Result<exchange::ReplacedFiles> replaced =
      exchange::replace_data_files(file_system, data_directory, backup.data, store::utc_stamp(now));
  // A failed replacement can leave two different states, so this is asked before the plain failure
  // is reported. Once the import counts as decided, saying that it was not imported would mislead
  // the user about the data files.
  if (!replaced && exchange::import_decided(file_system, data_directory)) {
    return Unexpected("the backup is imported only in part: " + replaced.error());
  }
  if (!replaced) return Unexpected("the backup was not imported: " + replaced.error());
  return "Imported " + backup_contents(backup) + " from " + source + "; the data as they were are in " +
         data_directory + "/" + replaced->backup_folder;
}

// Adds all the foods of the file or none: a single fault reported by the reader ends the import
// before anything is set. The input is read before the first store command, so an unreadable file
// does not even open the store. The steps then depend on each other, since load gives the rid that
// get, set and save need.
Result<std::string> import_foods_csv(store::StoreService& store, const std::string& path, TimePoint now) {
  const Result<std::string> text = exchange::read_input_file(path, exchange::kLargestDataFileBytes);
  if (!text) return Unexpected(text.error());

  const std::string file(exchange::kFoodsFile.name);
  const std::string key(exchange::kFoodsFile.key);
  const Result<json::Value> rid = call(store, store::StoreCommand::load, json::Object{{"path", file}});
  if (!rid) return Unexpected(file + " cannot be opened: " + rid.error());
  Result<json::Value> stored = call(store, store::StoreCommand::get, json::Object{{"key", key}, {"rid", *rid}});
  if (!stored) return Unexpected(file + " cannot be read: " + stored.error());
  // The answer to get is an array with the stored value as its first item.
  json::Value foods = std::move(stored->as_array().at(0));
  // What the page takes for "no foods yet".
  if (exchange::holds_nothing(foods)) foods = json::Array{};
  if (!foods.is_array()) return Unexpected(file + " holds no list of foods; no food was added");

  // The ids already in the list go to the reader together with the time in milliseconds, so it
  // knows which ids are taken.
  Result<json::Array, std::vector<std::string>> added =
      exchange::read_foods_csv(*text, exchange::food_ids(foods), milliseconds_of(now));
  if (!added) return Unexpected("no food was added from " + path + ":\n" + exchange::fault_list(added.error(), 20));
  const std::size_t count = added->size();
  // The new foods are appended to the stored ones because set is given the complete list; passing
  // only the new foods would drop the old ones.
  for (json::Value& food : *added) foods.as_array().push_back(std::move(food));

  const Result<json::Value> set =
      call(store, store::StoreCommand::set, json::Object{{"key", key}, {"rid", *rid}, {"value", std::move(foods)}});
  if (!set) return Unexpected("no food was added: " + set.error());
  // Success is reported only after save has gone through, not after set alone.
  const Result<json::Value> saved = call(store, store::StoreCommand::save, json::Object{{"rid", *rid}});
  if (!saved) return Unexpected("no food was added: " + file + " cannot be saved: " + saved.error());
  return "Added " + counted(count, "food", "foods") + " from " + path;
}

// Tells whether `path` names a data file that the job would replace. The slash after the directory
// matters: with the directory "/data/fuelog", the path "/data/fuelog-old/x" does not count as
// inside it. A foods import concerns the foods file alone; for any other job every data file name
// counts.
bool replaced_by_import(const std::string& data_directory, const std::string& path, ExchangeJob job) {
  // Compared as the store spells the paths of its stores.
  const std::string directory = store::tidy_path(data_directory) + "/";
  const std::string tidy = store::tidy_path(path);
  if (!tidy.starts_with(directory)) return false;
  const std::string name = tidy.substr(directory.size());
  if (job == ExchangeJob::ImportFoodsCsv) return name == exchange::kFoodsFile.name;
  return exchange::is_data_file_name(name);
}

// Folds three outcomes into one optional text: a failure, a message about what was settled, or
// nothing to tell. A failure is thus told and not returned as an error, and run_command_line_job
// goes on after printing it. It makes the call only while it holds the directory's lock.
std::optional<std::string> finish_interrupted_import(const std::string& data_directory) {
  store::PosixFileSystem file_system;
  const Result<std::optional<std::string>> finished = exchange::finish_interrupted_import(file_system, data_directory);
  if (!finished) return "An interrupted import could not be settled: " + finished.error();
  return *finished;
}

// Only the summary of a job that succeeded goes to `out`; failures, warnings and notes go to
// `err`, so a script can keep them apart.
int run_command_line_job(const CommandLine& line, const std::optional<std::filesystem::path>& data_directory,
                         std::ostream& out, std::ostream& err) {
  const auto failed = [&](int status, const std::string& message) {
    err << "fuelog: " << message << '\n';
    return status;
  };
  if (!line.job) return failed(kExitJobFailed, "no job was given");
  if (!data_directory) return failed(kExitJobFailed, "the data directory is unknown: neither HOME nor the user database names a home");
  const std::string directory = data_directory->string();
  store::PosixFileSystem file_system;
  // Taken once, so that all the dates of one job agree even when it runs past midnight.
  const TimePoint now = std::chrono::system_clock::now();

  const bool exporting = *line.job == ExchangeJob::ExportBackup || *line.job == ExchangeJob::ExportDaysCsv ||
                         *line.job == ExchangeJob::ExportEntriesCsv;
  // Lives until the function returns and so covers the whole job. It stays empty for an export
  // that runs without the lock.
  std::optional<DataDirectoryLock> lock;
  std::error_code missing;
  // An export of a data directory that does not exist yet exports what a first start holds,
  // and makes nothing.
  if (!exporting || std::filesystem::exists(*data_directory, missing)) {
    Result<DataDirectoryLock, LockFailure> locked = lock_data_directory(*data_directory);
    if (locked) {
      lock.emplace(*std::move(locked));
      // Done before the job reads any data, so that it does not start from files an earlier import
      // left half replaced.
      if (const auto told = finish_interrupted_import(directory)) err << "fuelog: " << *told << '\n';
    } else if (!exporting) {
      // An import must be the only writer, so it ends here without the lock. The exit status and
      // the hint to close the program depend on whether another process holds it.
      const bool running = locked.error().kind == LockFailure::Kind::HeldByAnotherProcess;
      return failed(running ? kExitDataDirectoryInUse : kExitJobFailed,
                    locked.error().message + (running ? "; close Fuelog and try again (nothing was imported)" : ""));
    } else if (exchange::import_under_way(file_system, directory)) {
      return failed(kExitDataDirectoryInUse, "an import is under way in " + directory + "; try again once it is done");
    }
    // Otherwise the running program's files are read as they were last saved.
  }

  // Starts as a failure, so that a path which set no result could not be reported as a success.
  Result<std::string> done = Unexpected(std::string());
  const auto exported = [&](ExportKind kind) -> Result<std::string> {
    Result<Exported> written = export_data(kind, file_system, directory, line.file, now);
    if (!written) return Unexpected(written.error());
    // A warning does not change the exit status: the export was written and counts as done.
    if (written->warning) err << "fuelog: " << *written->warning << '\n';
    return written->summary;
  };
  switch (*line.job) {
    case ExchangeJob::ExportBackup: done = exported(ExportKind::Backup); break;
    case ExchangeJob::ExportDaysCsv: done = exported(ExportKind::DaysCsv); break;
    case ExchangeJob::ExportEntriesCsv: done = exported(ExportKind::EntriesCsv); break;
    case ExchangeJob::ImportBackup: {
      const Result<exchange::Backup> backup = read_backup_file(line.file);
      // The replacement starts only with a backup that was read and accepted as a whole; otherwise
      // the reader's message becomes the job's result.
      done = backup ? import_backup(file_system, directory, *backup, line.file, now)
                    : Result<std::string>(Unexpected(backup.error()));
      break;
    }
    case ExchangeJob::ImportFoodsCsv: {
      store::ServiceOptions options;
      options.data_directory = [data_directory] { return data_directory; };
      // Info messages are dropped to keep `err` to what needs attention. The logger refers to
      // `err` itself, which outlives the store made below.
      options.logger = [&err](store::LogLevel level, std::string_view message) {
        if (level != store::LogLevel::info) err << "fuelog: " << message << '\n';
      };
      // The store belongs to this block, so it is destroyed before the result is printed and while
      // the directory's lock is still held.
      store::StoreService store(std::move(options));
      done = import_foods_csv(store, line.file, now);
      break;
    }
  }
  if (!done) return failed(kExitJobFailed, done.error());
  out << *done << '\n';
  return kExitNormal;
}

}  // namespace fuelog::host
