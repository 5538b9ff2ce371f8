#pragma once
// The words of the question asked before a backup replaces the data: what the backup holds and
// when it was made, in the local time as the page writes dates, and what the person has now.

#include <optional>
#include <string>
#include <string_view>

#include "exchange/backup_file.hpp"
#include "exchange/data_set.hpp"

namespace fuelog::host {

// "Sat 2 Jan 2027 at 23:19", in the process's time zone, for a stamp such as
// "2027-01-02T22:19:41.715Z"; a stamp of another form (a hand edit) is given as it stands.
std::string local_time_text(std::string_view iso_utc);

// "You have 7 foods and 12 past days now.", with today's entries when there are any.
std::string current_contents(const exchange::DataSet& now);

// The question's secondary text. `current` is none when the data files could not be read: the
// question then says nothing of them.
std::string import_question_text(std::string_view file_name, const exchange::Backup& backup,
                                 const std::optional<exchange::DataSet>& current);

}  // namespace fuelog::host
