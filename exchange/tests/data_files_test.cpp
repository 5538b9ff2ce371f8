#include "exchange/data_files.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "store/json/writer.hpp"
#include "store/tests/test_support.hpp"

namespace fuelog::exchange {
namespace {

using store::testing::TemporaryDirectory;

std::string month_file(const std::string& date) {
  return json::write_document(json::Object{
      {"days", json::Array{json::Object{{"date", date}, {"endedAt", date + "T21:00:00.000Z"}}}}});
}

// The page reads the month files that the store lists: regular files, or links to them, with the
// name of a month. An export holds those and no others: not a pipe of such a name, which the
// page passes over and an export would fail on.
TEST(DataFiles, HistoryIsReadFromTheMonthFilesThatThePageReads) {
  TemporaryDirectory data;
  TemporaryDirectory elsewhere;
  std::filesystem::create_directories(data / "history/2026-10.json");
  store::testing::write_file(data / "history/2026-11.json", month_file("2026-11-30"));
  store::testing::write_file(data / "history/2026-13.json", month_file("2026-13-01"));
  store::testing::write_file(data / "history/notes.json", month_file("2026-01-01"));
  store::testing::write_file(data / "history/2026-12.json.corrupt-20261216T083000Z", month_file("2026-12-01"));
  store::testing::write_file(elsewhere / "kept.json", month_file("2026-08-31"));
  std::filesystem::create_symlink(elsewhere / "kept.json", data / "history/2026-08.json");
  std::filesystem::create_symlink(elsewhere / "gone.json", data / "history/2026-07.json");
  ASSERT_EQ(::mkfifo((data / "history/2026-09.json").c_str(), 0600), 0);

  store::PosixFileSystem file_system;
  const Result<std::vector<std::string>> months = month_files(file_system, data.path());
  ASSERT_TRUE(months) << months.error();
  EXPECT_EQ(*months, (std::vector<std::string>{"history/2026-08.json", "history/2026-11.json"}));
  const Result<DataSet> read = read_data_files(file_system, data.path());
  ASSERT_TRUE(read) << read.error();
  ASSERT_EQ(read->history.size(), 2U);
  EXPECT_EQ(read->history[0].as_object().at("date"), json::Value("2026-08-31"));
  EXPECT_EQ(read->history[1].as_object().at("date"), json::Value("2026-11-30"));
}

}  // namespace
}  // namespace fuelog::exchange
