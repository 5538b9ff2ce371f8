#include "host/core/software_drawing.hpp"

#include <algorithm>

namespace fuelog::host {

namespace {

// Minor version of GTK 4 from which GL is turned off by GDK_DISABLE rather than GDK_DEBUG.
constexpr unsigned kFirstMinorWithDisableList = 16;

bool lists_flag(std::string_view list, std::string_view flag) {
  // GTK separates its flags by any of these.
  constexpr std::string_view kSeparators = ":;, \t";
  std::size_t start = 0;
  while (start <= list.size()) {
    const std::size_t end = std::min(list.find_first_of(kSeparators, start), list.size());
    if (list.substr(start, end - start) == flag) return true;
    start = end + 1;
  }
  return false;
}

std::string with_flag(const std::optional<std::string>& list, std::string_view flag) {
  if (!list || list->empty()) return std::string(flag);
  if (lists_flag(*list, flag)) return *list;
  return *list + "," + std::string(flag);
}

bool is_set(const std::optional<std::string>& value) { return value && !value->empty(); }

}  // namespace

std::vector<EnvironmentSetting> software_drawing_settings(const EnvironmentLookup& environment,
                                                          unsigned gtk_minor) {
  if (is_set(environment("GSK_RENDERER"))) return {};
  std::vector<EnvironmentSetting> settings{{"GSK_RENDERER", "cairo"}};
  if (gtk_minor < kFirstMinorWithDisableList) {
    settings.push_back({"GDK_DEBUG", with_flag(environment("GDK_DEBUG"), "gl-disable")});
  } else {
    settings.push_back({"GDK_DISABLE", with_flag(environment("GDK_DISABLE"), "gl")});
  }
  // The engine's own check for shared GPU buffers, which would set GL up regardless (and,
  // finding GTK without it, say so as a warning on every start).
  if (!is_set(environment("WEBKIT_DISABLE_DMABUF_RENDERER"))) {
    settings.push_back({"WEBKIT_DISABLE_DMABUF_RENDERER", "1"});
  }
  return settings;
}

}  // namespace fuelog::host
