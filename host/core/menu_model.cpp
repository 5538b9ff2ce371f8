/*
 * Builds the menu bar as a list of menus in a fixed order. Each item goes through item(), which
 * strips the mnemonic markers from its text and pairs it with an accelerator and an action. The
 * name of the running process completes three items of the application menu, while the package's
 * name titles that menu and completes the Help item. menu_action_name separately maps an action to
 * the name it is registered under.
 */
#include "host/core/menu_model.hpp"

namespace fuelog::host {
namespace {

// Every text is written as the menu tables give it, markers included, and made by the same
// rule, so an item never shows a stray "&".
MenuItem item(std::string_view text, std::string_view accelerator, MenuAction action,
              bool shown_on_linux = true) {
  // "C&lose Window" is stored as "Close Window"; the label is also what shortcut_groups compares
  // to spot an item it has already listed.
  return MenuItem{remove_mnemonic_markers(text), std::string(accelerator), action,
                  shown_on_linux};
}

// Trimming matters when the system reports no name: "About" plus a space and nothing becomes
// "About", without the trailing space.
std::string with_application_name(std::string_view verb, std::string_view name) {
  return trim_unicode_whitespace(std::string(verb) + " " + std::string(name));
}

// Shared by the File and Window menus, so that both carry the same label, accelerator and action.
// The shortcuts window relies on the equal label to list it once.
MenuItem close_window_item() { return item("C&lose Window", "<Primary>w", MenuAction::CloseWindow); }

}  // namespace

// The switch has no default case, so a compiler that checks enum switches can point out an action
// added without a name. The results are string literals and stay valid for the whole run.
const char* menu_action_name(MenuAction action) {
  switch (action) {
    case MenuAction::About: return "about";
    case MenuAction::Services: return "services";
    case MenuAction::Hide: return "hide";
    case MenuAction::HideOthers: return "hide-others";
    case MenuAction::Quit: return "quit";
    case MenuAction::ExportBackup: return "export-backup";
    case MenuAction::ExportDaysCsv: return "export-days-csv";
    case MenuAction::ExportEntriesCsv: return "export-entries-csv";
    case MenuAction::ImportBackup: return "import-backup";
    case MenuAction::ImportFoodsCsv: return "import-foods-csv";
    case MenuAction::CloseWindow: return "close-window";
    case MenuAction::Undo: return "undo";
    case MenuAction::Redo: return "redo";
    case MenuAction::Cut: return "cut";
    case MenuAction::Copy: return "copy";
    case MenuAction::Paste: return "paste";
    case MenuAction::SelectAll: return "select-all";
    case MenuAction::ToggleFullScreen: return "toggle-full-screen";
    case MenuAction::Minimize: return "minimize";
    case MenuAction::Zoom: return "zoom";
    case MenuAction::KeyboardShortcuts: return "keyboard-shortcuts";
    case MenuAction::Help: return "help";
  }
  // Reached only by a value that is none of the enumerators, such as one made by a cast.
  return "unknown";
}

std::vector<Menu> build_menu_bar(std::string_view running_application_name,
                                 const PackageInfo& package) {
  // Used for About, Hide and Quit only. It may be empty or differ from package.name, which titles
  // the menu, so the two must not be swapped.
  const std::string_view name = running_application_name;
  std::vector<Menu> menus;

  // Services and Hide Others are marked as not shown on Linux. Once Services is left out, the
  // separators before and after it stand side by side, which code walking the entries will meet.
  // Hide Others keeps its accelerator in the model, but shortcut_groups passes over it for the
  // same mark.
  menus.push_back(Menu{
      "app-menu",
      package.name,
      {
          item(with_application_name("About", name), "", MenuAction::About),
          MenuSeparator{},
          item("Services", "", MenuAction::Services, false),
          MenuSeparator{},
          item(with_application_name("Hide", name), "<Primary>h", MenuAction::Hide),
          item("Hide Others", "<Primary><Alt>h", MenuAction::HideOthers, false),
          MenuSeparator{},
          item(with_application_name("Quit", name), "<Primary>q", MenuAction::Quit),
      }});

  // Export and import open the file dialog first, hence the ellipsis; they have no shortcut.
  menus.push_back(Menu{"file-menu",
                       "File",
                       {
                           item("Export Backup…", "", MenuAction::ExportBackup),
                           item("Export Days as CSV…", "", MenuAction::ExportDaysCsv),
                           item("Export Entries as CSV…", "", MenuAction::ExportEntriesCsv),
                           MenuSeparator{},
                           item("Import Backup…", "", MenuAction::ImportBackup),
                           item("Import Foods from CSV…", "", MenuAction::ImportFoodsCsv),
                           MenuSeparator{},
                           close_window_item(),
                       }});

  // The markers in "Cu&t" or "Select &All" do not survive item(): the labels become "Cut" and
  // "Select All", with no mnemonic left in them.
  menus.push_back(Menu{
      "edit-menu",
      "Edit",
      {
          item("Undo", "<Primary>z", MenuAction::Undo),
          item("Redo", "<Primary><Shift>z", MenuAction::Redo),
          MenuSeparator{},
          item("Cu&t", "<Primary>x", MenuAction::Cut),
          item("&Copy", "<Primary>c", MenuAction::Copy),
          item("&Paste", "<Primary>v", MenuAction::Paste),
          item("Select &All", "<Primary>a", MenuAction::SelectAll),
      }});

  // Full screen is F11 on Linux desktops, where Control-Super-F is not a convention.
  menus.push_back(
      Menu{"view-menu", "View", {item("Toggle Full Screen", "F11", MenuAction::ToggleFullScreen)}});

  // The id comes from the header's constant, so that other code can find this menu without
  // repeating the string. Zoom has no accelerator and therefore does not appear in the shortcuts
  // window.
  menus.push_back(Menu{std::string(kWindowMenuId),
                       "Window",
                       {
                           item("&Minimize", "<Primary>m", MenuAction::Minimize),
                           item("Zoom", "", MenuAction::Zoom),
                           MenuSeparator{},
                           close_window_item(),
                       }});

  // Control-? and F1 are where desktop programs here keep the shortcuts and the manual.
  menus.push_back(Menu{std::string(kHelpMenuId),
                       "Help",
                       {
                           item("Keyboard Shortcuts", "<Primary>question", MenuAction::KeyboardShortcuts),
                           item(std::string(package.name) + " Help", "F1", MenuAction::Help),
                       }});
  // The order of the menus counts beyond the bar itself: shortcut_groups keeps the first item with
  // a given label, so Close Window is listed under File and not under Window.
  return menus;
}

}  // namespace fuelog::host
