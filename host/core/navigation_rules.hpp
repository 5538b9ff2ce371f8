#pragma once
// Where the web view may go. The window shows only the page's own origin; a person's click on
// an outside link that asks for a new window (or is made with Control or Shift held) goes to
// the system's default application; everything else, frames included, is refused. Plain
// C++ so the rule can be tested without a window.

#include <string_view>

namespace fuelog::host {

enum class NavigationVerdict { Allow, OpenExternally, Refuse };

struct NavigationRequest {
  std::string_view uri;
  // The page asked for a new window or tab (a link with target "_blank", window.open).
  bool wants_new_window = false;
  // Control or Shift was held during the click.
  bool modifier_held = false;
  // The navigation comes from a person clicking a link, not from a script on its own.
  bool link_clicked_by_user = false;
};

// True when `uri` lies on `root_origin` ("scheme://authority") itself: the root followed by
// nothing, a path, a query or a fragment. "fuelog://app.evil" or "fuelog://app@evil" do not.
bool is_on_origin(std::string_view uri, std::string_view root_origin);

// True for the schemes handed to the system: http, https, mailto and tel (any letter case).
bool is_external_link_scheme(std::string_view uri);

NavigationVerdict decide_navigation(const NavigationRequest& request, std::string_view root_origin);

}  // namespace fuelog::host
