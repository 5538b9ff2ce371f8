#include "host/web_process_recovery.hpp"

#include <chrono>
#include <string>

#include "host/core/asset_serving.hpp"
#include "host/core/identity.hpp"
#include "host/message_window.hpp"

namespace fuelog::host {

namespace {

enum MessageResponse : int { kResponseReload = 1, kResponseQuit = 2 };

const char* termination_reason_text(WebKitWebProcessTerminationReason reason) {
  switch (reason) {
    case WEBKIT_WEB_PROCESS_CRASHED: return "it crashed or was killed";
    case WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT: return "it exceeded its memory limit";
    case WEBKIT_WEB_PROCESS_TERMINATED_BY_API: return "it was ended on request";
  }
  return "for an unknown reason";
}

}  // namespace

WebProcessRecovery::WebProcessRecovery(GtkWindow* window, WebKitWebView* view,
                                       CommandChannel& channel)
    : window_(window), view_(view), channel_(channel) {
  terminated_connection_ =
      SignalConnection(view_, "web-process-terminated", G_CALLBACK(on_terminated), this);
}

WebProcessRecovery::~WebProcessRecovery() {
  terminated_connection_.disconnect();
  close_message();
}

void WebProcessRecovery::on_terminated(WebKitWebView* /*view*/,
                                       WebKitWebProcessTerminationReason reason, gpointer self) {
  auto* recovery = static_cast<WebProcessRecovery*>(self);
  // Whatever the store answers now was asked by a page that no longer exists.
  recovery->channel_.drop_answers_under_way();
  if (recovery->message_) return;  // already asking; nothing more has been loaded since

  const auto now = std::chrono::steady_clock::now();
  switch (after_web_process_end(recovery->last_reload_, now)) {
    case AfterWebProcessEnd::reload:
      g_info("the web process ended (%s); loading the page again",
             termination_reason_text(reason));
      recovery->reload();
      return;
    case AfterWebProcessEnd::ask:
      g_info("the web process ended (%s) %lld s after the last reload; asking before loading "
             "the page again",
             termination_reason_text(reason),
             static_cast<long long>(
                 std::chrono::duration_cast<std::chrono::seconds>(now - *recovery->last_reload_)
                     .count()));
      recovery->ask();
      return;
  }
}

void WebProcessRecovery::reload() {
  last_reload_ = std::chrono::steady_clock::now();
  // The root, not the address the page had reached: the interface starts as at a fresh start,
  // reading everything back from the store.
  webkit_web_view_load_uri(view_, std::string(kSchemeRootOrigin).c_str());
}

void WebProcessRecovery::ask() {
  // GtkMessageDialog is the message box of this GTK (4.8); its successor needs 4.10.
  GtkWidget* message = gtk_message_dialog_new(
      window_, static_cast<GtkDialogFlags>(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
      GTK_MESSAGE_WARNING, GTK_BUTTONS_NONE, "The interface stopped unexpectedly");
  gtk_message_dialog_format_secondary_text(
      GTK_MESSAGE_DIALOG(message),
      // The host holds what the page had handed to the store, and writes it as it always does
      // (a save that fails says so in the window); what the page had not yet handed over is gone
      // with its process.
      "%s still holds what the interface had stored and saves it as usual; a change not yet "
      "stored, such as a form being filled in, is lost. Reload the interface to go on, or quit %s.",
      std::string(kProductName).c_str(), std::string(kProductName).c_str());
  gtk_window_set_title(GTK_WINDOW(message), std::string(kProductName).c_str());
  // A window of the application gets the application's shortcuts, so Control-Q quits and
  // Control-W closes the main window while the message has the focus.
  gtk_window_set_application(GTK_WINDOW(message), gtk_window_get_application(window_));
  gtk_dialog_add_buttons(GTK_DIALOG(message), "_Quit", kResponseQuit, "_Reload", kResponseReload,
                         nullptr);
  gtk_dialog_set_default_response(GTK_DIALOG(message), kResponseReload);
  message_ = g_object_ptr<GtkWidget>::borrow(message);
  response_connection_ = SignalConnection(message, "response", G_CALLBACK(on_response), this);
  gtk_window_present(GTK_WINDOW(message));
}

void WebProcessRecovery::on_response(GtkDialog* /*dialog*/, int response, gpointer self) {
  auto* recovery = static_cast<WebProcessRecovery*>(self);
  recovery->close_message();
  if (response == kResponseQuit) {
    g_info("quitting as asked after the web process ended");
    // The same end as the menu's Quit: the loop ends and the exit save runs.
    g_application_quit(G_APPLICATION(gtk_window_get_application(recovery->window_)));
    return;
  }
  // Reload, and also a message dismissed without a choice (Escape): a window left with a dead
  // page is what the message is there to avoid. Being the person's choice, this is no loop.
  g_info("loading the page again as asked after the web process ended");
  recovery->reload();
}

void WebProcessRecovery::close_message() {
  response_connection_.disconnect();
  close_message_window(message_);
}

}  // namespace fuelog::host
