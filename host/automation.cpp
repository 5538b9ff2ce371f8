/*
 * Lets a WebDriver session drive the view the program already has. The constructor allows
 * automation on the context and listens for a session; when one starts, its handler describes the
 * program to it and then listens for its request for a view, which the owner's callback answers.
 * Both signals carry a pointer to the participation object, so it must stay at its address while
 * they are connected.
 */
#include "host/automation.hpp"

#include <array>
#include <charconv>
#include <cstdlib>
#include <string>
#include <string_view>

#include "host/core/identity.hpp"

namespace fuelog::host {

namespace {

// "major.minor.micro" of the compiled-in version; a missing part counts as 0.
std::array<guint16, 3> version_parts(std::string_view version) {
  std::array<guint16, 3> parts{};
  for (guint16& part : parts) {
    const auto [end, error] = std::from_chars(version.data(), version.data() + version.size(), part);
    // A part that is no number or exceeds 65535 stays 0 and ends the parse: "1.70000.3" gives 1,
    // 0, 0. "1.4" gives 1, 4, 0, because no "." follows the 4.
    if (error != std::errc()) break;
    version.remove_prefix(static_cast<std::size_t>(end - version.data()));
    if (!version.starts_with('.')) break;
    version.remove_prefix(1);
  }
  return parts;
}

}  // namespace

bool automation_requested() {
  const char* server = std::getenv("WEBKIT_INSPECTOR_SERVER");
  // A variable that is set but empty counts as not set.
  return server != nullptr && *server != '\0';
}

AutomationParticipation::AutomationParticipation(WebKitWebContext* context,
                                                 std::function<WebKitWebView*()> main_view)
    : main_view_(std::move(main_view)) {
  webkit_web_context_set_automation_allowed(context, TRUE);
  started_connection_ = SignalConnection(context, "automation-started",
                                         G_CALLBACK(on_automation_started), this);
}

void AutomationParticipation::on_automation_started(WebKitWebContext* /*context*/,
                                                    WebKitAutomationSession* session,
                                                    gpointer self) {
  auto* participation = static_cast<AutomationParticipation*>(self);
  WebKitApplicationInfo* info = webkit_application_info_new();
  webkit_application_info_set_name(info, std::string(kProductName).c_str());
  const auto [major, minor, micro] = version_parts(kVersion);
  webkit_application_info_set_version(info, major, minor, micro);
  webkit_automation_session_set_application_info(session, info);
  // Gives up only the reference from webkit_application_info_new; the session holds its own.
  webkit_application_info_unref(info);
  participation->create_view_connection_ =
      SignalConnection(session, "create-web-view", G_CALLBACK(on_create_web_view), participation);
}

WebKitWebView* AutomationParticipation::on_create_web_view(WebKitAutomationSession* /*session*/,
                                                           gpointer self) {
  // The callback is asked on each request and its view is not stored here.
  return static_cast<AutomationParticipation*>(self)->main_view_();
}

}  // namespace fuelog::host
