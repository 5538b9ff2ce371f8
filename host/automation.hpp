#pragma once
// Taking part in WebDriver sessions. WebKitWebDriver starts (or connects to) the program with
// WEBKIT_INSPECTOR_SERVER set; only then does the program allow automation, tell the session
// who it is, and hand the session its one view instead of letting it make new ones. Without
// that variable none of this is active.

#include <webkit/webkit.h>

#include <functional>

#include "host/signal_connection.hpp"

namespace fuelog::host {

// True when a WebDriver server asked for this process.
bool automation_requested();

class AutomationParticipation {
public:
  // `main_view` returns the main window's view, opening the window first when needed; the
  // view must have been created controlled by automation.
  AutomationParticipation(WebKitWebContext* context, std::function<WebKitWebView*()> main_view);
  AutomationParticipation(const AutomationParticipation&) = delete;
  AutomationParticipation& operator=(const AutomationParticipation&) = delete;

private:
  static void on_automation_started(WebKitWebContext* context, WebKitAutomationSession* session,
                                    gpointer self);
  static WebKitWebView* on_create_web_view(WebKitAutomationSession* session, gpointer self);

  std::function<WebKitWebView*()> main_view_;
  SignalConnection started_connection_;
  SignalConnection create_view_connection_;
};

}  // namespace fuelog::host
