#pragma once
// Renders the menu model of host/core as GTK's menubar: one GMenu submenu per menu, one
// application action per menu action, and the model's accelerators. What each action does is
// the caller's (it needs the window and the web view), so the menubar only reports which
// action was chosen.

#include <gtk/gtk.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/core/menu_model.hpp"
#include "util/result.hpp"

namespace fuelog::host {

using MenuActionHandler = std::function<void(MenuAction)>;

class MenuBar {
public:
  MenuBar(const MenuBar&) = delete;
  MenuBar& operator=(const MenuBar&) = delete;
  ~MenuBar();

  // Builds the menubar, makes it the application's menubar and registers its actions and
  // accelerators. Fails with a message naming the fault (an accelerator GTK cannot read).
  static Result<std::unique_ptr<MenuBar>> install(GtkApplication* application,
                                                  const std::vector<Menu>& menus,
                                                  MenuActionHandler handler);

private:
  MenuBar(GtkApplication* application, MenuActionHandler handler);

  struct ActionBinding {
    MenuBar* owner;
    MenuAction action;
  };

  GtkApplication* application_;
  MenuActionHandler handler_;
  std::vector<std::string> action_names_;
  std::vector<std::unique_ptr<ActionBinding>> bindings_;
};

}  // namespace fuelog::host
