/*
 * Checks the order in which choose_data_directory tries its sources: the XDG value, then HOME,
 * then a callback that looks up the user database. The first test runs a table of combinations,
 * and the second counts the callback's calls.
 */
#include <gtest/gtest.h>

#include "store/data_directory.hpp"

namespace fuelog::store {
namespace {

TEST(DataDirectory, ChoosesXdgThenHomeThenUserDatabase) {
  const std::string id = "org.fuelog.Fuelog";
  using S = std::optional<std::string>;
  // Wraps a fixed answer as the callback that the third source needs; it holds its own copy of the
  // text.
  const auto entry = [](S home) { return [home] { return home; }; };
  struct Case {
    const char* name;
    HomeSources sources;
    S expected;
  };
  // The id follows an XDG path directly, as in /xdg/org.fuelog.Fuelog, while the two home sources
  // get .local/share in between. An empty text counts as missing in each source.
  for (const Case& c : {
           Case{"absolute XDG_DATA_HOME wins", {S("/xdg"), S("/home/u"), entry(S("/pw"))}, S("/xdg/" + id)},
           Case{"relative XDG_DATA_HOME is ignored", {S("xdg"), S("/home/u"), entry(S("/pw"))}, S("/home/u/.local/share/" + id)},
           Case{"empty XDG_DATA_HOME is ignored", {S(""), S("/home/u"), entry(std::nullopt)}, S("/home/u/.local/share/" + id)},
           Case{"HOME when set", {std::nullopt, S("/home/u"), entry(S("/pw"))}, S("/home/u/.local/share/" + id)},
           Case{"empty HOME falls back to the user database", {std::nullopt, S(""), entry(S("/pw"))}, S("/pw/.local/share/" + id)},
           Case{"no HOME falls back to the user database", {std::nullopt, std::nullopt, entry(S("/pw"))}, S("/pw/.local/share/" + id)},
           Case{"nothing gives no directory", {std::nullopt, std::nullopt, entry(std::nullopt)}, std::nullopt},
           Case{"empty user database entry gives no directory", {std::nullopt, S(""), entry(S(""))}, std::nullopt},
       }) {
    EXPECT_EQ(choose_data_directory(c.sources, id), c.expected) << c.name;
  }
}

TEST(DataDirectory, TheUserDatabaseIsAskedOnlyWithoutAHome) {
  int asked = 0;
  // HOME is usable here, so the callback that counts its calls must stay untouched.
  const HomeSources sources{std::nullopt, std::optional<std::string>("/home/u"), [&asked] {
                              ++asked;
                              return std::optional<std::string>("/pw");
                            }};
  choose_data_directory(sources, "id");
  EXPECT_EQ(asked, 0);
}

}  // namespace
}  // namespace fuelog::store
