/*
 * Turns the two signals into main-loop callbacks, so quitting runs as ordinary code and not inside
 * a signal handler.
 */
#include "host/exit_signals.hpp"

#include <glib-unix.h>

#include <csignal>

namespace fuelog::host {

namespace {

gboolean quit_application(gpointer application) {
  g_application_quit(G_APPLICATION(application));
  // Keeps the source installed, so its id is still valid for the destructor's g_source_remove.
  return G_SOURCE_CONTINUE;
}

}  // namespace

ExitSignals::ExitSignals(GApplication* application)
    : interrupt_source_(g_unix_signal_add(SIGINT, quit_application, application)),
      terminate_source_(g_unix_signal_add(SIGTERM, quit_application, application)) {}

ExitSignals::~ExitSignals() {
  g_source_remove(interrupt_source_);
  g_source_remove(terminate_source_);
}

}  // namespace fuelog::host
