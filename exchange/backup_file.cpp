/*
 * Writes a data set as one JSON backup object and reads such an object back, refusing it with a
 * list of faults unless the whole of it checks out. Reading goes from text to parsed object, then
 * through backup_faults, and only a faultless object is taken apart into a Backup. A Checker walks
 * the parts and gathers faults as it goes rather than stopping at the first. The same walk serves
 * data_set_faults, so data can be checked by the import's rules before it is exported.
 */
#include "exchange/backup_file.hpp"

#include <span>
#include <utility>

#include "exchange/day_rules.hpp"
#include "store/json/reader.hpp"
#include "store/json/writer.hpp"

namespace fuelog::exchange {
namespace {

// The two kinds of value that check_fields tells apart; an amount must also be finite and not
// below zero.
enum class Kind { text, amount };

struct Field {
  std::string_view name;
  Kind kind;
};

// These tables decide which fields are checked. A field that is not listed passes whatever it
// holds, so one that the program starts to read must be added here.
constexpr Field kFoodFields[] = {{"id", Kind::text},       {"name", Kind::text},    {"unit", Kind::text},
                                 {"macroPer", Kind::amount}, {"protein", Kind::amount}, {"carbs", Kind::amount},
                                 {"fats", Kind::amount},     {"calories", Kind::amount}};
constexpr Field kEntryFields[] = {{"id", Kind::text},        {"name", Kind::text},    {"quantity", Kind::amount},
                                  {"unit", Kind::text},      {"protein", Kind::amount}, {"carbs", Kind::amount},
                                  {"fats", Kind::amount},    {"calories", Kind::amount}};
constexpr Field kTargetFields[] = {
    {"protein", Kind::amount}, {"carbs", Kind::amount}, {"fats", Kind::amount}, {"calories", Kind::amount}};

// Worded to follow "is not a text but". Whatever passes none of the tests is called a number, so a
// new kind of value would need its own line.
std::string kind_name(const json::Value& value) {
  if (value.is_null()) return "null";
  if (value.is_bool()) return value.as_bool() ? "true" : "false";
  if (value.is_string()) return "a text";
  if (value.is_array()) return "a list";
  if (value.is_object()) return "a record";
  return "a number";
}

// Gathers the faults of one run in the order they are found. The check methods return no verdict:
// no faults at the end means that the data passed. Use a new one for each run, since nothing
// clears the list.
class Checker {
public:
  std::vector<std::string> faults;

  // "history, record 12, Lunch, entry 3: calories is not a number but a text"
  void fault(const std::string& where, const std::string& what) {
    faults.push_back(where.empty() ? what : where + ": " + what);
  }

  // "history, record 12, meals is not a list but a record"
  void fault_of_whole(const std::string& where, const std::string& what) { faults.push_back(where + " " + what); }

  // The fields of `record` that the program reads, each of its kind where it is there.
  void check_fields(const std::string& where, const json::Object& record, std::span<const Field> fields) {
    for (const Field& expected : fields) {
      const auto found = record.find(expected.name);
      const std::string name(expected.name);
      // A missing field is no fault here; a field that must be there, such as a day's date, is
      // checked by the caller.
      if (found == record.end()) continue;
      if (expected.kind == Kind::text && !found->second.is_string()) {
        fault(where, name + " is not a text but " + kind_name(found->second));
      } else if (expected.kind == Kind::amount && !found->second.is_number()) {
        fault(where, name + " is not a number but " + kind_name(found->second));
      } else if (expected.kind == Kind::amount && !finite_number(found->second)) {
        fault(where, name + " is too large");
      } else if (expected.kind == Kind::amount && *finite_number(found->second) < 0) {
        // As a foods CSV and the food editor have it: no amount, calories or goal below zero.
        fault(where, name + " is negative");
      }
    }
  }

  // Returns a pointer into `value`, or null once the fault is noted, so that callers can just
  // return without adding a second one. list() works the same way.
  const json::Object* record(const std::string& where, const json::Value& value) {
    if (value.is_object()) return &value.as_object();
    fault_of_whole(where, "is not a record but " + kind_name(value));
    return nullptr;
  }

  const json::Array* list(const std::string& where, const json::Value& value) {
    if (value.is_array()) return &value.as_array();
    fault_of_whole(where, "is not a list but " + kind_name(value));
    return nullptr;
  }

  void check_foods(const json::Value& foods) {
    const json::Array* list_of_foods = list("foods", foods);
    if (list_of_foods == nullptr) return;
    for (std::size_t i = 0; i < list_of_foods->size(); ++i) {
      const json::Value& food = (*list_of_foods)[i];
      // Records are counted from 1 for the reader. A member that is not a record is passed over
      // without a fault, yet still counts, so the numbers match the places in the file.
      if (food.is_object()) check_fields("foods, record " + std::to_string(i + 1), food.as_object(), kFoodFields);
    }
  }

  void check_targets(const std::string& where, const json::Value& targets) {
    if (const json::Object* record_of_targets = record(where, targets)) {
      check_fields(where, *record_of_targets, kTargetFields);
    }
  }

  // `where` names the meal list ("meals", "history, record 12").
  void check_meals(const std::string& where, const json::Value& meals) {
    // The top-level list is called "meals" and a day's list "history, record 12, meals"; without
    // the choice the first would read "meals, meals".
    const json::Array* list_of_meals = list(where == "meals" ? where : where + ", meals", meals);
    if (list_of_meals == nullptr) return;
    for (std::size_t i = 0; i < list_of_meals->size(); ++i) {
      if (!(*list_of_meals)[i].is_object()) continue;
      const json::Object& meal = (*list_of_meals)[i].as_object();
      const auto name = meal.find("name");
      // A meal without a usable name goes by its place. The second one, with a number for its
      // name, gives "meals, meal 2: name is not a text but a number"; an empty name is no fault
      // but is also shown as "meal 2".
      const bool named = name != meal.end() && name->second.is_string() && !name->second.as_string().empty();
      const std::string at = where + ", " + (named ? name->second.as_string() : "meal " + std::to_string(i + 1));
      if (name != meal.end() && !name->second.is_string()) fault(at, "name is not a text but " + kind_name(name->second));
      const auto entries = meal.find("foods");
      if (entries == meal.end()) continue;
      const json::Array* list_of_entries = list(at + ", foods", entries->second);
      if (list_of_entries == nullptr) continue;
      for (std::size_t j = 0; j < list_of_entries->size(); ++j) {
        const json::Value& entry = (*list_of_entries)[j];
        // With the index j at 2 in the meal Lunch of day record 12, the place reads "history,
        // record 12, Lunch, entry 3".
        if (entry.is_object()) check_fields(at + ", entry " + std::to_string(j + 1), entry.as_object(), kEntryFields);
      }
    }
  }

  // A day record must say its date, since its month file is named for it; the rest is checked
  // where it is there.
  void check_history(const json::Value& history) {
    const json::Array* days = list("history", history);
    if (days == nullptr) return;
    // The array overload does the work. It is separate because a DataSet holds its history as an
    // array already, while a parsed file must first prove that it has one.
    check_history(*days);
  }

  void check_history(const json::Array& days) {
    for (std::size_t i = 0; i < days.size(); ++i) {
      const std::string where = "history, record " + std::to_string(i + 1);
      // Unlike a food or a meal, a day that is not a record is a fault, as it cannot say its date.
      const json::Object* day = record(where, days[i]);
      if (day == nullptr) continue;
      const auto date = day->find("date");
      if (date == day->end()) {
        // The checks go on after a bad date, so the day's other faults are listed in the same run.
        fault(where, "date is missing");
      } else if (!date->second.is_string() || !is_calendar_date(date->second.as_string())) {
        fault(where, "date is not a date of the form YYYY-MM-DD");
      }
      const auto ended_at = day->find("endedAt");
      // The field may be left out, but a null is a fault: "endedAt is not a text but null".
      if (ended_at != day->end() && !ended_at->second.is_string()) {
        fault(where, "endedAt is not a text but " + kind_name(ended_at->second));
      }
      if (const auto targets = day->find("targets"); targets != day->end()) {
        check_targets(where + ", targets", targets->second);
      }
      if (const auto meals = day->find("meals"); meals != day->end()) check_meals(where, meals->second);
    }
  }

  void check_part(std::string_view part, const json::Value& value) {
    if (part == "foods") {
      check_foods(value);
    } else if (part == "meals") {
      check_meals("meals", value);
    } else if (part == "targets") {
      check_targets("targets", value);
    } else {
      check_history(value);
    }
  }

  // Takes exactly ten characters, digits with dashes at places 4 and 7, and a day that its month
  // has. "2024-02-29" passes, because 28 + 1 days are allowed in a leap year; "2023-02-29" does
  // not, and neither does "1900-02-29", as 1900 divides by 100 but not by 400.
  static bool is_calendar_date(std::string_view text) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
    int parts[3] = {0, 0, 0};
    std::size_t part = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (i == 4 || i == 7) {
        ++part;
        continue;
      }
      if (text[i] < '0' || text[i] > '9') return false;
      parts[part] = parts[part] * 10 + (text[i] - '0');
    }
    const int year = parts[0];
    const int month = parts[1];
    const int day = parts[2];
    // The month must be known to lie in 1 to 12 before it is used as an index into kDays.
    if (month < 1 || month > 12 || day < 1) return false;
    constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return day <= kDays[month - 1] + (month == 2 && leap ? 1 : 0);
  }
};

// Where reading stopped, as an editor shows it: "expected a key at line 3, column 7, byte 40",
// or that the file ends early where it stopped at the end of a file that holds something.
std::string fault_place(std::string_view text, std::size_t mark, const json::ParseFailure& failure) {
  // The parser saw the text without its byte-order mark, so its offset is moved to count from the
  // start of the file. The byte shown includes the mark; the line and column do not.
  const std::size_t offset = mark + failure.offset;
  // An empty file, or one of white space only, does not "end early"; it gets the parser's own
  // reason instead.
  const bool blank = text.substr(mark).find_first_not_of(" \t\r\n") == std::string_view::npos;
  if (offset >= text.size() && !blank) return "the file ends early, at byte " + std::to_string(text.size());
  std::size_t line = 1;
  std::size_t column = 1;
  for (std::size_t i = mark; i < offset && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 1;
    } else if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
      ++column;  // a character, not each byte of one
    }
  }
  return failure.reason + " at line " + std::to_string(line) + ", column " + std::to_string(column) + ", byte " +
         std::to_string(offset);
}

// The pointer leads into `file` and holds only while that object lives and keeps the member.
const json::Value* member(const json::Object& file, std::string_view name) {
  const auto found = file.find(name);
  return found == file.end() ? nullptr : &found->second;
}

}  // namespace

// Does not check the data: a value that an import would refuse is written as it is, and
// data_set_faults is what tells of it.
std::string write_backup(const DataSet& data, std::string_view exported_at) {
  const json::Object file{{"exportedAt", std::string(exported_at)},
                          {"foods", data.foods},
                          {"format", std::string(kBackupFormat)},
                          {"history", data.history},
                          {"meals", data.meals},
                          {"targets", data.targets},
                          {"version", kBackupVersion}};
  return json::write_document(file);
}

// Goes in two stages. A wrong format or version returns at once with that one fault, since the
// rules below hold for this version only. After that the faults add up, from exportedAt through
// the four parts.
std::vector<std::string> backup_faults(const json::Object& file) {
  Checker check;
  const json::Value* format = member(file, "format");
  if (format == nullptr) {
    check.fault("", "this is not a Fuelog backup: it has no \"format\"");
    return check.faults;
  }
  if (!format->is_string() || format->as_string() != kBackupFormat) {
    check.fault("", "this is not a Fuelog backup: its \"format\" is not \"" + std::string(kBackupFormat) + "\"");
    return check.faults;
  }
  const json::Value* version = member(file, "version");
  if (version == nullptr) {
    check.fault("", "version is missing");
    return check.faults;
  }
  // Comes before the general mismatch so that version 2 is explained as the work of a newer
  // program, while version 0 gives just "version is not 1".
  if (version->is_unsigned() && version->as_unsigned() > kBackupVersion) {
    check.fault("", "this backup was made by a newer Fuelog (backup version " + std::to_string(version->as_unsigned()) +
                        "); this one reads version " + std::to_string(kBackupVersion));
    return check.faults;
  }
  if (!version->is_unsigned() || version->as_unsigned() != kBackupVersion) {
    check.fault("", "version is not " + std::to_string(kBackupVersion) +
                        (version->is_number() ? std::string() : " but " + kind_name(*version)));
    return check.faults;
  }
  const json::Value* exported_at = member(file, "exportedAt");
  if (exported_at == nullptr) {
    check.fault("", "exportedAt is missing");
  } else if (!exported_at->is_string()) {
    check.fault("", "exportedAt is not a text but " + kind_name(*exported_at));
  }
  for (const std::string_view part : {"foods", "meals", "targets", "history"}) {
    const json::Value* value = member(file, part);
    if (value == nullptr) {
      check.fault_of_whole(std::string(part), "is missing");
    } else {
      check.check_part(part, *value);
    }
  }
  return check.faults;
}

// Format, version and export time are left out, since write_backup supplies them and a DataSet has
// none of them.
std::vector<std::string> data_set_faults(const DataSet& data) {
  Checker check;
  check.check_part("foods", data.foods);
  check.check_part("meals", data.meals);
  check.check_part("targets", data.targets);
  check.check_history(data.history);
  return check.faults;
}

std::string fault_list(const std::vector<std::string>& faults, std::size_t shown) {
  std::string text;
  for (std::size_t i = 0; i < faults.size() && i < shown; ++i) {
    if (!text.empty()) text += '\n';
    text += faults[i];
  }
  // With 12 faults and 10 shown, ten lines are followed by "… and 2 more faults"; with 11 the last
  // line says "1 more fault".
  if (faults.size() > shown) {
    const std::size_t more = faults.size() - shown;
    text += "\n… and " + std::to_string(more) + (more == 1 ? " more fault" : " more faults");
  }
  return text;
}

Result<Backup> read_backup(std::string_view text) {
  // Some editors (Notepad, PowerShell 5) start a UTF-8 file with a byte-order mark.
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  const std::size_t mark = text.starts_with(kByteOrderMark) ? kByteOrderMark.size() : 0;
  auto parsed = json::parse_object(text.substr(mark));
  if (!parsed) {
    return Unexpected("this is not a Fuelog backup: it cannot be read as a JSON object (" +
                      fault_place(text, mark, parsed.error()) + ")");
  }
  const std::vector<std::string> faults = backup_faults(*parsed);
  if (!faults.empty()) return Unexpected(fault_list(faults));
  // From here on the members are known to be there and of the right kind, which at(), as_string()
  // and as_array() rely on. A part added to the backup must be checked in backup_faults before it
  // is taken here. The values are moved out, so the parsed object is not to be read afterwards.
  json::Object& file = *parsed;
  Backup backup;
  backup.exported_at = file.at("exportedAt").as_string();
  backup.data.foods = std::move(file.at("foods"));
  backup.data.meals = std::move(file.at("meals"));
  backup.data.targets = std::move(file.at("targets"));
  backup.data.history = std::move(file.at("history").as_array());
  return backup;
}

}  // namespace fuelog::exchange
