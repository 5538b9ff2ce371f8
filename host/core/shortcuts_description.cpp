/*
 * Turns the menu model into the XML from which GtkBuilder makes the shortcuts window.
 * shortcut_groups first picks the items to list and adds the page's own keys;
 * shortcuts_window_description then writes the groups out as nested objects, with the values
 * escaped by property().
 */
#include "host/core/shortcuts_description.hpp"

namespace fuelog::host {
namespace {

// Works character by character, so the "&" of an entity just written is not escaped again. The
// accelerator "<Primary>q" becomes "&lt;Primary&gt;q"; unescaped, it would be read as a tag.
std::string escaped(const std::string& text) {
  std::string out;
  for (const char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

// Only the value is escaped; the name goes in as it is and must be plain text, as the literals
// passed below are.
std::string property(const std::string& name, const std::string& value) {
  return "<property name=\"" + name + "\">" + escaped(value) + "</property>";
}

}  // namespace

std::vector<ShortcutGroup> shortcut_groups(const std::vector<Menu>& menus) {
  std::vector<ShortcutGroup> groups;
  for (const Menu& menu : menus) {
    ShortcutGroup group{menu.title, {}};
    for (const MenuEntry& entry : menu.entries) {
      const auto* item = std::get_if<MenuItem>(&entry);
      if (item == nullptr || !item->shown_on_linux || item->accelerator.empty()) continue;
      // The same item in two menus (Close Window) is listed once.
      bool listed = false;
      // Searches the finished groups only, not the one being filled, so two items with the same
      // label within one menu would both be listed.
      for (const ShortcutGroup& earlier : groups) {
        for (const auto& [title, accelerator] : earlier.shortcuts) listed = listed || title == item->label;
      }
      if (!listed) group.shortcuts.emplace_back(item->label, item->accelerator);
    }
    // A menu that contributes nothing gets no group, so no empty heading appears in the window.
    if (!group.shortcuts.empty()) groups.push_back(std::move(group));
  }
  // Added after the loop, so these keys come last and are not compared with the menus' labels.
  groups.push_back(ShortcutGroup{"In the window",
                                 {
                                     {"Move to the next control", "Tab"},
                                     {"Close the add-food dialog or the food editor", "Escape"},
                                     {"Go through the food search results", "Up Down"},
                                     {"Go from day to day in the trends chart", "Left Right Home End"},
                                 }});
  return groups;
}

std::string shortcuts_window_description(const std::string& title, const std::vector<ShortcutGroup>& groups) {
  std::string ui = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<interface>\n<object class=\"GtkShortcutsWindow\" id=\"" +
                   std::string(kShortcutsWindowId) + "\">" + property("title", title) + property("modal", "1") +
                   "\n<child><object class=\"GtkShortcutsSection\">" + property("section-name", "shortcuts") +
                   property("max-height", "12");
  for (const ShortcutGroup& group : groups) {
    ui += "\n<child><object class=\"GtkShortcutsGroup\">" + property("title", group.title);
    for (const auto& [name, accelerator] : group.shortcuts) {
      ui += "\n<child><object class=\"GtkShortcutsShortcut\">" + property("title", name) +
            property("accelerator", accelerator) + "</object></child>";
    }
    ui += "\n</object></child>";
  }
  // Closes the section, the window and the interface, in that order; each group and shortcut has
  // already closed its own tags.
  return ui + "\n</object></child>\n</object>\n</interface>\n";
}

}  // namespace fuelog::host
