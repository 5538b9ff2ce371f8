/*
 * Checks which environment settings are chosen to turn GL drawing off, for a given environment and
 * GTK minor version. Each case holds a made-up environment as a map, which the test wraps in a
 * lookup function, so the real process environment is neither read nor changed. The result is
 * compared as a whole vector, so an additional setting, a missing one or another order fails the
 * case.
 */
#include "host/core/software_drawing.hpp"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace fuelog::host {
namespace {

using Settings = std::vector<EnvironmentSetting>;

struct DrawingCase {
  std::string name;
  std::map<std::string, std::string, std::less<>> environment;
  unsigned gtk_minor;
  Settings expected;
  // GoogleTest finds this by argument-dependent lookup and prints the name for a failed case in
  // place of raw bytes.
  friend void PrintTo(const DrawingCase& c, std::ostream* os) { *os << c.name; }
};

class BeforeGtkStarts : public ::testing::TestWithParam<DrawingCase> {};

TEST_P(BeforeGtkStarts, TurnsGlOffUnlessTheUserChoseARenderer) {
  const auto& environment = GetParam().environment;
  const EnvironmentLookup lookup = [&](std::string_view name) -> std::optional<std::string> {
    // The map's std::less<> lets find() take the string_view without building a string. An unset
    // variable answers nullopt, which stays distinct from one set to an empty string.
    const auto found = environment.find(name);
    if (found == environment.end()) return std::nullopt;
    return found->second;
  };
  EXPECT_EQ(software_drawing_settings(lookup, GetParam().gtk_minor), GetParam().expected);
}

const EnvironmentSetting kCairo{"GSK_RENDERER", "cairo"};
const EnvironmentSetting kNoSharedBuffers{"WEBKIT_DISABLE_DMABUF_RENDERER", "1"};

// The GTK minor version decides the variable: at 8 the flag is gl-disable in GDK_DEBUG, at 16 and
// 18 it is gl in GDK_DISABLE. A flag is added after a comma to what is there, so "misc:events"
// becomes "misc:events,gl-disable".
INSTANTIATE_TEST_SUITE_P(
    Environments, BeforeGtkStarts,
    ::testing::Values(
        DrawingCase{"nothing set, GTK 4.8", {}, 8,
                    {kCairo, {"GDK_DEBUG", "gl-disable"}, kNoSharedBuffers}},
        DrawingCase{"nothing set, GTK 4.16", {}, 16,
                    {kCairo, {"GDK_DISABLE", "gl"}, kNoSharedBuffers}},
        DrawingCase{"a renderer chosen: left as it is", {{"GSK_RENDERER", "gl"}}, 8, {}},
        DrawingCase{"an empty renderer counts as none chosen", {{"GSK_RENDERER", ""}}, 8,
                    {kCairo, {"GDK_DEBUG", "gl-disable"}, kNoSharedBuffers}},
        DrawingCase{"the user's debug flags are kept", {{"GDK_DEBUG", "misc:events"}}, 8,
                    {kCairo, {"GDK_DEBUG", "misc:events,gl-disable"}, kNoSharedBuffers}},
        DrawingCase{"a flag already listed is not listed twice",
                    {{"GDK_DEBUG", "events,gl-disable"}}, 8,
                    {kCairo, {"GDK_DEBUG", "events,gl-disable"}, kNoSharedBuffers}},
        DrawingCase{"a longer flag is not mistaken for it", {{"GDK_DEBUG", "gl-disablex"}}, 8,
                    {kCairo, {"GDK_DEBUG", "gl-disablex,gl-disable"}, kNoSharedBuffers}},
        DrawingCase{"the user's disable list is kept", {{"GDK_DISABLE", "vulkan"}}, 18,
                    {kCairo, {"GDK_DISABLE", "vulkan,gl"}, kNoSharedBuffers}},
        DrawingCase{"the user's own buffer choice stands",
                    {{"WEBKIT_DISABLE_DMABUF_RENDERER", "0"}}, 8,
                    {kCairo, {"GDK_DEBUG", "gl-disable"}}}));

}  // namespace
}  // namespace fuelog::host
