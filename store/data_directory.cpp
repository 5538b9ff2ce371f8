/*
 * Finds the folder for the application's data from the environment, with the user database as a
 * last resort. The resolver reads the two variables at each call and passes the database lookup on
 * as a function, so choose_data_directory runs it only when HOME gives nothing.
 */
#include "store/data_directory.hpp"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace fuelog::store {
namespace {

std::optional<std::string> environment(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

std::optional<std::string> user_database_home() {
  long suggested = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  // sysconf gives -1 when it has no size to suggest; 4096 bytes is then the first try.
  std::vector<char> buffer(suggested > 0 ? static_cast<std::size_t>(suggested) : 4096);
  for (;;) {
    passwd entry{};
    passwd* found = nullptr;
    const int status = ::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found);
    // ERANGE means the buffer was too small. It doubles until it reaches 1 MiB, eight times from
    // 4096, and after that the error ends the search.
    if (status == ERANGE && buffer.size() < (1U << 20)) {
      buffer.resize(buffer.size() * 2);
      continue;
    }
    if (status != 0 || found == nullptr || entry.pw_dir == nullptr) return std::nullopt;
    return std::string(entry.pw_dir);
  }
}

}  // namespace

std::optional<std::string> choose_data_directory(const HomeSources& sources,
                                                 const std::string& application_id) {
  // A relative or empty value is passed over as if it were not set.
  if (sources.xdg_data_home && !sources.xdg_data_home->empty() && sources.xdg_data_home->front() == '/') {
    return *sources.xdg_data_home + "/" + application_id;
  }
  std::optional<std::string> home = sources.home;
  if ((!home || home->empty()) && sources.user_database_home) home = sources.user_database_home();
  if (!home || home->empty()) return std::nullopt;
  return *home + "/.local/share/" + application_id;
}

DataDirectoryResolver application_data_directory(std::string application_id) {
  return [application_id = std::move(application_id)]() -> std::optional<std::filesystem::path> {
    const HomeSources sources{environment("XDG_DATA_HOME"), environment("HOME"), user_database_home};
    auto chosen = choose_data_directory(sources, application_id);
    if (!chosen) return std::nullopt;
    return std::filesystem::path(*chosen);
  };
}

}  // namespace fuelog::store
