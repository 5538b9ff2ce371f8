#pragma once
// The File menu's export and import items: each asks for a file with the platform's file
// dialog, then runs its job (host/core/exchange_jobs.hpp). An export writes what the program
// holds (the store's open stores are saved first). An import of a backup is checked whole and
// confirmed first; an import replaces the data under the page's feet, so the page's commands are
// held meanwhile and the page is loaded again afterwards, reading the new data. What was done
// is told in the window's notice bar; what went wrong in a message.

#include <gtk/gtk.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "exchange/backup_file.hpp"
#include "host/core/exchange_jobs.hpp"
#include "host/core/menu_model.hpp"
#include "host/file_choice.hpp"
#include "host/main_window.hpp"
#include "host/message_box.hpp"
#include "store/store_service.hpp"

namespace fuelog::host {

class ExchangeMenu {
public:
  // `window` answers the main window, or null while there is none.
  ExchangeMenu(store::StoreService& store, store::DataDirectoryResolver data_directory,
               std::function<MainWindow*()> window);
  ~ExchangeMenu();
  ExchangeMenu(const ExchangeMenu&) = delete;
  ExchangeMenu& operator=(const ExchangeMenu&) = delete;

  // Whether `action` is one of this menu's.
  static bool handles(MenuAction action);
  void perform(MenuAction action);

private:
  using FileChosen = std::function<void(const std::string& path)>;
  // The item's name without its ellipsis: the title of its dialogs.
  static std::string_view title_of(MenuAction action);
  void choose_file(FileRequest request, FileChosen chosen);
  void export_to(ExportKind kind, const std::string& path);
  void confirm_backup(const std::string& path, std::shared_ptr<const exchange::Backup> backup,
                      const std::optional<exchange::DataSet>& current);
  void replace_with_backup(const std::string& path, const exchange::Backup& backup);
  void add_foods(const std::string& path);
  void tell(const std::string& text);
  // `answered`, when given, runs once the message is closed, however it is.
  void show_error(const std::string& heading, const std::string& text,
                  std::function<void(int button)> answered = nullptr);
  void show_message(Message message, std::function<void(int button)> answered);
  std::optional<std::string> data_directory_or_tell(const std::string& title);

  store::StoreService& store_;
  store::DataDirectoryResolver data_directory_;
  std::function<MainWindow*()> window_;
  std::string title_;
  // One dialog at a time.
  FileChoice chooser_;
  MessageBox message_;
  // Work handed to another thread comes back only while this lives.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace fuelog::host
