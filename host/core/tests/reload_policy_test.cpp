/*
 * Tables the choice made when the web process ends: reload the page, or ask if the last reload was
 * too recent. The function takes both times as arguments, so no row waits on a real clock.
 */
#include "host/core/reload_policy.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>

namespace fuelog::host {
namespace {

using namespace std::chrono_literals;

// Well past the clock's zero, so that a time 1 s before it is still an ordinary one.
const MonotonicTime kReloadedAt = MonotonicTime{} + 1000h;

struct EndCase {
  std::string name;
  std::optional<MonotonicTime> last_reload;
  MonotonicTime now;
  AfterWebProcessEnd expected;
  friend void PrintTo(const EndCase& c, std::ostream* os) { *os << c.name; }
};

class AfterAnEnd : public ::testing::TestWithParam<EndCase> {};

TEST_P(AfterAnEnd, ReloadsOnceAndAsksWhenTheProcessEndsSoonAfterAReload) {
  EXPECT_EQ(after_web_process_end(GetParam().last_reload, GetParam().now), GetParam().expected);
}

// The limit is inclusive: 30 s after a reload still asks, and 1 ns more reloads. A now before the
// reload gives a negative span, which counts as recent.
INSTANTIATE_TEST_SUITE_P(
    Ends, AfterAnEnd,
    ::testing::Values(
        EndCase{"never reloaded", std::nullopt, kReloadedAt, AfterWebProcessEnd::reload},
        EndCase{"never reloaded, at the clock's start", std::nullopt, MonotonicTime{},
                AfterWebProcessEnd::reload},
        EndCase{"at the reload itself", kReloadedAt, kReloadedAt, AfterWebProcessEnd::ask},
        EndCase{"1 ms after", kReloadedAt, kReloadedAt + 1ms, AfterWebProcessEnd::ask},
        EndCase{"exactly 30 s after", kReloadedAt, kReloadedAt + 30s, AfterWebProcessEnd::ask},
        EndCase{"30 s and 1 ns after", kReloadedAt, kReloadedAt + 30s + 1ns,
                AfterWebProcessEnd::reload},
        EndCase{"an hour after", kReloadedAt, kReloadedAt + 1h, AfterWebProcessEnd::reload},
        EndCase{"before the reload", kReloadedAt, kReloadedAt - 1s, AfterWebProcessEnd::ask}));

}  // namespace
}  // namespace fuelog::host
