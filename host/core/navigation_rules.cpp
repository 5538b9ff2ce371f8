/*
 * Sorts a navigation into allow, open outside or refuse by looking first at the page's own origin
 * and then at the scheme. The origin test comes first, so the click and the scheme matter only for
 * addresses outside it, and whatever meets no condition falls through to refusal.
 */
#include "host/core/navigation_rules.hpp"

#include <algorithm>
#include <array>
#include <cctype>

namespace fuelog::host {

namespace {

bool equal_ignoring_case(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           // `std::tolower` is undefined for negative values, which a plain `char` can hold for
           // bytes above 0x7F.
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

}  // namespace

bool is_on_origin(std::string_view uri, std::string_view root_origin) {
  if (uri.size() < root_origin.size() ||
      !equal_ignoring_case(uri.substr(0, root_origin.size()), root_origin)) {
    return false;
  }
  if (uri.size() == root_origin.size()) return true;
  const char next = uri[root_origin.size()];
  return next == '/' || next == '?' || next == '#';
}

bool is_external_link_scheme(std::string_view uri) {
  const auto colon = uri.find(':');
  if (colon == std::string_view::npos) return false;
  const std::string_view scheme = uri.substr(0, colon);
  constexpr std::array<std::string_view, 4> kExternal = {"http", "https", "mailto", "tel"};
  return std::any_of(kExternal.begin(), kExternal.end(),
                     [&](std::string_view external) { return equal_ignoring_case(scheme, external); });
}

NavigationVerdict decide_navigation(const NavigationRequest& request, std::string_view root_origin) {
  const bool own = is_on_origin(request.uri, root_origin);
  const bool leaves_window = request.wants_new_window || request.modifier_held;
  // A held modifier alone does not matter here: a Control-click on an own link still navigates in
  // the same window.
  if (own) {
    // The page has one window; asking for another one of its own is not honoured.
    return request.wants_new_window ? NavigationVerdict::Refuse : NavigationVerdict::Allow;
  }
  if (leaves_window && request.link_clicked_by_user && is_external_link_scheme(request.uri)) {
    return NavigationVerdict::OpenExternally;
  }
  return NavigationVerdict::Refuse;
}

}  // namespace fuelog::host
