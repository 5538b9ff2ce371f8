#include "host/main_window.hpp"

#include <string>

#include "host/core/asset_serving.hpp"
#include "host/core/identity.hpp"
#include "host/navigation_policy.hpp"

namespace fuelog::host {

namespace {

// GtkApplicationWindow draws the application's menubar above its child inside the window's
// content area, so the window must be taller than the page by the menubar's height.
int menubar_height(GtkWindow* window, int width) {
  for (GtkWidget* child = gtk_widget_get_first_child(GTK_WIDGET(window)); child != nullptr;
       child = gtk_widget_get_next_sibling(child)) {
    if (GTK_IS_POPOVER_MENU_BAR(child) && gtk_widget_get_visible(child)) {
      int minimum = 0;
      int natural = 0;
      gtk_widget_measure(child, GTK_ORIENTATION_VERTICAL, width, &minimum, &natural, nullptr,
                         nullptr);
      return natural;
    }
  }
  return 0;
}

}  // namespace

Result<std::unique_ptr<MainWindow>> MainWindow::open(GtkApplication* application,
                                                     WebEngine& engine,
                                                     store::StoreService& store,
                                                     const MainWindowSettings& settings) {
  std::unique_ptr<MainWindow> main(new MainWindow());

  main->content_manager_ =
      g_object_ptr<WebKitUserContentManager>::adopt(webkit_user_content_manager_new());
  main->channel_ = std::make_unique<CommandChannel>(main->content_manager_.get(), store);

  const auto web_settings = engine.view_settings();
  WebKitNetworkSession* network_session = engine.network_session(settings.controlled_by_automation);
  if (network_session == nullptr) return Unexpected("the web view's network session is missing");

  GtkWidget* view_widget = GTK_WIDGET(g_object_new(
      WEBKIT_TYPE_WEB_VIEW, "web-context", engine.context(), "network-session", network_session,
      "user-content-manager", main->content_manager_.get(), "settings", web_settings.get(),
      "is-controlled-by-automation", settings.controlled_by_automation ? TRUE : FALSE, nullptr));
  if (view_widget == nullptr) return Unexpected("the web view could not be created");
  main->view_ = WEBKIT_WEB_VIEW(view_widget);
  // A line the page cannot show (it has gone) is shown in the notice bar instead.
  main->page_calls_ = std::make_unique<PageCalls>(main->view_, [window = main.get()](const std::string& text) {
    window->show_notice({"told", text, NoticeKind::Info});
  });
  install_navigation_policy(main->view_);
  main->channel_->attach_view(main->view_);
  // Loading starts the web process; asked for before the window is realized (which creates
  // its GL context and surfaces), the two overlap instead of the one waiting for the other.
  webkit_web_view_load_uri(main->view_, std::string(kSchemeRootOrigin).c_str());

  GtkWidget* window_widget = gtk_application_window_new(application);
  if (window_widget == nullptr) return Unexpected("the main window could not be created");
  main->window_ = GTK_WINDOW(window_widget);
  gtk_widget_set_name(window_widget, "main");
  gtk_window_set_title(main->window_, std::string(kProductName).c_str());
  gtk_window_set_resizable(main->window_, TRUE);
  gtk_window_set_decorated(main->window_, TRUE);
  gtk_application_window_set_show_menubar(GTK_APPLICATION_WINDOW(window_widget), TRUE);
  // The notice bar sits above the page and takes no room while it is hidden, so the page keeps
  // the window's full content size.
  GtkWidget* content = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
  main->notice_bar_ = std::make_unique<NoticeBar>();
  gtk_box_append(GTK_BOX(content), main->notice_bar_->widget());
  gtk_widget_set_vexpand(view_widget, TRUE);
  gtk_box_append(GTK_BOX(content), view_widget);
  gtk_window_set_child(main->window_, content);

  main->destroy_connection_ = SignalConnection(
      window_widget, "destroy",
      G_CALLBACK(+[](GtkWidget*, gpointer self) { static_cast<MainWindow*>(self)->forget_widgets(); }),
      main.get());
  // WebDriver's "close window" (and a page's own window.close()) ask the view to close.
  main->view_close_connection_ = SignalConnection(
      view_widget, "close",
      G_CALLBACK(+[](WebKitWebView*, gpointer self) { static_cast<MainWindow*>(self)->close(); }),
      main.get());

  // A page loaded after the data were replaced is the one that reads them: it is heard again.
  main->load_changed_connection_ = SignalConnection(
      view_widget, "load-changed",
      G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, gpointer self) {
        if (event == WEBKIT_LOAD_COMMITTED) static_cast<MainWindow*>(self)->hear_page_again();
      }),
      main.get());

  main->recovery_ = std::make_unique<WebProcessRecovery>(main->window_, main->view_, *main->channel_);

  // The menubar exists once the window is realized; its height is only known then.
  gtk_widget_realize(window_widget);
  gtk_window_set_default_size(main->window_, settings.content_width,
                              settings.content_height +
                                  menubar_height(main->window_, settings.content_width));

  gtk_window_present(main->window_);
  gtk_widget_grab_focus(view_widget);
  return main;
}

MainWindow::~MainWindow() {
  // Disconnect first so that destroying the window calls back into nothing.
  destroy_connection_.disconnect();
  view_close_connection_.disconnect();
  load_changed_connection_.disconnect();
  page_calls_.reset();
  recovery_.reset();
  if (channel_) channel_->close();
  if (window_ != nullptr) gtk_window_destroy(window_);
}

void MainWindow::forget_widgets() {
  page_calls_.reset();
  recovery_.reset();
  if (channel_) channel_->close();
  view_close_connection_.disconnect();
  load_changed_connection_.disconnect();
  window_ = nullptr;
  view_ = nullptr;
  notice_bar_.reset();
}

void MainWindow::present() {
  if (window_ != nullptr) gtk_window_present(window_);
}

void MainWindow::close() {
  if (window_ != nullptr) gtk_window_close(window_);
}

void MainWindow::minimize() {
  if (window_ != nullptr) gtk_window_minimize(window_);
}

void MainWindow::toggle_maximized() {
  if (window_ == nullptr) return;
  if (gtk_window_is_maximized(window_)) {
    gtk_window_unmaximize(window_);
  } else {
    gtk_window_maximize(window_);
  }
}

void MainWindow::toggle_full_screen() {
  if (window_ == nullptr) return;
  if (gtk_window_is_fullscreen(window_)) {
    gtk_window_unfullscreen(window_);
  } else {
    gtk_window_fullscreen(window_);
  }
}

void MainWindow::run_editing_command(const char* command) {
  if (view_ != nullptr) webkit_web_view_execute_editing_command(view_, command);
}

void MainWindow::undo() {
  if (page_calls_) page_calls_->undo();
}

void MainWindow::tell_in_page(const std::string& text) {
  if (page_calls_) {
    page_calls_->tell(text);
  } else {
    show_notice({"told", text, NoticeKind::Info});
  }
}

void MainWindow::show_notice(NoticeLine line) {
  if (notice_bar_) notice_bar_->show(std::move(line));
}

void MainWindow::clear_notice(const std::string& subject) {
  if (notice_bar_) notice_bar_->clear(subject);
}

void MainWindow::hold_page_commands() {
  if (channel_) channel_->refuse_commands(true);
}

void MainWindow::reload_page() {
  if (view_ == nullptr) return;
  // Answers still under way belong to the page that is going.
  if (channel_) channel_->drop_answers_under_way();
  g_info("loading the page again: its data were replaced");
  if (page_calls_) page_calls_->page_reloading();
  webkit_web_view_reload(view_);
}

void MainWindow::hear_page_again() {
  if (channel_) channel_->refuse_commands(false);
}

}  // namespace fuelog::host
