/*
 * Builds the crash-check protocols that replace a data directory's files with an imported data
 * set, once over existing files and once over none. A protocol consists of a starting tree, steps
 * that state two promises and then run the replacement, and a start hook that finishes an
 * interrupted import before the stores open. The explorer runs that hook on a crash state and
 * tests the promises on the tree it settles into. The steps fill in the expected result only after
 * the import has answered, so the promises can be judged only once the steps have returned.
 */
#include "crash_check/import_protocols.hpp"

#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

#include "exchange/replace_data_files.hpp"
#include "store/json/writer.hpp"

namespace fuelog::exchange::crash_check {
namespace {

using store::crash_check::Entry;
using store::crash_check::Protocol;
using store::crash_check::ProtocolRun;
using store::crash_check::ReopenedState;
using store::crash_check::Tree;

constexpr std::string_view kStamp = "20260314T110000Z";

std::string document(std::string_view key, json::Value value) {
  return json::write_document(json::Object{{std::string(key), std::move(value)}});
}

json::Value day(const std::string& date) { return json::Value(json::Object{{"date", json::Value(date)}}); }

// The data files of a folder, with their bytes and permission bits.
Tree data_files(const Tree& tree) {
  Tree data;
  for (const auto& [path, entry] : tree) {
    if (!entry.directory && is_data_file_name(path)) data.emplace(path, entry);
  }
  return data;
}

// Whether some import folder holds every one of `old` as it was.
bool kept_whole(const Tree& tree, const Tree& old) {
  const std::string prefix = "backups/import-";
  for (const auto& [folder, entry] : tree) {
    // The search for a slash begins after the prefix, so "backups/import-1" qualifies while
    // "backups/import-1/history" does not.
    if (!entry.directory || !folder.starts_with(prefix) || folder.find('/', prefix.size()) != std::string::npos) continue;
    bool whole = true;
    for (const auto& [path, file] : old) {
      // Only bytes are compared here, so a copy whose permission bits differ still counts. With an
      // empty `old` the loop never runs and the first import folder found is enough.
      const auto copy = tree.find(folder + "/" + path);
      whole = whole && copy != tree.end() && !copy->second.directory && copy->second.bytes == file.bytes;
    }
    if (whole) return true;
  }
  return false;
}

// The import of `data` over the data directory `before`; `name` says which.
Protocol import(std::string name, Tree before, DataSet data) {
  Protocol protocol{std::move(name), std::move(before), store::local_noon(2026, 3, 14), false, nullptr, nullptr};
  // Taken from `protocol.before` because `before` has already been moved from.
  const Tree old = data_files(protocol.before);
  protocol.steps = [old, data = std::move(data)](ProtocolRun& run) {
    // What the data files hold once the import has answered, known only then.
    const auto imported = std::make_shared<Tree>();
    run.promise("the data files are all as they were or all as imported",
                [old, imported](const ReopenedState& state) -> std::optional<std::string> {
                  // Judged on the tree after the start, so a half-replaced crash state is
                  // acceptable if the start completes or undoes it. Entries compare with their
                  // mode, so the right bytes under the wrong permission bits match neither side.
                  const Tree now = data_files(state.settled);
                  if (now == old || now == *imported) return std::nullopt;
                  std::string mixed;
                  for (const auto& [path, entry] : now) {
                    const auto was = old.find(path);
                    const auto is = imported->find(path);
                    const char* which = was != old.end() && was->second == entry   ? "as it was"
                                        : is != imported->end() && is->second == entry ? "as imported"
                                                                                      : "neither";
                    mixed += (mixed.empty() ? "" : ", ") + path + " " + which;
                  }
                  return "they are a mix after the start: " + (mixed.empty() ? std::string("none is left") : mixed);
                });
    run.promise("a backups/import-* folder holds every data file as it was once any is replaced",
                [old](const ReopenedState& state) -> std::optional<std::string> {
                  // Files still as they were need no copy, so a crash before the first replacement
                  // passes without an import folder.
                  if (data_files(state.settled) == old || kept_whole(state.settled, old)) return std::nullopt;
                  return "no import folder holds them all";
                });
    const Result<ReplacedFiles> replaced = replace_data_files(run.file_system(), run.root(), data, kStamp);
    // The explorer tolerates this exception only in a run where the file flush it chose to fail
    // has failed; in any other run it is reported as a violation.
    if (!replaced) throw store::crash_check::StepFailed("the import failed: " + replaced.error());
    *imported = data_files(store::crash_check::read_tree(run.file_system(), run.root()));
  };
  protocol.at_start = [](store::FileSystem& file_system, const std::string& directory) -> std::optional<std::string> {
    const Result<std::optional<std::string>> finished = finish_interrupted_import(file_system, directory);
    if (!finished) return finished.error();
    // Success alone is not enough: a start that left the import under way would have it to finish
    // again at the next start.
    if (import_under_way(file_system, directory)) return std::string("the import's journal is still there");
    return std::nullopt;
  };
  return protocol;
}

DataSet imported_data() {
  return DataSet{json::Value(json::Array{json::Value("imported food")}),
                 json::Value(json::Array{json::Value("imported breakfast")}),
                 json::Value(json::Object{{"kcal", json::Value(std::uint64_t{1800})}}),
                 json::Array{day("2026-01-20"), day("2026-03-02")}};
}

}  // namespace

Protocol import_over_data() {
  // foods.json with bits of its own, a month file the backup replaces, one it drops, and one
  // it adds (history/2026-01.json).
  Tree before = store::crash_check::files({{std::string(kFoodsFile.name), document(kFoodsFile.key, json::Array{json::Value("own food")})}},
                                          0600);
  // `files` gives one mode to its whole set, hence the separate call for foods.json. `merge` keeps
  // entries already present, so a second foods.json here would not override the first.
  before.merge(store::crash_check::files({
      {std::string(kMealsFile.name), document(kMealsFile.key, json::Array{json::Value("own breakfast")})},
      {std::string(kTargetsFile.name), document(kTargetsFile.key, json::Object{{"kcal", json::Value(std::uint64_t{2200})}})},
      {"history/2026-02.json", document(kHistoryKey, json::Array{day("2026-02-10")})},
      {"history/2026-03.json", document(kHistoryKey, json::Array{day("2026-03-01")})},
  }));
  return import("an import over data", std::move(before), imported_data());
}

// With no old files, the first promise allows either no data files or the full import, and the
// second asks only that some import folder exists once a data file has appeared.
Protocol import_into_an_empty_directory() { return import("an import into an empty data directory", {}, imported_data()); }

std::vector<Protocol> import_protocols() { return {import_over_data(), import_into_an_empty_directory()}; }

}  // namespace fuelog::exchange::crash_check
