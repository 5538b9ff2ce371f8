#include "host/application_icon.hpp"

#include <gtk/gtk.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "host/core/identity.hpp"

namespace fuelog::host {

namespace {

#ifdef FUELOG_BUILD_TREE
// Only the program that the build tree itself holds looks there: a copy of it installed
// elsewhere must find its icon where it was installed, as a packaged build does.
bool running_from_build_tree() {
  std::error_code error;
  const auto program = std::filesystem::canonical("/proc/self/exe", error);
  if (error) return false;
  const auto tree = std::filesystem::canonical(FUELOG_BUILD_TREE, error);
  return !error && program.parent_path() == tree;
}
#endif

}  // namespace

void use_application_icon() {
#ifdef FUELOG_BUILD_TREE
  if (running_from_build_tree()) {
    if (GdkDisplay* display = gdk_display_get_default()) {
      const std::string icons = std::string(FUELOG_BUILD_TREE) + "/icons";
      gtk_icon_theme_add_search_path(gtk_icon_theme_get_for_display(display), icons.c_str());
    }
  }
#endif
  gtk_window_set_default_icon_name(std::string(kApplicationId).c_str());
}

}  // namespace fuelog::host
