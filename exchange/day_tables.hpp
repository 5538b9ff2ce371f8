#pragma once
// The two CSV exports for spreadsheets, from the data set. The days of the history come first,
// oldest first (by date, then in the order they were ended), then today's meals as the last
// day, dated as Reset Day would date them, when they hold an entry.
//
//   days:    date,calories_kcal,protein_g,carbs_g,fats_g,target_calories_kcal,target_protein_g,
//            target_carbs_g,target_fats_g,entries
//   entries: date,meal,food,quantity,unit,calories_kcal,protein_g,carbs_g,fats_g,portion,portion_count
//
// `portion` and `portion_count` name the portion an entry was logged in and how many of it
// ("slice", "2"); both are empty for an entry logged in its food's unit.
//
// Numbers are written as the page shows them (its number text), a field that holds no number
// as an empty cell; the totals count such a field as 0, as the page does. New columns are only
// ever added at the end.

#include <cstddef>
#include <string>

#include "exchange/data_set.hpp"
#include "exchange/day_rules.hpp"

namespace fuelog::exchange {

struct DayTable {
  std::string text;
  std::size_t days = 0;
  std::size_t entries = 0;
};

// `today` is the local date now, for today's meals when no entry says when it was added.
DayTable days_csv(const DataSet& data, const std::string& today, const LocalDateOf& local_date);
DayTable entries_csv(const DataSet& data, const std::string& today, const LocalDateOf& local_date);

}  // namespace fuelog::exchange
