#pragma once
// The service's time: a callback, so that tests can move the calendar (daily backups) and pin
// the time stamps of kept-aside files.

#include <chrono>
#include <functional>
#include <string>

namespace fuelog::store {

using Clock = std::function<std::chrono::system_clock::time_point()>;

// The calendar day of `when` in the local time zone, as YYYY-MM-DD.
std::string local_day(std::chrono::system_clock::time_point when);

// `when` in UTC to the second, for names of files and folders: 20261215T134501Z.
std::string utc_stamp(std::chrono::system_clock::time_point when);

// The local noon of a calendar day: the same day in every time zone, for a calendar set by hand.
std::chrono::system_clock::time_point local_noon(int year, int month, int day);

}  // namespace fuelog::store
