#pragma once
// The Help menu's items: "Keyboard Shortcuts" shows the shortcuts window (GTK's own, built from
// host/core/shortcuts_description.hpp), "Fuelog Help" opens the manual in the desktop's viewer
// (host/core/help_location.hpp). What cannot be opened is told in the window.

#include <gtk/gtk.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/core/menu_model.hpp"

namespace fuelog::host {

class HelpMenu {
public:
  // `tell` shows a line to the person; `parent` answers the main window, or null.
  HelpMenu(std::vector<Menu> menus, std::function<GtkWindow*()> parent, std::function<void(const std::string&)> tell);
  ~HelpMenu();
  HelpMenu(const HelpMenu&) = delete;
  HelpMenu& operator=(const HelpMenu&) = delete;

  static bool handles(MenuAction action);
  void perform(MenuAction action);

private:
  void show_shortcuts();
  void open_manual();

  std::vector<Menu> menus_;
  std::function<GtkWindow*()> parent_;
  std::function<void(const std::string&)> tell_;
  // The shortcuts window while it is open: shown again rather than a second one made.
  GWeakRef shortcuts_;
  // Answers of the desktop come back only while this lives.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace fuelog::host
