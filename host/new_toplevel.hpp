#pragma once
// GTK's own dialogs (the alert and the file dialog of GTK 4.10 on) make their window themselves
// and do not hand it out. The host still needs that window, where there is one in this process,
// to give it the application (so that its shortcuts, Control-Q among them, reach it), a title
// that tells it apart from the main window, and to bring it forward again: it is the one
// toplevel that the dialog's call added.

#include <gtk/gtk.h>

#include <vector>

#include "host/g_object_ptr.hpp"

namespace fuelog::host {

class NewToplevel {
public:
  // Notes the toplevels there are now.
  NewToplevel();
  // The one toplevel shown since, or null: none (a dialog shown by another process, such as the
  // desktop's portal) or more than one.
  g_object_ptr<GtkWindow> find() const;

private:
  std::vector<GtkWindow*> before_;
};

}  // namespace fuelog::host
