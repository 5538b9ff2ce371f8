/*
 * Runs the export and import items from the choice of a file to the report of the outcome.
 * perform() opens the file dialog and returns; the rest happens in callbacks, which share the
 * title of the current item. Exports save the stores and then write the chosen file. A backup is
 * read on another thread, confirmed on the main one and then put in place of the data files, while
 * a foods import goes through the store without a question. Both imports hold the page's commands
 * before closing stores, and then either release them, reload the page or quit.
 */
#include "host/exchange_menu.hpp"

#include <algorithm>
#include <chrono>
#include <thread>
#include <utility>

#include "exchange/data_files.hpp"
#include "exchange/data_set.hpp"
#include "exchange/replace_data_files.hpp"
#include "host/core/identity.hpp"
#include "host/core/import_question.hpp"
#include "host/post_to_main.hpp"

namespace fuelog::host {

namespace {

// The values are positions in the button list of confirm_backup(), {"_Cancel", "_Replace"}, and
// must change with it.
enum ConfirmButton : int { kCancel = 0, kReplace = 1 };

// Makes an error text fit to stand alone in a message: "disk full" becomes "Disk full". A text
// that is empty or does not begin with an ASCII lower-case letter comes back unchanged.
std::string sentence(std::string text) {
  if (!text.empty() && text[0] >= 'a' && text[0] <= 'z') text[0] = static_cast<char>(text[0] - 'a' + 'A');
  return text;
}

std::string base_name(const std::string& path) {
  // For "/tmp/b.json" the last slash is at 4 and the name starts at 5; without a slash the whole
  // path is the name.
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// What the data files hold now, for the question before an import; none (and a log line) when
// they cannot be read, and the question then leaves it out.
std::optional<exchange::DataSet> current_data(const std::optional<std::filesystem::path>& directory) {
  if (!directory) return std::nullopt;
  store::PosixFileSystem file_system;
  Result<exchange::DataSet> data = exchange::read_data_files(file_system, directory->string());
  if (!data) {
    g_info("the data as they are now cannot be counted: %s", data.error().c_str());
    return std::nullopt;
  }
  return *std::move(data);
}

}  // namespace

ExchangeMenu::ExchangeMenu(store::StoreService& store, store::DataDirectoryResolver data_directory,
                           std::function<MainWindow*()> window)
    : store_(store), data_directory_(std::move(data_directory)), window_(std::move(window)) {}

// Members go in reverse order, so alive_ expires first and a backup still being read is dropped
// when it comes back. The dialogs are destroyed after that.
ExchangeMenu::~ExchangeMenu() = default;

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

// A new item needs its case here, in title_of() and in perform(), which does nothing for an action
// it does not know.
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
  if (chooser_.is_open()) return chooser_.present();
  if (message_.is_open()) return message_.present();
  const auto now = std::chrono::system_clock::now();
  // Kept in a member because the dialogs that follow are built in later callbacks, after this call
  // has returned.
  title_ = std::string(title_of(action));
  switch (action) {
    case MenuAction::ExportBackup:
      return choose_file({FileRequest::Mode::save, title_, "_Export", suggested_file_name(ExportKind::Backup, now),
                          "Fuelog backups (JSON)", "*.json"},
                         [this](const std::string& path) { export_to(ExportKind::Backup, path); });
    case MenuAction::ExportDaysCsv:
      return choose_file({FileRequest::Mode::save, title_, "_Export", suggested_file_name(ExportKind::DaysCsv, now),
                          "CSV files", "*.csv"},
                         [this](const std::string& path) { export_to(ExportKind::DaysCsv, path); });
    case MenuAction::ExportEntriesCsv:
      return choose_file({FileRequest::Mode::save, title_, "_Export",
                          suggested_file_name(ExportKind::EntriesCsv, now), "CSV files", "*.csv"},
                         [this](const std::string& path) { export_to(ExportKind::EntriesCsv, path); });
    case MenuAction::ImportBackup:
      return choose_file({FileRequest::Mode::open, title_, "_Open", "", "Fuelog backups (JSON)", "*.json"},
                         [this](const std::string& path) {
                           // The question says what the person has now: the files then hold it.
                           if (Result<void> saved = store_.save_all(); !saved) g_info("%s", saved.error().c_str());
                           // Looked up before the thread starts, which then gets its own copy. An
                           // unknown directory does not stop the question; replace_with_backup()
                           // refuses later if it is still unknown.
                           const auto directory = data_directory_ ? data_directory_() : std::nullopt;
                           // Reading and checking a large file takes a moment; the window stays live.
                           std::thread([path, directory, alive = std::weak_ptr<bool>(alive_), this] {
                             Result<exchange::Backup> backup = read_backup_file(path);
                             // Reads through a file system object of its own, so the thread does
                             // not touch store_.
                             auto current = current_data(directory);
                             // The lambda is mutable because the backup is moved out of it below;
                             // a const capture could not be moved from.
                             post_to_main([path, alive, this, backup = std::move(backup),
                                           current = std::move(current)]() mutable {
                               // The thread carries `this` without using it. The menu may have
                               // been destroyed while the file was read, so nothing of it is
                               // touched before this check.
                               if (!alive.lock()) return;
                               if (!backup) return show_error("The backup cannot be imported", backup.error());
                               // Shared rather than copied, since the callback waiting for the
                               // answer needs the backup after this lambda is gone.
                               confirm_backup(path, std::make_shared<const exchange::Backup>(*std::move(backup)),
                                              current);
                             });
                           }).detach();
                         });
    case MenuAction::ImportFoodsCsv:
      return choose_file({FileRequest::Mode::open, title_, "_Open", "", "CSV files", "*.csv"},
                         [this](const std::string& path) { add_foods(path); });
    default: return;
  }
}

// Asks for a file and passes on a usable local path. When the dialog is dismissed FileChoice calls
// nothing, so the action just ends there.
void ExchangeMenu::choose_file(FileRequest request, FileChosen chosen) {
  MainWindow* window = window_();
  chooser_.ask(window != nullptr ? window->window() : nullptr, request,
               [this, chosen = std::move(chosen)](const std::optional<std::string>& path) {
                 // No path here means that a file was chosen but has no local path, which differs
                 // from dismissing the dialog.
                 if (!path) return show_error("The file cannot be used", "Choose a file on this computer.");
                 g_info("chose %s", path->c_str());
                 chosen(*path);
               });
}

// `title` is the heading of the message shown on failure, so a caller that gets nullopt has only
// to return.
std::optional<std::string> ExchangeMenu::data_directory_or_tell(const std::string& title) {
  const auto directory = data_directory_ ? data_directory_() : std::nullopt;
  if (!directory) {
    show_error(title, "The data directory is unknown: neither HOME nor the user database names a home.");
    return std::nullopt;
  }
  return directory->string();
}

// Runs on the main thread from the dialog's callback. The directory and the save are settled
// before the chosen file is written, so a failure in either leaves that file untouched.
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
  // A warning does not undo the export: the file was written and its summary told, and the message
  // comes in addition.
  if (done->warning) show_error("The backup will not import back as it is", sentence(*done->warning));
}

void ExchangeMenu::confirm_backup(const std::string& path, std::shared_ptr<const exchange::Backup> backup,
                                  const std::optional<exchange::DataSet>& current) {
  Message question;
  question.kind = Message::Kind::question;
  question.title = title_;
  question.heading = "Replace your data with this backup?";
  question.detail = import_question_text(base_name(path), *backup, current);
  // The log gets a copy with spaces for line breaks, which keeps the question on one log line; the
  // dialog keeps its breaks.
  std::string logged = question.detail;
  std::replace(logged.begin(), logged.end(), '\n', ' ');
  g_info("asked the user: %s", logged.c_str());
  question.buttons = {"_Cancel", "_Replace"};
  // Cancel is both the default and the cancel button, so that replacing the data takes a
  // deliberate choice.
  question.default_button = kCancel;
  question.cancel_button = kCancel;
  // The callback holds its own share of the backup, which keeps it alive until the question is
  // answered.
  show_message(std::move(question), [this, path, backup](int button) {
    if (button == kReplace) replace_with_backup(path, *backup);
  });
}

void ExchangeMenu::replace_with_backup(const std::string& path, const exchange::Backup& backup) {
  const std::string title = "The backup was not imported";
  // Checked before the page is held, so that this early return has nothing to release.
  const auto directory = data_directory_or_tell(title);
  if (!directory) return;
  MainWindow* window = window_();
  // Held before the stores are closed; a page command in between could open one again and later
  // save old data over the import.
  if (window != nullptr) window->hold_page_commands();
  // The open stores are written and let go of, so that nothing of theirs is written over the
  // imported files later.
  if (Result<void> closed =
          store_.save_and_close([&](const std::string& file) { return replaced_by_import(*directory, file); });
      !closed) {
    // Nothing was replaced, so the page may go on with what it shows. Without this call its
    // commands would stay refused.
    if (window != nullptr) window->hear_page_again();
    return show_error(title, "Your data could not be saved first, so nothing was changed: " + closed.error());
  }
  store::PosixFileSystem file_system;
  const Result<std::string> done =
      import_backup(file_system, *directory, backup, path, std::chrono::system_clock::now());
  // Two kinds of failure part here. Once the import is decided, it will be completed at the next
  // start and the page stays held; before that, the old files still stand and the code below
  // reloads them.
  if (!done && exchange::import_decided(file_system, *directory)) {
    // The files are part old, part new until the next start completes the import, before it
    // reads anything. The page must neither read them nor save over them, so the commands stay
    // refused and the program ends once this is read: no change made meanwhile could be kept.
    return show_error("The backup is imported only in part",
                      sentence(done.error()) + " Fuelog quits now; start it again to complete the import.",
                      [](int) { g_application_quit(g_application_get_default()); });
  }
  // Reloaded either way: after any other failure the files are what they were, and the page
  // reads them.
  if (window != nullptr) window->reload_page();
  if (!done) return show_error(title, sentence(done.error()));
  tell(*done);
}

// Adds foods through the store instead of replacing the data files itself. The steps follow
// replace_with_backup(), but the predicate is given the foods job, so the stores to close are
// those this job affects.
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
  // The page still shows the foods from before the import, so it is loaded again instead of just
  // being released. The notice is told after the reload has been asked for.
  if (window != nullptr) window->reload_page();
  tell(*done);
}

// Without a main window the text reaches the log alone.
void ExchangeMenu::tell(const std::string& text) {
  g_info("told the user: %s", text.c_str());
  if (MainWindow* window = window_()) window->tell_in_page(text);
}

void ExchangeMenu::show_error(const std::string& heading, const std::string& text,
                              std::function<void(int button)> answered) {
  // Logged before the dialog is built, as item, heading and text, so the log has the error
  // whatever becomes of the message.
  g_info("%s: %s: %s", title_.c_str(), heading.c_str(), text.c_str());
  Message message;
  message.kind = Message::Kind::error;
  // Titled as the menu item it answers, so that it is told apart from the main window.
  message.title = title_;
  message.heading = heading;
  message.detail = text;
  message.buttons = {"_Close"};
  show_message(std::move(message), std::move(answered));
}

void ExchangeMenu::show_message(Message message, std::function<void(int button)> answered) {
  // Asked for anew at each use, because the window may have gone since the action began; the
  // message then has no parent.
  MainWindow* window = window_();
  message_.show(window != nullptr ? window->window() : nullptr, message, std::move(answered));
}

}  // namespace fuelog::host
