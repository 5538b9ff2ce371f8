#pragma once
// The program's command line: no argument starts the window; one of the export and import
// options runs that job alone, with no window and no question, for scripts and scheduled
// backups. Read before anything of the window system starts, so a job is never handed to a
// running window.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "util/result.hpp"

namespace fuelog::host {

enum class ExchangeJob { ExportBackup, ExportDaysCsv, ExportEntriesCsv, ImportBackup, ImportFoodsCsv };

struct CommandLine {
  // None: start the window.
  std::optional<ExchangeJob> job;
  std::string file;
  bool help = false;
};

// The arguments after the program's name. Fails with a message for standard error.
Result<CommandLine> parse_command_line(const std::vector<std::string>& arguments);

// What --help prints.
std::string usage_text(std::string_view program);

}  // namespace fuelog::host
