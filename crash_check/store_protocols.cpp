/*
 * Fills one Protocol per way the store changes its files: the directory it starts from, the clock,
 * what the file system refuses, and steps that open, save and promise. A promise counts from the
 * operations issued when it is made, so most are made before the call they watch, and those about
 * a name the store chooses come after the answer that gives it. Where today's backup folder
 * already holds the file, the saves make no daily backup, which leaves only the protocol's own
 * operations to explore. The lambdas capture by value because they run after their function has
 * returned.
 */
#include "crash_check/store_protocols.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <utility>

#include "store/json/writer.hpp"

namespace fuelog::store::crash_check {
namespace {

// Must name the same day as local_noon(2026, 3, 14), which most protocols use as their clock:
// paths under backups/ are built from it.
const std::string kToday = "2026-03-14";

const json::Value* find_member(const json::Object& object, const std::string& key) {
  const auto found = object.find(key);
  return found == object.end() ? nullptr : &found->second;
}

json::Object one(const std::string& key, json::Value value) { return {{key, std::move(value)}}; }

// The bytes the store is expected to write for these contents; the checks compare whole files with
// them, so both must come from the same writer.
std::string document(const json::Object& contents) { return json::write_document(contents); }

// The bits a new file gets: 0666 narrowed by the file-creation mask.
mode_t creation_mode() {
  // The mask can only be read by setting it, so it is set to 0 and put back at once. With a mask
  // of 022 the result is 0666 & ~022 = 0644.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// Two saves in a row over a file with the bits 0600, which a usual mask would not give a new file,
// so a replacement that lost the old file's bits shows.
Protocol save() {
  const json::Object old = one("foods", "old");
  Protocol protocol{"save", files({{"foods.json", document(old)}, {"backups/" + kToday + "/foods.json", document(old)}}, 0600),
                    local_noon(2026, 3, 14), false, nullptr};
  protocol.steps = [old](ProtocolRun& run) {
    const auto rid = run.open("foods.json", old);
    const json::Object first = one("foods", "first change");
    // Bound to the bytes of the first change; states that hold the old contents or the second
    // change pass.
    run.promise("a replaced file keeps its permission bits", with_mode("foods.json", document(first), 0600));
    run.save(rid, first);
    run.save(rid, one("foods", "second change"));
  };
  return protocol;
}

// The only backup is of the 12th, so the first save on the 14th has to make the day's folder and
// copy the old file there before replacing it.
Protocol first_save_of_the_day() {
  const json::Object old = one("foods", "as the day began");
  Protocol protocol{"daily backup", files({{"foods.json", document(old)}, {"backups/2026-03-12/foods.json", "{}"}}),
                    local_noon(2026, 3, 14), false, nullptr};
  protocol.steps = [old](ProtocolRun& run) {
    // Made before the store is opened, so it covers each crash point: the file still has its old
    // bytes, or the backup has them. A failed flush may cost the backup without stopping the save,
    // hence the weaker kind of promise.
    run.promise_while_flushes_succeed("the day's backup holds the file as it was before the day's first save",
                kept_at("foods.json", document(old), "backups/" + kToday + "/foods.json"));
    run.save(run.open("foods.json", old), one("foods", "changed"));
  };
  return protocol;
}

// Fourteen day folders exist, the 1st to the 14th, and the save on the 15th adds one more, which
// makes the oldest due for removal.
Protocol pruning() {
  const json::Object old = one("foods", "on the 15th");
  Tree before = files({{"foods.json", document(old)}});
  before["backups"] = Entry{true, "", 0};
  for (int day = 1; day <= 14; ++day) {
    // The zero before one-digit days makes the names sort by date: 2026-03-09 comes before
    // 2026-03-10.
    const std::string name = "backups/2026-03-" + std::string(day < 10 ? "0" : "") + std::to_string(day);
    before[name] = Entry{true, "", 0};
    // Each day's file holds its own number, so a folder overwritten with another day's file would
    // be noticed.
    before[name + "/foods.json"] = Entry{false, document(one("foods", json::Value(day))), 0644};
  }
  Protocol protocol{"daily backup with pruning", before, local_noon(2026, 3, 15), false, nullptr};
  protocol.steps = [old, before](ProtocolRun& run) {
    run.promise_while_flushes_succeed("the day's backup holds the file as it was before the day's first save",
                kept_at("foods.json", document(old), "backups/2026-03-15/foods.json"));
    // One promise for each file of the 2nd to the 14th, thirteen in all. The folder of the 1st is
    // left out since it may go, whole or in part, at whatever point the crash comes.
    for (const auto& [path, entry] : before) {
      if (!entry.directory && path.starts_with("backups/") && !path.starts_with("backups/2026-03-01/")) {
        run.promise("the most recent day folders stay whole", holds(path, entry.bytes));
      }
    }
    run.save(run.open("foods.json", old), one("foods", "changed"));
  };
  return protocol;
}

Protocol keep_aside(bool links_refused) {
  // The array and the object are never closed, so parsing fails at the end of the text.
  const std::string broken = R"({"foods": [1, 2)";
  Protocol protocol{links_refused ? "keep-aside, copied where links are refused" : "keep-aside of an unparsable file",
                    files({{"foods.json", broken}}), local_noon(2026, 3, 14), links_refused, nullptr};
  protocol.steps = [broken](ProtocolRun& run) {
    run.promise("the unparsable bytes are kept", somewhere(broken));
    // Opened with no expected members, so open compares nothing. The promise above comes before it
    // and also covers whatever opening does to the file.
    run.save(run.open("foods.json", {}), one("foods", "new"));
  };
  return protocol;
}

// A data file that cannot be used, its backup of yesterday, and the save that replaces it.
Protocol recovery(std::string name, Tree before, std::string unusable) {
  const json::Object yesterdays = one("foods", "yesterday's");
  // A Tree lists folders as entries of their own, so both levels are added before the file in
  // them.
  before["backups"] = Entry{true, "", 0};
  before["backups/2026-03-13"] = Entry{true, "", 0};
  before["backups/2026-03-13/foods.json"] = Entry{false, document(yesterdays), 0644};
  Protocol protocol{std::move(name), std::move(before), local_noon(2026, 3, 14), false, nullptr};
  protocol.steps = [yesterdays, unusable](ProtocolRun& run) {
    // Made before opening, because opening is what finds the file unusable and may already move
    // it.
    run.promise("the unusable file's bytes are kept", somewhere(unusable));
    const auto rid = run.open("foods.json", yesterdays);
    // Notices exist only once the store has been opened. The promise on the named file therefore
    // starts after opening, while the one above asks for the bytes under some name from the start.
    for (const RecoveryNotice& notice : run.notices()) {
      if (notice.kept_aside_as) {
        run.promise("the file that the message names holds the unusable bytes", holds(run.inside(*notice.kept_aside_as), unusable));
      }
    }
    const json::Object changed = one("foods", "changed");
    // The file being replaced may have odd bits, such as 0200 in the unreadable case; the new one
    // must not inherit them but get those of a freshly created file.
    run.promise("the new file gets the usual permission bits", with_mode("foods.json", document(changed), creation_mode()));
    run.save(rid, changed);
  };
  return protocol;
}

Protocol page_copy() {
  const json::Object old = one("foods", "old");
  Protocol protocol{"the page's kept copy", files({{"foods.json", document(old)}, {"backups/" + kToday + "/foods.json", document(old)}}),
                    local_noon(2026, 3, 14), false, nullptr};
  protocol.steps = [old](ProtocolRun& run) {
    const auto rid = run.open("foods.json", old);
    const std::string copy = run.keep_copy(rid, "foods", json::Value("what the change drops"));
    // The copy's name is known only from the answer, and from that point on the copy must survive
    // a crash, the later save included. It is a document with the one member, not the bare value.
    run.promise("the copy holds the value from its answer on", holds(copy, document(one("foods", "what the change drops"))));
    run.save(rid, one("foods", "new"));
  };
  return protocol;
}

// Makes no promise of its own: the run's check that an answered save is shown after a crash
// already needs the folder history to last as well as the file in it.
Protocol new_folder() {
  Protocol protocol{"a new file in a new folder", files({{"foods.json", "{}"}}), local_noon(2026, 3, 14), false, nullptr};
  protocol.steps = [](ProtocolRun& run) {
    run.save(run.open("history/2026-03.json", {}), one("days", json::Array{json::Value("the 13th")}));
  };
  return protocol;
}

Protocol history_backup() {
  const json::Object old = one("days", json::Array{json::Value("the 12th")});
  Protocol protocol{"daily backup of a history file", files({{"history/2026-03.json", document(old)}}), local_noon(2026, 3, 14),
                    false, nullptr};
  protocol.steps = [old](ProtocolRun& run) {
    // The backup repeats the file's path below the day folder, so history has to be created there
    // too.
    run.promise_while_flushes_succeed("the day's backup holds the history file as it was before the day's first save",
                kept_at("history/2026-03.json", document(old), "backups/" + kToday + "/history/2026-03.json"));
    run.save(run.open("history/2026-03.json", old), one("days", json::Array{json::Value("the 12th"), json::Value("the 13th")}));
  };
  return protocol;
}

// Reset Day: the ended day goes into its month file, and only once that save has answered are
// the meals emptied. Whatever the crash, the day is in the month file or still in the meals (a
// start that finds it in both finishes the reset), and the month never holds it twice.
}  // namespace

Protocol day_archive(bool first_of_the_month, bool meals_emptied_first) {
  const json::Value earlier_day(json::Object{{"date", json::Value("2026-03-12")}, {"endedAt", json::Value("2026-03-12T21:00:00.000Z")}});
  const json::Value ended_day(json::Object{{"date", json::Value("2026-03-13")}, {"endedAt", json::Value("2026-03-14T11:00:00.000Z")}});
  // For a new month the contents are empty and no file is put into the tree, so the save creates
  // both the folder and the file.
  const json::Object month_before = first_of_the_month ? json::Object{} : one("days", json::Array{earlier_day});
  const json::Object month_after =
      one("days", first_of_the_month ? json::Array{ended_day} : json::Array{earlier_day, ended_day});
  const json::Object meals_before = one("meals", json::Array{json::Value("breakfast of the 13th")});
  Tree before = files({{"meals.json", document(meals_before)}, {"backups/" + kToday + "/meals.json", document(meals_before)}});
  if (!first_of_the_month) {
    // merge leaves out keys that are already there, here the folders backups and
    // backups/2026-03-14, whose entries are the same in both trees.
    before.merge(files({{"history/2026-03.json", document(month_before)},
                        {"backups/" + kToday + "/history/2026-03.json", document(month_before)}}));
  }
  Protocol protocol{first_of_the_month ? "the day archive (Reset Day) into a new month file" : "the day archive (Reset Day)",
                    std::move(before), local_noon(2026, 3, 14), false, nullptr};
  protocol.steps = [=](ProtocolRun& run) {
    run.promise("the ended day is in its month file once, or still in the meals",
                [=](const ReopenedState& state) -> std::optional<std::string> {
                  const json::Value* days = find_member(state.shown.at("history/2026-03.json"), "days");
                  // A month without a days array counts as 0. Whole day objects are compared, so
                  // the earlier day in the same file is not counted.
                  const auto times = days == nullptr || !days->is_array()
                                         ? 0
                                         : std::count(days->as_array().begin(), days->as_array().end(), ended_day);
                  if (times > 1) return "the month file holds the day " + std::to_string(times) + " times";
                  // The day in both places passes, as does the day in the meals alone; twice in
                  // the month file has already failed, whatever the meals hold.
                  if (times == 1 || state.shown.at("meals.json") == meals_before) return std::nullopt;
                  return "the day is in neither the month file nor the meals";
                });
    const auto month = run.open("history/2026-03.json", month_before);
    const auto meals = run.open("meals.json", meals_before);
    // In this order a crash between the two saves leaves the meals empty and the month without the
    // day, which the promise above reports.
    if (meals_emptied_first) run.save(meals, one("meals", json::Array{}));
    run.save(month, month_after);
    if (!meals_emptied_first) run.save(meals, one("meals", json::Array{}));
  };
  return protocol;
}

// The same on a file system that cannot swap two names atomically: the unusable file is moved
// aside first, and the new one written after it.
Protocol without_exchange(Protocol protocol) {
  // The suffix tells the report's lines apart, since the same recovery also runs with exchange
  // allowed.
  protocol.name += ", where names cannot be exchanged";
  protocol.exchange_refused = true;
  return protocol;
}

std::vector<Protocol> store_protocols() {
  const std::string broken = R"({"foods": [{"name": "cut sh)";
  // The mark at the start makes the explorer's file system refuse the read; the bits 0200 alone
  // would not stop root.
  const std::string unreadable = std::string(kUnreadableMark) + R"({"foods": "unseen"})";
  // The path puts a folder at foods.json, with one file in it whose bytes can be searched for
  // after the move.
  Tree in_place = files({{"foods.json/notes.txt", "a folder where the file should be"}});
  return {
      save(),
      first_save_of_the_day(),
      pruning(),
      keep_aside(false),
      keep_aside(true),
      recovery("recovery of an unparsable file", files({{"foods.json", broken}}), broken),
      recovery("recovery of an unreadable file", files({{"foods.json", unreadable}}, 0200), unreadable),
      recovery("recovery of a folder in the file's place", in_place, "a folder where the file should be"),
      without_exchange(recovery("recovery of an unreadable file", files({{"foods.json", unreadable}}, 0200), unreadable)),
      without_exchange(recovery("recovery of a folder in the file's place", in_place, "a folder where the file should be")),
      page_copy(),
      new_folder(),
      history_backup(),
      day_archive(false),
      day_archive(true),
  };
}

}  // namespace fuelog::store::crash_check
