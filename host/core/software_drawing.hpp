#pragma once
// The window is one web view that the engine paints in software, beside a menu bar: nothing of
// it needs GL. Left alone, GTK still sets up GL when it opens the display (to pick a window
// visual), and the engine sets it up again to see whether it could share GPU buffers with the
// page's process; without a GPU both load a software GL, a quarter of a start's wait. So
// before GTK starts, the environment says to draw with cairo and to set up no GL at all, unless
// the user has chosen a renderer, in which case it is left exactly as the user gave it.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fuelog::host {

struct EnvironmentSetting {
  std::string name;
  std::string value;
  friend bool operator==(const EnvironmentSetting&, const EnvironmentSetting&) = default;
};

// The environment as it is: a variable's value, or nullopt where it is not set.
using EnvironmentLookup = std::function<std::optional<std::string>(std::string_view name)>;

// What to set before GTK starts, in order. `gtk_minor` is the running GTK 4's minor version,
// which decides how GL is turned off: GTK before 4.16 reads it among its debug flags, later
// ones from a variable of its own. A flag list the user set keeps its flags.
std::vector<EnvironmentSetting> software_drawing_settings(const EnvironmentLookup& environment,
                                                          unsigned gtk_minor);

}  // namespace fuelog::host
