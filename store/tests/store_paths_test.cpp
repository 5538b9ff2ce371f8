/*
 * Pins the rules for handling store paths as text: tidying, joining with the data directory,
 * confining a folder to it and splitting off the parent. The functions get plain strings and the
 * expected answers are written out, so no test here sets up files. A ".." component is kept by
 * tidying and resolving but refused by the folder check.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "store/store_paths.hpp"

namespace fuelog::store {
namespace {

TEST(StorePaths, TidyingDropsRepeatedSeparatorsAndDotsButKeepsDotDot) {
  struct Case {
    const char* path;
    const char* tidy;
  };
  // Removing x/.. as text could name another file: when x is a symbolic link, a/x/.. is the parent
  // of its target, not a.
  for (const Case& c : {
           Case{"a//b/./c", "a/b/c"},
           Case{"a/b/c", "a/b/c"},
           Case{"a/x/../b/c", "a/x/../b/c"},
           Case{"/data//foods.json", "/data/foods.json"},
           Case{"./foods.json", "foods.json"},
           Case{"foods.json/", "foods.json"},
           Case{"/", "/"},
           Case{"//", "/"},
           Case{"/./", "/"},
       }) {
    EXPECT_EQ(tidy_path(c.path), c.tidy) << c.path;
  }
}

TEST(StorePaths, RelativePathsJoinTheDataDirectoryAndAbsoluteOnesStandAlone) {
  EXPECT_EQ(resolve_store_path("foods.json", std::string("/home/u/.local/share/app")),
            "/home/u/.local/share/app/foods.json");
  EXPECT_EQ(resolve_store_path("/etc/x.json", std::nullopt), "/etc/x.json");
  // A relative path has no answer without a data directory, whereas the absolute path above needs
  // none.
  EXPECT_EQ(resolve_store_path("foods.json", std::nullopt), std::nullopt);
  EXPECT_EQ(resolve_store_path("a//b/./c", std::string("/d")), resolve_store_path("a/b/c", std::string("/d")));
  EXPECT_NE(resolve_store_path("a/x/../b/c", std::string("/d")), resolve_store_path("a/b/c", std::string("/d")));
}

TEST(StorePaths, OnlyRelativeFoldersWithoutDotDotAreInsideTheDataDirectory) {
  using namespace std::string_literals;
  struct Case {
    // A std::string, so that the last row keeps what follows its NUL byte; cut off at the NUL it
    // would read "history", which is accepted.
    std::string text;
    std::optional<std::string> folder;
  };
  // An empty answer means the data directory itself, nullopt a refusal. Only a whole ".."
  // component is refused, so "..a/b.." passes.
  for (const Case& c : {
           Case{"history", "history"},
           Case{"history/", "history"},
           Case{"./a//b", "a/b"},
           Case{"", ""},
           Case{".", ""},
           Case{"..a/b..", "..a/b.."},
           Case{"/history", std::nullopt},
           Case{"/", std::nullopt},
           Case{"..", std::nullopt},
           Case{"../history", std::nullopt},
           Case{"history/..", std::nullopt},
           Case{"a/../../b", std::nullopt},
           Case{"history\0x"s, std::nullopt},
       }) {
    EXPECT_EQ(folder_inside_data_directory(c.text), c.folder) << c.text;
  }
}

TEST(StorePaths, ParentDirectory) {
  EXPECT_EQ(parent_directory("/d/foods.json"), "/d");
  EXPECT_EQ(parent_directory("/foods.json"), "/");
  EXPECT_EQ(parent_directory("foods.json"), ".");
  EXPECT_EQ(parent_directory("/"), std::nullopt);
  EXPECT_EQ(file_name("/d/foods.json"), "foods.json");
}

}  // namespace
}  // namespace fuelog::store
