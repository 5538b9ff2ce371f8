// crash-check: explores every crash state of each of the store's protocols and of the import,
// and checks what each promises. Prints a line per protocol, the first violations of each, and one closing
// line; exits 1 when a promise is broken.
//
//   fuelog_crash_check [--states-per-protocol N] [--work-directory DIR]

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "crash_check/explorer.hpp"
#include "crash_check/import_protocols.hpp"
#include "crash_check/store_protocols.hpp"

namespace {

int usage() {
  std::fprintf(stderr, "usage: fuelog_crash_check [--states-per-protocol N] [--work-directory DIR]\n");
  return 2;
}

// A folder in memory when there is one: the states are many and are thrown away.
std::string default_work_directory() {
  if (::access("/dev/shm", W_OK) == 0) return "/dev/shm";
  const char* temporary = std::getenv("TMPDIR");
  return temporary != nullptr && *temporary != '\0' ? temporary : "/tmp";
}

}  // namespace

int main(int argc, char** argv) {
  using namespace fuelog::store::crash_check;
  ExplorerOptions options;
  options.work_directory = default_work_directory();
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (i + 1 >= argc) return usage();
    if (argument == "--states-per-protocol") {
      char* end = nullptr;
      const unsigned long long count = std::strtoull(argv[++i], &end, 10);
      if (end == argv[i] || *end != '\0' || count == 0) return usage();
      options.states_per_protocol = static_cast<std::size_t>(count);
    } else if (argument == "--work-directory") {
      options.work_directory = argv[++i];
    } else {
      return usage();
    }
  }

  std::size_t states = 0;
  std::size_t violations = 0;
  std::vector<Protocol> protocols = store_protocols();
  for (Protocol& protocol : fuelog::exchange::crash_check::import_protocols()) protocols.push_back(std::move(protocol));
  try {
    for (const Protocol& protocol : protocols) {
      const ProtocolReport report = explore(protocol, options);
      states += report.states_checked + report.restart_states_checked + report.failed_flush_states_checked;
      violations += report.violations;
      std::printf("%s: %zu operations, %zu crash states, %zu checked%s, %zu more cut short in the start after them, "
                  "%zu more in %zu runs with a failing file flush, %zu violations\n",
                  report.name.c_str(), report.operations, report.states_found, report.states_checked,
                  report.sampled ? " (a sample)" : "", report.restart_states_checked, report.failed_flush_states_checked,
                  report.failed_flush_runs, report.violations);
      for (const std::string& example : report.examples) std::printf("  violation: %s\n", example.c_str());
      std::fflush(stdout);
    }
  } catch (const std::exception& error) {
    std::fprintf(stderr, "crash-check: %s\n", error.what());
    return 2;
  }
  std::printf("crash-check: %zu crash states from %zu protocols, %zu violations\n", states, protocols.size(), violations);
  return violations == 0 ? 0 : 1;
}
