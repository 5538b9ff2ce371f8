/*
 * Checks the text that asks before an import: the backup's time in the local zone, the counts of
 * what it holds and of what is there now, and the warning about what gets replaced. The tests that
 * show a time set the zone themselves, so the results do not depend on the machine they run on.
 */
#include "host/core/import_question.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <stdexcept>

#include "store/json/reader.hpp"
#include "store/tests/test_support.hpp"

namespace fuelog::host {
namespace {

using store::testing::TimeZone;

// A POSIX rule in place of a zone name, so no zone database is needed: one hour ahead of UTC, and
// two from the last Sunday of March to the last Sunday of October.
constexpr const char* kBerlin = "CET-1CEST,M3.5.0,M10.5.0/3";

TEST(ImportQuestion, GivesTheBackupsTimeInTheLocalZone) {
  const TimeZone zone(kBerlin);
  // Seconds are cut off, not rounded: 22:19:41 UTC is shown as 23:19.
  const std::pair<const char*, const char*> cases[] = {
      {"2027-01-02T22:19:41.715Z", "Sat 2 Jan 2027 at 23:19"},
      // Past midnight here: the local date is the next day.
      {"2026-12-31T23:30:00.000Z", "Fri 1 Jan 2027 at 00:30"},
      // Summer time.
      {"2026-07-14T06:05:00Z", "Tue 14 Jul 2026 at 08:05"},
      {"2024-02-29T12:00:00.1Z", "Thu 29 Feb 2024 at 13:00"},
  };
  for (const auto& [stamp, shown] : cases) EXPECT_EQ(local_time_text(stamp), shown) << stamp;
}

TEST(ImportQuestion, GivesAStampOfAnotherFormAsItStands) {
  const TimeZone zone(kBerlin);
  // Some of these have the right shape but name no real time, such as 30 February or hour 24. The
  // C time functions would carry those over into the next month or day, so they must be caught
  // before the conversion.
  for (const char* stamp : {"", "yesterday", "2027-01-02", "2027-01-02T22:19:41", "2027-01-02T22:19:41+01:00",
                            "2027-02-30T10:00:00Z", "2027-13-02T10:00:00Z", "2027-01-02T24:00:00Z",
                            "2027-01-02T22:19:41.Z", "2027-01-02T22:19:41.7xZ", "+027-01-02T22:19:41Z"}) {
    EXPECT_EQ(local_time_text(stamp), stamp) << stamp;
  }
}

// The reader takes whole objects, so a bare list or null is wrapped under a key and taken out
// again. A mistyped text throws here and does not pass for data.
json::Value value_of(const std::string& text) {
  auto wrapped = json::parse_object("{\"value\": " + text + "}");
  if (!wrapped) throw std::invalid_argument(text);
  return wrapped->at("value");
}

exchange::DataSet data_set(const char* foods, const char* meals, std::size_t days) {
  exchange::DataSet data;
  data.foods = value_of(foods);
  data.meals = value_of(meals);
  for (std::size_t day = 0; day < days; ++day) data.history.push_back(value_of("{}"));
  return data;
}

TEST(ImportQuestion, SaysWhatThePersonHasNow) {
  // Entries are the foods inside the meals, not the meals: one empty meal makes none, and a count
  // of no entries is left out. In the next case 1 and 2 foods make 3 entries.
  EXPECT_EQ(current_contents(data_set(R"([{}, {}, {}, {}, {}, {}, {}])", R"([{"foods": []}])", 12)),
            "You have 7 foods and 12 past days now.");
  EXPECT_EQ(current_contents(data_set(R"([{}])", R"([{"foods": [{}]}, {"foods": [{}, {}]}])", 1)),
            "You have 1 food, 1 past day and 3 entries of today now.");
  // A foods value of another kind (a hand edit) counts as none, as an export counts it.
  EXPECT_EQ(current_contents(data_set(R"({"a": 1})", "null", 0)), "You have 0 foods and 0 past days now.");
}

TEST(ImportQuestion, PutsWhatItReplacesBeforeWhatHappens) {
  const TimeZone zone(kBerlin);
  exchange::Backup backup{data_set(R"([{}, {}])", R"([{"foods": [{}]}])", 3), "2027-01-02T22:19:41.715Z"};
  const std::string kept =
      "Your foods, today's meals, goals and past days will be replaced by it. Your data as they are now are first "
      "copied to a folder named import-… in the backups folder of the data directory.";
  EXPECT_EQ(import_question_text("b.json", backup, data_set("[{}]", "[]", 12)),
            "b.json holds 2 foods, 3 past days and 1 entry of today, exported Sat 2 Jan 2027 at 23:19.\n\n"
            "You have 1 food and 12 past days now. " + kept);
  // When the present data are not known, the sentence about them is dropped, but the warning
  // stays.
  EXPECT_EQ(import_question_text("b.json", backup, std::nullopt),
            "b.json holds 2 foods, 3 past days and 1 entry of today, exported Sat 2 Jan 2027 at 23:19.\n\n" + kept);
}

}  // namespace
}  // namespace fuelog::host
