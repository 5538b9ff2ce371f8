#pragma once
// Replacing the data files with the data of an imported backup, all or nothing across a crash,
// through the file-system seam. Only the owner of the data directory's lock may run it, with no
// store of these files open.
//
// The protocol:
//  1. Copy every data file as it is (foods, meals, targets and each history month) into a hidden
//     folder, backups/.import-<stamp>, and rename it to backups/import-<stamp> once whole: an
//     import folder, which the daily pruning never removes, always holds the complete data as
//     they were before.
//  2. Write the journal, import-journal.json, in the state "prepared": the new files to be put in
//     place and the month files to be removed.
//  3. Write each new file beside its target under a hidden name (".foods.json.import-<stamp>"),
//     flushed.
//  4. Replace the journal by one in the state "committed". This rename decides the import.
//  5. Rename each new file over its target, remove the month files the backup does not hold,
//     flush the folders, and remove the journal.
//
// After a crash, finish_interrupted_import (run at start, before any store file is read) undoes
// a prepared import (removes its hidden new files) and completes a committed one (renames those
// still waiting, removes what is to go); hidden import folders of step 1 are removed. Both are repeatable, so a crash while recovering is
// recovered from the same way. A file whose new bytes equal its old ones is left untouched, a
// missing file that is to hold what a first start writes stays missing, and a month file that
// holds no day stays, so importing the backup just exported changes no data file.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "exchange/data_set.hpp"
#include "store/file_system.hpp"
#include "store/store_service.hpp"
#include "util/result.hpp"

namespace fuelog::exchange {

inline constexpr std::string_view kImportJournalName = "import-journal.json";

// No data file may grow beyond what the store accepts for one file.
inline constexpr std::size_t kLargestDataFileBytes = store::kLargestStoreFileBytes;

struct ReplacedFiles {
  // Where the files as they were went: "backups/import-20261216T083000Z", relative to the data
  // directory.
  std::string backup_folder;
  std::size_t written = 0;
  std::size_t removed = 0;
};

// `stamp` names the import folder ("20261216T083000Z"). A failure before step 4 leaves every
// data file as it was; one after it is completed by the next start.
Result<ReplacedFiles> replace_data_files(store::FileSystem& file_system, const std::string& data_directory,
                                         const DataSet& data, std::string_view stamp);

// What finish_interrupted_import did: nothing (none), or a text for the user.
Result<std::optional<std::string>> finish_interrupted_import(store::FileSystem& file_system,
                                                             const std::string& data_directory);

// Whether an import is under way or was interrupted in the data directory.
bool import_under_way(store::FileSystem& file_system, const std::string& data_directory);

// Whether an import is decided (its journal committed) but not yet wholly in place: the data
// files are then part the old, part the new ones until finish_interrupted_import completes it.
bool import_decided(store::FileSystem& file_system, const std::string& data_directory);

}  // namespace fuelog::exchange
