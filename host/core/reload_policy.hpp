#pragma once
// What the host does when the page's web process has ended (a crash, the engine's memory
// limit). All data lives in the store, so loading the page again loses nothing and is done
// once without asking. A process that ends again soon after a reload would most likely end
// again on every reload, so then the person is asked instead of the window flickering in a
// loop.

#include <chrono>
#include <optional>

namespace fuelog::host {

// A steady clock's reading: the rule must not be fooled by the wall clock being set.
using MonotonicTime = std::chrono::steady_clock::time_point;

// An end within this long after a reload (this long included) counts as coming "soon after".
inline constexpr std::chrono::seconds kReloadGracePeriod{30};

enum class AfterWebProcessEnd {
  reload,  // load the page again at once
  ask,     // keep the page down and let the person choose
};

// `last_reload` is when the page was last loaded again after an end (automatically or because
// the person chose to), nullopt when that never happened; the first load at start does not
// count. A `now` before `last_reload` cannot come from a steady clock and counts as soon.
AfterWebProcessEnd after_web_process_end(std::optional<MonotonicTime> last_reload,
                                         MonotonicTime now);

}  // namespace fuelog::host
