/*
 * Carries out the two Help actions, one showing a window built from a GTK description, the other
 * launching a viewer for the manual. The window is tracked by a weak reference, so a second
 * request presents the one still open. The manual's addresses are tried one after another: each
 * launch is asynchronous, and its callback starts the next attempt only on failure. The state of
 * those attempts travels with the callback rather than in the menu object, so it can outlive the
 * menu.
 */
#include "host/help_menu.hpp"

#include <filesystem>
#include <system_error>
#include <utility>

#include "host/core/help_location.hpp"
#include "host/core/shortcuts_description.hpp"
#include "host/g_object_ptr.hpp"

namespace fuelog::host {
namespace {

// Gives an empty path when the link cannot be read, instead of throwing.
std::filesystem::path running_executable() {
  std::error_code error;
  const std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::filesystem::path() : path;
}

// Tries each address in turn with the desktop's default application for it; tells when none opens.
struct Opening {
  std::vector<std::string> addresses;
  // Index of the address to try next, moved on before each launch so that a failure cannot retry
  // the same one.
  std::size_t next = 0;
  std::weak_ptr<bool> alive;
  std::function<void(const std::string&)> tell;
  std::string last_failure;
};

// Owns the state between launches and hands it to the callback during one. With two addresses that
// both fail, `next` goes 0, 1, 2; the third call finds 2 >= 2 and tells the second failure, the
// first having been overwritten.
void open_next(std::unique_ptr<Opening> opening) {
  if (opening->next >= opening->addresses.size()) {
    // Once the menu is gone the weak pointer no longer locks, and the failure ends without calling
    // `tell`.
    if (!opening->alive.lock()) return;
    opening->tell(opening->addresses.empty()
                      ? "The manual is not installed here: see the manual page fuelog(1) or the README of Fuelog's source."
                      : "The manual could not be opened: " + opening->last_failure + ".");
    return;
  }
  const std::string address = opening->addresses[opening->next++];
  g_info("opening the manual at %s", address.c_str());
  auto context = g_object_ptr<GdkAppLaunchContext>::adopt(gdk_display_get_app_launch_context(gdk_display_get_default()));
  g_app_info_launch_default_for_uri_async(
      address.c_str(), G_APP_LAUNCH_CONTEXT(context.get()), nullptr,
      +[](GObject*, GAsyncResult* result, gpointer data) {
        // Takes back the ownership released at the launch, so the state is freed on success too.
        std::unique_ptr<Opening> pending(static_cast<Opening*>(data));
        GError* error = nullptr;
        if (g_app_info_launch_default_for_uri_finish(result, &error)) return;
        pending->last_failure = error != nullptr ? error->message : "no application opens it";
        g_info("the manual did not open: %s", pending->last_failure.c_str());
        g_clear_error(&error);
        open_next(std::move(pending));
      },
      opening.release());
}

}  // namespace

HelpMenu::HelpMenu(std::vector<Menu> menus, std::function<GtkWindow*()> parent,
                   std::function<void(const std::string&)> tell)
    : menus_(std::move(menus)), parent_(std::move(parent)), tell_(std::move(tell)) {
  g_weak_ref_init(&shortcuts_, nullptr);
}

HelpMenu::~HelpMenu() {
  // Getting from the weak reference yields a strong one, or null if the window is gone, hence the
  // unref after use.
  if (auto* window = static_cast<GtkWindow*>(g_weak_ref_get(&shortcuts_))) {
    gtk_window_destroy(window);
    g_object_unref(window);
  }
  g_weak_ref_clear(&shortcuts_);
}

bool HelpMenu::handles(MenuAction action) {
  return action == MenuAction::KeyboardShortcuts || action == MenuAction::Help;
}

void HelpMenu::perform(MenuAction action) {
  if (action == MenuAction::KeyboardShortcuts) show_shortcuts();
  if (action == MenuAction::Help) open_manual();
}

void HelpMenu::show_shortcuts() {
  g_info("showing the keyboard shortcuts");
  if (auto* open = static_cast<GtkWindow*>(g_weak_ref_get(&shortcuts_))) {
    gtk_window_present(open);
    g_object_unref(open);
    return;
  }
  // Made from a description, the window needs none of its class's functions by name; the class
  // stays GTK's own shortcuts window on every GTK this builds against.
  const std::string description = shortcuts_window_description("Keyboard Shortcuts", shortcut_groups(menus_));
  auto builder = g_object_ptr<GtkBuilder>::adopt(gtk_builder_new());
  GError* error = nullptr;
  if (!gtk_builder_add_from_string(builder.get(), description.c_str(), -1, &error)) {
    g_warning("the shortcuts window could not be built: %s", error->message);
    tell_("The keyboard shortcuts could not be shown: " + std::string(error->message) + ".");
    g_clear_error(&error);
    return;
  }
  GtkWindow* window = GTK_WINDOW(gtk_builder_get_object(builder.get(), kShortcutsWindowId));
  if (GtkWindow* parent = parent_()) {
    gtk_window_set_transient_for(window, parent);
    // A window of the application gets its shortcuts (Control-Q) while it has the focus.
    gtk_window_set_application(window, gtk_window_get_application(parent));
  }
  // Held weakly, the window can still go away when closed; the next request then finds null and
  // builds another.
  g_weak_ref_set(&shortcuts_, window);
  gtk_window_present(window);
}

void HelpMenu::open_manual() {
  auto opening = std::make_unique<Opening>();
  // The error code keeps the check from throwing: a path that cannot be examined counts as no
  // file.
  opening->addresses = help_addresses(running_executable(), [](const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
  });
  opening->alive = alive_;
  opening->tell = tell_;
  open_next(std::move(opening));
}

}  // namespace fuelog::host
