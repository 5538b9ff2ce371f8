#include "host/message_window.hpp"

namespace fuelog::host {

void close_message_window(g_object_ptr<GtkWidget>& message) {
  if (!message) return;
  // GTK may hold the message a little longer than this (while it handles the key press that
  // closed the main window, say), and when it lets go it would reach for its transient parent
  // even if that is gone by then: this GTK does not forget a destroyed parent. So the tie is
  // cut first.
  gtk_window_set_transient_for(GTK_WINDOW(message.get()), nullptr);
  // Safe when GTK has destroyed it already (with its parent): destroying twice does nothing.
  gtk_window_destroy(GTK_WINDOW(message.get()));
  message.reset();
}

}  // namespace fuelog::host
