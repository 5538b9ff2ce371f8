/*
 * Turns clock readings into calendar text and back through the C library, using the reentrant
 * localtime_r and gmtime_r so that concurrent callers share no static buffer.
 */
#include "store/clock.hpp"

#include <array>
#include <ctime>

namespace fuelog::store {

std::string local_day(std::chrono::system_clock::time_point when) {
  const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
  std::tm local{};
  ::localtime_r(&seconds, &local);
  std::array<char, 16> day{};
  std::strftime(day.data(), day.size(), "%Y-%m-%d", &local);
  return day.data();
}

std::string utc_stamp(std::chrono::system_clock::time_point when) {
  const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
  std::tm utc{};
  ::gmtime_r(&seconds, &utc);
  std::array<char, 32> stamp{};
  std::strftime(stamp.data(), stamp.size(), "%Y%m%dT%H%M%SZ", &utc);
  return stamp.data();
}

std::chrono::system_clock::time_point local_noon(int year, int month, int day) {
  std::tm local{};
  local.tm_year = year - 1900;
  local.tm_mon = month - 1;
  local.tm_mday = day;
  local.tm_hour = 12;
  // A negative value lets mktime find out from the time zone's rules whether summer time applies;
  // zero would shift noon by an hour on summer days.
  local.tm_isdst = -1;
  return std::chrono::system_clock::from_time_t(std::mktime(&local));
}

}  // namespace fuelog::store
