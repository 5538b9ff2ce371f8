#pragma once
// The per-user application data directory: the pure choice between the environment and the
// user database, apart from reading them, so that the rule is tested without touching either.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace fuelog::store {

struct HomeSources {
  std::optional<std::string> xdg_data_home;  // XDG_DATA_HOME, when set
  std::optional<std::string> home;           // HOME, when set
  // The passwd entry of the current user id; asked only when the environment gives no home.
  std::function<std::optional<std::string>()> user_database_home;
};

// XDG_DATA_HOME/<id> when XDG_DATA_HOME is absolute, else <home>/.local/share/<id>, where
// home is HOME when not empty, else the user database's entry; nullopt when neither yields one.
std::optional<std::string> choose_data_directory(const HomeSources& sources,
                                                 const std::string& application_id);

// Where relative store paths live; nullopt when no home directory can be determined.
using DataDirectoryResolver = std::function<std::optional<std::filesystem::path>()>;

// The application data directory of the given identifier, from the environment and the user
// database as above. Asked at each opening.
DataDirectoryResolver application_data_directory(std::string application_id);

}  // namespace fuelog::store
