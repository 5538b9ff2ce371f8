#pragma once
// The backup file: the one format that imports back. One JSON object, written as the store
// writes its files:
//
//   {"exportedAt": "2026-12-16T08:30:00.000Z", "foods": [...], "format": "fuelog-backup",
//    "history": [...], "meals": [...], "targets": {...}, "version": 1}
//
// Reading one checks the whole file before anything is used, and names every fault by where it
// sits ("history, record 12, Lunch, entry 3: calories is not a number but a text"). The parts
// must be there, each of its kind; a field the program reads must hold its kind (a number, not
// a text that looks like one) wherever it is there. What the data files may hold besides, and
// the program shows and keeps as it is, is imported as it is: fields it does not know, records
// without some of their fields, list members that are not records.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "exchange/data_set.hpp"
#include "util/result.hpp"

namespace fuelog::exchange {

inline constexpr std::string_view kBackupFormat = "fuelog-backup";
inline constexpr std::uint64_t kBackupVersion = 1;

// The text of a backup file of `data`, stamped with `exported_at` (ISO 8601, UTC).
std::string write_backup(const DataSet& data, std::string_view exported_at);

struct Backup {
  DataSet data;
  std::string exported_at;
};

// Every fault of a backup file's object, each with where it sits; none when it checks out.
std::vector<std::string> backup_faults(const json::Object& file);

// The faults that a backup of `data` would have: what the data files hold that an import would
// refuse (a value of the wrong kind that a hand edit left, say).
std::vector<std::string> data_set_faults(const DataSet& data);

// The backup in `text`, or why it cannot be imported: the faults, one a line (the first few,
// then how many more).
Result<Backup> read_backup(std::string_view text);

// One text of the faults, one a line: the first `shown`, then how many more there are.
std::string fault_list(const std::vector<std::string>& faults, std::size_t shown = 10);

}  // namespace fuelog::exchange
