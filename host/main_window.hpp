#pragma once
// The one window labelled "main": its web view, the page loaded at the private scheme's root,
// the command channel, the navigation policy and the recovery from an ended web process. The
// menubar's actions act on it.

#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include <functional>
#include <memory>
#include <string>

#include "host/command_channel.hpp"
#include "host/g_object_ptr.hpp"
#include "host/notice_bar.hpp"
#include "host/page_calls.hpp"
#include "host/signal_connection.hpp"
#include "host/web_engine.hpp"
#include "host/web_process_recovery.hpp"
#include "store/store_service.hpp"
#include "util/result.hpp"

namespace fuelog::host {

struct MainWindowSettings {
  // Viewport of the page at start, in CSS pixels.
  int content_width = 800;
  int content_height = 600;
  // Set when a WebDriver session drives the program (see automation.hpp).
  bool controlled_by_automation = false;
};

class MainWindow {
public:
  // Builds, shows and focuses the window and starts loading the page. Fails with a message
  // naming the part that could not be built.
  static Result<std::unique_ptr<MainWindow>> open(GtkApplication* application,
                                                  WebEngine& engine,
                                                  store::StoreService& store,
                                                  const MainWindowSettings& settings);

  ~MainWindow();
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;

  // Null once the window has been destroyed.
  GtkWindow* window() const { return window_; }
  WebKitWebView* view() const { return view_; }

  void present();
  void close();
  void minimize();
  void toggle_maximized();
  void toggle_full_screen();
  // Runs one of WebKit's editing commands (WEBKIT_EDITING_COMMAND_*) on what has the focus.
  void run_editing_command(const char* command);
  // Edit ▸ Undo: the page's offer to undo a removal, or else the undo of what has the focus.
  void undo();
  // A short line of what was done, in the page's status area (once a page loading has loaded).
  void tell_in_page(const std::string& text);
  // Tells the user something above the page, without stopping them: the line of `subject`,
  // until it is dismissed or cleared.
  void show_notice(NoticeLine line);
  void clear_notice(const std::string& subject);

  // Around replacing the data files (an import): the page's commands are refused from now on,
  // so that a page still holding the old data cannot write them back, until the page has been
  // loaded again (reload_page), which reads every file anew, or is heard again as it is
  // (hear_page_again) when nothing was replaced.
  void hold_page_commands();
  void reload_page();
  void hear_page_again();

private:
  MainWindow() = default;
  void forget_widgets();

  // Borrowed: GTK owns the toplevel, the window owns the view. Both are cleared when the
  // window is destroyed.
  GtkWindow* window_ = nullptr;
  WebKitWebView* view_ = nullptr;
  std::unique_ptr<NoticeBar> notice_bar_;
  std::unique_ptr<PageCalls> page_calls_;
  g_object_ptr<WebKitUserContentManager> content_manager_;
  std::unique_ptr<CommandChannel> channel_;
  std::unique_ptr<WebProcessRecovery> recovery_;
  SignalConnection destroy_connection_;
  SignalConnection view_close_connection_;
  SignalConnection load_changed_connection_;
};

}  // namespace fuelog::host
