/*
 * Works out the file trees that a crash could leave behind, given a starting tree and a list of
 * recorded file operations. For each crash point the explorer replays the operations made so far,
 * leaving out subsets of the name changes whose folders had not yet been flushed. It then pairs
 * the names that result with the contents each reachable file may hold, so a rename can survive
 * while the data behind it is lost. Names and contents are tracked apart, joined by an index into
 * one table of file data. Two helpers read a real folder into such a tree and write a tree back
 * out.
 */
#include "crash_check/crash_states.hpp"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <random>
#include <set>
#include <stdexcept>
#include <unordered_set>

#include "store/atomic_file.hpp"

namespace fuelog::store::crash_check {
namespace {

// Stands for a flush that does not come within the recorded operations. Being the largest value,
// it wins any maximum and compares as later than every crash point.
constexpr std::size_t kNever = std::numeric_limits<std::size_t>::max();
// Above this many contents for the files of one combination, a random share is taken.
constexpr std::size_t kMaxContentChoices = 64;

// Paths are relative to the tree's root, which is itself the empty string: "a/b" gives "a", and
// "a" gives "".
std::string parent_of(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// Strictly below the folder, at any depth. The test for the slash keeps "ab" from counting as
// inside "a", and a path is not inside itself.
bool inside(const std::string& path, const std::string& folder) {
  return path.size() > folder.size() && path.starts_with(folder) && path[folder.size()] == '/';
}

// Splits operations into those whose effect is a folder entry, which a crash may undo until the
// folder is flushed, and those that touch contents or only flush. A kind not listed here counts as
// changing names.
bool changes_names(Operation::Kind kind) {
  switch (kind) {
    case Operation::Kind::write:
    case Operation::Kind::sync:
    case Operation::Kind::set_mode:
    case Operation::Kind::sync_directory: return false;
    default: return true;
  }
}

// The directories whose entries the operation changes.
std::vector<std::string> directories_changed(const Operation& operation) {
  switch (operation.kind) {
    case Operation::Kind::rename:
    case Operation::Kind::rename_no_replace:
    case Operation::Kind::exchange: return {parent_of(operation.path), parent_of(operation.other_path)};
    // A link leaves its source's folder untouched, so only the folder of the new name matters.
    case Operation::Kind::link: return {parent_of(operation.other_path)};
    default: return {parent_of(operation.path)};
  }
}

// What a file holds at one moment: its bytes and bits, and what of them is on disk.
struct FileData {
  std::string bytes;
  // Moves forward only at a sync of the file. As writes only append, this stays a prefix of
  // `bytes`.
  std::string durable_bytes;
  mode_t mode = 0;
  mode_t durable_mode = 0;
};

// The names of a folder during a replay, each naming a node: a directory or a file's data.
class Names {
public:
  struct Node {
    bool directory = false;
    int data = -1;  // a file's entry in the data table
  };

  // The empty path is the root. It has no entry in the map, yet it always exists and is a
  // directory.
  bool exists(const std::string& path) const { return path.empty() || nodes_.contains(path); }
  bool is_directory(const std::string& path) const { return path.empty() || (exists(path) && nodes_.at(path).directory); }
  bool has_children(const std::string& path) const {
    const auto after = nodes_.upper_bound(path);
    return after != nodes_.end() && inside(after->first, path);
  }
  void add(const std::string& path, Node node) { nodes_[path] = node; }
  const std::map<std::string, Node>& nodes() const { return nodes_; }

  // Whether the operation could be made; one that cannot (its source was undone) changes nothing.
  bool apply(const Operation& operation, const std::vector<int>& data_of_file) {
    const std::string& path = operation.path;
    const std::string& other = operation.other_path;
    switch (operation.kind) {
      case Operation::Kind::make_directory:
        // The parent may be missing because its own creation was undone in this replay; then
        // nothing can be made below it either.
        if (exists(path) || !is_directory(parent_of(path))) return false;
        nodes_[path] = Node{true, -1};
        return true;
      case Operation::Kind::create:
        if (exists(path) || !is_directory(parent_of(path))) return false;
        // The node takes the index of the file's data and not a copy, so renames and links go on
        // pointing at the same contents.
        nodes_[path] = Node{false, data_of_file.at(static_cast<std::size_t>(operation.file))};
        return true;
      case Operation::Kind::rename_no_replace:
        if (exists(other)) return false;
        return move(path, other);
      case Operation::Kind::rename: return move(path, other);
      case Operation::Kind::exchange: {
        if (path.empty() || other.empty() || !exists(path) || !exists(other)) return false;
        // A folder cannot change places with something it contains.
        if (inside(other, path) || inside(path, other)) return false;
        const std::string aside = std::string(1, '\x01');  // sorts before every real name
        move_subtree(path, aside);
        move_subtree(other, path);
        move_subtree(aside, other);
        return true;
      }
      case Operation::Kind::link:
        if (!exists(path) || is_directory(path) || exists(other) || !is_directory(parent_of(other))) return false;
        // Both names now carry the same data index, so they show the same contents in each state
        // built later.
        nodes_[other] = nodes_.at(path);
        return true;
      case Operation::Kind::remove:
        if (path.empty() || !exists(path) || is_directory(path)) return false;
        nodes_.erase(path);
        return true;
      case Operation::Kind::remove_directory:
        if (path.empty() || !is_directory(path) || has_children(path)) return false;
        nodes_.erase(path);
        return true;
      default: return true;
    }
  }

private:
  bool move(const std::string& from, const std::string& to) {
    if (from.empty() || to.empty() || !exists(from) || !is_directory(parent_of(to)) || inside(to, from)) return false;
    // This must come before the target is dropped: with equal names, the erase below would remove
    // the very entry being moved.
    if (from == to) return true;
    if (exists(to)) {
      // A file may replace only a file, and a directory only a directory.
      if (is_directory(from) != is_directory(to)) return false;
      if (is_directory(to) && has_children(to)) return false;
      nodes_.erase(to);
    }
    move_subtree(from, to);
    return true;
  }

  void move_subtree(const std::string& from, const std::string& to) {
    std::vector<std::pair<std::string, Node>> moved;
    for (auto it = nodes_.lower_bound(from); it != nodes_.end() && (it->first == from || inside(it->first, from));) {
      moved.emplace_back(to + it->first.substr(from.size()), it->second);
      it = nodes_.erase(it);
    }
    for (auto& [path, node] : moved) nodes_[path] = node;
  }

  std::map<std::string, Node> nodes_;
};

// A key for telling equal trees apart from different ones. File bytes may hold any value, zeros
// included, so their length goes in front of them; without it, contents could be mistaken for the
// next entry.
std::string serialized(const Tree& tree) {
  std::string text;
  for (const auto& [path, entry] : tree) {
    text += path;
    text += '\0';
    text += entry.directory ? 'd' : 'f';
    text += std::to_string(entry.mode);
    text += '\0';
    text += std::to_string(entry.bytes.size());
    text += '\0';
    text += entry.bytes;
  }
  return text;
}

// The contents a file may hold after a crash: all that was written; what is on disk for certain
// (none of the rest written); the rest cut short at each 4 KiB page it crosses, half-way and one
// byte before its end; and the file's new length on disk without the data of the rest, which
// then reads as zeros.
std::vector<std::pair<std::string, std::string>> possible_bytes(const FileData& data) {
  constexpr std::size_t kPage = 4096;
  std::vector<std::pair<std::string, std::string>> choices{{data.bytes, ""}};
  // Nothing is waiting for a flush, so there is just one possible content.
  if (data.bytes == data.durable_bytes) return choices;
  const std::size_t durable = data.durable_bytes.size();
  choices.emplace_back(data.durable_bytes, "lost its last " + std::to_string(data.bytes.size() - durable) + " bytes");
  if (!data.bytes.starts_with(data.durable_bytes)) return choices;
  std::set<std::size_t> cuts;
  // Starts at the first page boundary strictly after the durable length, since a cut at that
  // length is already among the choices. With nothing durable and 10,000 bytes written, the cuts
  // are 4096 and 8192, then 5000 and 9999 from the step below; with the full, the empty and the
  // zero-filled contents that makes seven choices.
  for (std::size_t page = (durable / kPage + 1) * kPage; page < data.bytes.size(); page += kPage) cuts.insert(page);
  // With a single byte outstanding, both cuts would fall on the durable length and repeat that
  // choice. With two they coincide, and the set keeps one.
  if (data.bytes.size() - durable >= 2) {
    cuts.insert(durable + (data.bytes.size() - durable) / 2);
    cuts.insert(data.bytes.size() - 1);
  }
  for (const std::size_t cut : cuts) {
    choices.emplace_back(data.bytes.substr(0, cut), "was cut short at byte " + std::to_string(cut) + " of " +
                                                        std::to_string(data.bytes.size()));
  }
  choices.emplace_back(data.durable_bytes + std::string(data.bytes.size() - durable, '\0'),
                       "holds zeros where its last " + std::to_string(data.bytes.size() - durable) +
                           " bytes were not flushed");
  return choices;
}

// Holds the tables that stay fixed during a run (names before, file data, flush points) and the
// states found so far. Each combination starts from a copy of the names, so combinations do not
// affect one another.
class Explorer {
public:
  Explorer(const Tree& before, const std::vector<Operation>& operations, std::size_t max_combinations)
      : operations_(operations), max_combinations_(max_combinations), random_(20261216) {
    for (const auto& [path, entry] : before) {
      Names::Node node{entry.directory, -1};
      if (!entry.directory) {
        node.data = static_cast<int>(files_.size());
        // Files of the starting tree count as wholly on disk, both bytes and permission bits.
        files_.push_back({entry.bytes, entry.bytes, entry.mode, entry.mode});
        file_names_.push_back(path);
      }
      before_.add(path, node);
    }
    for (const Operation& operation : operations_) {
      if (operation.kind != Operation::Kind::create) continue;
      // A file's number is used as an index into `data_of_file_`, so creations must be numbered 0,
      // 1, 2 and so on in the order they appear.
      if (operation.file != static_cast<int>(data_of_file_.size())) throw std::logic_error("files are numbered in order");
      data_of_file_.push_back(static_cast<int>(files_.size()));
      files_.push_back({"", "", operation.mode, operation.mode});
      file_names_.push_back(operation.path);
    }
    durable_from_.assign(operations_.size(), kNever);
    for (std::size_t i = 0; i < operations_.size(); ++i) {
      if (!changes_names(operations_[i].kind)) continue;
      std::size_t durable = 0;
      // A name change is settled only once all the folders it touches have been flushed after it,
      // hence the maximum. A rename at 2 from "a" to "b", with "b" flushed at 3 and "a" at 6, gets
      // 6; if either is not flushed again, it gets kNever.
      for (const std::string& directory : directories_changed(operations_[i])) {
        std::size_t flushed = kNever;
        for (std::size_t j = i + 1; j < operations_.size(); ++j) {
          if (operations_[j].kind == Operation::Kind::sync_directory && operations_[j].path == directory) {
            flushed = j;
            break;
          }
        }
        durable = std::max(durable, flushed);
      }
      durable_from_[i] = durable;
    }
  }

  // Crash point n means that the first n operations were made, so there is one more point than
  // there are operations. The file data is carried forward from point to point, while names are
  // replayed afresh. The result is moved out, so an explorer serves for one run.
  Exploration run() {
    std::vector<FileData> files = files_;
    for (std::size_t crash_point = 0; crash_point <= operations_.size(); ++crash_point) {
      if (crash_point > 0) apply_to_data(operations_[crash_point - 1], files);
      explore_point(crash_point, files);
    }
    return std::move(result_);
  }

private:
  // Only files created by the operations themselves can change here; a negative number means that
  // the operation concerns no such file.
  void apply_to_data(const Operation& operation, std::vector<FileData>& files) const {
    if (operation.file < 0) return;
    FileData& data = files.at(static_cast<std::size_t>(data_of_file_.at(static_cast<std::size_t>(operation.file))));
    switch (operation.kind) {
      case Operation::Kind::write: data.bytes += operation.bytes; break;
      case Operation::Kind::sync:
        data.durable_bytes = data.bytes;
        data.durable_mode = data.mode;
        break;
      case Operation::Kind::set_mode: data.mode = operation.mode; break;
      default: break;
    }
  }

  void explore_point(std::size_t crash_point, const std::vector<FileData>& files) {
    // A state is one per crash point: what a reopened store must show depends on the point.
    seen_.clear();
    std::vector<std::size_t> undoable;
    for (std::size_t i = 0; i < crash_point; ++i) {
      // The flush at index j has been made only when j is below the crash point. A rename at 3
      // whose folder is flushed at 4 can therefore be undone at point 4, but no longer at point 5.
      if (changes_names(operations_[i].kind) && durable_from_[i] >= crash_point) undoable.push_back(i);
    }
    const std::uint64_t all = undoable.size() >= 63 ? std::numeric_limits<std::uint64_t>::max()
                                                    : (std::uint64_t{1} << undoable.size());
    // Each undoable operation either reached the disk or did not: three of them give eight
    // subsets, `kept` running from 0 to 7. With none, the single pass has nothing undone.
    if (all <= max_combinations_) {
      for (std::uint64_t kept = 0; kept < all; ++kept) explore_combination(crash_point, files, undoable, kept);
    } else {
      result_.sampled = true;
      std::uniform_int_distribution<std::uint64_t> draw(0, all - 1);
      // Draws are independent and may repeat a subset, so fewer distinct ones than the limit may
      // be tried.
      for (std::size_t n = 0; n < max_combinations_; ++n) explore_combination(crash_point, files, undoable, draw(random_));
    }
  }

  // `kept` says which of the undoable operations reached the disk, one bit each.
  void explore_combination(std::size_t crash_point, const std::vector<FileData>& files,
                           const std::vector<std::size_t>& undoable, std::uint64_t kept) {
    Names names = before_;
    std::string lost;
    std::size_t next_undoable = 0;
    for (std::size_t i = 0; i < crash_point; ++i) {
      const Operation& operation = operations_[i];
      if (!changes_names(operation.kind)) continue;
      // `undoable` is in ascending order, so one cursor keeps step with the replay. With
      // operations 2 and 5 undoable and `kept` equal to 2, operation 2 is undone and 5 is kept.
      if (next_undoable < undoable.size() && undoable[next_undoable] == i) {
        const bool reached_disk = ((kept >> next_undoable) & 1U) != 0;
        ++next_undoable;
        if (!reached_disk) {
          lost += "; undone: " + describe(operation);
          continue;
        }
      }
      // A kept operation can still fail here when one it builds on was undone, such as a rename of
      // a file whose creation was lost.
      if (!names.apply(operation, data_of_file_)) lost += "; undone with what it needs: " + describe(operation);
    }

    // The files that the names reach, with the contents each may hold.
    std::vector<int> reached;
    for (const auto& [path, node] : names.nodes()) {
      // Hard links share a data index and must show the same contents, so each index gets one
      // choice however many names lead to it. Files left without a name need none.
      if (!node.directory && std::find(reached.begin(), reached.end(), node.data) == reached.end()) {
        reached.push_back(node.data);
      }
    }
    struct Choice {
      std::string bytes;
      mode_t mode;
      std::string lost;
    };
    std::vector<std::vector<Choice>> choices;
    std::size_t product = 1;
    for (const int data_index : reached) {
      const FileData& data = files.at(static_cast<std::size_t>(data_index));
      std::vector<Choice> of_file;
      const std::string name = "file " + file_names_.at(static_cast<std::size_t>(data_index));
      for (const auto& [bytes, how] : possible_bytes(data)) {
        const std::string lost_bytes = how.empty() ? "" : "; " + name + " " + how;
        of_file.push_back({bytes, data.mode, lost_bytes});
        // Bits changed since the last sync may be lost independently of the bytes, which doubles
        // this file's choices.
        if (data.mode != data.durable_mode) {
          of_file.push_back({bytes, data.durable_mode, lost_bytes + "; " + name + " lost its permission bits"});
        }
      }
      product = std::min(product * of_file.size(), std::numeric_limits<std::size_t>::max() / 8);
      choices.push_back(std::move(of_file));
    }

    // Builds one tree from a chosen content per reached file. The counter goes up even for a tree
    // already seen; for equal trees, the description of the first one found is kept.
    const auto emit = [&](const std::vector<std::size_t>& pick) {
      ++result_.combinations;
      Tree tree;
      std::string how = lost;
      for (const auto& [path, node] : names.nodes()) {
        if (node.directory) {
          // Directory permissions are not tracked and stand as 0, just as when a tree is read from
          // disk.
          tree[path] = Entry{true, "", 0};
          continue;
        }
        const std::size_t which = static_cast<std::size_t>(std::find(reached.begin(), reached.end(), node.data) - reached.begin());
        const Choice& choice = choices[which][pick[which]];
        tree[path] = Entry{false, choice.bytes, choice.mode};
      }
      for (std::size_t i = 0; i < pick.size(); ++i) how += choices[i][pick[i]].lost;
      if (seen_.insert(serialized(tree)).second) {
        // Each loss was added with a leading "; ", and the first of these is cut off. An empty
        // text means that nothing was lost.
        result_.states.push_back({std::move(tree), crash_point, how.empty() ? "" : how.substr(2)});
      }
    };

    std::vector<std::size_t> pick(choices.size(), 0);
    if (product <= kMaxContentChoices) {
      // Counts through the picks like an odometer, first file fastest: sizes 2 and 3 give (0,0),
      // (1,0), (0,1), (1,1), (0,2), (1,2). It ends when the last position wraps round; with no
      // files, one tree is emitted and the loop stops.
      for (;;) {
        emit(pick);
        std::size_t i = 0;
        while (i < pick.size() && ++pick[i] == choices[i].size()) pick[i++] = 0;
        if (i == pick.size()) break;
      }
    } else {
      result_.sampled = true;
      for (std::size_t n = 0; n < kMaxContentChoices; ++n) {
        for (std::size_t i = 0; i < pick.size(); ++i) {
          pick[i] = std::uniform_int_distribution<std::size_t>(0, choices[i].size() - 1)(random_);
        }
        emit(pick);
      }
    }
  }

  // Held by reference, so the caller's list must outlive the explorer.
  const std::vector<Operation>& operations_;
  const std::size_t max_combinations_;
  // Seeded with a constant, so the same input draws the same samples when run again with the same
  // build, and a failure can be repeated.
  std::mt19937_64 random_;
  Names before_;
  std::vector<FileData> files_;
  std::vector<std::string> file_names_;  // where each file was first named, for a report
  std::vector<int> data_of_file_;        // created file number -> its entry in files_
  // For each name change, the index of the flush that settles it; entries of other operations stay
  // kNever and are not read.
  std::vector<std::size_t> durable_from_;
  std::unordered_set<std::string> seen_;
  Exploration result_;
};

}  // namespace

// Walks the folders with an explicit stack and records paths relative to `root`, which gets no
// entry itself. Anything other than a directory or regular file is left out, and a failure to list
// or read throws.
Tree read_tree(FileSystem& file_system, const std::string& root) {
  Tree tree;
  std::vector<std::string> folders{""};
  while (!folders.empty()) {
    const std::string folder = folders.back();
    folders.pop_back();
    const std::string full = folder.empty() ? root : root + "/" + folder;
    OsResult<std::vector<DirectoryEntry>> entries = file_system.list_directory(full);
    if (!entries) throw std::runtime_error("cannot list " + full + ": " + os_error_text(entries.error()));
    for (const DirectoryEntry& entry : *entries) {
      const std::string path = folder.empty() ? entry.name : folder + "/" + entry.name;
      const std::string absolute = root + "/" + path;
      if (entry.kind == FileKind::directory) {
        tree[path] = Entry{true, "", 0};
        folders.push_back(path);
      } else if (entry.kind == FileKind::regular) {
        OsResult<FileContents> contents = file_system.read_file(absolute);
        if (!contents) throw std::runtime_error("cannot read " + absolute + ": " + os_error_text(contents.error()));
        tree[path] = Entry{false, std::move(contents->bytes), contents->mode};
      }
    }
  }
  return tree;
}

// `root` is not created here. A failure throws and leaves in place what was already written.
void write_tree(FileSystem& file_system, const std::string& root, const Tree& tree) {
  // A map lists a folder before what it holds.
  for (const auto& [path, entry] : tree) {
    const std::string absolute = root + "/" + path;
    if (entry.directory) {
      if (auto made = file_system.make_directory(absolute); !made) {
        throw std::runtime_error("cannot make " + absolute + ": " + os_error_text(made.error()));
      }
      continue;
    }
    if (auto made = create_file_exclusively(file_system, absolute, entry.bytes, entry.mode); !made) {
      throw std::runtime_error("cannot write " + absolute + ": " + os_error_text(made.error()));
    }
  }
}

Exploration explore_crash_states(const Tree& before, const std::vector<Operation>& operations,
                                 std::size_t max_combinations) {
  return Explorer(before, operations, max_combinations).run();
}

}  // namespace fuelog::store::crash_check
