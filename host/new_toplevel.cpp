/*
 * Finds a window by comparing two snapshots of GTK's toplevel list: the constructor notes the
 * first, and find() takes another and looks for what was added.
 */
#include "host/new_toplevel.hpp"

#include <algorithm>

namespace fuelog::host {

namespace {

std::vector<g_object_ptr<GtkWindow>> toplevels() {
  GListModel* list = gtk_window_get_toplevels();
  std::vector<g_object_ptr<GtkWindow>> windows;
  const guint count = g_list_model_get_n_items(list);
  for (guint i = 0; i < count; ++i) {
    // g_list_model_get_item hands over a new reference, hence adopt.
    windows.push_back(g_object_ptr<GtkWindow>::adopt(GTK_WINDOW(g_list_model_get_item(list, i))));
  }
  return windows;
}

}  // namespace

NewToplevel::NewToplevel() {
  for (const auto& window : toplevels()) before_.push_back(window.get());
}

g_object_ptr<GtkWindow> NewToplevel::find() const {
  g_object_ptr<GtkWindow> found;
  for (auto& window : toplevels()) {
    if (std::find(before_.begin(), before_.end(), window.get()) != before_.end()) continue;
    // A second new window makes the answer ambiguous.
    if (found) return {};
    found = std::move(window);
  }
  return found;
}

}  // namespace fuelog::host
