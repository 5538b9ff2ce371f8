#include "host/application.hpp"

#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "exchange/data_set.hpp"
#include "host/application_icon.hpp"
#include "host/automation.hpp"
#include "host/core/asset_serving.hpp"
#include "host/core/command_line.hpp"
#include "host/core/data_directory_lock.hpp"
#include "host/core/exchange_jobs.hpp"
#include "host/core/exit_status.hpp"
#include "host/core/identity.hpp"
#include "host/core/menu_model.hpp"
#include "host/core/recovery_text.hpp"
#include "host/core/save_failure_text.hpp"
#include "host/core/software_drawing.hpp"
#include "host/exchange_menu.hpp"
#include "host/exit_signals.hpp"
#include "host/g_object_ptr.hpp"
#include "host/help_menu.hpp"
#include "host/main_window.hpp"
#include "host/menu_bar.hpp"
#include "host/post_to_main.hpp"
#include "host/retry_saves.hpp"
#include "host/signal_connection.hpp"
#include "host/web_engine.hpp"
#include "store/data_directory.hpp"
#include "store/json/writer.hpp"
#include "store/store_service.hpp"

namespace fuelog::host {

namespace {

void print_fatal(const std::string& what) {
  std::fprintf(stderr, "fuelog: cannot start: %s\n", what.c_str());
}

// The store's diagnostics join the host's own: in the log, shown only when asked for
// (G_MESSAGES_DEBUG=fuelog), never in the user's way. Called on worker threads; g_log is
// thread-safe.
void log_store_diagnostic(store::LogLevel level, std::string_view message) {
  const GLogLevelFlags flags =
      level == store::LogLevel::info ? G_LOG_LEVEL_DEBUG : G_LOG_LEVEL_INFO;
  g_log(G_LOG_DOMAIN, flags, "store: %.*s", static_cast<int>(message.size()), message.data());
}

// Everything the running program holds. Built in GApplication's "startup" (which runs only in
// the first instance of a session, never in one that hands over to it) and "activate".
class Host {
public:
  Host()
      : application_(g_object_ptr<GtkApplication>::adopt(gtk_application_new(
            std::string(kApplicationId).c_str(), G_APPLICATION_DEFAULT_FLAGS))) {
    startup_connection_ = SignalConnection(application_.get(), "startup",
                                           G_CALLBACK(+[](GApplication*, gpointer self) {
                                             static_cast<Host*>(self)->start_up();
                                           }),
                                           this);
    activate_connection_ = SignalConnection(application_.get(), "activate",
                                            G_CALLBACK(+[](GApplication*, gpointer self) {
                                              static_cast<Host*>(self)->activate();
                                            }),
                                            this);
  }

  ~Host() {
    startup_connection_.disconnect();
    activate_connection_.disconnect();
    // The window goes before the store: its channel drops answers still under way, and the
    // store's destructor then waits for its workers.
    exchange_menu_.reset();
    help_menu_.reset();
    window_.reset();
    automation_.reset();
    menu_bar_.reset();
    exit_signals_.reset();
    engine_.reset();
    retry_saves_.reset();
    store_.reset();
  }

  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;

  int run() {
    // No command line: the program takes none, and GApplication must not read one.
    const int loop_status = g_application_run(G_APPLICATION(application_.get()), 0, nullptr);
    if (store_) store_->save_all_on_exit();
    if (exit_status_) return *exit_status_;
    return loop_status;
  }

private:
  void fail(int status, const std::string& message) {
    if (status == kExitFatalStartup) {
      print_fatal(message);
    } else {
      std::fprintf(stderr, "fuelog: %s\n", message.c_str());
    }
    if (!exit_status_) exit_status_ = status;
    g_application_quit(G_APPLICATION(application_.get()));
  }

  void start_up() {
    exit_signals_ = std::make_unique<ExitSignals>(G_APPLICATION(application_.get()));

    // One writer per data directory: take the lock before the store can write anything.
    const store::DataDirectoryResolver data_directory =
        store::application_data_directory(std::string(kApplicationId));
    if (const auto directory = data_directory()) {
      Result<DataDirectoryLock, LockFailure> locked = lock_data_directory(*directory);
      if (locked) {
        lock_.emplace(*std::move(locked));
        // Before any store file is read: an import that a crash cut short is settled first.
        if (const auto told = finish_interrupted_import(directory->string())) {
          tell({"interrupted import", *told, NoticeKind::Info});
        }
      } else if (locked.error().kind == LockFailure::Kind::HeldByAnotherProcess) {
        return fail(kExitDataDirectoryInUse,
                    locked.error().message + "; close that window first (this start made no changes)");
      } else {
        // Nobody can write where the lock file cannot even be made; the store reports its
        // own failures to the page.
        g_debug("running without the data directory lock: %s", locked.error().message.c_str());
      }
    }

    store::ServiceOptions options;
    options.data_directory = data_directory;
    options.logger = log_store_diagnostic;
    // The page opens the stores once the window shows; a recovery is told there.
    options.on_recovery = [this, alive = std::weak_ptr<bool>(alive_)](const store::RecoveryNotice& notice) {
      post_to_main([this, alive, notice] {
        if (alive.lock()) tell({"recovered " + notice.path, recovery_text(notice), NoticeKind::Info});
      });
    };
    // A save that fails is told until a save of that file succeeds: the user must not go on
    // typing into a program that can no longer save.
    options.on_save = [this, alive = std::weak_ptr<bool>(alive_)](const store::SaveNotice& notice) {
      post_to_main([this, alive, notice] {
        if (!alive.lock()) return;
        const std::string subject = "saving " + notice.path;
        if (notice.failure) {
          tell({subject, save_failure_text(notice.path, *notice.failure), NoticeKind::Failure, true});
        } else {
          stop_telling(subject);
        }
      });
    };
    store_ = std::make_unique<store::StoreService>(std::move(options));
    retry_saves_ = std::make_unique<RetrySavesAction>(application_.get(), *store_);
    open_data_files_early();
    exchange_menu_ = std::make_unique<ExchangeMenu>(*store_, data_directory,
                                                    [this] { return window_.get(); });

    // The compiled-in context: the web engine with the private scheme, and the assets.
    if (serve_asset(kSchemeRootOrigin, compiled_assets()).status != 200) {
      return fail(kExitFatalStartup, "the compiled-in assets hold no index document");
    }
    Result<std::unique_ptr<WebEngine>> engine = WebEngine::create();
    if (!engine) return fail(kExitFatalStartup, engine.error());
    engine_ = *std::move(engine);
    if (automation_requested()) {
      automation_ = std::make_unique<AutomationParticipation>(engine_->context(), [this] {
        return main_view_for_automation();
      });
    }

    // The menubar exists before any window.
    Result<std::unique_ptr<MenuBar>> installed = MenuBar::install(
        application_.get(), build_menu_bar(g_get_application_name(), package_info()),
        [this](MenuAction action) { perform(action); });
    if (!installed) {
      return fail(kExitFatalStartup, "the menu bar could not be built: " + installed.error());
    }
    menu_bar_ = *std::move(installed);
    help_menu_ = std::make_unique<HelpMenu>(
        build_menu_bar(g_get_application_name(), package_info()),
        [this] { return window_ ? window_->window() : nullptr; },
        [this](const std::string& text) {
          if (window_) window_->tell_in_page(text);
        });
  }

  // The page's start opens the three data files before anything else. Opened now, on the
  // store's workers, they are read while GTK and the web process start instead of while the
  // page waits for them: ten thousand foods take some 30 ms to read and parse. The page's own
  // opening then finds each open and gets its id, as it would for a second opening; a file
  // that needed its backup has been recovered by then and is told in the window as before.
  void open_data_files_early() {
    for (const exchange::DataFile& file : {exchange::kFoodsFile, exchange::kMealsFile, exchange::kTargetsFile}) {
      json::Object arguments;
      arguments.emplace("path", std::string(file.name));
      store_->submit(store::StoreCommand::load, json::write_compact(json::Value(std::move(arguments))),
                     [](const store::CommandAnswer&) {});
    }
  }

  // Emitted once when the loop is ready, and again in this first instance whenever the
  // program is started a second time in the same session.
  void activate() {
    if (exit_status_) return;
    if (window_) {
      window_->present();
      return;
    }
    open_window();
  }

  void open_window() {
    Result<std::unique_ptr<MainWindow>> opened = MainWindow::open(
        application_.get(), *engine_, *store_,
        MainWindowSettings{.controlled_by_automation = automation_ != nullptr});
    if (!opened) {
      return fail(kExitFatalStartup, "the main window could not be built: " + opened.error());
    }
    window_ = *std::move(opened);
    for (NoticeLine& line : untold_) window_->show_notice(std::move(line));
    untold_.clear();
  }

  // Tells the user in the main window, once it is there, without stopping them; a later
  // line of the same subject takes the place of the earlier one.
  void tell(NoticeLine line) {
    g_info("told the user: %s", line.text.c_str());
    if (window_) {
      window_->show_notice(std::move(line));
      return;
    }
    std::erase_if(untold_, [&](const NoticeLine& told) { return told.subject == line.subject; });
    untold_.push_back(std::move(line));
  }

  void stop_telling(const std::string& subject) {
    g_info("no longer telling the user of %s", subject.c_str());
    if (window_) window_->clear_notice(subject);
    std::erase_if(untold_, [&](const NoticeLine& line) { return line.subject == subject; });
  }

  WebKitWebView* main_view_for_automation() {
    if (!window_ && !exit_status_) open_window();
    return window_ ? window_->view() : nullptr;
  }

  void perform(MenuAction action) {
    switch (action) {
      case MenuAction::About:
        // GTK's panel shows no logo unless named; the application's icon is the one it shows.
        // GTK_LICENSE_GPL_3_0 is "version 3 or later", the program's licence (LICENSE).
        gtk_show_about_dialog(window_ ? window_->window() : nullptr, "program-name",
                              std::string(kProductName).c_str(), "version",
                              std::string(kVersion).c_str(), "logo-icon-name",
                              std::string(kApplicationId).c_str(), "license-type",
                              GTK_LICENSE_GPL_3_0, nullptr);
        return;
      case MenuAction::Quit:
        g_application_quit(G_APPLICATION(application_.get()));
        return;
      case MenuAction::Services:
      case MenuAction::HideOthers:
        return;  // no counterpart here; never rendered
      default:
        break;
    }
    if (ExchangeMenu::handles(action)) {
      if (exchange_menu_) exchange_menu_->perform(action);
      return;
    }
    if (HelpMenu::handles(action)) {
      if (help_menu_) help_menu_->perform(action);
      return;
    }
    if (!window_) return;
    switch (action) {
      case MenuAction::Hide:
      case MenuAction::Minimize: window_->minimize(); break;
      case MenuAction::Zoom: window_->toggle_maximized(); break;
      case MenuAction::ToggleFullScreen: window_->toggle_full_screen(); break;
      case MenuAction::CloseWindow: window_->close(); break;
      case MenuAction::Undo: window_->undo(); break;
      case MenuAction::Redo: window_->run_editing_command(WEBKIT_EDITING_COMMAND_REDO); break;
      case MenuAction::Cut: window_->run_editing_command(WEBKIT_EDITING_COMMAND_CUT); break;
      case MenuAction::Copy: window_->run_editing_command(WEBKIT_EDITING_COMMAND_COPY); break;
      case MenuAction::Paste: window_->run_editing_command(WEBKIT_EDITING_COMMAND_PASTE); break;
      case MenuAction::SelectAll: window_->run_editing_command(WEBKIT_EDITING_COMMAND_SELECT_ALL); break;
      default: break;
    }
  }

  g_object_ptr<GtkApplication> application_;
  SignalConnection startup_connection_;
  SignalConnection activate_connection_;
  std::optional<int> exit_status_;
  std::optional<DataDirectoryLock> lock_;
  std::unique_ptr<ExitSignals> exit_signals_;
  std::unique_ptr<store::StoreService> store_;
  std::unique_ptr<RetrySavesAction> retry_saves_;
  std::unique_ptr<WebEngine> engine_;
  std::unique_ptr<AutomationParticipation> automation_;
  std::unique_ptr<MenuBar> menu_bar_;
  std::unique_ptr<MainWindow> window_;
  std::unique_ptr<ExchangeMenu> exchange_menu_;
  std::unique_ptr<HelpMenu> help_menu_;
  std::vector<NoticeLine> untold_;
  // Work posted from the store's workers runs only while this lives.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace

int run(int argc, char** argv) {
  // The command line is read before anything of the window system starts: a job never reaches
  // a running window through the session bus, and needs no display.
  const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + (argc > 0 ? argc : 0));
  const Result<CommandLine> line = parse_command_line(arguments);
  if (!line) {
    std::fprintf(stderr, "fuelog: %s\n", line.error().c_str());
    return kExitUsage;
  }
  if (line->help) {
    std::cout << usage_text(argc > 0 ? argv[0] : "fuelog");
    return kExitNormal;
  }
  if (line->job) {
    return run_command_line_job(*line, store::application_data_directory(std::string(kApplicationId))(),
                                std::cout, std::cerr);
  }

  // Before GTK and the engine start, which read these as they do (host/core/software_drawing.hpp
  // says why).
  const EnvironmentLookup environment = [](std::string_view name) -> std::optional<std::string> {
    const char* value = g_getenv(std::string(name).c_str());
    if (value == nullptr) return std::nullopt;
    return std::string(value);
  };
  for (const auto& [name, value] : software_drawing_settings(environment, gtk_get_minor_version())) {
    g_setenv(name.c_str(), value.c_str(), TRUE);
  }
  // Without a display nothing can be shown; say so instead of letting GTK abort.
  if (!gtk_init_check()) {
    print_fatal("no display could be opened (neither DISPLAY nor WAYLAND_DISPLAY reaches one)");
    return kExitFatalStartup;
  }
  g_set_application_name(std::string(kProductName).c_str());
  use_application_icon();
  Host host;
  return host.run();
}

}  // namespace fuelog::host
