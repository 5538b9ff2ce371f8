/*
 * Turns the menu model into GTK's menubar and the application actions behind it. Installing first
 * gathers the shortcuts of the shown items by action, then registers each action with a binding to
 * the handler, and last renders the menus. Items and actions meet only through the text "app."
 * plus menu_action_name, so both sides must build it alike.
 */
#include "host/menu_bar.hpp"

#include <algorithm>
#include <map>

#include "host/g_object_ptr.hpp"

namespace fuelog::host {

namespace {

// Separators in the model become sections, which is how GTK draws a separator line.
g_object_ptr<GMenu> render_submenu(const Menu& menu) {
  auto submenu = g_object_ptr<GMenu>::adopt(g_menu_new());
  auto section = g_object_ptr<GMenu>::adopt(g_menu_new());
  // An empty section is dropped, so a separator that comes first, last or right after another, or
  // whose neighbours are all hidden, draws no extra line.
  auto close_section = [&] {
    if (g_menu_model_get_n_items(G_MENU_MODEL(section.get())) > 0) {
      g_menu_append_section(submenu.get(), nullptr, G_MENU_MODEL(section.get()));
    }
    section = g_object_ptr<GMenu>::adopt(g_menu_new());
  };
  for (const MenuEntry& entry : menu.entries) {
    if (std::holds_alternative<MenuSeparator>(entry)) {
      close_section();
      continue;
    }
    const auto& item = std::get<MenuItem>(entry);
    if (!item.shown_on_linux) continue;
    const std::string detailed_action = std::string("app.") + menu_action_name(item.action);
    g_menu_append(section.get(), item.label.c_str(), detailed_action.c_str());
  }
  close_section();
  return submenu;
}

}  // namespace

MenuBar::MenuBar(GtkApplication* application, MenuActionHandler handler)
    : application_(application), handler_(std::move(handler)) {}

// The bindings die with the bar, so the actions whose callbacks point at them leave the
// application first. The application must still be alive here.
MenuBar::~MenuBar() {
  for (const std::string& name : action_names_) {
    g_action_map_remove_action(G_ACTION_MAP(application_), name.c_str());
  }
}

// Shortcuts are all parsed before the application is touched, so an unreadable one returns an
// error with no action registered and no menubar set.
Result<std::unique_ptr<MenuBar>> MenuBar::install(GtkApplication* application,
                                                   const std::vector<Menu>& menus,
                                                   MenuActionHandler handler) {
  std::unique_ptr<MenuBar> bar(new MenuBar(application, std::move(handler)));

  // Every shown item's action with its accelerators; an action reached from two menus (Close
  // Window) is registered once.
  std::map<MenuAction, std::vector<std::string>> accelerators;
  for (const Menu& menu : menus) {
    for (const MenuEntry& entry : menu.entries) {
      const auto* item = std::get_if<MenuItem>(&entry);
      if (item == nullptr || !item->shown_on_linux) continue;
      // The lookup creates the entry even when the item has no shortcut, so that its action is
      // still registered below.
      auto& accels = accelerators[item->action];
      if (item->accelerator.empty()) continue;
      guint key = 0;
      GdkModifierType modifiers{};
      if (!gtk_accelerator_parse(item->accelerator.c_str(), &key, &modifiers)) {
        return Unexpected("menu item \"" + item->label + "\" has an unreadable shortcut \"" +
                          item->accelerator + "\"");
      }
      // Two items sharing an action and a shortcut add it once; with different shortcuts, both
      // trigger the action.
      if (std::find(accels.begin(), accels.end(), item->accelerator) == accels.end()) {
        accels.push_back(item->accelerator);
      }
    }
  }

  for (const auto& [action, accels] : accelerators) {
    const char* name = menu_action_name(action);
    auto simple = g_object_ptr<GSimpleAction>::adopt(g_simple_action_new(name, nullptr));
    // The callback keeps a raw pointer to the binding. Allocating each one separately keeps that
    // address fixed while bindings_ grows.
    auto& binding = bar->bindings_.emplace_back(std::make_unique<ActionBinding>(ActionBinding{bar.get(), action}));
    g_signal_connect(simple.get(), "activate",
                     G_CALLBACK(+[](GSimpleAction*, GVariant*, gpointer data) {
                       auto* bound = static_cast<ActionBinding*>(data);
                       bound->owner->handler_(bound->action);
                     }),
                     binding.get());
    g_action_map_add_action(G_ACTION_MAP(application), G_ACTION(simple.get()));
    bar->action_names_.emplace_back(name);

    std::vector<const char*> accel_texts;
    for (const std::string& accel : accels) accel_texts.push_back(accel.c_str());
    // GTK reads the list up to the null; an action without shortcuts passes the null alone.
    accel_texts.push_back(nullptr);
    const std::string detailed_action = std::string("app.") + name;
    gtk_application_set_accels_for_action(application, detailed_action.c_str(), accel_texts.data());
  }

  auto menubar = g_object_ptr<GMenu>::adopt(g_menu_new());
  for (const Menu& menu : menus) {
    auto submenu = render_submenu(menu);
    auto item = g_object_ptr<GMenuItem>::adopt(
        g_menu_item_new_submenu(menu.title.c_str(), G_MENU_MODEL(submenu.get())));
    // The identifier lets the Window and Help menus be found again in the model.
    g_menu_item_set_attribute(item.get(), "id", "s", menu.id.c_str());
    g_menu_append_item(menubar.get(), item.get());
  }
  // The application takes its own reference to the model, so the local pointers may go.
  gtk_application_set_menubar(application, G_MENU_MODEL(menubar.get()));
  return bar;
}

}  // namespace fuelog::host
