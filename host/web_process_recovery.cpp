#include "host/web_process_recovery.hpp"

#include <chrono>
#include <string>

#include "host/core/asset_serving.hpp"
#include "host/core/identity.hpp"

namespace fuelog::host {

namespace {

enum MessageButton : int { kQuit = 0, kReload = 1 };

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
}

void WebProcessRecovery::on_terminated(WebKitWebView* /*view*/,
                                       WebKitWebProcessTerminationReason reason, gpointer self) {
  auto* recovery = static_cast<WebProcessRecovery*>(self);
  // Whatever the store answers now was asked by a page that no longer exists.
  recovery->channel_.drop_answers_under_way();
  if (recovery->message_.is_open()) return;  // already asking; nothing more has been loaded since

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
  Message message;
  message.kind = Message::Kind::warning;
  message.title = std::string(kProductName);
  message.heading = "The interface stopped unexpectedly";
  // The host holds what the page had handed to the store, and writes it as it always does (a
  // save that fails says so in the window); what the page had not yet handed over is gone with
  // its process.
  message.detail = std::string(kProductName) +
                   " still holds what the interface had stored and saves it as usual; a change not yet stored, such "
                   "as a form being filled in, is lost. Reload the interface to go on, or quit " +
                   std::string(kProductName) + ".";
  message.buttons = {"_Quit", "_Reload"};
  message.default_button = kReload;
  // Dismissed without a choice (Escape): a window left with a dead page is what the message is
  // there to avoid, so that reloads too. Being the person's choice, this is no loop.
  message.cancel_button = kReload;
  message_.show(window_, message, [this](int button) {
    if (button == kQuit) {
      g_info("quitting as asked after the web process ended");
      // The same end as the menu's Quit: the loop ends and the exit save runs.
      g_application_quit(G_APPLICATION(gtk_window_get_application(window_)));
      return;
    }
    g_info("loading the page again as asked after the web process ended");
    reload();
  });
}

}  // namespace fuelog::host
