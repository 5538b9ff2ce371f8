#pragma once
// The program: builds the host in its start-up order, runs the event loop and ends it.

namespace fuelog::host {

// Runs the program to its end and gives the process's exit status (host/core/exit_status.hpp).
// With an export or import option it runs that job alone (host/core/command_line.hpp).
int run(int argc, char** argv);

}  // namespace fuelog::host
