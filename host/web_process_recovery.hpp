#pragma once
// Brings the interface back when the main view's web process ends (a crash, the engine's
// memory limit) instead of leaving a window that shows its last frame and answers nothing.
// The page is loaded again at the root once; when its process ends again soon after a reload
// (reload_policy.hpp) a message asks whether to reload or to quit. The data is never at stake:
// it lives in the store, which goes on running and saving.

#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include <optional>

#include "host/command_channel.hpp"
#include "host/core/reload_policy.hpp"
#include "host/message_box.hpp"
#include "host/signal_connection.hpp"

namespace fuelog::host {

class WebProcessRecovery {
public:
  // `window` shows `view`; both, and `channel`, must outlive this object.
  WebProcessRecovery(GtkWindow* window, WebKitWebView* view, CommandChannel& channel);
  ~WebProcessRecovery();
  WebProcessRecovery(const WebProcessRecovery&) = delete;
  WebProcessRecovery& operator=(const WebProcessRecovery&) = delete;

private:
  static void on_terminated(WebKitWebView* view, WebKitWebProcessTerminationReason reason,
                            gpointer self);
  void reload();
  void ask();

  GtkWindow* window_;
  WebKitWebView* view_;
  CommandChannel& channel_;
  std::optional<MonotonicTime> last_reload_;
  SignalConnection terminated_connection_;
  // The message asking what to do.
  MessageBox message_;
};

}  // namespace fuelog::host
