/*
 * Compares two clock readings without keeping state: an end 30 seconds after the last reload asks,
 * one 31 seconds after reloads.
 */
#include "host/core/reload_policy.hpp"

namespace fuelog::host {

AfterWebProcessEnd after_web_process_end(std::optional<MonotonicTime> last_reload,
                                         MonotonicTime now) {
  if (!last_reload) return AfterWebProcessEnd::reload;
  return now - *last_reload > kReloadGracePeriod ? AfterWebProcessEnd::reload
                                                  : AfterWebProcessEnd::ask;
}

}  // namespace fuelog::host
