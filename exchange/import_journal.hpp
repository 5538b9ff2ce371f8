#pragma once
// The journal of an import (import-journal.json): the state it is in, the new files to put in
// place and the month files to remove, and the hidden names under which the new files wait.
// See replace_data_files.hpp for the protocol it serves.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "util/result.hpp"

namespace fuelog::exchange {

inline constexpr std::string_view kPrepared = "prepared";
inline constexpr std::string_view kCommitted = "committed";

struct Journal {
  std::string state;
  std::vector<std::pair<std::string, std::string>> install;  // staged, target
  std::vector<std::string> remove;
};

// "history" of "history/2026-03.json", "" of "foods.json"; and "2026-03.json" of the first.
std::string folder_of(const std::string& name);
std::string base_name(const std::string& name);

// Where the new `target` waits: ".foods.json.import-<suffix>", in the target's folder.
std::string staged_name(const std::string& target, std::string_view suffix);

std::string journal_text(const Journal& journal);

// A journal that names anything but the data files, or new files under other names than
// staged_name gives, is refused: it is not acted on.
Result<Journal> parse_journal(std::string_view text);

}  // namespace fuelog::exchange
