// The floor that the program's start-up and memory are measured against: the least that a
// GTK 4 window with a WebKitGTK view must do to reach the point the program reaches when its
// page has started. A bare window whose view loads a module script from a private scheme; the
// script posts one message, and the host answers it by creating the marker file named on the
// command line, so that the benchmark sees the floor's end point the same way it sees the
// program's (a file appearing). Everything is left at WebKit's defaults. The window stays open
// until SIGTERM or SIGINT, so that its memory can be read while it runs.
//
//   fuelog_web_floor <marker file>

#include <fcntl.h>
#include <glib-unix.h>
#include <gtk/gtk.h>
#include <unistd.h>
#include <webkit/webkit.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string_view>

namespace {

// The floor owns its two GObjects itself: it shares no code with the program it is the floor of.
struct ObjectUnref {
  void operator()(gpointer object) const { g_object_unref(object); }
};
template <typename T>
using Owned = std::unique_ptr<T, ObjectUnref>;

constexpr std::string_view kIndex =
    "<!doctype html><html><head><meta charset=\"UTF-8\"><title>floor</title>"
    "<script type=\"module\" src=\"/main.js\"></script></head><body></body></html>";
constexpr std::string_view kScript = "window.webkit.messageHandlers.floor.postMessage('started');\n";

struct Floor {
  const char* marker_path = nullptr;
  GMainLoop* loop = nullptr;
  bool marked = false;
  bool window_alive = true;
};

void answer_request(WebKitURISchemeRequest* request, gpointer /*data*/) {
  const std::string_view path = webkit_uri_scheme_request_get_path(request);
  const bool script = path == "/main.js";
  const std::string_view body = script ? kScript : kIndex;
  // The bodies are static, so the stream can point at them without a copy.
  const Owned<GInputStream> stream(
      g_memory_input_stream_new_from_data(body.data(), static_cast<gssize>(body.size()), nullptr));
  webkit_uri_scheme_request_finish(request, stream.get(), static_cast<gint64>(body.size()),
                                   script ? "text/javascript" : "text/html");
}

void on_message(WebKitUserContentManager* /*manager*/, JSCValue* /*message*/, gpointer data) {
  auto* floor = static_cast<Floor*>(data);
  if (floor->marked) return;
  floor->marked = true;
  const int fd = open(floor->marker_path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    std::fprintf(stderr, "fuelog_web_floor: cannot create %s: %s\n", floor->marker_path, std::strerror(errno));
    g_main_loop_quit(floor->loop);
    return;
  }
  close(fd);
}

void on_window_destroyed(GtkWidget* /*window*/, gpointer data) {
  auto* floor = static_cast<Floor*>(data);
  floor->window_alive = false;
  g_main_loop_quit(floor->loop);
}

gboolean quit_loop(gpointer loop) {
  g_main_loop_quit(static_cast<GMainLoop*>(loop));
  return G_SOURCE_CONTINUE;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: fuelog_web_floor <marker file>\n");
    return 2;
  }
  if (!gtk_init_check()) {
    std::fprintf(stderr, "fuelog_web_floor: no display\n");
    return 1;
  }
  const std::unique_ptr<GMainLoop, decltype(&g_main_loop_unref)> loop(g_main_loop_new(nullptr, FALSE),
                                                                      g_main_loop_unref);
  Floor floor{.marker_path = argv[1], .loop = loop.get()};
  const guint interrupt = g_unix_signal_add(SIGINT, quit_loop, loop.get());
  const guint terminate = g_unix_signal_add(SIGTERM, quit_loop, loop.get());

  WebKitWebContext* context = webkit_web_context_get_default();
  webkit_web_context_register_uri_scheme(context, "floor", answer_request, nullptr, nullptr);

  const Owned<WebKitUserContentManager> manager(webkit_user_content_manager_new());
  webkit_user_content_manager_register_script_message_handler(manager.get(), "floor", nullptr);
  const gulong message_handler = g_signal_connect(manager.get(), "script-message-received::floor",
                                                  G_CALLBACK(on_message), &floor);

  GtkWidget* view = GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "user-content-manager", manager.get(), nullptr));
  GtkWidget* window = gtk_window_new();  // owned by GTK's list of toplevels until destroyed
  gtk_window_set_title(GTK_WINDOW(window), "floor");
  gtk_window_set_default_size(GTK_WINDOW(window), 800, 600);
  gtk_window_set_child(GTK_WINDOW(window), view);
  const gulong destroy_handler = g_signal_connect(window, "destroy", G_CALLBACK(on_window_destroyed), &floor);
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), "floor://app/");
  gtk_window_present(GTK_WINDOW(window));

  g_main_loop_run(loop.get());

  g_signal_handler_disconnect(manager.get(), message_handler);
  g_source_remove(interrupt);
  g_source_remove(terminate);
  if (floor.window_alive) {
    g_signal_handler_disconnect(window, destroy_handler);
    gtk_window_destroy(GTK_WINDOW(window));
  }
  return floor.marked ? 0 : 1;
}
