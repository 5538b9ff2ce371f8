/*
 * Checks the two decisions behind page navigation: whether an address belongs to the application's
 * own origin, and whether a request is allowed, refused or opened externally. Both tests run
 * through tables against kRoot, and a failing row is reported by its address or its name.
 */
#include "host/core/navigation_rules.hpp"

#include <gtest/gtest.h>

#include <string_view>

namespace fuelog::host {
namespace {

constexpr std::string_view kRoot = "fuelog://app";

TEST(NavigationRules, OriginMatchesOnlyTheRootItself) {
  struct Case {
    std::string_view uri;
    bool on_origin;
  };
  // The root has to be followed by the end, a slash, a question mark or a hash. A bare prefix test
  // would let in app.evil, and also app@evil, where app is only the user part and evil the host.
  // Scheme and host compare without regard to case.
  const Case cases[] = {
      {"fuelog://app", true},          {"fuelog://app/", true},
      {"fuelog://app/goals", true},    {"fuelog://app?x", true},
      {"fuelog://app#y", true},        {"FUELOG://APP/database", true},
      {"fuelog://app.evil/", false},   {"fuelog://app@evil/", false},
      {"fuelog://app:8080/", false},   {"fuelog://ap", false},
      {"fuelog://other/", false},      {"https://app/", false},
      {"about:blank", false},          {"", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(is_on_origin(c.uri, kRoot), c.on_origin) << c.uri;
  }
}

TEST(NavigationRules, DecidesEachKindOfNavigation) {
  struct Case {
    const char* name;
    NavigationRequest request;
    NavigationVerdict verdict;
  };
  // After the address the flags stand, going by the rows, for a new window, a held modifier and an
  // act of the user. An outside web, mail or telephone address opens externally when the user
  // acted and either of the first two is set; for file and javascript addresses even that is
  // refused.
  const Case cases[] = {
      {"own page", {"fuelog://app/", false, false, false}, NavigationVerdict::Allow},
      {"own page with a modifier", {"fuelog://app/goals", false, true, true}, NavigationVerdict::Allow},
      {"own page in a new window", {"fuelog://app/", true, false, true}, NavigationVerdict::Refuse},
      {"outside page in place", {"https://example.com/", false, false, true}, NavigationVerdict::Refuse},
      {"outside page by script", {"https://example.com/", false, false, false}, NavigationVerdict::Refuse},
      {"blank link clicked", {"https://example.com/", true, false, true}, NavigationVerdict::OpenExternally},
      {"control-click", {"http://example.com/", false, true, true}, NavigationVerdict::OpenExternally},
      {"mailto link", {"mailto:a@example.com", true, false, true}, NavigationVerdict::OpenExternally},
      {"tel link", {"TEL:+1555", true, false, true}, NavigationVerdict::OpenExternally},
      {"window.open by script", {"https://example.com/", true, false, false}, NavigationVerdict::Refuse},
      {"file link in a new window", {"file:///etc/passwd", true, false, true}, NavigationVerdict::Refuse},
      {"javascript link", {"javascript:alert(1)", true, true, true}, NavigationVerdict::Refuse},
      {"data document", {"data:text/html,x", false, false, false}, NavigationVerdict::Refuse},
      {"blank frame", {"about:blank", false, false, false}, NavigationVerdict::Refuse},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(decide_navigation(c.request, kRoot), c.verdict) << c.name;
  }
}

}  // namespace
}  // namespace fuelog::host
