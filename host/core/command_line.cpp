/*
 * Turns the program's arguments into a CommandLine and writes the help text, both from the one
 * table kOptions, so an option added there is parsed and listed alike. The parser walks the
 * arguments once, takes the FILE from after an "=" or from the next argument, and stops at the
 * first thing it cannot accept. The file itself is not touched here; its name only has to be
 * non-empty.
 */
#include "host/core/command_line.hpp"

#include <array>

namespace fuelog::host {
namespace {

struct Option {
  std::string_view name;
  ExchangeJob job;
  std::string_view help;
};

constexpr std::array<Option, 5> kOptions{{
    {"--export-backup", ExchangeJob::ExportBackup, "write a backup of all data (JSON) to FILE"},
    {"--export-days-csv", ExchangeJob::ExportDaysCsv, "write one row per day (CSV) to FILE"},
    {"--export-entries-csv", ExchangeJob::ExportEntriesCsv, "write one row per logged entry (CSV) to FILE"},
    {"--import-backup", ExchangeJob::ImportBackup,
     "replace all data with the backup in FILE; the data as they were are kept in backups/"},
    {"--import-foods-csv", ExchangeJob::ImportFoodsCsv,
     "add the foods in FILE (CSV: name,unit,per,protein_g,carbs_g,fats_g,calories_kcal)"},
}};

}  // namespace

Result<CommandLine> parse_command_line(const std::vector<std::string>& arguments) {
  CommandLine line;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (argument == "--help" || argument == "-h") {
      line.help = true;
      continue;
    }
    std::string_view name = argument;
    std::optional<std::string> value;
    // Splits at the first "=" only, so "--export-backup=a=b.json" gives the name "--export-backup"
    // and the file "a=b.json".
    if (const std::size_t equals = argument.find('='); argument.starts_with("--") && equals != std::string::npos) {
      name = std::string_view(argument).substr(0, equals);
      value = argument.substr(equals + 1);
    }
    const Option* option = nullptr;
    for (const Option& candidate : kOptions) {
      if (candidate.name == name) option = &candidate;
    }
    if (option == nullptr) return Unexpected("unknown option " + std::string(name) + "; see --help");
    if (line.job) return Unexpected(std::string("give one export or import option at a time"));
    if (!value) {
      if (i + 1 == arguments.size()) return Unexpected(std::string(option->name) + " needs a FILE");
      // The increment steps over the FILE, so the loop does not read it as an option.
      value = arguments[++i];
    }
    if (value->empty()) return Unexpected(std::string(option->name) + " needs a FILE");
    line.job = option->job;
    line.file = *value;
  }
  return line;
}

std::string usage_text(std::string_view program) {
  std::string text = "Usage: " + std::string(program) + " [OPTION FILE]\n" +
                     "Without an option, opens the window. With one, does that job and ends, with no window:\n";
  for (const Option& option : kOptions) {
    std::string name = "  " + std::string(option.name) + " FILE";
    // Pads to 30 characters so that the help texts line up; the longest entry, "
    // --export-entries-csv FILE", has 27. A longer one than 30 would be cut, as resize also
    // shortens.
    name.resize(30, ' ');
    text += name + std::string(option.help) + "\n";
  }
  text += "  -h, --help                  show this text\n"
          "An import is refused while Fuelog runs (exit status 75); an export then reads what was last saved.\n";
  return text;
}

}  // namespace fuelog::host
