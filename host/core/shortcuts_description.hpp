#pragma once
// The keyboard shortcuts window, as a GtkBuilder description made from the menu bar's own
// items (so that it lists exactly the shortcuts the menus have) and the few keys the page
// itself answers. Text only: the GTK side builds the window from it.

#include <string>
#include <vector>

#include "host/core/menu_model.hpp"

namespace fuelog::host {

// The id of the window object in the description.
inline constexpr const char* kShortcutsWindowId = "shortcuts-window";

struct ShortcutGroup {
  std::string title;
  // Each shortcut's title and its accelerator, in GTK's accelerator syntax (several are
  // separated by a space: "Left Right").
  std::vector<std::pair<std::string, std::string>> shortcuts;
};

// A group per menu with shortcuts, in the menus' order, items shown here only; then the page's.
std::vector<ShortcutGroup> shortcut_groups(const std::vector<Menu>& menus);

// The GtkBuilder description of the window titled `title` holding `groups`.
std::string shortcuts_window_description(const std::string& title, const std::vector<ShortcutGroup>& groups);

}  // namespace fuelog::host
