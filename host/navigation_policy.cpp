/*
 * Puts WebKit's navigation and new-window questions into a NavigationRequest, has
 * decide_navigation judge it against the scheme's root origin, and carries out the verdict on the
 * decision object. Both handlers are connected without user data. A new-window request passes
 * through decide_policy first, and refuse_new_view then declines whatever still asks for a view.
 */
#include "host/navigation_policy.hpp"

#include <gio/gio.h>

#include "host/core/asset_serving.hpp"
#include "host/core/navigation_rules.hpp"

namespace fuelog::host {

namespace {

gboolean decide_policy(WebKitWebView* /*view*/, WebKitPolicyDecision* decision,
                       WebKitPolicyDecisionType type, gpointer /*user_data*/) {
  // Besides leaving the answer to WebKit, this return guards the cast below: a response decision
  // is a different type and carries no navigation action.
  if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;  // WebKit's own handling

  WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
      WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  const guint modifiers = webkit_navigation_action_get_modifiers(action);

  // A missing address becomes an empty string, since text cannot be built from null. Ctrl or Shift
  // alone sets modifier_held, whereas a link click counts as the user's only with both the link
  // type and a user gesture.
  const NavigationRequest request{
      .uri = uri != nullptr ? uri : "",
      .wants_new_window = type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION,
      .modifier_held = (modifiers & (GDK_CONTROL_MASK | GDK_SHIFT_MASK)) != 0,
      .link_clicked_by_user =
          webkit_navigation_action_get_navigation_type(action) == WEBKIT_NAVIGATION_TYPE_LINK_CLICKED &&
          webkit_navigation_action_is_user_gesture(action),
  };

  switch (decide_navigation(request, kSchemeRootOrigin)) {
    case NavigationVerdict::Allow:
      webkit_policy_decision_use(decision);
      break;
    case NavigationVerdict::OpenExternally:
      g_app_info_launch_default_for_uri_async(uri, nullptr, nullptr, nullptr, nullptr);
      webkit_policy_decision_ignore(decision);
      break;
    case NavigationVerdict::Refuse:
      g_debug("refused navigation to %s", uri != nullptr ? uri : "(none)");
      webkit_policy_decision_ignore(decision);
      break;
  }
  // TRUE ends the signal's emission, so no later handler answers a decision already used or
  // ignored.
  return TRUE;
}

// A page may ask for a new view (window.open, target "_blank"); the decision above has
// already sent outside links away, so no new view is ever made.
GtkWidget* refuse_new_view(WebKitWebView* /*view*/, WebKitNavigationAction* /*action*/,
                           gpointer /*user_data*/) {
  return nullptr;
}

}  // namespace

void install_navigation_policy(WebKitWebView* view) {
  g_signal_connect(view, "decide-policy", G_CALLBACK(decide_policy), nullptr);
  g_signal_connect(view, "create", G_CALLBACK(refuse_new_view), nullptr);
}

}  // namespace fuelog::host
