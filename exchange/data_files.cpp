/*
 * Gathers the data set from the three single-key files and the month files under the history
 * folder. Each file goes through one reader that tells a missing file, which is no error, from one
 * that cannot be read or parsed, which is. Missing or blank values are filled with defaults for
 * foods, meals and targets, while a month without days adds nothing. The first failure is returned
 * in place of the whole set, so a caller never gets a partial one.
 */
#include "exchange/data_files.hpp"

#include <optional>

#include "store/json/reader.hpp"
#include "store/store_file.hpp"

namespace fuelog::exchange {
namespace {

// The members of a data file; none when there is no file.
Result<std::optional<json::Object>> read_members(store::FileSystem& file_system, const std::string& data_directory,
                                                 const std::string& name) {
  const std::string path = data_directory + "/" + name;
  const store::OsResult<store::FileContents> file = file_system.read_file(path);
  if (!file) {
    // Only a file that does not exist counts as absent. Any other error, such as a refused
    // permission, must fail, or the defaults would stand in for data that are there.
    if (store::failed_with(file, ENOENT)) return std::optional<json::Object>();
    return Unexpected(name + " cannot be read: " + store::os_error_text(file.error()));
  }
  auto parsed = json::parse_object(file->bytes);
  if (!parsed) {
    return Unexpected(name + " " + parsed.error().describe() +
                      "; start Fuelog once to restore it from its backups, then try again");
  }
  return std::optional<json::Object>(*std::move(parsed));
}

Result<json::Value> read_value(store::FileSystem& file_system, const std::string& data_directory,
                               const DataFile& file, json::Value fallback) {
  Result<std::optional<json::Object>> members = read_members(file_system, data_directory, std::string(file.name));
  if (!members) return Unexpected(members.error());
  if (!*members) return fallback;
  const auto found = (*members)->find(file.key);
  // The value itself is not checked for its type: a "foods" that holds a text is passed on as
  // stored.
  if (found == (*members)->end() || holds_nothing(found->second)) return fallback;
  return std::move(found->second);
}

}  // namespace

// An empty array or object is not nothing, so a stored empty list of meals stays empty and does
// not turn into the default meals.
bool holds_nothing(const json::Value& value) {
  return value.is_null() || (value.is_bool() && !value.as_bool()) ||
         (value.is_unsigned() && value.as_unsigned() == 0) || (value.is_double() && value.as_double() == 0) ||
         (value.is_string() && value.as_string().empty());
}

Result<std::vector<std::string>> month_files(store::FileSystem& file_system, const std::string& data_directory) {
  // The store files that the page lists in the folder, of the names it reads as months.
  Result<std::vector<std::string>> names =
      store::list_store_files(file_system, data_directory + "/" + std::string(kHistoryFolder));
  if (!names) return Unexpected(std::string(kHistoryFolder) + " cannot be read: " + names.error());
  std::vector<std::string> months;
  for (const std::string& name : *names) {
    // Other names in the folder are passed over without an error. The folder is put in front so
    // that the result can be joined to the data directory like any data file's name.
    if (is_month_file_name(name)) months.push_back(std::string(kHistoryFolder) + "/" + name);
  }
  return months;
}

Result<DataSet> read_data_files(store::FileSystem& file_system, const std::string& data_directory) {
  DataSet data;
  Result<json::Value> foods = read_value(file_system, data_directory, kFoodsFile, json::Array{});
  if (!foods) return Unexpected(foods.error());
  data.foods = *std::move(foods);
  Result<json::Value> meals = read_value(file_system, data_directory, kMealsFile, default_meals());
  if (!meals) return Unexpected(meals.error());
  data.meals = *std::move(meals);
  Result<json::Value> targets = read_value(file_system, data_directory, kTargetsFile, default_targets());
  if (!targets) return Unexpected(targets.error());
  data.targets = *std::move(targets);

  const Result<std::vector<std::string>> months = month_files(file_system, data_directory);
  if (!months) return Unexpected(months.error());
  for (const std::string& month : *months) {
    Result<std::optional<json::Object>> members = read_members(file_system, data_directory, month);
    if (!members) return Unexpected(members.error());
    if (!*members) continue;  // removed since the listing
    const auto days = (*members)->find(kHistoryKey);
    if (days == (*members)->end() || holds_nothing(days->second)) continue;
    // Unlike the other parts, the days of all months are joined into one array, so a value that is
    // no list has no place to be kept and is reported.
    if (!days->second.is_array()) {
      return Unexpected(month + " holds no list of days; move it out of the data directory or mend it, then try again");
    }
    // Days keep the order of the listing and, within a month, of the file.
    for (json::Value& day : days->second.as_array()) data.history.push_back(std::move(day));
  }
  return data;
}

}  // namespace fuelog::exchange
