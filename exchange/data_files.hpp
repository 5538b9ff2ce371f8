#pragma once
// Reading the data set from the data directory's files, as the page would find it: a file or a
// key that is missing, or a key that holds nothing (null, false, 0, empty text), gives what a
// first start writes there. A file that exists but cannot be read or parsed is a failure that
// names it: an export must never leave out data without saying so.

#include <string>

#include "exchange/data_set.hpp"
#include "store/file_system.hpp"
#include "util/result.hpp"

namespace fuelog::exchange {

Result<DataSet> read_data_files(store::FileSystem& file_system, const std::string& data_directory);

// What the page takes for "nothing stored": null, false, 0 and the empty text.
bool holds_nothing(const json::Value& value);

// The month files under history/, as "history/YYYY-MM.json", oldest first; none when the folder
// is missing.
Result<std::vector<std::string>> month_files(store::FileSystem& file_system, const std::string& data_directory);

}  // namespace fuelog::exchange
