#include "host/exchange_menu.hpp"

#include <chrono>
#include <thread>
#include <utility>

#include "exchange/data_set.hpp"
#include "exchange/replace_data_files.hpp"
#include "host/core/identity.hpp"
#include "host/message_window.hpp"
#include "host/post_to_main.hpp"

namespace fuelog::host {

namespace {

enum Response : int { kResponseReplace = 1 };

std::string sentence(std::string text) {
  if (!text.empty() && text[0] >= 'a' && text[0] <= 'z') text[0] = static_cast<char>(text[0] - 'a' + 'A');
  return text;
}

std::string base_name(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

ExchangeMenu::ExchangeMenu(store::StoreService& store, store::DataDirectoryResolver data_directory,
                           std::function<MainWindow*()> window)
    : store_(store), data_directory_(std::move(data_directory)), window_(std::move(window)) {}

ExchangeMenu::~ExchangeMenu() {
  chooser_response_.disconnect();
  if (chooser_) gtk_native_dialog_destroy(GTK_NATIVE_DIALOG(chooser_.get()));
  close_message();
}

std::string_view ExchangeMenu::title_of(MenuAction action) {
  switch (action) {
    case MenuAction::ExportBackup: return "Export Backup";
    case MenuAction::ExportDaysCsv: return "Export Days as CSV";
    case MenuAction::ExportEntriesCsv: return "Export Entries as CSV";
    case MenuAction::ImportBackup: return "Import Backup";
    case MenuAction::ImportFoodsCsv: return "Import Foods from CSV";
    default: return kProductName;
  }
}

bool ExchangeMenu::handles(MenuAction action) {
  switch (action) {
    case MenuAction::ExportBackup:
    case MenuAction::ExportDaysCsv:
    case MenuAction::ExportEntriesCsv:
    case MenuAction::ImportBackup:
    case MenuAction::ImportFoodsCsv: return true;
    default: return false;
  }
}

void ExchangeMenu::perform(MenuAction action) {
  // One question at a time: a dialog already open is brought forward instead.
  if (chooser_) {
    gtk_native_dialog_show(GTK_NATIVE_DIALOG(chooser_.get()));
    return;
  }
  if (message_) {
    gtk_window_present(GTK_WINDOW(message_.get()));
    return;
  }
  const auto now = std::chrono::system_clock::now();
  title_ = std::string(title_of(action));
  switch (action) {
    case MenuAction::ExportBackup:
      return choose_file(GTK_FILE_CHOOSER_ACTION_SAVE, "_Export",
                         suggested_file_name(ExportKind::Backup, now), "Fuelog backups (JSON)", "*.json",
                         [this](const std::string& path) { export_to(ExportKind::Backup, path); });
    case MenuAction::ExportDaysCsv:
      return choose_file(GTK_FILE_CHOOSER_ACTION_SAVE, "_Export",
                         suggested_file_name(ExportKind::DaysCsv, now), "CSV files", "*.csv",
                         [this](const std::string& path) { export_to(ExportKind::DaysCsv, path); });
    case MenuAction::ExportEntriesCsv:
      return choose_file(GTK_FILE_CHOOSER_ACTION_SAVE, "_Export",
                         suggested_file_name(ExportKind::EntriesCsv, now), "CSV files", "*.csv",
                         [this](const std::string& path) { export_to(ExportKind::EntriesCsv, path); });
    case MenuAction::ImportBackup:
      return choose_file(GTK_FILE_CHOOSER_ACTION_OPEN, "_Open", "", "Fuelog backups (JSON)",
                         "*.json", [this](const std::string& path) {
                           // Reading and checking a large file takes a moment; the window stays live.
                           std::thread([path, alive = std::weak_ptr<bool>(alive_), this] {
                             Result<exchange::Backup> backup = read_backup_file(path);
                             post_to_main([path, alive, this, backup = std::move(backup)]() mutable {
                               if (!alive.lock()) return;
                               if (!backup) return show_error("The backup cannot be imported", backup.error());
                               confirm_backup(path, std::make_shared<const exchange::Backup>(*std::move(backup)));
                             });
                           }).detach();
                         });
    case MenuAction::ImportFoodsCsv:
      return choose_file(GTK_FILE_CHOOSER_ACTION_OPEN, "_Open", "", "CSV files", "*.csv",
                         [this](const std::string& path) { add_foods(path); });
    default: return;
  }
}

void ExchangeMenu::choose_file(GtkFileChooserAction mode, const std::string& accept,
                               const std::string& suggested_name, const std::string& filter_name,
                               const char* pattern, FileChosen chosen) {
  MainWindow* window = window_();
  chooser_ = g_object_ptr<GtkFileChooserNative>::adopt(gtk_file_chooser_native_new(
      title_.c_str(), window != nullptr ? window->window() : nullptr, mode, accept.c_str(), "_Cancel"));
  GtkFileChooser* file_chooser = GTK_FILE_CHOOSER(chooser_.get());
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(chooser_.get()), TRUE);
  // The home folder rather than the folder the program was started from, which for a program
  // started from a terminal could be anywhere.
  auto home = g_object_ptr<GFile>::adopt(g_file_new_for_path(g_get_home_dir()));
  gtk_file_chooser_set_current_folder(file_chooser, home.get(), nullptr);
  if (!suggested_name.empty()) gtk_file_chooser_set_current_name(file_chooser, suggested_name.c_str());
  // The filter lists the files of the kind; "All files" lets one named otherwise be chosen.
  GtkFileFilter* kind = gtk_file_filter_new();
  gtk_file_filter_set_name(kind, filter_name.c_str());
  gtk_file_filter_add_pattern(kind, pattern);
  gtk_file_chooser_add_filter(file_chooser, kind);
  g_object_unref(kind);
  GtkFileFilter* all = gtk_file_filter_new();
  gtk_file_filter_set_name(all, "All files");
  gtk_file_filter_add_pattern(all, "*");
  gtk_file_chooser_add_filter(file_chooser, all);
  g_object_unref(all);

  chosen_ = std::move(chosen);
  chooser_response_ = SignalConnection(
      chooser_.get(), "response", G_CALLBACK(+[](GtkNativeDialog* dialog, int response, gpointer self) {
        auto* menu = static_cast<ExchangeMenu*>(self);
        std::optional<std::string> path;
        if (response == GTK_RESPONSE_ACCEPT) {
          auto file = g_object_ptr<GFile>::adopt(gtk_file_chooser_get_file(GTK_FILE_CHOOSER(dialog)));
          if (char* local = file ? g_file_get_path(file.get()) : nullptr) {
            path = local;
            g_free(local);
          }
        }
        FileChosen on_chosen = std::exchange(menu->chosen_, nullptr);
        menu->chooser_response_.disconnect();
        gtk_native_dialog_destroy(dialog);
        menu->chooser_.reset();
        if (response != GTK_RESPONSE_ACCEPT) return;
        if (!path) return menu->show_error("The file cannot be used", "Choose a file on this computer.");
        g_info("chose %s", path->c_str());
        on_chosen(*path);
      }),
      this);
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(chooser_.get()));
}

std::optional<std::string> ExchangeMenu::data_directory_or_tell(const std::string& title) {
  const auto directory = data_directory_ ? data_directory_() : std::nullopt;
  if (!directory) {
    show_error(title, "The data directory is unknown: neither HOME nor the user database names a home.");
    return std::nullopt;
  }
  return directory->string();
}

void ExchangeMenu::export_to(ExportKind kind, const std::string& path) {
  const std::string title = "Nothing was exported";
  const auto directory = data_directory_or_tell(title);
  if (!directory) return;
  // The files then hold what the window shows.
  if (Result<void> saved = store_.save_all(); !saved) {
    return show_error(title, "The data could not be saved first: " + saved.error());
  }
  store::PosixFileSystem file_system;
  const Result<Exported> done = export_data(kind, file_system, *directory, path, std::chrono::system_clock::now());
  if (!done) return show_error(title, sentence(done.error()));
  tell(done->summary);
  if (done->warning) show_error("The backup will not import back as it is", sentence(*done->warning));
}

void ExchangeMenu::confirm_backup(const std::string& path, std::shared_ptr<const exchange::Backup> backup) {
  GtkWidget* message = gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, GTK_MESSAGE_QUESTION, GTK_BUTTONS_NONE,
                                              "Replace your data with this backup?");
  gtk_message_dialog_format_secondary_text(
      GTK_MESSAGE_DIALOG(message),
      "%s holds %s, exported %s.\n\nYour foods, today's meals, goals and past days will be replaced by it. "
      "Your data as they are now are first copied to a folder named import-… in the backups folder of the data "
      "directory.",
      base_name(path).c_str(), backup_contents(*backup).c_str(), backup->exported_at.c_str());
  gtk_window_set_title(GTK_WINDOW(message), title_.c_str());
  gtk_dialog_add_buttons(GTK_DIALOG(message), "_Cancel", GTK_RESPONSE_CANCEL, "_Replace", kResponseReplace, nullptr);
  gtk_dialog_set_default_response(GTK_DIALOG(message), GTK_RESPONSE_CANCEL);
  answered_ = [this, path, backup](int response) {
    if (response == kResponseReplace) replace_with_backup(path, *backup);
  };
  show_message(message);
}

void ExchangeMenu::replace_with_backup(const std::string& path, const exchange::Backup& backup) {
  const std::string title = "The backup was not imported";
  const auto directory = data_directory_or_tell(title);
  if (!directory) return;
  MainWindow* window = window_();
  if (window != nullptr) window->hold_page_commands();
  // The open stores are written and let go of, so that nothing of theirs is written over the
  // imported files later.
  if (Result<void> closed =
          store_.save_and_close([&](const std::string& file) { return replaced_by_import(*directory, file); });
      !closed) {
    if (window != nullptr) window->hear_page_again();
    return show_error(title, "Your data could not be saved first, so nothing was changed: " + closed.error());
  }
  store::PosixFileSystem file_system;
  const Result<std::string> done =
      import_backup(file_system, *directory, backup, path, std::chrono::system_clock::now());
  if (!done && exchange::import_decided(file_system, *directory)) {
    // The files are part old, part new until the next start completes the import, before it
    // reads anything. The page must neither read them nor save over them, so the commands stay
    // refused and the program ends once this is read: no change made meanwhile could be kept.
    show_error("The backup is imported only in part",
               sentence(done.error()) + " Fuelog quits now; start it again to complete the import.");
    answered_ = [](int) { g_application_quit(g_application_get_default()); };
    return;
  }
  // Reloaded either way: after any other failure the files are what they were, and the page
  // reads them.
  if (window != nullptr) window->reload_page();
  if (!done) return show_error(title, sentence(done.error()));
  tell(*done);
}

void ExchangeMenu::add_foods(const std::string& path) {
  const std::string title = "No food was added";
  const auto directory = data_directory_or_tell(title);
  if (!directory) return;
  MainWindow* window = window_();
  if (window != nullptr) window->hold_page_commands();
  if (Result<void> closed = store_.save_and_close(
          [&](const std::string& file) { return replaced_by_import(*directory, file, ExchangeJob::ImportFoodsCsv); });
      !closed) {
    if (window != nullptr) window->hear_page_again();
    return show_error(title, "The food database could not be saved first: " + closed.error());
  }
  const Result<std::string> done = import_foods_csv(store_, path, std::chrono::system_clock::now());
  if (!done) {
    // Nothing changed: the page goes on as it was.
    if (window != nullptr) window->hear_page_again();
    return show_error(title, sentence(done.error()));
  }
  if (window != nullptr) window->reload_page();
  tell(*done);
}

void ExchangeMenu::tell(const std::string& text) {
  g_info("told the user: %s", text.c_str());
  if (MainWindow* window = window_()) window->show_notice(title_, text);
}

void ExchangeMenu::show_error(const std::string& heading, const std::string& text) {
  g_info("%s: %s: %s", title_.c_str(), heading.c_str(), text.c_str());
  GtkWidget* message =
      gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, GTK_MESSAGE_ERROR, GTK_BUTTONS_CLOSE, "%s", heading.c_str());
  gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(message), "%s", text.c_str());
  // Titled as the menu item it answers, so that it is told apart from the main window.
  gtk_window_set_title(GTK_WINDOW(message), title_.c_str());
  answered_ = nullptr;
  show_message(message);
}

void ExchangeMenu::show_message(GtkWidget* message) {
  MainWindow* window = window_();
  if (window != nullptr && window->window() != nullptr) {
    gtk_window_set_transient_for(GTK_WINDOW(message), window->window());
    // A window of the application gets its shortcuts (Control-Q) while the message has the focus.
    gtk_window_set_application(GTK_WINDOW(message), gtk_window_get_application(window->window()));
  }
  gtk_window_set_destroy_with_parent(GTK_WINDOW(message), TRUE);
  message_ = g_object_ptr<GtkWidget>::borrow(message);
  message_response_ = SignalConnection(message, "response", G_CALLBACK(+[](GtkDialog*, int response, gpointer self) {
                                         auto* menu = static_cast<ExchangeMenu*>(self);
                                         auto answered = std::exchange(menu->answered_, nullptr);
                                         menu->close_message();
                                         if (answered) answered(response);
                                       }),
                                       this);
  gtk_window_present(GTK_WINDOW(message));
}

void ExchangeMenu::close_message() {
  message_response_.disconnect();
  close_message_window(message_);
}

}  // namespace fuelog::host
