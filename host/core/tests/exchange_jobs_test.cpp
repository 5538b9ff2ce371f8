// The command line's jobs on a data directory of the test's own: what they print, their exit
// statuses, and what they leave on disk.

#include "host/core/exchange_jobs.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "exchange/data_files.hpp"
#include "exchange/replace_data_files.hpp"
#include "host/core/data_directory_lock.hpp"
#include "store/json/reader.hpp"
#include "store/json/writer.hpp"
#include "store/tests/test_support.hpp"

namespace fuelog::host {
namespace {

using store::testing::TemporaryDirectory;

// Gives each test a temporary home for the files it exports and imports, with the data directory
// as a path below it. The fixture does not create that directory, which lets a test check that a
// job leaves it unmade.
class CommandLineJob : public ::testing::Test {
protected:
  TemporaryDirectory home;
  // Must stay below home, since members are initialised in the order they are declared and this
  // one reads home's path.
  std::filesystem::path data = std::filesystem::path(home.path()) / "data";

  struct Outcome {
    int status;
    std::string out;
    std::string err;
  };

  // Runs the job inside the test process and collects both streams. The status is taken before the
  // streams are read, so the texts are complete.
  Outcome run(ExchangeJob job, const std::string& file) {
    std::ostringstream out;
    std::ostringstream err;
    const int status = run_command_line_job(CommandLine{job, file, false}, data, out, err);
    return {status, out.str(), err.str()};
  }

  // Writes a document with a single key, replacing a file of that name. The parent is created
  // first because a name such as history/2026-11.json lies in a folder of its own.
  void write_data(const std::string& name, const std::string& key, const json::Value& value) {
    std::filesystem::create_directories((data / name).parent_path());
    store::testing::write_file((data / name).string(), json::write_document(json::Object{{key, value}}));
  }

  // Takes a snapshot of the data, from relative name to exact bytes, for comparing before and
  // after a job. Backups and the lock file are left out: a job may add those without having
  // changed any data. A missing directory gives an empty map, where the iterator would throw.
  std::map<std::string, std::string> data_files() {
    std::map<std::string, std::string> files;
    if (!std::filesystem::exists(data)) return files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(data)) {
      const std::string name = std::filesystem::relative(entry.path(), data).string();
      if (entry.is_regular_file() && !name.starts_with("backups") && name != kLockFileName) {
        files[name] = *store::testing::read_file(entry.path().string());
      }
    }
    return files;
  }
};

// A complete record that an import accepts; a test that needs a faulty one changes a single field
// of it.
json::Value food(const std::string& id, const std::string& name) {
  return json::Object{{"calories", 165}, {"carbs", 0},  {"fats", 3.6}, {"id", id},
                      {"macroPer", 100}, {"name", name}, {"protein", 31}, {"unit", "g"}};
}

TEST_F(CommandLineJob, ExportsOfAnEmptyDataDirectoryHoldWhatAFirstStartHoldsAndMakeNothing) {
  const Outcome backup = run(ExchangeJob::ExportBackup, home / "backup.json");
  EXPECT_EQ(backup.status, 0) << backup.err;
  EXPECT_EQ(backup.out, "Exported a backup of 0 foods and 0 past days to " + (home / "backup.json") + "\n");
  const auto parsed = json::parse_object(*store::testing::read_file(home / "backup.json"));
  ASSERT_TRUE(parsed);
  // There is no targets file here, so the backup holds the default targets rather than leaving
  // them out.
  EXPECT_EQ(parsed->at("targets"), exchange::default_targets());
  // An export only reads: it must not create the data directory on the way.
  EXPECT_FALSE(std::filesystem::exists(data));

  const Outcome days = run(ExchangeJob::ExportDaysCsv, home / "days.csv");
  EXPECT_EQ(days.out, "Exported 0 days to " + (home / "days.csv") + "\n");
  // With no days there is still the heading line, ended by CRLF as the rows are.
  EXPECT_EQ(*store::testing::read_file(home / "days.csv"),
            "date,calories_kcal,protein_g,carbs_g,fats_g,target_calories_kcal,target_protein_g,target_carbs_g,"
            "target_fats_g,entries\r\n");
}

TEST_F(CommandLineJob, AnExportWhoseFolderCannotBeFlushedIsNotDone) {
  // The file is in place but may not survive a power cut: the export says so rather than done.
  store::testing::RecordingFileSystem file_system;
  // Only the flush of the folder fails; writing the file and putting it in its place go through.
  file_system.fail(store::testing::SaveStep::sync_directory, EIO, home.path());
  const Result<Exported> exported =
      export_data(ExportKind::DaysCsv, file_system, data.string(), home / "days.csv", std::chrono::system_clock::now());
  // The text after << is evaluated only when the assertion fails, which is just when there is a
  // value to read the summary from.
  ASSERT_FALSE(exported) << exported->summary;
  EXPECT_EQ(exported.error(), home / "days.csv" + " cannot be written: Input/output error (os error 5)");
}

TEST_F(CommandLineJob, ImportsAreRefusedWithStatus75WhileFuelogHoldsTheDataDirectory) {
  write_data("foods.json", "foods", json::Array{food("food-1", "Rice")});
  const auto before = data_files();
  // Made before the lock is taken, and from good data, so that the lock is the only reason the
  // import below can be refused. The CSV file is valid for the same reason.
  ASSERT_EQ(run(ExchangeJob::ExportBackup, home / "backup.json").status, 0);
  store::testing::write_file(home / "foods.csv", "name,unit,per,protein_g,carbs_g,fats_g,calories_kcal\r\nA,g,1,1,1,1,1\r\n");

  // Stands for a running Fuelog. The result is kept in a variable to the end of the test, and the
  // jobs must be refused although they run in the same process.
  Result<DataDirectoryLock, LockFailure> running = lock_data_directory(data);
  ASSERT_TRUE(running);
  for (const auto& [job, file] : {std::pair{ExchangeJob::ImportBackup, home / "backup.json"},
                                  std::pair{ExchangeJob::ImportFoodsCsv, home / "foods.csv"}}) {
    const Outcome refused = run(job, file);
    // A held lock has its own status, apart from the 1 that a faulty or missing file gives, so a
    // script can tell the two cases apart.
    EXPECT_EQ(refused.status, 75);
    EXPECT_EQ(refused.out, "");
    EXPECT_NE(refused.err.find("another Fuelog process is already using"), std::string::npos) << refused.err;
    EXPECT_NE(refused.err.find("(nothing was imported)"), std::string::npos) << refused.err;
  }
  EXPECT_EQ(data_files(), before);
  // The refusal comes before the import copies the present data, so no backups folder appears
  // either.
  EXPECT_FALSE(std::filesystem::exists(data / "backups"));
  // An export meanwhile reads what is saved.
  EXPECT_EQ(run(ExchangeJob::ExportBackup, home / "again.json").status, 0);
  // The sizes are compared and not the bytes, because a backup carries the time of its export:
  // that differs between the two files but takes up the same room.
  EXPECT_EQ(store::testing::read_file(home / "again.json")->size(), store::testing::read_file(home / "backup.json")->size());
}

TEST_F(CommandLineJob, ImportingTheBackupJustExportedChangesNoByte) {
  write_data("foods.json", "foods", json::Array{food("food-1", "Rice")});
  // A month without days adds nothing to the count of past days, yet its file must come through
  // the import unchanged.
  write_data("history/2026-11.json", "days", json::Array{});
  ASSERT_EQ(run(ExchangeJob::ExportBackup, home / "backup.json").status, 0);
  const auto before = data_files();
  const Outcome imported = run(ExchangeJob::ImportBackup, home / "backup.json");
  EXPECT_EQ(imported.status, 0) << imported.err;
  // Only the beginning is compared, because the folder's name goes on after import- with a part
  // that the test does not fix.
  EXPECT_TRUE(imported.out.starts_with("Imported 1 food, 0 past days and 0 entries of today from " + (home / "backup.json") +
                                       "; the data as they were are in " + data.string() + "/backups/import-"))
      << imported.out;
  EXPECT_EQ(data_files(), before);
}

TEST_F(CommandLineJob, AnImportThatFailsSaysWhetherItWasDecided) {
  // Decided means part of the files may be new: the window must then not read them as data.
  write_data("foods.json", "foods", json::Array{food("food-1", "Rice")});
  ASSERT_EQ(run(ExchangeJob::ExportBackup, home / "backup.json").status, 0);
  const Result<exchange::Backup> backup = read_backup_file(home / "backup.json");
  ASSERT_TRUE(backup) << backup.error();
  // What the backup stands for: food-1 and no targets file. The data are then edited to food-2
  // with a targets file, so that old and new contents can be told apart in both files.
  const auto imported = data_files();
  write_data("foods.json", "foods", json::Array{food("food-2", "Oats")});
  write_data("targets.json", "targets", json::Object{{"calories", 1}});
  const auto edited = data_files();

  store::testing::RecordingFileSystem file_system;
  // The first failure hits the new foods file while it is being written beside the old one. No
  // file has been replaced by then, so the import is undecided and the edited data must be whole.
  file_system.fail(store::testing::SaveStep::create, ENOSPC, ".foods.json.import-");
  const Result<std::string> undecided = import_backup(file_system, data.string(), *backup, "b.json", {});
  ASSERT_FALSE(undecided);
  EXPECT_TRUE(undecided.error().starts_with("the backup was not imported: ")) << undecided.error();
  EXPECT_FALSE(exchange::import_decided(file_system, data.string()));
  EXPECT_EQ(data_files(), edited);

  // Now the new files can be written, and the failure hits the step that moves one into place. By
  // then the import is decided, and it has to be finished rather than dropped.
  file_system.fail(store::testing::SaveStep::rename, EIO, (data / "foods.json").string());
  const Result<std::string> decided = import_backup(file_system, data.string(), *backup, "b.json", {});
  ASSERT_FALSE(decided);
  EXPECT_TRUE(decided.error().starts_with("the backup is imported only in part: ")) << decided.error();
  EXPECT_TRUE(exchange::import_decided(file_system, data.string()));
  // The failed move of foods.json ended the run before targets.json was replaced, so that file
  // still holds the edit.
  EXPECT_EQ(data_files()["targets.json"], edited.at("targets.json")) << "the files are a mix until it is completed";
  file_system.stop_failing();
  // Finishing is given the data directory and not the backup: what it needs must already lie on
  // disk, as it would after a restart.
  EXPECT_TRUE(finish_interrupted_import(data.string()));
  EXPECT_FALSE(exchange::import_decided(file_system, data.string()));
  EXPECT_EQ(data_files()["foods.json"], imported.at("foods.json"));
  // The snapshot called imported has no targets.json to compare with, as none existed at the
  // export, so the test asks only that the edit is gone.
  EXPECT_NE(data_files()["targets.json"], edited.at("targets.json"));
}

TEST_F(CommandLineJob, AFaultyImportSaysWhyAndChangesNothing) {
  write_data("foods.json", "foods", json::Array{food("food-1", "Rice")});
  const auto before = data_files();
  // This is valid JSON, so it is refused for what it lacks and not for its syntax.
  store::testing::write_file(home / "not-a-backup.json", R"({"foods": []})");
  store::testing::write_file(home / "foods.csv", "name,unit,per,protein_g,carbs_g,fats_g,calories_kcal\r\nA,kg,1,1,1,1,1\r\n");

  const Outcome backup = run(ExchangeJob::ImportBackup, home / "not-a-backup.json");
  EXPECT_EQ(backup.status, 1);
  EXPECT_EQ(backup.err, "fuelog: " + (home / "not-a-backup.json") +
                            " cannot be imported:\nthis is not a Fuelog backup: it has no \"format\"\n");
  const Outcome foods = run(ExchangeJob::ImportFoodsCsv, home / "foods.csv");
  EXPECT_EQ(foods.status, 1);
  EXPECT_EQ(foods.err, "fuelog: no food was added from " + (home / "foods.csv") +
                           ":\nline 2: unit \"kg\" is not one of g, ml, serving, piece, tbsp\n");
  const Outcome missing = run(ExchangeJob::ImportBackup, home / "missing.json");
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.err, "fuelog: " + (home / "missing.json") + " cannot be opened: No such file or directory\n");
  // One comparison covers all three failed jobs, since none of them may have touched the data.
  EXPECT_EQ(data_files(), before);
}

TEST_F(CommandLineJob, ABackupOfDataThatAnImportWouldRefuseIsWrittenWithAWarning) {
  json::Value odd = food("food-1", "Rice");
  // A number held as text, such as a hand edit can leave: the export copies it as it is, while an
  // import would refuse it.
  odd.as_object()["calories"] = "130";
  write_data("foods.json", "foods", json::Array{odd});
  const Outcome exported = run(ExchangeJob::ExportBackup, home / "backup.json");
  EXPECT_EQ(exported.status, 0);
  EXPECT_TRUE(exported.out.starts_with("Exported a backup of 1 food and 0 past days")) << exported.out;
  // The warning goes to the error stream and leaves the status at 0, because the backup was
  // written. Records are counted from 1.
  EXPECT_EQ(exported.err,
            "fuelog: the backup holds values that an import refuses; mend them in Fuelog or in the data files:\n"
            "foods, record 1: calories is not a number but a text\n");
  EXPECT_TRUE(store::testing::read_file(home / "backup.json"));
}

TEST_F(CommandLineJob, AFileTooLargeIsRefusedBeforeItIsRead) {
  const std::string huge = home / "huge.json";
  {
    std::ofstream file(huge);
    // Seeking past the end and writing one byte gives a file just over 200 MiB without writing its
    // content. The inner block closes the stream, so the byte is on file before the job looks at
    // the size.
    file.seekp(200 * 1024 * 1024);
    file << '}';
  }
  const Outcome refused = run(ExchangeJob::ImportBackup, huge);
  EXPECT_EQ(refused.status, 1);
  // The content is not a JSON document either, so a complaint about the size shows that it was
  // checked before any parsing.
  EXPECT_EQ(refused.err, "fuelog: " + huge + " is 200 MiB; a file to import holds at most 64 MiB\n");
}

TEST_F(CommandLineJob, FoodsFromACsvAreAddedToTheDatabase) {
  write_data("foods.json", "foods", json::Array{food("food-1", "Rice")});
  // The Oats row leaves its calories empty, which is allowed: the row still counts as a food.
  store::testing::write_file(home / "foods.csv", "name,unit,per,protein_g,carbs_g,fats_g,calories_kcal\r\n"
                                                 "Oats,g,40,5.2,24,2.8,\r\nMilk,ml,100,3.4,4.8,1.5,47\r\n");
  const Outcome added = run(ExchangeJob::ImportFoodsCsv, home / "foods.csv");
  EXPECT_EQ(added.status, 0) << added.err;
  EXPECT_EQ(added.out, "Added 2 foods from " + (home / "foods.csv") + "\n");
  const json::Array foods = store::testing::parsed_file((data / "foods.json").string()).at("foods").as_array();
  ASSERT_EQ(foods.size(), 3U);
  // The foods already there keep their place and content; the new ones follow in the order of the
  // rows.
  EXPECT_EQ(foods[0], food("food-1", "Rice"));
  EXPECT_EQ(foods[1].as_object().at("name"), json::Value("Oats"));
  EXPECT_EQ(foods[2].as_object().at("unit"), json::Value("ml"));

  // A database that holds nothing, 0.0 as much as null, is no foods yet.
  write_data("foods.json", "foods", json::Value(0.0));
  EXPECT_EQ(run(ExchangeJob::ImportFoodsCsv, home / "foods.csv").status, 0);
  // Two and not three: the same file is added again, but the 0.0 gives way to a new list instead
  // of being kept as an entry.
  EXPECT_EQ(store::testing::parsed_file((data / "foods.json").string()).at("foods").as_array().size(), 2U);
}

TEST(ReplacedByImport, NamesTheStoresToSaveAndCloseHoweverTheDataDirectoryIsSpelt) {
  // The second spelling has a doubled slash and one at the end. It names the same directory, so it
  // must give the same answers for store paths spelt the plain way.
  for (const std::string directory : {"/home/a/.local/share/org.fuelog.Fuelog", "/home/a//.local/share/org.fuelog.Fuelog/"}) {
    const std::string data = "/home/a/.local/share/org.fuelog.Fuelog/";
    EXPECT_TRUE(replaced_by_import(directory, data + "foods.json"));
    EXPECT_TRUE(replaced_by_import(directory, data + "meals.json"));
    EXPECT_TRUE(replaced_by_import(directory, data + "targets.json"));
    EXPECT_TRUE(replaced_by_import(directory, data + "history/2026-12.json"));
    // The whole file name has to match: a copy set aside under a longer name that begins with
    // foods.json is not replaced.
    EXPECT_FALSE(replaced_by_import(directory, data + "foods.json.corrupt-20261216T083000Z"));
    // The import replaces month files only: a store of another name there is not its.
    EXPECT_FALSE(replaced_by_import(directory, data + "history/notes.json"));
    // The file name alone is not enough either: a foods.json inside a backup, or outside the data
    // directory, is left alone.
    EXPECT_FALSE(replaced_by_import(directory, data + "backups/2026-12-16/foods.json"));
    EXPECT_FALSE(replaced_by_import(directory, "/elsewhere/foods.json"));
    // An import of foods from CSV touches the foods file only, so the meals store can stay open.
    // The calls above name no job and get the answers for a whole backup.
    EXPECT_TRUE(replaced_by_import(directory, data + "foods.json", ExchangeJob::ImportFoodsCsv));
    EXPECT_FALSE(replaced_by_import(directory, data + "meals.json", ExchangeJob::ImportFoodsCsv));
  }
}

}  // namespace
}  // namespace fuelog::host
