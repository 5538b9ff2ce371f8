#include "host/core/save_failure_text.hpp"

#include "host/core/identity.hpp"

namespace fuelog::host {

std::string save_failure_text(const std::string& path, const std::string& reason) {
  // The store keeps every value it was given, and each later change, like the exit, writes the
  // whole store again; no more is promised than that.
  const std::string product(kProductName);
  return product + " could not save " + path + ": " + reason + ". Your changes stay in memory, and " + product +
         " tries to save them again with your next change and when it quits.";
}

}  // namespace fuelog::host
