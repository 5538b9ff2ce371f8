/*
 * Puts together the secondary text of the question asked before an import. import_question_text
 * joins what the backup holds, its export time and, when the current data could be read, what the
 * import would replace. local_time_text turns the stamp into local time through utc_moment, which
 * checks the form field by field. A stamp that fails the check is shown unchanged, so a
 * hand-edited backup still gets its question.
 */
#include "host/core/import_question.hpp"

#include <array>
#include <charconv>
#include <ctime>

#include "exchange/day_rules.hpp"
#include "host/core/exchange_jobs.hpp"

namespace fuelog::host {
namespace {

// Indexed by tm_wday, which counts from 0 for Sunday, so the order must stay. Fixed names keep the
// text English whatever the locale.
constexpr std::array<std::string_view, 7> kWeekdays{"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr std::array<std::string_view, 12> kMonths{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Reads exactly `length` characters. from_chars stops at the first character it cannot use, so
// "1a" would yield 1 but end early, and the comparison with the end refuses it.
bool read_number(std::string_view text, std::size_t at, std::size_t length, int& number) {
  if (at + length > text.size()) return false;
  const char* first = text.data() + at;
  const auto [end, error] = std::from_chars(first, first + length, number);
  return error == std::errc() && end == first + length;
}

// The moment of "YYYY-MM-DDTHH:MM:SS" followed by optional fractions and "Z".
std::optional<std::time_t> utc_moment(std::string_view text) {
  std::tm utc{};
  int year = 0;
  int month = 0;
  if (text.size() < 20 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' ||
      text[16] != ':' || text.back() != 'Z')
    return std::nullopt;
  if (!read_number(text, 0, 4, year) || !read_number(text, 5, 2, month) || !read_number(text, 8, 2, utc.tm_mday) ||
      !read_number(text, 11, 2, utc.tm_hour) || !read_number(text, 14, 2, utc.tm_min) ||
      !read_number(text, 17, 2, utc.tm_sec))
    return std::nullopt;
  // What stands between the seconds and the final Z: for "2027-01-02T22:19:41.715Z", 24 characters
  // long, the 4 from position 19, ".715". A lone "." is refused; valid fractions are checked and
  // then dropped.
  const std::string_view rest = text.substr(19, text.size() - 20);
  if (!rest.empty() && (rest[0] != '.' || rest.size() == 1 ||
                        rest.substr(1).find_first_not_of("0123456789") != std::string_view::npos))
    return std::nullopt;
  if (month < 1 || month > 12 || utc.tm_mday < 1 || utc.tm_mday > 31 || utc.tm_hour > 23 || utc.tm_min > 59 ||
      utc.tm_sec > 60)
    return std::nullopt;
  // A tm counts years from 1900 and months from 0, so January 2027 is stored as 127 and 0.
  utc.tm_year = year - 1900;
  utc.tm_mon = month - 1;
  // Kept aside because timegm normalizes the tm in place; the check below needs the day as it was
  // written.
  const int day = utc.tm_mday;
  const std::time_t moment = ::timegm(&utc);
  // timegm rolls 30 February over into March; such a stamp is not a real time.
  if (utc.tm_mday != day || utc.tm_mon != month - 1) return std::nullopt;
  return moment;
}

std::string counted(std::size_t count, std::string_view one, std::string_view many) {
  return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

}  // namespace

std::string local_time_text(std::string_view iso_utc) {
  const std::optional<std::time_t> moment = utc_moment(iso_utc);
  std::tm local{};
  if (!moment || ::localtime_r(&*moment, &local) == nullptr) return std::string(iso_utc);
  std::array<char, 16> clock{};
  std::snprintf(clock.data(), clock.size(), "%02d:%02d", local.tm_hour, local.tm_min);
  return std::string(kWeekdays[static_cast<std::size_t>(local.tm_wday)]) + " " + std::to_string(local.tm_mday) + " " +
         std::string(kMonths[static_cast<std::size_t>(local.tm_mon)]) + " " + std::to_string(local.tm_year + 1900) +
         " at " + clock.data();
}

std::string current_contents(const exchange::DataSet& now) {
  // Foods that are not an array count as 0, so as_array is only called on an array.
  const std::size_t foods = now.foods.is_array() ? now.foods.as_array().size() : 0;
  const std::size_t entries = exchange::entry_count(now.meals);
  const std::string days = counted(now.history.size(), "past day", "past days");
  if (entries == 0) return "You have " + counted(foods, "food", "foods") + " and " + days + " now.";
  return "You have " + counted(foods, "food", "foods") + ", " + days + " and " +
         counted(entries, "entry", "entries") + " of today now.";
}

std::string import_question_text(std::string_view file_name, const exchange::Backup& backup,
                                 const std::optional<exchange::DataSet>& current) {
  std::string text = std::string(file_name) + " holds " + backup_contents(backup) + ", exported " +
                     local_time_text(backup.exported_at) + ".\n\n";
  // Without current data this sentence is left out, while the warning about the replacement still
  // follows.
  if (current) text += current_contents(*current) + " ";
  return text +
         "Your foods, today's meals, goals and past days will be replaced by it. Your data as they are now are first "
         "copied to a folder named import-… in the backups folder of the data directory.";
}

}  // namespace fuelog::host
