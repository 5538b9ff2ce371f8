#pragma once
// Asks for a file to open or to save to, with the platform's file dialog. GTK 4.10 replaced the
// file chooser by GtkFileDialog (which goes through the desktop's portal where there is one, and
// shows GTK's own chooser otherwise), and 4.8 lacks it: the choice uses the file dialog where GTK
// has it and the native file chooser on 4.8, alike on both.

#include <gtk/gtk.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace fuelog::host {

struct FileRequest {
  enum class Mode { open, save };
  Mode mode = Mode::open;
  std::string title;
  // The label of the button that accepts ("_Open", "_Export").
  std::string accept_label;
  // The name proposed for a file to save; empty for none.
  std::string suggested_name;
  // The filter that lists the files of the kind ("CSV files", "*.csv"); "All files" comes after it.
  std::string filter_name;
  std::string pattern;
};

class FileChoice {
public:
  // Called once a file was chosen: its path, or nothing when it is not a file of this computer.
  // Not called when the person cancels.
  using Chosen = std::function<void(const std::optional<std::string>& path)>;

  FileChoice();
  // Closes a dialog still open, without an answer.
  ~FileChoice();
  FileChoice(const FileChoice&) = delete;
  FileChoice& operator=(const FileChoice&) = delete;

  // Asks over `parent` (null: over no window), starting in the home folder. `chosen` may ask again.
  void ask(GtkWindow* parent, const FileRequest& request, Chosen chosen);
  bool is_open() const;
  void present();
  void close();

private:
  struct Pending;
  std::shared_ptr<Pending> pending_;
};

}  // namespace fuelog::host
