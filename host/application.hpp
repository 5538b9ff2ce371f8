#pragma once
// The program: builds the host in its start-up order, runs the event loop and ends it.

namespace fuelog::host {

// Runs the program to its end and gives the process's exit status (host/core/exit_status.hpp).
int run();

}  // namespace fuelog::host
