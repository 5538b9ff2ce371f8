#include "host/post_to_main.hpp"

#include <glib.h>

namespace fuelog::host {

namespace {

gboolean run_once(gpointer data) {
  (*static_cast<std::function<void()>*>(data))();
  return G_SOURCE_REMOVE;
}

void destroy_work(gpointer data) { delete static_cast<std::function<void()>*>(data); }

}  // namespace

void post_to_main(std::function<void()> work) {
  // g_idle_add_full (rather than g_main_context_invoke_full) never runs the work inline, so a
  // caller on the main thread is not re-entered while it is still inside its own handler.
  g_idle_add_full(G_PRIORITY_DEFAULT, run_once, new std::function<void()>(std::move(work)),
                  destroy_work);
}

}  // namespace fuelog::host
