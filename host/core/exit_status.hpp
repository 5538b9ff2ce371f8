#pragma once
// The process's exit statuses.

namespace fuelog::host {

// The window was closed or the program was asked to quit (menu, Control-Q, SIGINT, SIGTERM).
inline constexpr int kExitNormal = 0;
// An export or import of the command line failed: the message says why.
inline constexpr int kExitJobFailed = 1;
// The command line cannot be read (an unknown option, a missing FILE).
inline constexpr int kExitUsage = 64;
// Another process already writes this data directory, and no session bus let this start hand
// over to it, or an import was asked for from the command line while it runs. Nothing was
// written. (EX_TEMPFAIL: trying again once the other one ends works.)
inline constexpr int kExitDataDirectoryInUse = 75;
// The program could not start: no display, or the context, the menubar or the window could
// not be built.
inline constexpr int kExitFatalStartup = 101;

}  // namespace fuelog::host
