/*
 * Checks the menu bar as plain data, without GTK: the menus and their order, each item's text,
 * accelerator and action, and how the names given to build_menu_bar enter the labels. Two helpers
 * turn a menu into lists that compare in one step, one of texts and one of actions. A change to
 * the menus has to be made in both expected lists, and it also shifts the fixed positions that
 * some tests use.
 */
#include "host/core/menu_model.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace fuelog::host {
namespace {

// One line per entry: "label | accelerator | shown" or "---" for a separator.
std::vector<std::string> describe(const Menu& menu) {
  std::vector<std::string> lines;
  for (const MenuEntry& entry : menu.entries) {
    if (std::holds_alternative<MenuSeparator>(entry)) {
      lines.emplace_back("---");
    } else {
      const MenuItem& item = std::get<MenuItem>(entry);
      lines.push_back(item.label + " | " + item.accelerator + " | " +
                      (item.shown_on_linux ? "shown" : "hidden"));
    }
  }
  return lines;
}

// Separators are left out, so a position in this list is not the item's position in the menu.
std::vector<MenuAction> actions(const Menu& menu) {
  std::vector<MenuAction> result;
  for (const MenuEntry& entry : menu.entries) {
    if (const auto* item = std::get_if<MenuItem>(&entry)) result.push_back(item->action);
  }
  return result;
}

TEST(MenuBar, HasSixMenusInOrderWithTheirIdentifiers) {
  const auto menus = build_menu_bar("Fuelog", package_info());
  std::vector<std::pair<std::string, std::string>> shape;
  for (const Menu& menu : menus) shape.emplace_back(menu.id, menu.title);
  const std::vector<std::pair<std::string, std::string>> expected{
      {"app-menu", "Fuelog"}, {"file-menu", "File"},     {"edit-menu", "Edit"},
      {"view-menu", "View"},  {"window-menu", "Window"}, {"help-menu", "Help"}};
  EXPECT_EQ(shape, expected);
  // Ties the two identifiers to their menus by position, so moving a menu without its identifier
  // is noticed.
  EXPECT_EQ(menus[4].id, kWindowMenuId);
  EXPECT_EQ(menus[5].id, kHelpMenuId);
}

TEST(MenuBar, ItemsTextsAndAcceleratorsMatchTheStandardMenus) {
  const auto menus = build_menu_bar("Fuelog", package_info());
  using Lines = std::vector<std::string>;
  // Services and Hide Others are in the model but marked as not shown on Linux, so a reader of the
  // entries has to look at that mark.
  EXPECT_EQ(describe(menus[0]), (Lines{"About Fuelog |  | shown", "---", "Services |  | hidden",
                                       "---", "Hide Fuelog | <Primary>h | shown",
                                       "Hide Others | <Primary><Alt>h | hidden", "---",
                                       "Quit Fuelog | <Primary>q | shown"}));
  EXPECT_EQ(describe(menus[1]),
            (Lines{"Export Backup… |  | shown", "Export Days as CSV… |  | shown", "Export Entries as CSV… |  | shown",
                   "---", "Import Backup… |  | shown", "Import Foods from CSV… |  | shown", "---",
                   "Close Window | <Primary>w | shown"}));
  EXPECT_EQ(describe(menus[2]),
            (Lines{"Undo | <Primary>z | shown", "Redo | <Primary><Shift>z | shown", "---",
                   "Cut | <Primary>x | shown", "Copy | <Primary>c | shown",
                   "Paste | <Primary>v | shown", "Select All | <Primary>a | shown"}));
  EXPECT_EQ(describe(menus[3]), (Lines{"Toggle Full Screen | F11 | shown"}));
  EXPECT_EQ(describe(menus[4]), (Lines{"Minimize | <Primary>m | shown", "Zoom |  | shown", "---",
                                       "Close Window | <Primary>w | shown"}));
  EXPECT_EQ(describe(menus[5]), (Lines{"Keyboard Shortcuts | <Primary>question | shown", "Fuelog Help | F1 | shown"}));
}

TEST(MenuBar, EachItemPerformsItsStandardAction) {
  const auto menus = build_menu_bar("Fuelog", package_info());
  using A = MenuAction;
  // Hidden items have an action too and are listed with the rest.
  EXPECT_EQ(actions(menus[0]), (std::vector{A::About, A::Services, A::Hide, A::HideOthers, A::Quit}));
  EXPECT_EQ(actions(menus[1]), (std::vector{A::ExportBackup, A::ExportDaysCsv, A::ExportEntriesCsv, A::ImportBackup,
                                             A::ImportFoodsCsv, A::CloseWindow}));
  EXPECT_EQ(actions(menus[2]),
            (std::vector{A::Undo, A::Redo, A::Cut, A::Copy, A::Paste, A::SelectAll}));
  EXPECT_EQ(actions(menus[3]), (std::vector{A::ToggleFullScreen}));
  EXPECT_EQ(actions(menus[4]), (std::vector{A::Minimize, A::Zoom, A::CloseWindow}));
  EXPECT_EQ(actions(menus[5]), (std::vector{A::KeyboardShortcuts, A::Help}));
}

struct NameCase {
  std::string running_name;
  std::string about, hide, quit;
  friend void PrintTo(const NameCase& c, std::ostream* os) {
    *os << ::testing::PrintToString(c.running_name);
  }
};

class RunningApplicationName : public ::testing::TestWithParam<NameCase> {};

TEST_P(RunningApplicationName, CompletesAboutHideAndQuitTrimmed) {
  const auto menus = build_menu_bar(GetParam().running_name, package_info());
  // Counts positions among all entries, separators and hidden items included: About is 0, Hide is
  // 4 and Quit is 7. std::get throws if a change to the menu puts a separator at one of them.
  const auto label = [&](std::size_t index) { return std::get<MenuItem>(menus[0].entries[index]).label; };
  EXPECT_EQ(label(0), GetParam().about);
  EXPECT_EQ(label(4), GetParam().hide);
  EXPECT_EQ(label(7), GetParam().quit);
  EXPECT_EQ(menus[0].title, "Fuelog");  // the title is the package's name, whatever runs
}

// The name is put after the verb and the whole is trimmed, so an empty name leaves "About" without
// a space, and a leading space in the name ends up doubled in the middle. Trimming also takes the
// no-break space and the ideographic space, which are not ASCII. A doubled ampersand comes out as
// a single one.
INSTANTIATE_TEST_SUITE_P(
    Names, RunningApplicationName,
    ::testing::Values(NameCase{"Fuelog", "About Fuelog", "Hide Fuelog", "Quit Fuelog"},
                      NameCase{"", "About", "Hide", "Quit"},
                      NameCase{" \u3000\t", "About", "Hide", "Quit"},
                      NameCase{"Fuelog\u00A0\n", "About Fuelog", "Hide Fuelog", "Quit Fuelog"},
                      // Only the ends of the whole text are trimmed.
                      NameCase{" Fuelog", "About  Fuelog", "Hide  Fuelog", "Quit  Fuelog"},
                      NameCase{"fuelog-dev", "About fuelog-dev", "Hide fuelog-dev",
                               "Quit fuelog-dev"},
                      NameCase{"Salt && Pepper", "About Salt & Pepper", "Hide Salt & Pepper",
                               "Quit Salt & Pepper"}));

// GTK knows an action by its name alone: two actions under one name would both run one of them.
TEST(MenuBar, EachActionHasAnActionNameOfItsOwn) {
  std::set<MenuAction> seen;
  std::set<std::string> names;
  for (const Menu& menu : build_menu_bar("Fuelog", package_info())) {
    for (const MenuAction action : actions(menu)) {
      // Close Window stands in both File and Window with the same action, which may of course
      // share its name. Only the first meeting with an action is checked.
      if (!seen.insert(action).second) continue;
      const std::string name = menu_action_name(action);
      EXPECT_TRUE(names.insert(name).second) << name << " names two actions";
      // Names are kept to lower-case letters and hyphens, so digits, capitals, dots or spaces in a
      // new name fail here.
      EXPECT_TRUE(!name.empty() && std::ranges::all_of(name, [](char c) { return (c >= 'a' && c <= 'z') || c == '-'; }))
          << name;
    }
  }
}

TEST(MenuBar, AppMenuTitleFollowsThePackageName) {
  // The two names differ on purpose: the first is that of the running program and goes into the
  // labels, while the title comes from the package.
  const auto menus = build_menu_bar("Fuelog", PackageInfo{"Other", "9.9"});
  EXPECT_EQ(menus[0].title, "Other");
}

TEST(Identity, PackageInfoIsTheProductNameAndAThreePartVersion) {
  EXPECT_EQ(package_info().name, "Fuelog");
  // The project's version, read as major.minor.micro by the web driver's application info.
  EXPECT_TRUE(std::regex_match(package_info().version, std::regex(R"([0-9]+\.[0-9]+\.[0-9]+)")))
      << package_info().version;
  EXPECT_EQ(kApplicationId, "org.fuelog.Fuelog");
}

}  // namespace
}  // namespace fuelog::host
