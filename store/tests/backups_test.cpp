/*
 * Runs load, set and save commands on chosen days and inspects the data directory, to pin when a
 * store file is copied into the backups folder of the day, when old day folders go, and how an
 * unusable file opens from a copy. The day comes from now_, so a test walks through weeks without
 * waiting. Disk steps are made to fail through file_system_, and results are read from the files,
 * the log and the recovery notices. A copy holds the bytes from before the day's first save, so a
 * backup shows the values of an earlier save.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>

#include "store/tests/test_support.hpp"

namespace fuelog::store::testing {
namespace {

namespace fs = std::filesystem;

// Tests that do not move the clock run on 2026-03-14, the day the fixture starts with: the backup
// names they expect, or expect to be absent, depend on it.
class Backups : public StoreServiceTest {
protected:
  // Sets the key "foods" of the data directory's foods.json and saves it on the given day.
  void save_on(int month, int day, const std::string& value_json, const std::string& name = "foods.json") {
    now_ = local_noon(2026, month, day);
    const std::string rid = std::to_string(load(name));
    // The value is spliced in as JSON text, so a string brings its own quotes while a number
    // stands bare. The key is foods for other files too: meals.json gets one as well.
    ok("set", R"({"rid":)" + rid + R"(,"key":"foods","value":)" + value_json + "}");
    ok("save", R"({"rid":)" + rid + "}");
  }
  std::string backup(const std::string& day, const std::string& name = "foods.json") {
    return data_ / ("backups/" + day + "/" + name);
  }
};

TEST_F(Backups, TheFirstSaveOfADayCopiesTheFileAsItWasOncePerDayAndFile) {
  // All on one line, unlike the writer's indented layout, so the comparison below shows that the
  // bytes were copied and not written out anew.
  const std::string first_bytes = "{\"foods\": \"as the day began\"}";
  write_file(data_ / "foods.json", first_bytes);
  fs::permissions(data_ / "foods.json", fs::perms(0600));
  save_on(3, 14, "\"first change\"");
  save_on(3, 14, "\"second change\"");
  save_on(3, 14, "1", "meals.json");  // no file yet: nothing to copy
  EXPECT_EQ(read_file(backup("2026-03-14")), first_bytes);
  EXPECT_EQ(fs::status(backup("2026-03-14")).permissions(), fs::perms(0600));
  EXPECT_EQ(directory_entries(data_ / "backups/2026-03-14"), std::vector<std::string>{"foods.json"});

  // A second start on the same day keeps the day's copy as it is.
  destroy_service();
  // The file holds the second change by now. If only memory told that the day has its copy, this
  // new service would copy that over the first bytes; the copy on disk has to count.
  save_on(3, 14, "\"after a restart\"");
  EXPECT_EQ(read_file(backup("2026-03-14")), first_bytes);

  save_on(3, 15, "\"next day\"");
  save_on(3, 15, "2", "meals.json");
  EXPECT_EQ(parsed_file(backup("2026-03-15")).at("foods"), json::Value("after a restart"));
  EXPECT_EQ(parsed_file(backup("2026-03-15", "meals.json")).at("foods"), json::Value(1));
  EXPECT_TRUE(logged(LogLevel::info, "backed up " + data_ / "foods.json" + " as " + backup("2026-03-15")));
}

TEST_F(Backups, AFileThatWasOnlyReadIsNeitherWrittenAgainNorBackedUp) {
  // Reading a month (History, the add-food dialog's recent foods) must not wake every sync
  // tool: the saves before an export or an import and at the exit leave it alone, whatever its
  // layout, even after a set of the very value it holds.
  const std::string month = "{\"days\": [ {\"date\": \"2026-03-01\"} ]}";
  fs::create_directories(data_ / "history");
  write_file(data_ / "history/2026-03.json", month);
  const std::string rid = std::to_string(load("history/2026-03.json"));
  EXPECT_EQ(ok("get", R"({"rid":)" + rid + R"(,"key":"days"})"), R"([[{"date":"2026-03-01"}],true])");
  // A set to an equal value must not mark the store as changed, or the three saves below would
  // write the file.
  ok("set", R"({"rid":)" + rid + R"(,"key":"days","value":[{"date":"2026-03-01"}]})");
  ASSERT_TRUE(service().save_all());
  service().save_all_on_exit();
  ASSERT_TRUE(service().save_and_close([](const std::string&) { return true; }));
  // Bytes are compared, not parsed values: the odd spacing would be lost in a rewrite. The save
  // count also rules out a write that ended in the same bytes.
  EXPECT_EQ(read_file(data_ / "history/2026-03.json"), month);
  EXPECT_EQ(file_system_->saves(), 0);
  EXPECT_FALSE(fs::exists(data_ / "backups"));

  // A change is written at the exit, after the day's backup of the file as it was.
  const std::string again = std::to_string(load("history/2026-03.json"));
  ok("set", R"({"rid":)" + again + R"(,"key":"days","value":[]})");
  service().save_all_on_exit();
  EXPECT_EQ(parsed_file(data_ / "history/2026-03.json").at("days"), json::Value(json::Array{}));
  EXPECT_EQ(read_file(backup("2026-03-14", "history/2026-03.json")), month);
}

TEST_F(Backups, OnlyFilesDirectlyInTheDataDirectoryHaveThem) {
  TemporaryDirectory elsewhere;
  for (const std::string& path : {data_ / "sub/foods.json", elsewhere / "foods.json"}) {
    fs::create_directories(fs::path(path).parent_path());
    write_file(path, "{}");
    save_on(3, 14, "1", path);
  }
  EXPECT_FALSE(fs::exists(data_ / "backups"));
  EXPECT_FALSE(fs::exists(data_ / "sub/backups"));
  EXPECT_EQ(directory_entries(elsewhere.path()), std::vector<std::string>{"foods.json"});
}

TEST_F(Backups, AHistoryFileIsBackedUpIntoTheHistoryFolderOfTheDay) {
  const std::string month = "history/2026-03.json";
  const std::string first_bytes = R"({"days": ["as the day began"]})";
  fs::create_directories(data_ / "history/older");
  write_file(data_ / month, first_bytes);
  save_on(3, 1, "\"first change\"", month);
  save_on(3, 1, "\"second change\"", month);
  save_on(3, 1, "1", "history/older/2026-02.json");
  EXPECT_EQ(read_file(backup("2026-03-01", month)), first_bytes);
  EXPECT_EQ(directory_entries(data_ / "backups/2026-03-01"), std::vector<std::string>{"history"});
  EXPECT_EQ(directory_entries(data_ / "backups/2026-03-01/history"), std::vector<std::string>{"2026-03.json"})
      << "only files directly in the history folder have backups";

  // With the 1st these are fifteen day folders, one more than the fourteen kept, so the save on
  // the 15th removes the 1st. Each day writes its own number, hence the 14 in the copy of the
  // 15th.
  for (int day = 2; day <= 15; ++day) save_on(3, day, std::to_string(day), month);
  EXPECT_FALSE(fs::exists(data_ / "backups/2026-03-01")) << "a day folder goes whole, its history folder with it";
  EXPECT_EQ(directory_entries(data_ / "backups").size(), kBackupDaysKept);
  EXPECT_EQ(parsed_file(backup("2026-03-15", month)).at("foods"), json::Value(14));
}

TEST_F(Backups, AnUnusableHistoryFileOpensWithItsNewestBackup) {
  const std::string month = "history/2026-03.json";
  fs::create_directories(data_ / "backups/2026-03-13/history");
  write_file(backup("2026-03-13", month), R"({"days": ["yesterday's"]})");
  fs::create_directories(data_ / "history");
  write_file(data_ / month, R"({"days": [)");
  const std::string rid = std::to_string(load(month));
  EXPECT_EQ(ok("get", R"({"rid":)" + rid + R"(,"key":"days"})"), "[[\"yesterday's\"],true]");
  const auto notices = recovery_notices();
  ASSERT_EQ(notices.size(), 1U);
  EXPECT_EQ(notices[0].path, data_ / month);
  EXPECT_EQ(notices[0].backup_path, backup("2026-03-13", month));
}

TEST_F(Backups, TheFifteenthDayRemovesTheOldestAndNothingElse) {
  TemporaryDirectory outside;
  write_file(outside / "precious", "not a backup");
  fs::create_directories(data_ / "backups/notes");
  fs::create_directories(data_ / "backups/2026-13-01");
  // The link has a valid date, older than the real days, so it would be the first to go if links
  // counted as day folders.
  fs::create_directory_symlink(outside.path(), data_ / "backups/2025-01-01");
  write_file(data_ / "foods.json", "{}");

  // Fourteen real days fill the allowance exactly. If the three odd entries above counted towards
  // it, the copy of the 1st would be gone before the check that follows.
  for (int day = 1; day <= 14; ++day) save_on(3, day, std::to_string(day));
  EXPECT_TRUE(fs::exists(backup("2026-03-01")));
  save_on(3, 15, "15");

  std::vector<std::string> days;
  for (int day = 2; day <= 15; ++day) days.push_back("2026-03-" + std::string(day < 10 ? "0" : "") + std::to_string(day));
  std::vector<std::string> expected = days;
  expected.insert(expected.end(), {"2025-01-01", "2026-13-01", "notes"});
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(directory_entries(data_ / "backups"), expected);
  EXPECT_EQ(read_file(outside / "precious"), "not a backup") << "a link named like a day is not followed";
  EXPECT_EQ(parsed_file(backup("2026-03-15")).at("foods"), json::Value(14));
}

TEST_F(Backups, APruningThatFailsIsLoggedAndTheSaveGoesOn) {
  write_file(data_ / "foods.json", "{}");
  for (int day = 1; day <= 14; ++day) save_on(3, day, std::to_string(day));
  file_system_->fail(SaveStep::remove_directory, EBUSY, data_ / "backups/2026-03-01");
  save_on(3, 15, "15");
  EXPECT_EQ(parsed_file(data_ / "foods.json").at("foods"), json::Value(15));
  EXPECT_TRUE(logged(LogLevel::warning, "could not remove the old backups in " + backup("2026-03-01").substr(0, backup("2026-03-01").rfind('/')) +
                                            ": Device or resource busy (os error 16)"));
  EXPECT_TRUE(fs::exists(backup("2026-03-15")));
}

TEST_F(Backups, AFailingBackupLeavesTheSaveIntact) {
  for (const SaveStep step : {SaveStep::read, SaveStep::make_directory, SaveStep::create, SaveStep::write,
                              SaveStep::rename}) {
    // Each step gets its own day, so that no copy from an earlier round stands in the way: a step
    // numbered 0 runs on 2026-04-01. The folder name further down puts one 0 before the day, so
    // steps must stay below 9.
    const int day = 1 + static_cast<int>(step);
    SCOPED_TRACE("day " + std::to_string(day));
    write_file(data_ / "foods.json", "{}");
    // save_on is not used because the failure has to start between the load, which must still read
    // the file, and the save.
    now_ = local_noon(2026, 4, day);
    const std::string rid = std::to_string(load("foods.json"));
    // The backup reads the store file itself, once opening has read it; every other step of it
    // is inside backups/.
    file_system_->fail(step, ENOSPC, step == SaveStep::read ? data_ / "foods.json" : data_ / "backups/");
    ok("set", R"({"rid":)" + rid + R"(,"key":"foods","value":"saved"})");
    ok("save", R"({"rid":)" + rid + "}");
    file_system_->stop_failing();
    EXPECT_EQ(parsed_file(data_ / "foods.json").at("foods"), json::Value("saved"));
    EXPECT_TRUE(logged(LogLevel::warning, "could not back up " + data_ / "foods.json"));
    const std::string day_folder = data_ / ("backups/2026-04-0" + std::to_string(day));
    if (fs::exists(day_folder)) {
      EXPECT_EQ(directory_entries(day_folder), std::vector<std::string>{}) << "no half copy";
    }
    // An open store would still hold the value just saved, and setting it again would change
    // nothing. A new service reads the empty object that the next round writes.
    destroy_service();
  }
}

TEST_F(Backups, AnUnusableFileOpensWithTheNewestBackupThatParses) {
  fs::create_directories(data_ / "backups/2026-03-11");
  fs::create_directories(data_ / "backups/2026-03-12");
  fs::create_directories(data_ / "backups/2026-03-13");
  // The newest copy is broken, the next one parses and the oldest parses too, so the answer tells
  // a search from newest to oldest from one that stops at the first failure or starts at the wrong
  // end.
  write_file(backup("2026-03-11"), R"({"foods": "older"})");
  write_file(backup("2026-03-12"), R"({"foods": "yesterday's foods"})");
  write_file(backup("2026-03-13"), R"({"foods": [)");
  const std::string broken = R"({"foods": [{"name": "cut sh)";
  write_file(data_ / "foods.json", broken);

  const std::string rid = std::to_string(load("foods.json"));
  EXPECT_EQ(ok("get", R"({"rid":)" + rid + R"(,"key":"foods"})"), "[\"yesterday's foods\",true]");
  EXPECT_TRUE(logged(LogLevel::warning, "backup " + backup("2026-03-13") + " does not parse"));
  EXPECT_TRUE(logged(LogLevel::warning, "store file " + data_ / "foods.json" + " does not parse ("));
  EXPECT_TRUE(logged(LogLevel::warning, "); the store opens with its backup of 2026-03-12 (" + backup("2026-03-12") + ")"));

  // The unusable file is kept aside at once, so that the user can be told where it is.
  const auto notices = recovery_notices();
  ASSERT_EQ(notices.size(), 1U);
  EXPECT_EQ(notices[0].path, data_ / "foods.json");
  EXPECT_EQ(notices[0].backup_day, "2026-03-12");
  EXPECT_EQ(notices[0].backup_path, backup("2026-03-12"));
  ASSERT_TRUE(notices[0].kept_aside_as.has_value());
  EXPECT_TRUE(std::regex_match(*notices[0].kept_aside_as, std::regex(".*/foods\\.json\\.corrupt-\\d{8}T\\d{6}Z")));
  EXPECT_EQ(read_file(*notices[0].kept_aside_as), broken);

  ok("save", R"({"rid":)" + rid + "}");
  EXPECT_EQ(parsed_file(data_ / "foods.json").at("foods"), json::Value("yesterday's foods"));
  EXPECT_EQ(directory_entries(data_.path()).size(), 3U) << "foods.json, one kept copy, backups";
  EXPECT_FALSE(fs::exists(data_ / "backups/2026-03-14")) << "the unparsable bytes have their copy already";
}

TEST_F(Backups, AFileThatCannotBeReadOpensWithItsBackupAndIsGivenASecondNameUnread) {
  fs::create_directories(data_ / "backups/2026-03-13");
  write_file(backup("2026-03-13"), R"({"foods": "yesterday's foods"})");
  const std::string unread = R"({"foods": "on a failing disk"})";
  write_file(data_ / "foods.json", unread);
  fs::permissions(data_ / "foods.json", fs::perms(0600));
  // This failure stays on to the end, so the save too meets a file it cannot read. The test's own
  // read_file and parsed_file do not go through file_system_.
  file_system_->fail(SaveStep::read, EIO, data_ / "foods.json");
  const std::string rid = std::to_string(load("foods.json"));
  EXPECT_EQ(ok("get", R"({"rid":)" + rid + R"(,"key":"foods"})"), "[\"yesterday's foods\",true]");
  const auto notices = recovery_notices();
  ASSERT_EQ(notices.size(), 1U);
  ASSERT_TRUE(notices[0].kept_aside_as.has_value());
  EXPECT_EQ(read_file(*notices[0].kept_aside_as), unread);
  EXPECT_TRUE(logged(LogLevel::warning, "kept the unreadable store file " + data_ / "foods.json" + " as " + *notices[0].kept_aside_as));

  ok("save", R"({"rid":)" + rid + "}");
  EXPECT_EQ(parsed_file(data_ / "foods.json").at("foods"), json::Value("yesterday's foods"));
  // A second name leads to the same bytes on disk, so this holds only if the save puts a new file
  // in place and does not write into the old one.
  EXPECT_EQ(read_file(*notices[0].kept_aside_as), unread);
  EXPECT_FALSE(fs::exists(data_ / "backups/2026-03-14")) << "the unreadable bytes have their second name already";
}

TEST_F(Backups, WithoutABackupThatParsesTheStoreOpensEmpty) {
  for (const bool broken_backup : {false, true}) {
    SCOPED_TRACE(broken_backup ? "a broken backup" : "no backup");
    // A name per round, so that the second opening does not meet the store left open by the first.
    const std::string name = broken_backup ? "meals.json" : "foods.json";
    if (broken_backup) {
      fs::create_directories(data_ / "backups/2026-03-13");
      // An empty text is no JSON object, so this copy is passed over like a torn one.
      write_file(backup("2026-03-13", name), "");
    }
    write_file(data_ / name, "not json");
    const std::string rid = std::to_string(load(name));
    EXPECT_EQ(ok("has", R"({"rid":)" + rid + R"(,"key":"foods"})"), "false");
    const auto lines = log_lines();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
      return line.starts_with("store file " + data_ / name + " does not parse (") &&
             line.ends_with("); no backup of it parses, so the store starts empty and the file is kept aside before "
                            "anything replaces it");
    }));
  }
  // A notice tells of a backup standing in; here none did, so the log is the only report.
  EXPECT_TRUE(recovery_notices().empty());
}

}  // namespace
}  // namespace fuelog::store::testing
