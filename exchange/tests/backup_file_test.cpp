/*
 * These tests write a small data set as a backup text, read it back, and then feed the reader
 * texts that are damaged in one known way. The sample's shape is shared: the fault cases reach
 * into it by position, and the expected messages name those positions, so a change to the sample
 * changes both. A fault is put in by parsing a good backup, altering the parsed object and writing
 * it out again. Refusals are mostly compared as whole messages, which fixes their wording and the
 * order in which faults are listed.
 */
#include "exchange/backup_file.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "store/json/reader.hpp"
#include "store/json/writer.hpp"

namespace fuelog::exchange {
namespace {

// The amounts are those of 150 g of the sample's food, which is described per 100 g: protein 31 ×
// 1.5 = 46.5, fats 3.6 × 1.5 = 5.4, and calories 165 × 1.5 = 247.5, stored as 248.
json::Value entry(double calories = 248) {
  return json::Object{{"calories", calories}, {"carbs", 0},     {"fats", 5.4},   {"id", "food-1-1797422400000"},
                      {"name", "Chicken"},  {"protein", 46.5}, {"quantity", 150}, {"unit", "g"}};
}

// Lunch gets the one entry and the other meals get an empty list, so a fault message that names an
// entry can point to a single place.
json::Value meals_with(json::Value lunch_entry) {
  json::Array meals;
  // The order counts: lunch_entry_of takes Lunch at index 1, and the fault cases expect index 2 to
  // be reported as meal 3 and index 3 as Snacks.
  for (const char* name : {"Breakfast", "Lunch", "Dinner", "Snacks"}) {
    json::Array entries;
    if (std::string(name) == "Lunch") entries.push_back(lunch_entry);
    meals.emplace_back(json::Object{{"foods", std::move(entries)}, {"name", name}});
  }
  return meals;
}

json::Value day(const std::string& date, const std::string& ended_at) {
  return json::Object{{"date", date},
                      {"endedAt", ended_at},
                      {"meals", meals_with(entry())},
                      {"targets", default_targets()}};
}

// Besides ordinary records the sample holds some that the reader must carry through untouched: an
// unknown field, a text among the foods and a history record with parts left out. The round trip
// would fail if reading dropped or tidied them.
DataSet sample() {
  DataSet data;
  data.foods = json::Array{json::Object{{"calories", 165},
                                        {"carbs", 0},
                                        {"fats", 3.6},
                                        {"id", "food-1797422400000"},
                                        {"macroPer", 100},
                                        {"name", "Chicken"},
                                        {"protein", 31},
                                        {"unit", "g"},
                                        // A field of a later version stays as it is.
                                        {"brand", json::Object{{"name", "Farm"}}}},
                           // So does a record of a shape the program has never made.
                           "a note left in the list"};
  data.meals = meals_with(entry());
  data.targets = default_targets();
  // The two full days must stay at indexes 0 and 1, where the fault cases alter them. There are
  // three records in all, so one appended by a case is reported as record 4.
  data.history = {day("2026-11-30", "2026-11-30T21:00:00.000Z"), day("2026-12-01", "2026-12-01T21:00:00.000Z"),
                  // A record of an older layout, without targets or endedAt.
                  json::Object{{"date", "2026-12-02"}, {"meals", json::Array{"odd", json::Object{{"name", "Lunch"}}}}}};
  return data;
}

TEST(BackupFile, IsTheStoreWritersObjectWithEveryPartAsStoredAndReadsBackWhole) {
  const DataSet data = sample();
  const std::string text = write_backup(data, "2026-12-16T08:30:00.000Z");
  // The writer puts the keys in alphabetical order, so exportedAt opens the object and version
  // closes it. The text ends at the brace, with no line end after it.
  EXPECT_TRUE(text.starts_with("{\n  \"exportedAt\": \"2026-12-16T08:30:00.000Z\",\n  \"foods\": [\n")) << text;
  EXPECT_TRUE(text.ends_with("\n  \"version\": 1\n}")) << text;
  // The line end and the two spaces in the searched text show that format is a key of the
  // outermost object and not of something nested.
  EXPECT_NE(text.find("\n  \"format\": \"fuelog-backup\",\n"), std::string::npos);

  const Result<Backup> read = read_backup(text);
  ASSERT_TRUE(read) << read.error();
  EXPECT_EQ(read->exported_at, "2026-12-16T08:30:00.000Z");
  EXPECT_EQ(read->data.foods, data.foods);
  EXPECT_EQ(read->data.meals, data.meals);
  EXPECT_EQ(read->data.targets, data.targets);
  EXPECT_EQ(json::Value(read->data.history), json::Value(data.history));
  // Written again, it is the same file.
  EXPECT_EQ(write_backup(read->data, read->exported_at), text);
}

// The object of the sample's backup file with one change made to it.
std::string changed_backup(const std::function<void(json::Object&)>& change) {
  // Changing the parsed file instead of the DataSet allows faults that a DataSet cannot carry,
  // such as a missing exportedAt or another version. The result is used without a check because it
  // comes straight from write_backup.
  auto file = json::parse_object(write_backup(sample(), "2026-12-16T08:30:00.000Z"));
  change(*file);
  return json::write_document(*file);
}

// The index counts from 0 while the messages count from 1, so index 0 is reported as "history,
// record 1".
json::Object& history_record(json::Object& file, std::size_t index) {
  return file.at("history").as_array().at(index).as_object();
}

// Works for the sample's first two history records. The third also has its Lunch at index 1, but
// that meal has no foods list to go into.
json::Object& lunch_entry_of(json::Object& record) {
  return record.at("meals").as_array().at(1).as_object().at("foods").as_array().at(0).as_object();
}

// The name becomes part of the test's name, so it must be unique in the list and made of letters,
// digits and underscores, as GoogleTest requires.
struct FaultCase {
  std::string name;
  std::string text;
  std::string message;  // the whole message of the refusal
};

// GoogleTest finds this by its name and parameter type. A failure then shows the short case name
// instead of a dump of the struct.
void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }

class RefusedBackup : public ::testing::TestWithParam<FaultCase> {};

// The first check has to be an ASSERT, since error() may be read only when the result holds no
// backup.
TEST_P(RefusedBackup, SaysWhatIsWrongAndWhere) {
  const Result<Backup> read = read_backup(GetParam().text);
  ASSERT_FALSE(read);
  EXPECT_EQ(read.error(), GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, RefusedBackup,
    ::testing::Values(
        FaultCase{"not_json", "day,calories\r\n2026-12-16,1918\r\n",
                  "this is not a Fuelog backup: it cannot be read as a JSON object (the text is not a JSON object at "
                  "line 1, column 1, byte 0)"},
        FaultCase{"empty", "", "this is not a Fuelog backup: it cannot be read as a JSON object (the text holds no JSON value at line 1, column 1, byte 0)"},
        FaultCase{"a_list", "[{\"format\": \"fuelog-backup\"}]",
                  "this is not a Fuelog backup: it cannot be read as a JSON object (the text is not a JSON object at "
                  "line 1, column 1, byte 0)"},
        // Columns count characters, not bytes; the byte-order mark is not a character of the text.
        FaultCase{"a_fault_in_a_later_line", "\xEF\xBB\xBF{\n  \"name\": \"Crème\",\n  \"é\": tru\n}",
                  "this is not a Fuelog backup: it cannot be read as a JSON object (invalid literal at line 3, column 8, "
                  "byte 33)"},
        FaultCase{"cut_short", changed_backup([](json::Object&) {}).substr(0, 300),
                  "this is not a Fuelog backup: it cannot be read as a JSON object (the file ends early, at byte 300)"},
        FaultCase{"another_shape", R"({"foods": [], "meals": []})", "this is not a Fuelog backup: it has no \"format\""},
        FaultCase{"wrong_format", changed_backup([](json::Object& file) { file["format"] = "other-backup"; }),
                  "this is not a Fuelog backup: its \"format\" is not \"fuelog-backup\""},
        FaultCase{"newer_version", changed_backup([](json::Object& file) { file["version"] = 2; }),
                  "this backup was made by a newer Fuelog (backup version 2); this one reads version 1"},
        FaultCase{"version_as_text", changed_backup([](json::Object& file) { file["version"] = "1"; }),
                  "version is not 1 but a text"},
        FaultCase{"version_as_a_fraction", changed_backup([](json::Object& file) { file["version"] = 1.5; }),
                  "version is not 1"},
        FaultCase{"negative_amounts",
                  changed_backup([](json::Object& file) {
                    // Three parts get a negative amount each, to show that reading goes on after
                    // the first fault and that the messages follow the parts: foods, then targets,
                    // then history.
                    file["foods"].as_array().at(0).as_object()["calories"] = -165;
                    file["targets"].as_object()["protein"] = -1.5;
                    lunch_entry_of(history_record(file, 0))["quantity"] = -1;
                  }),
                  "foods, record 1: calories is negative\ntargets: protein is negative\nhistory, record 1, Lunch, "
                  "entry 1: quantity is negative"},
        FaultCase{"history_entry_calories_as_text",
                  changed_backup([](json::Object& file) {
                    // A text of digits is refused too; the reader does not turn "248" into a
                    // number.
                    lunch_entry_of(history_record(file, 1))["calories"] = "248";
                  }),
                  "history, record 2, Lunch, entry 1: calories is not a number but a text"},
        FaultCase{"nan_like_text",
                  changed_backup([](json::Object& file) { file["targets"].as_object()["protein"] = "NaN"; }),
                  "targets: protein is not a number but a text"},
        FaultCase{"number_beyond_a_double",
                  R"({"format": "fuelog-backup", "version": 1, "exportedAt": "x", "foods": [], "meals": [],
                      "targets": {"protein": 1e400, "carbs": 1, "fats": 1, "calories": 1}, "history": []})",
                  "targets: protein is too large"},
        FaultCase{"every_fault_listed",
                  changed_backup([](json::Object& file) {
                    file["foods"].as_array().at(0).as_object()["unit"] = 12;
                    // With no usable name to show, the message falls back on the meal's place in
                    // the list, "meal 3". The next fault is in a meal that still has its name and
                    // is reported as Snacks.
                    file["meals"].as_array().at(2).as_object()["name"] = true;
                    file["meals"].as_array().at(3).as_object()["foods"] = json::Object{};
                    // The digits and dashes are in the right places, but February has no 30th day,
                    // so the check goes beyond the pattern.
                    history_record(file, 0)["date"] = "2026-02-30";
                    history_record(file, 1)["endedAt"] = 5;
                    history_record(file, 1)["targets"] = json::Array{};
                    // Removed last but reported first: the order of the messages comes from the
                    // reader's walk through the file and not from the order of the changes.
                    file.erase("exportedAt");
                  }),
                  "exportedAt is missing\nfoods, record 1: unit is not a text but a number\nmeals, meal 3: name is "
                  "not a text but true\nmeals, Snacks, foods is not a list but a record\nhistory, record 1: date is "
                  "not a date of the form YYYY-MM-DD\nhistory, record 2: endedAt is not a text but a number\nhistory, "
                  "record 2, targets is not a record but a list"},
        FaultCase{"a_day_without_its_date",
                  changed_backup([](json::Object& file) {
                    history_record(file, 0).erase("date");
                    // This is the fourth record. The third, which has neither endedAt nor targets,
                    // draws no message, so those two may be absent while a date may not.
                    file["history"].as_array().push_back("a day");
                  }),
                  "history, record 1: date is missing\nhistory, record 4 is not a record but a text"},
        FaultCase{"parts_of_the_wrong_kind",
                  changed_backup([](json::Object& file) {
                    // A part of the wrong kind gives one message for the part itself, and the
                    // reader still goes on to the parts after it.
                    file["foods"] = json::Object{};
                    file["history"] = "none";
                    file.erase("meals");
                  }),
                  "foods is not a list but a record\nmeals is missing\nhistory is not a list but a text"}),
    [](const ::testing::TestParamInfo<FaultCase>& test) { return test.param.name; });

TEST(BackupFile, ABackupWithAByteOrderMarkReads) {
  const std::string text = write_backup(sample(), "2026-12-16T08:30:00.000Z");
  const Result<Backup> read = read_backup("\xEF\xBB\xBF" + text);
  ASSERT_TRUE(read) << read.error();
  EXPECT_EQ(read->data.foods, sample().foods);
}

// The brackets are balanced and the text is well-formed JSON, so its depth of 5000 lists is what
// gets it refused. Just the opening of the message is compared, which leaves the parser's own
// wording free.
TEST(BackupFile, DeepNestingIsRefusedAsNotJson) {
  const std::string deep = R"({"format": "fuelog-backup", "extra": )" + std::string(5000, '[') + std::string(5000, ']') + "}";
  const Result<Backup> read = read_backup(deep);
  ASSERT_FALSE(read);
  EXPECT_TRUE(read.error().starts_with("this is not a Fuelog backup: it cannot be read as a JSON object (")) << read.error();
}

// 25 foods with 8 null fields each make 200 faults. Ten are shown, which leaves the 190 counted in
// the last line.
TEST(BackupFile, AListOfManyFaultsShowsTheFirstTenAndCountsTheRest) {
  const std::string text = changed_backup([](json::Object& file) {
    // A default-constructed Value is null, which the messages name as "null".
    const json::Value nothing;
    json::Array foods(25, json::Object{{"calories", nothing}, {"carbs", nothing}, {"fats", nothing}, {"id", nothing},
                                       {"macroPer", nothing}, {"name", nothing}, {"protein", nothing}, {"unit", nothing}});
    file["foods"] = std::move(foods);
  });
  const Result<Backup> read = read_backup(text);
  ASSERT_FALSE(read);
  // The faults of a record come in the reader's own order, id and then name, and not in the order
  // of the keys in the file.
  EXPECT_TRUE(read.error().starts_with("foods, record 1: id is not a text but null\nfoods, record 1: name is not a text but null\n"))
      << read.error();
  EXPECT_TRUE(read.error().ends_with("\n… and 190 more faults")) << read.error();
}

}  // namespace
}  // namespace fuelog::exchange
