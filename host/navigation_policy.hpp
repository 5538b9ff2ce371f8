#pragma once
// Applies the navigation rule (navigation_rules.hpp) to a web view: every navigation and
// new-window request is decided here, and the view never opens a second view of its own.

#include <webkit/webkit.h>

namespace fuelog::host {

// The handlers keep no state of their own, so they live exactly as long as the view.
void install_navigation_policy(WebKitWebView* view);

}  // namespace fuelog::host
