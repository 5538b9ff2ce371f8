/*
 * Checks what the Help menu leads to: the shortcut list derived from the menu bar, the GTK
 * description made from such a list, and the addresses to try for the manual. Results are compared
 * as plain data and text, so no window is opened. The manual lookup is given a predicate that says
 * which files exist, so none has to be installed.
 */
#include <gtest/gtest.h>

#include <set>

#include "host/core/help_location.hpp"
#include "host/core/shortcuts_description.hpp"

namespace fuelog::host {
namespace {

TEST(KeyboardShortcuts, ListTheMenusShortcutsOnceAndTheWindowsOwnKeys) {
  const auto groups = shortcut_groups(build_menu_bar("Fuelog", package_info()));
  std::vector<std::string> titles;
  for (const ShortcutGroup& group : groups) titles.push_back(group.title);
  // The groups keep the order of the menu bar, and the window's own keys come last. The indexes
  // used below are therefore those of the menus.
  EXPECT_EQ(titles, (std::vector<std::string>{"Fuelog", "File", "Edit", "View", "Window", "Help", "In the window"}));
  EXPECT_EQ(groups[0].shortcuts, (std::vector<std::pair<std::string, std::string>>{{"Hide Fuelog", "<Primary>h"},
                                                                                   {"Quit Fuelog", "<Primary>q"}}));
  // Close Window is in File and in Window; Zoom has no shortcut; Hide Others is not shown here.
  EXPECT_EQ(groups[1].shortcuts, (std::vector<std::pair<std::string, std::string>>{{"Close Window", "<Primary>w"}}));
  EXPECT_EQ(groups[4].shortcuts, (std::vector<std::pair<std::string, std::string>>{{"Minimize", "<Primary>m"}}));
  EXPECT_EQ(groups[5].shortcuts, (std::vector<std::pair<std::string, std::string>>{
                                     {"Keyboard Shortcuts", "<Primary>question"}, {"Fuelog Help", "F1"}}));
}

TEST(KeyboardShortcuts, DescribeTheWindowWithItsTextsEscaped) {
  const std::string ui = shortcuts_window_description(
      "Keyboard Shortcuts", {{"Salt & Pepper", {{"Say \"hi\"", "<Primary>h"}}}});
  EXPECT_NE(ui.find("<object class=\"GtkShortcutsWindow\" id=\"shortcuts-window\">"), std::string::npos);
  EXPECT_NE(ui.find("<property name=\"title\">Keyboard Shortcuts</property>"), std::string::npos);
  EXPECT_NE(ui.find("<property name=\"title\">Salt &amp; Pepper</property>"), std::string::npos);
  EXPECT_NE(ui.find("<property name=\"title\">Say &quot;hi&quot;</property>"), std::string::npos);
  // An accelerator is written with angle brackets, which would be read as a tag if they were not
  // escaped in the XML.
  EXPECT_NE(ui.find("<property name=\"accelerator\">&lt;Primary&gt;h</property>"), std::string::npos);
}

TEST(HelpLocation, TheInstalledManualFirstThenTheSourceTreesReadme) {
  // The inner function holds its own copy of the set, because the parameter is gone by the time
  // the function is called.
  const auto in = [](std::set<std::string> files) {
    return [files](const std::filesystem::path& path) { return files.contains(path.string()); };
  };
  EXPECT_EQ(help_addresses("/usr/bin/fuelog", in({"/usr/share/man/man1/fuelog.1.gz"})),
            (std::vector<std::string>{"man:fuelog(1)"}));
  EXPECT_EQ(help_addresses("/usr/bin/fuelog", in({})), (std::vector<std::string>{}));
  // A build inside the source tree, whose path holds a space.
  EXPECT_EQ(help_addresses("/home/a/my src/build/fuelog",
                           in({"/home/a/my src/README.md", "/home/a/my src/data/fuelog.1"})),
            (std::vector<std::string>{"file:///home/a/my%20src/README.md"}));
  // The program may lie more than one folder below the source tree. What marks the tree is
  // data/fuelog.1 beside the README, so a README alone, as in the last case, gives no address.
  EXPECT_EQ(help_addresses("/home/a/src/build/release/fuelog", in({"/home/a/src/README.md", "/home/a/src/data/fuelog.1"})),
            (std::vector<std::string>{"file:///home/a/src/README.md"}));
  // A README of something else above the program is not its manual.
  EXPECT_EQ(help_addresses("/home/a/build/fuelog", in({"/home/a/README.md"})), (std::vector<std::string>{}));
}

}  // namespace
}  // namespace fuelog::host
