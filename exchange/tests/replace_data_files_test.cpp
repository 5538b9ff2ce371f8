/*
 * Checks how an import replaces the data files of a directory, on real files in temporary
 * directories. Helpers write a directory as it looks after some use and a data set to import; the
 * tests then run replace_data_files and compare maps of path to bytes from before and after.
 * Further tests stop the import partway, through a file system that fails after a set number of
 * changes or by laying out its leftovers by hand, and call finish_interrupted_import as the next
 * start would. What must hold is that the data ends up wholly old or wholly new.
 */
#include "exchange/replace_data_files.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <map>
#include <string>

#include "exchange/backup_file.hpp"
#include "exchange/data_files.hpp"
#include "store/json/writer.hpp"
#include "store/tests/test_support.hpp"

namespace fuelog::exchange {
namespace {

using store::testing::TemporaryDirectory;

// Every regular file under `root`, by its path below it, with its bytes.
std::map<std::string, std::string> files_under(const std::string& root) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    // Directories are passed over, so an empty one left behind does not show when two maps are
    // compared.
    if (!entry.is_regular_file()) continue;
    // Paths are made relative so that maps taken from different roots can be compared directly.
    files[std::filesystem::relative(entry.path(), root).string()] = *store::testing::read_file(entry.path().string());
  }
  return files;
}

// The data files alone: what lies outside backups/.
std::map<std::string, std::string> data_files_under(const std::string& root) {
  std::map<std::string, std::string> files = files_under(root);
  // Just the folder at the top is dropped. A staged file or a journal left beside the data files
  // stays in the map and makes a comparison fail.
  std::erase_if(files, [](const auto& file) { return file.first.starts_with("backups/"); });
  return files;
}

void write_store_file(const std::string& path, std::string_view key, json::Value value) {
  // Makes history/ when the first month file is written; for a file at the top the directory is
  // there already.
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  store::testing::write_file(path, json::write_document(json::Object{{std::string(key), std::move(value)}}));
}

// Id and calories are the parts that vary, so calories are what tells an old entry from an
// imported one.
json::Value entry(const std::string& id, double calories) {
  return json::Object{{"calories", calories}, {"carbs", 1}, {"fats", 2},        {"id", id},
                      {"name", "Rice"},       {"protein", 3}, {"quantity", 100}, {"unit", "g"}};
}

// The end time is built from the date: "2026-10-30" gives "2026-10-30T21:00:00.000Z".
json::Value day(const std::string& date, double calories) {
  return json::Object{{"date", date},
                      {"endedAt", date + "T21:00:00.000Z"},
                      {"meals", json::Array{json::Object{{"foods", json::Array{entry("food-1-2", calories)}},
                                                         {"name", "Lunch"}}}},
                      {"targets", default_targets()}};
}

// A data directory as a few months of use leave it.
void write_used_data(const std::string& directory) {
  // The member "x" stands for one that the other records here do not have; it must survive export
  // and import for the test that expects no byte to change.
  write_store_file(directory + "/foods.json", "foods",
                   json::Array{json::Object{{"calories", 130}, {"id", "food-1"}, {"name", "Rice"}, {"x", true}}});
  write_store_file(directory + "/meals.json", "meals", default_meals());
  write_store_file(directory + "/targets.json", "targets", default_targets());
  // October gets a file of its own because the imported data has no October day: replacing must
  // remove this file, not just write others.
  write_store_file(directory + "/history/2026-10.json", "days", json::Array{day("2026-10-30", 500)});
  write_store_file(directory + "/history/2026-11.json", "days",
                   json::Array{day("2026-11-01", 600), day("2026-11-02", 700)});
}

DataSet imported_data() {
  DataSet data;
  data.foods = json::Array{json::Object{{"calories", 52.5}, {"id", "food-2"}, {"name", "Apple"}}};
  data.meals = json::Array{json::Object{{"foods", json::Array{entry("food-2-3", 53)}}, {"name", "Breakfast"}}};
  data.targets = json::Object{{"calories", 2000}, {"carbs", 250}, {"fats", 70}, {"protein", 100}};
  // The December day stands between two November ones on purpose, to show that records are grouped
  // by month while those of one month keep their order. 2026-11-02 is also in the used data, with
  // 700 calories instead of 800.
  data.history = {day("2026-11-02", 800), day("2026-12-01", 900), day("2026-11-03", 1000)};
  return data;
}

// GoogleTest builds a new object for each test, so each starts with an empty directory of its own.
class ReplaceDataFiles : public ::testing::Test {
protected:
  store::PosixFileSystem fs;
  TemporaryDirectory data;
};

TEST_F(ReplaceDataFiles, ReplacesEveryDataFileAndKeepsTheOldOnesInAnImportFolder) {
  write_used_data(data.path());
  // The old file need not be readable to be replaced. It is broken before the map is taken, so the
  // copy must hold these very bytes.
  store::testing::write_file(data / "meals.json", "{ not json");
  const std::map<std::string, std::string> before = data_files_under(data.path());

  const Result<ReplacedFiles> replaced = replace_data_files(fs, data.path(), imported_data(), "20261216T083000Z");
  ASSERT_TRUE(replaced) << replaced.error();
  EXPECT_EQ(replaced->backup_folder, "backups/import-20261216T083000Z");
  // Five files are written: foods, meals, targets and the months 2026-11 and 2026-12. The one
  // removed is 2026-10.
  EXPECT_EQ(replaced->written, 5U);
  EXPECT_EQ(replaced->removed, 1U);

  // The folder holds every data file as it was, the unreadable one included.
  std::map<std::string, std::string> copies;
  // Paths below the import folder have the same form as those below the data directory, history/
  // included, so the two maps must be equal as they are.
  for (const auto& [name, bytes] : files_under(data / "backups/import-20261216T083000Z")) copies[name] = bytes;
  EXPECT_EQ(copies, before);

  const Result<DataSet> now = read_data_files(fs, data.path());
  ASSERT_TRUE(now) << now.error();
  const DataSet expected = imported_data();
  EXPECT_EQ(now->foods, expected.foods);
  EXPECT_EQ(now->meals, expected.meals);
  EXPECT_EQ(now->targets, expected.targets);
  // Records go to the month of their date, in the order they came.
  EXPECT_EQ(json::Value(now->history),
            json::Value(json::Array{day("2026-11-02", 800), day("2026-11-03", 1000), day("2026-12-01", 900)}));
  // The October file is gone, and no staged file is left among the months.
  EXPECT_EQ(store::testing::directory_entries(data / "history"),
            (std::vector<std::string>{"2026-11.json", "2026-12.json"}));
  // Members other than the file's one key stay, as a save of the store would keep them.
  EXPECT_EQ(store::testing::parsed_file(data / "foods.json").at("foods"), expected.foods);
  // Nothing is left of the protocol itself.
  EXPECT_EQ(store::testing::directory_entries(data.path()),
            (std::vector<std::string>{"backups", "foods.json", "history", "meals.json", "targets.json"}));
  // The one entry is the finished folder; a hidden working folder beside it would fail here.
  EXPECT_EQ(store::testing::directory_entries(data / "backups"), (std::vector<std::string>{"import-20261216T083000Z"}));
}

TEST_F(ReplaceDataFiles, ImportingTheBackupJustExportedChangesNoByteAndNoFile) {
  write_used_data(data.path());
  ::chmod((data / "foods.json").c_str(), 0600);
  const auto exported = read_data_files(fs, data.path());
  ASSERT_TRUE(exported);
  // The data goes through the backup text and back, so anything lost or reordered on the way would
  // show up as a changed file.
  const Result<Backup> backup = read_backup(write_backup(*exported, "2026-12-16T08:30:00.000Z"));
  ASSERT_TRUE(backup) << backup.error();
  const std::map<std::string, std::string> before = data_files_under(data.path());
  // Holds the file's status, of which the permissions are used below: a file written anew could
  // come out with a mode other than the 0600 set above.
  const auto inode = std::filesystem::status(data / "foods.json");

  const Result<ReplacedFiles> replaced = replace_data_files(fs, data.path(), backup->data, "20261216T083000Z");
  ASSERT_TRUE(replaced) << replaced.error();
  // Files whose content would stay the same are not counted as written, and there is no month to
  // remove.
  EXPECT_EQ(replaced->written, 0U);
  EXPECT_EQ(replaced->removed, 0U);
  EXPECT_EQ(data_files_under(data.path()), before);
  EXPECT_EQ(std::filesystem::status(data / "foods.json").permissions(), inode.permissions());
}

TEST_F(ReplaceDataFiles, RoundTripThroughAnEmptyDataDirectoryGivesTheSameBackup) {
  write_used_data(data.path());
  // The time is part of what write_backup is given, so the same one is passed both times; the two
  // texts are compared whole.
  const std::string first = write_backup(*read_data_files(fs, data.path()), "2026-12-16T08:30:00.000Z");

  TemporaryDirectory empty;
  const Result<Backup> backup = read_backup(first);
  ASSERT_TRUE(backup);
  // The target has neither files nor a history folder, so the import has to create all it needs.
  ASSERT_TRUE(replace_data_files(fs, empty.path(), backup->data, "20261216T090000Z"));
  EXPECT_EQ(write_backup(*read_data_files(fs, empty.path()), "2026-12-16T08:30:00.000Z"), first);
}

TEST_F(ReplaceDataFiles, ABackupThatWouldMakeAFileTooLargeForTheStoreChangesNothing) {
  write_used_data(data.path());
  const std::map<std::string, std::string> before = files_under(data.path());
  DataSet huge = imported_data();
  // The string alone is as long as the limit; its quotes, the array and the key around it push the
  // document over.
  huge.foods = json::Array{std::string(kLargestDataFileBytes, 'x')};
  const Result<ReplacedFiles> replaced = replace_data_files(fs, data.path(), huge, "20261216T083000Z");
  ASSERT_FALSE(replaced);
  EXPECT_EQ(replaced.error(), "the backup would make foods.json larger than 64 MiB, more than Fuelog can save");
  // Compares backups/ too, unlike most tests here: the refusal has to come before any copy of the
  // old files is left there.
  EXPECT_EQ(files_under(data.path()), before);
}

TEST_F(ReplaceDataFiles, ASecondImportInTheSameSecondGetsAFolderOfItsOwn) {
  write_used_data(data.path());
  ASSERT_TRUE(replace_data_files(fs, data.path(), imported_data(), "20261216T083000Z"));
  // The same time stamp asks for a folder name already taken, so "-2" is added and the first
  // import's copies are not overwritten.
  const Result<ReplacedFiles> again = replace_data_files(fs, data.path(), imported_data(), "20261216T083000Z");
  ASSERT_TRUE(again) << again.error();
  EXPECT_EQ(again->backup_folder, "backups/import-20261216T083000Z-2");
}

// The real file system until a chosen number of changes has been made; from then on nothing
// more reaches the disk, as when the process is killed there. A write that is cut off writes
// half its bytes.
class CrashingFileSystem final : public store::PosixFileSystem {
public:
  // The count is of changes that still succeed: with 2, two go through and the third is refused.
  // Calls not overridden below go straight to the real file system and are not counted.
  explicit CrashingFileSystem(int changes_before_crash) : left_(changes_before_crash) {}
  // True once a change has been refused, not when the allowance is merely used up. A run that
  // needs exactly as many changes as allowed ends with left_ at 0 and counts as complete.
  bool crashed() const { return left_ < 0; }

  store::OsResult<void> make_directory(const std::string& path) override {
    if (!go_on()) return dead();
    return PosixFileSystem::make_directory(path);
  }
  store::OsResult<store::UniqueFd> create_exclusive(const std::string& path) override {
    // Built here because dead() returns a result without a value, while this call returns a
    // descriptor.
    if (!go_on()) return Unexpected(store::os_error(EIO));
    return PosixFileSystem::create_exclusive(path);
  }
  store::OsResult<void> write_all(int fd, std::string_view bytes) override {
    // The half is written through the base class, so it does not count as a change. It leaves a
    // torn file, which recovery must not take for a whole one.
    if (!go_on()) {
      (void)PosixFileSystem::write_all(fd, bytes.substr(0, bytes.size() / 2));
      return dead();
    }
    return PosixFileSystem::write_all(fd, bytes);
  }
  store::OsResult<void> set_mode(int fd, mode_t mode) override {
    if (!go_on()) return dead();
    return PosixFileSystem::set_mode(fd, mode);
  }
  store::OsResult<void> rename(const std::string& from, const std::string& to) override {
    if (!go_on()) return dead();
    return PosixFileSystem::rename(from, to);
  }
  store::OsResult<void> remove(const std::string& path) override {
    if (!go_on()) return dead();
    return PosixFileSystem::remove(path);
  }
  store::OsResult<void> link(const std::string& existing, const std::string& new_name) override {
    if (!go_on()) return dead();
    return PosixFileSystem::link(existing, new_name);
  }

private:
  // Counts down before comparing, and once below zero stays there, so all later changes fail as
  // well.
  bool go_on() { return --left_ >= 0; }
  static store::OsResult<void> dead() { return Unexpected(store::os_error(EIO)); }
  int left_;
};

TEST(ReplaceDataFilesAcrossACrash, EveryCutLeavesTheOldDataOrTheNewOnceStartUpHasRecovered) {
  TemporaryDirectory reference;
  write_used_data(reference.path());
  // One undisturbed import supplies the two states allowed after a crash. Both maps leave out
  // backups/, whose content may differ from cut to cut.
  const std::map<std::string, std::string> old_files = data_files_under(reference.path());
  store::PosixFileSystem fs;
  ASSERT_TRUE(replace_data_files(fs, reference.path(), imported_data(), "20261216T083000Z"));
  const std::map<std::string, std::string> new_files = data_files_under(reference.path());

  int completed_at = -1;
  // Each round starts from fresh data and allows one more change than the last, so the import is
  // stopped at each of its changes in turn. The loop ends with the first run in which nothing was
  // refused; 200 is a bound in case that does not happen.
  for (int cut = 0; cut < 200 && completed_at < 0; ++cut) {
    TemporaryDirectory data;
    write_used_data(data.path());
    CrashingFileSystem crashing(cut);
    const Result<ReplacedFiles> replaced = replace_data_files(crashing, data.path(), imported_data(), "20261216T083000Z");
    // For a run that was cut, the result is not looked at: what counts is the state after
    // recovery. A run that was not cut must succeed, and its cut equals the number of changes an
    // import makes.
    if (!crashing.crashed()) {
      ASSERT_TRUE(replaced) << replaced.error();
      completed_at = cut;
    }
    // Uses the real file system, as a newly started program would. It runs after the complete
    // import too, where it must do no harm.
    const Result<std::optional<std::string>> recovered = finish_interrupted_import(fs, data.path());
    ASSERT_TRUE(recovered) << "cut after " << cut << " changes: " << recovered.error();
    const std::map<std::string, std::string> after = data_files_under(data.path());
    EXPECT_TRUE(after == old_files || after == new_files) << "cut after " << cut << " changes leaves a mix";
    // Recovery leaves nothing of the protocol behind, and a second one has nothing to do.
    EXPECT_FALSE(import_under_way(fs, data.path())) << "cut after " << cut;
    // Looks for hidden names at the top of the data directory, such as staged files or the
    // journal.
    for (const std::string& name : store::testing::directory_entries(data.path())) {
      EXPECT_FALSE(name.starts_with(".")) << name << " left after a cut after " << cut << " changes";
    }
    // An empty answer means there was nothing to settle, so running recovery again is harmless.
    EXPECT_EQ(*finish_interrupted_import(fs, data.path()), std::nullopt);
  }
  // Fails as well when no run completed, since completed_at is then still -1.
  EXPECT_GT(completed_at, 10) << "the protocol never completed, or took too few steps to test";
}

TEST_F(ReplaceDataFiles, TheHiddenCopiesOfAnImportCutShortInItsFirstStepAreRemovedAtTheNextStart) {
  write_used_data(data.path());
  // A hidden folder without a journal is how an import looks when it stopped while still copying
  // the old files: no data file has been touched, so the copies can go. The folder without the dot
  // belongs to a finished import and must stay.
  std::filesystem::create_directories(data / "backups/.import-20261216T083000Z/history");
  store::testing::write_file(data / "backups/.import-20261216T083000Z/history/2026-11.json", "{}");
  std::filesystem::create_directories(data / "backups/import-20261215T083000Z");
  store::testing::write_file(data / "backups/import-20261215T083000Z/foods.json", "{}");
  ASSERT_TRUE(finish_interrupted_import(fs, data.path()));
  EXPECT_EQ(store::testing::directory_entries(data / "backups"), std::vector<std::string>{"import-20261215T083000Z"});
}

TEST_F(ReplaceDataFiles, AJournalNamingAnythingButTheDataFilesIsLeftAlone) {
  write_used_data(data.path());
  // Not a data file, but named in the journal's list of files to remove. Following that list would
  // delete it.
  store::testing::write_file(data / "elsewhere.txt", "keep");
  store::testing::write_file(
      data / std::string(kImportJournalName),
      R"({"state": "committed", "install": [{"staged": ".foods.json.import-1", "target": "foods.json"}], "remove": ["elsewhere.txt"]})");
  // Taken after the journal is written, so the journal must still be there afterwards too.
  const std::map<std::string, std::string> before = files_under(data.path());
  const Result<std::optional<std::string>> recovered = finish_interrupted_import(fs, data.path());
  // One name that does not belong is enough to refuse the whole journal, even though its install
  // entry targets a real data file.
  ASSERT_FALSE(recovered);
  EXPECT_NE(recovered.error().find("was left alone"), std::string::npos) << recovered.error();
  EXPECT_EQ(files_under(data.path()), before);
  // And no import starts over it.
  EXPECT_FALSE(replace_data_files(fs, data.path(), imported_data(), "20261216T083000Z"));
}

}  // namespace
}  // namespace fuelog::exchange
