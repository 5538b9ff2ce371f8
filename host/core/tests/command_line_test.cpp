/*
 * Tests the parsing of the program's arguments into one export or import job with its file, or a
 * request for help. Good lines and faulty lines are kept in separate tables, because the parser
 * returns either a command line or an error text. The error texts are compared in full, so
 * changing their wording means changing the rows here.
 */
#include "host/core/command_line.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace fuelog::host {
namespace {

struct LineCase {
  std::vector<std::string> arguments;
  std::optional<ExchangeJob> job;
  std::string file;
  bool help;
};

class CommandLineJobs : public ::testing::TestWithParam<LineCase> {};

TEST_P(CommandLineJobs, NameTheJobAndItsFile) {
  const Result<CommandLine> line = parse_command_line(GetParam().arguments);
  // Stops the test on a parse error, since the fields below exist only in a successful result.
  ASSERT_TRUE(line) << line.error();
  EXPECT_EQ(line->job, GetParam().job);
  EXPECT_EQ(line->file, GetParam().file);
  EXPECT_EQ(line->help, GetParam().help);
}

// The file may follow as the next argument or after "=". The next argument is taken as it stands,
// even when it looks like an option: "--odd name" is a file name here, and "-" is passed on
// unchanged. An empty line is valid and names no job.
INSTANTIATE_TEST_SUITE_P(
    Lines, CommandLineJobs,
    ::testing::Values(LineCase{{}, std::nullopt, "", false},
                      LineCase{{"--export-backup", "b.json"}, ExchangeJob::ExportBackup, "b.json", false},
                      LineCase{{"--export-days-csv=days.csv"}, ExchangeJob::ExportDaysCsv, "days.csv", false},
                      LineCase{{"--export-entries-csv", "-"}, ExchangeJob::ExportEntriesCsv, "-", false},
                      LineCase{{"--import-backup", "--odd name"}, ExchangeJob::ImportBackup, "--odd name", false},
                      LineCase{{"--import-foods-csv", "f.csv"}, ExchangeJob::ImportFoodsCsv, "f.csv", false},
                      LineCase{{"--help"}, std::nullopt, "", true},
                      LineCase{{"-h"}, std::nullopt, "", true}));

class CommandLineFaults : public ::testing::TestWithParam<std::pair<std::vector<std::string>, std::string>> {};

TEST_P(CommandLineFaults, AreRefusedWithAMessage) {
  const Result<CommandLine> line = parse_command_line(GetParam().first);
  ASSERT_FALSE(line);
  EXPECT_EQ(line.error(), GetParam().second);
}

// A missing file and an empty one after "=" give the same message, which names the option without
// its "=". A bare file name is reported as an unknown option, and a second job is refused even
// though both are complete.
INSTANTIATE_TEST_SUITE_P(
    Lines, CommandLineFaults,
    ::testing::Values(
        std::pair{std::vector<std::string>{"--export"}, std::string("unknown option --export; see --help")},
        std::pair{std::vector<std::string>{"backup.json"}, std::string("unknown option backup.json; see --help")},
        std::pair{std::vector<std::string>{"--export-backup"}, std::string("--export-backup needs a FILE")},
        std::pair{std::vector<std::string>{"--import-backup="}, std::string("--import-backup needs a FILE")},
        std::pair{std::vector<std::string>{"--export-backup", "a", "--import-backup", "b"},
                  std::string("give one export or import option at a time")}));

TEST(CommandLine, HelpListsEveryOption) {
  const std::string usage = usage_text("fuelog");
  for (const char* option : {"--export-backup FILE", "--export-days-csv FILE", "--export-entries-csv FILE",
                             "--import-backup FILE", "--import-foods-csv FILE", "--help"}) {
    EXPECT_NE(usage.find(option), std::string::npos) << option;
  }
  EXPECT_TRUE(usage.starts_with("Usage: fuelog [OPTION FILE]\n"));
}

}  // namespace
}  // namespace fuelog::host
