#pragma once
// The menu bar as plain data: menus, items, texts, accelerators and the action each item
// performs (a standard one, or one of the program's own: export and import). The GTK side
// only renders it, so everything a user reads or presses is decided and tested here.

#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "host/core/identity.hpp"
#include "host/core/menu_text.hpp"

namespace fuelog::host {

enum class MenuAction {
  About,
  Services,
  Hide,
  HideOthers,
  Quit,
  ExportBackup,
  ExportDaysCsv,
  ExportEntriesCsv,
  ImportBackup,
  ImportFoodsCsv,
  CloseWindow,
  Undo,
  Redo,
  Cut,
  Copy,
  Paste,
  SelectAll,
  ToggleFullScreen,
  Minimize,
  Zoom,
  KeyboardShortcuts,
  Help,
};

struct MenuItem {
  std::string label;
  // GTK accelerator syntax ("<Primary>q", "<Primary><Shift>z", "F11"); empty when none.
  std::string accelerator;
  MenuAction action;
  // False for the items that have no counterpart on Linux (Services, Hide Others): they stay
  // in the model so the menu keeps its shape, but are not rendered.
  bool shown_on_linux;
};

struct MenuSeparator {};

using MenuEntry = std::variant<MenuItem, MenuSeparator>;

struct Menu {
  std::string id;
  std::string title;
  std::vector<MenuEntry> entries;
};

inline constexpr std::string_view kWindowMenuId = "window-menu";
inline constexpr std::string_view kHelpMenuId = "help-menu";

// The name of the application action ("app.<name>") that carries `action`.
const char* menu_action_name(MenuAction action);

// The six menus from left to right: the application menu (titled with the package's name),
// File, Edit, View, Window and Help. `running_application_name` is the name the system reports
// for the running process (empty when it has none); it completes "About", "Hide" and "Quit".
std::vector<Menu> build_menu_bar(std::string_view running_application_name,
                                 const PackageInfo& package);

}  // namespace fuelog::host
