/*
 * Writes and reads the journal of an import: which staged file belongs to which target, which
 * files to remove, and a state. staged_name sets the naming pattern, and parse_journal holds every
 * entry to it and to the data file names. One bad entry refuses the whole journal, so a caller
 * never gets part of one.
 */
#include "exchange/import_journal.hpp"

#include "exchange/data_set.hpp"
#include "store/json/reader.hpp"
#include "store/json/writer.hpp"

namespace fuelog::exchange {
namespace {

// The prefix is the staged name with an empty suffix; at least one digit, capital letter or hyphen
// must follow. As a slash cannot, the staged file is always in its target's folder.
bool is_staged_name_of(const std::string& staged, const std::string& target) {
  const std::string prefix = staged_name(target, "");
  if (!staged.starts_with(prefix) || staged.size() == prefix.size()) return false;
  for (const char c : std::string_view(staged).substr(prefix.size())) {
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || c == '-')) return false;
  }
  return true;
}

}  // namespace

// Empty for a name without a slash, such as "foods.json".
std::string folder_of(const std::string& name) {
  const std::size_t slash = name.rfind('/');
  return slash == std::string::npos ? "" : name.substr(0, slash);
}

std::string base_name(const std::string& name) {
  const std::size_t slash = name.rfind('/');
  return slash == std::string::npos ? name : name.substr(slash + 1);
}

// The target "history/2026-12.json" with suffix "A1" gives "history/.2026-12.json.import-A1".
std::string staged_name(const std::string& target, std::string_view suffix) {
  const std::string folder = folder_of(target);
  return (folder.empty() ? "" : folder + "/") + "." + base_name(target) + ".import-" + std::string(suffix);
}

// Writes the state unchecked, though parse_journal accepts only kPrepared and kCommitted.
std::string journal_text(const Journal& journal) {
  json::Array install;
  for (const auto& [staged, target] : journal.install) {
    install.emplace_back(json::Object{{"staged", staged}, {"target", target}});
  }
  json::Array remove;
  for (const std::string& name : journal.remove) remove.emplace_back(name);
  return json::write_document(
      json::Object{{"install", std::move(install)}, {"remove", std::move(remove)}, {"state", journal.state}});
}

Result<Journal> parse_journal(std::string_view text) {
  const auto parsed = json::parse_object(text);
  const auto refused = [] { return Unexpected(std::string("it does not hold an import's journal")); };
  if (!parsed) return refused();
  const auto state = parsed->find("state");
  const auto install = parsed->find("install");
  const auto remove = parsed->find("remove");
  // Each lookup is compared with end() before its value is read.
  if (state == parsed->end() || install == parsed->end() || remove == parsed->end() || !state->second.is_string() ||
      !install->second.is_array() || !remove->second.is_array()) {
    return refused();
  }
  Journal journal{state->second.as_string(), {}, {}};
  if (journal.state != kPrepared && journal.state != kCommitted) return refused();
  for (const json::Value& step : install->second.as_array()) {
    if (!step.is_object()) return refused();
    const auto staged = step.as_object().find("staged");
    const auto target = step.as_object().find("target");
    if (staged == step.as_object().end() || target == step.as_object().end() || !staged->second.is_string() ||
        !target->second.is_string() || !is_data_file_name(target->second.as_string()) ||
        !is_staged_name_of(staged->second.as_string(), target->second.as_string())) {
      return refused();
    }
    journal.install.emplace_back(staged->second.as_string(), target->second.as_string());
  }
  for (const json::Value& name : remove->second.as_array()) {
    // Stricter than for installs: only month files may be removed, so "foods.json" is refused here
    // although it is a data file name.
    if (!name.is_string() || !name.as_string().starts_with(std::string(kHistoryFolder) + "/") ||
        !is_data_file_name(name.as_string())) {
      return refused();
    }
    journal.remove.push_back(name.as_string());
  }
  return journal;
}

}  // namespace fuelog::exchange
