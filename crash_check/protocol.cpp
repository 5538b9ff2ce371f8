/*
 * Runs a protocol's steps through the real store service, and builds the file checks that several
 * protocols promise. open comes first for a store: it records the path of the rid and a first
 * version of the contents, which save looks up and extends, each version tied to counts of file
 * system operations. A save or a kept copy that the service refuses throws StepFailed, which ends
 * the protocol as an expected outcome; the other failures are plain runtime errors. The checks own
 * copies of their arguments, since they run after the function that built them has returned, and
 * they read only a state's files.
 */
#include "crash_check/protocol.hpp"

#include <array>
#include <cstdio>
#include <limits>
#include <stdexcept>

#include "store/json/reader.hpp"
#include "store/json/writer.hpp"

namespace fuelog::store::crash_check {
namespace {

json::Value id_value(std::uint32_t rid) { return json::Value(static_cast<std::uint64_t>(rid)); }

}  // namespace

// For commands that have no expected failure (load, get, set): an error here is a runtime_error
// and not a StepFailed, so it cannot pass for a flush that was made to fail.
std::string ProtocolRun::call(StoreCommand command, const json::Object& arguments) {
  CommandAnswer result = service_.call(command, json::write_value(json::Value(arguments)));
  if (!result) {
    throw std::runtime_error("store." + std::string(store_command_name(command)) + " failed: " + result.error());
  }
  return *std::move(result);
}

std::uint32_t ProtocolRun::open(const std::string& path, json::Object shown) {
  const std::string id = call(StoreCommand::load, {{"path", json::Value(path)}});
  const auto rid = static_cast<std::uint32_t>(std::stoul(id));
  for (const auto& [key, value] : shown) {
    // get answers a bare value, and the parser takes an object, hence the wrapping in "v". The
    // answer must be the value followed by true: for a member that holds "old", ["old",true].
    const auto got = json::parse_object(R"({"v":)" + call(StoreCommand::get, {{"rid", id_value(rid)}, {"key", json::Value(key)}}) + "}");
    if (!got || got->at("v") != json::Value(json::Array{value, json::Value(true)})) {
      throw std::runtime_error("the store of " + path + " opened without its expected " + key);
    }
  }
  paths_[rid] = path;
  auto& versions = versions_[path];
  // Only the first opening of a path adds a version, which counts as answered from crash point 0;
  // opening it again keeps the saves recorded since.
  if (versions.empty()) versions.push_back({std::move(shown), 0, 0});
  return rid;
}

void ProtocolRun::save(std::uint32_t rid, const json::Object& changes) {
  const std::string& path = paths_.at(rid);
  json::Object contents = versions_.at(path).back().contents;
  for (const auto& [key, value] : changes) {
    call(StoreCommand::set, {{"rid", id_value(rid)}, {"key", json::Value(key)}, {"value", value}});
    contents.insert_or_assign(key, value);
  }
  // Counted after the sets and right before the save. If 12 operations precede it and it issues 5,
  // the version gets begun 12 and answered 17: a crash between them may show the old contents or
  // the new.
  const std::size_t begun = operations();
  const CommandAnswer saved = service_.call(StoreCommand::save, json::write_value(json::Value(json::Object{{"rid", id_value(rid)}})));
  if (!saved) {
    // Never answered: from here on the file may hold either, as far as the checks go.
    versions_.at(path).push_back({std::move(contents), begun, std::numeric_limits<std::size_t>::max()});
    throw StepFailed("store.save failed: " + saved.error());
  }
  versions_.at(path).push_back({std::move(contents), begun, operations()});
}

std::string ProtocolRun::keep_copy(std::uint32_t rid, const std::string& key, const json::Value& value) {
  const CommandAnswer kept = service_.call(
      StoreCommand::keepCopy,
      json::write_value(json::Value(json::Object{{"rid", id_value(rid)}, {"key", json::Value(key)}, {"value", value}})));
  // A refused copy may be the work of a failing flush and ends the protocol; an answer that is not
  // a string is an error of the run.
  if (!kept) throw StepFailed("store.keepCopy failed: " + kept.error());
  const std::string& answer = *kept;
  const auto parsed = json::parse_object(R"({"v":)" + answer + "}");
  if (!parsed || !parsed->at("v").is_string()) throw std::runtime_error("store.keepCopy answered " + answer);
  return inside(parsed->at("v").as_string());
}

std::string ProtocolRun::inside(const std::string& path) const {
  // The slash keeps a sibling with the same beginning out: for the root /tmp/a, the path /tmp/ab/x
  // is refused.
  if (!path.starts_with(root_ + "/")) throw std::runtime_error(path + " is outside the data directory");
  return path.substr(root_.size() + 1);
}

Tree files(std::initializer_list<std::pair<std::string, std::string>> contents, mode_t mode) {
  Tree tree;
  for (const auto& [path, bytes] : contents) {
    // Enters each parent folder before the file: "a/b/c.json" gives "a", then "a/b". Files that
    // share a folder write the same entry again.
    for (std::size_t slash = path.find('/'); slash != std::string::npos; slash = path.find('/', slash + 1)) {
      tree[path.substr(0, slash)] = Entry{true, "", 0};
    }
    tree[path] = Entry{false, bytes, mode};
  }
  return tree;
}

Check somewhere(std::string bytes) {
  return [bytes = std::move(bytes)](const ReopenedState& state) -> std::optional<std::string> {
    // The name does not matter, so this suits bytes that the store moves to a name of its own
    // choice.
    for (const auto& [path, entry] : state.tree) {
      if (!entry.directory && entry.bytes == bytes) return std::nullopt;
    }
    return "no file holds them";
  };
}

Check kept_at(std::string path, std::string bytes, std::string elsewhere) {
  return [path = std::move(path), bytes = std::move(bytes),
          elsewhere = std::move(elsewhere)](const ReopenedState& state) -> std::optional<std::string> {
    const auto at = [&](const std::string& name) {
      const auto found = state.tree.find(name);
      return found != state.tree.end() && !found->second.directory && found->second.bytes == bytes;
    };
    if (at(path) || at(elsewhere)) return std::nullopt;
    return path + " has changed and " + elsewhere + " does not hold what it held";
  };
}

Check holds(std::string path, std::string bytes) {
  return [path = std::move(path), bytes = std::move(bytes)](const ReopenedState& state) -> std::optional<std::string> {
    const auto found = state.tree.find(path);
    if (found == state.tree.end()) return path + " is missing";
    if (found->second.directory || found->second.bytes != bytes) return path + " does not hold what it should";
    return std::nullopt;
  };
}

Check with_mode(std::string path, std::string bytes, mode_t mode) {
  return [path = std::move(path), bytes = std::move(bytes), mode](const ReopenedState& state) -> std::optional<std::string> {
    const auto found = state.tree.find(path);
    // A missing file or other bytes pass, so the promise can be made before the save that writes
    // these bytes.
    if (found == state.tree.end() || found->second.bytes != bytes || found->second.mode == mode) return std::nullopt;
    const auto octal = [](mode_t bits) {
      std::array<char, 8> text{};
      std::snprintf(text.data(), text.size(), "%04o", static_cast<unsigned>(bits));
      return std::string(text.data());
    };
    return path + " has the permission bits " + octal(found->second.mode) + " instead of " + octal(mode);
  };
}

}  // namespace fuelog::store::crash_check
