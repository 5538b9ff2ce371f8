#pragma once
// SIGINT and SIGTERM end the program the way quitting does, so the exit save runs and the
// status is 0 (a terminal's Control-C, a session logout, a service manager stopping it).

#include <gio/gio.h>

namespace fuelog::host {

class ExitSignals {
public:
  explicit ExitSignals(GApplication* application);
  ~ExitSignals();
  ExitSignals(const ExitSignals&) = delete;
  ExitSignals& operator=(const ExitSignals&) = delete;

private:
  guint interrupt_source_ = 0;
  guint terminate_source_ = 0;
};

}  // namespace fuelog::host
