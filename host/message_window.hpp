#pragma once
// The messages the host shows over the main window (GtkMessageDialog, the message box of this
// GTK, 4.8; its successor needs 4.10) are let go of one way.

#include <gtk/gtk.h>

#include "host/g_object_ptr.hpp"

namespace fuelog::host {

// Destroys the message, if there is one, and forgets it.
void close_message_window(g_object_ptr<GtkWidget>& message);

}  // namespace fuelog::host
