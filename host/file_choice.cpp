/*
 * Asks for one file to open or save and hands its local path to a callback. Two implementations
 * stand behind the same methods: GtkFileDialog from GTK 4.10 on, and GtkFileChooserNative before
 * that. In both, pending_ holds the question being asked and is null otherwise, and asking again
 * closes the earlier question first. The callback runs after pending_ is emptied, so it may open
 * another dialog. Dismissing or closing the dialog runs no callback.
 */
#include "host/file_choice.hpp"

#include <utility>

#include "host/g_object_ptr.hpp"
#include "host/new_toplevel.hpp"
#include "host/signal_connection.hpp"

namespace fuelog::host {

namespace {

g_object_ptr<GtkFileFilter> filter(const char* name, const char* pattern) {
  auto filter = g_object_ptr<GtkFileFilter>::adopt(gtk_file_filter_new());
  gtk_file_filter_set_name(filter.get(), name);
  gtk_file_filter_add_pattern(filter.get(), pattern);
  return filter;
}

// Gives nullopt for a file without a local path, such as one on a remote location that is not
// mounted. The path GIO returns is allocated, so it is copied and then freed with g_free.
std::optional<std::string> local_path(GFile* file) {
  if (file == nullptr) return std::nullopt;
  char* path = g_file_get_path(file);
  if (path == nullptr) return std::nullopt;
  std::string local = path;
  g_free(path);
  return local;
}

// The home folder rather than the folder the program was started from, which for a program
// started from a terminal could be anywhere.
g_object_ptr<GFile> home_folder() { return g_object_ptr<GFile>::adopt(g_file_new_for_path(g_get_home_dir())); }

}  // namespace

#if GTK_CHECK_VERSION(4, 10, 0)

// Shared between the FileChoice and the running GTK call, because that call ends later even when
// it is cancelled. A null owner marks a question nobody waits for any more.
struct FileChoice::Pending {
  FileChoice* owner = nullptr;
  Chosen chosen;
  FileRequest::Mode mode = FileRequest::Mode::open;
  g_object_ptr<GCancellable> cancellable = g_object_ptr<GCancellable>::adopt(g_cancellable_new());
  g_object_ptr<GtkWindow> window;
};

void FileChoice::ask(GtkWindow* parent, const FileRequest& request, Chosen chosen) {
  // The earlier question ends unanswered: its callback is dropped without being called.
  close();
  auto dialog = g_object_ptr<GtkFileDialog>::adopt(gtk_file_dialog_new());
  gtk_file_dialog_set_title(dialog.get(), request.title.c_str());
  gtk_file_dialog_set_accept_label(dialog.get(), request.accept_label.c_str());
  gtk_file_dialog_set_modal(dialog.get(), TRUE);
  gtk_file_dialog_set_initial_folder(dialog.get(), home_folder().get());
  if (!request.suggested_name.empty()) gtk_file_dialog_set_initial_name(dialog.get(), request.suggested_name.c_str());
  auto filters = g_object_ptr<GListStore>::adopt(g_list_store_new(GTK_TYPE_FILE_FILTER));
  const auto kind = filter(request.filter_name.c_str(), request.pattern.c_str());
  g_list_store_append(filters.get(), kind.get());
  // The list takes its own reference, so the temporary filter may go at the end of the line.
  g_list_store_append(filters.get(), filter("All files", "*").get());
  gtk_file_dialog_set_filters(dialog.get(), G_LIST_MODEL(filters.get()));
  gtk_file_dialog_set_default_filter(dialog.get(), kind.get());

  auto pending = std::make_shared<Pending>();
  pending->owner = this;
  pending->chosen = std::move(chosen);
  pending->mode = request.mode;
  pending_ = pending;
  const GAsyncReadyCallback done = +[](GObject* source, GAsyncResult* result, gpointer data) {
    // Takes back the heap-allocated pointer made for this call. It is freed on every return below,
    // and keeps `answer` valid after the owner lets go of its share.
    std::unique_ptr<std::shared_ptr<Pending>> call(static_cast<std::shared_ptr<Pending>*>(data));
    Pending& answer = **call;
    GError* error = nullptr;
    // The finish function must match the call that was started, hence the mode kept in Pending. It
    // runs even for an abandoned question, to collect the file or the error.
    auto file = g_object_ptr<GFile>::adopt(answer.mode == FileRequest::Mode::open
                                               ? gtk_file_dialog_open_finish(GTK_FILE_DIALOG(source), result, &error)
                                               : gtk_file_dialog_save_finish(GTK_FILE_DIALOG(source), result, &error));
    const bool failed = error != nullptr;
    if (failed) {
      // Dismissed by the person, or cancelled here: no answer. Anything else is worth a line.
      if (!g_error_matches(error, GTK_DIALOG_ERROR, GTK_DIALOG_ERROR_DISMISSED) &&
          !g_error_matches(error, GTK_DIALOG_ERROR, GTK_DIALOG_ERROR_CANCELLED)) {
        g_warning("the file dialog failed: %s", error->message);
      }
      g_error_free(error);
    }
    // Reached after close(), perhaps with the FileChoice already destroyed; nothing of it may be
    // used from here on.
    if (answer.owner == nullptr) return;
    // Emptied before the callback runs, so is_open() is already false there and a new ask() does
    // not cancel this finished question.
    answer.owner->pending_.reset();
    answer.owner = nullptr;
    if (!failed && answer.chosen) answer.chosen(local_path(file.get()));
  };
  // Made before the dialog opens, so that find() below can look for the window the call has
  // brought up.
  const NewToplevel shown;
  // A C callback carries one plain pointer, so the shared pointer itself goes on the heap and
  // `done` deletes it.
  auto* call = new std::shared_ptr<Pending>(pending);
  if (request.mode == FileRequest::Mode::open) {
    gtk_file_dialog_open(dialog.get(), parent, pending->cancellable.get(), done, call);
  } else {
    gtk_file_dialog_save(dialog.get(), parent, pending->cancellable.get(), done, call);
  }
  // GTK's own chooser, where no portal shows one; it has the title given above.
  pending->window = shown.find();
}

bool FileChoice::is_open() const { return pending_ != nullptr; }

void FileChoice::present() {
  // Without a window of GTK's own, as when a portal shows the dialog, there is nothing to bring
  // forward.
  if (pending_ && pending_->window) gtk_window_present(pending_->window.get());
}

void FileChoice::close() {
  if (!pending_) return;
  std::shared_ptr<Pending> pending = std::exchange(pending_, nullptr);
  // Cleared before cancelling, so that the late answer finds no owner and stops without calling
  // anyone. The local share keeps the cancellable alive for the call below.
  pending->owner = nullptr;
  g_cancellable_cancel(pending->cancellable.get());
}

#else

// GTK 4.8: the native file chooser.
struct FileChoice::Pending {
  Chosen chosen;
  g_object_ptr<GtkFileChooserNative> chooser;
  SignalConnection response;
};

void FileChoice::ask(GtkWindow* parent, const FileRequest& request, Chosen chosen) {
  close();
  const GtkFileChooserAction mode =
      request.mode == FileRequest::Mode::open ? GTK_FILE_CHOOSER_ACTION_OPEN : GTK_FILE_CHOOSER_ACTION_SAVE;
  auto chooser = g_object_ptr<GtkFileChooserNative>::adopt(
      gtk_file_chooser_native_new(request.title.c_str(), parent, mode, request.accept_label.c_str(), "_Cancel"));
  GtkFileChooser* file_chooser = GTK_FILE_CHOOSER(chooser.get());
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(chooser.get()), TRUE);
  gtk_file_chooser_set_current_folder(file_chooser, home_folder().get(), nullptr);
  if (!request.suggested_name.empty()) gtk_file_chooser_set_current_name(file_chooser, request.suggested_name.c_str());
  gtk_file_chooser_add_filter(file_chooser, filter(request.filter_name.c_str(), request.pattern.c_str()).get());
  gtk_file_chooser_add_filter(file_chooser, filter("All files", "*").get());

  auto pending = std::make_shared<Pending>();
  pending->chosen = std::move(chosen);
  pending->chooser = chooser;
  // The handler gets `this` as a plain pointer. That holds because close(), which the destructor
  // also calls, disconnects it.
  pending->response = SignalConnection(
      chooser.get(), "response", G_CALLBACK(+[](GtkNativeDialog* dialog, int response, gpointer self) {
        auto* choice = static_cast<FileChoice*>(self);
        std::optional<std::string> path;
        if (response == GTK_RESPONSE_ACCEPT) {
          // The path is read while the dialog still exists; close() below destroys it.
          path = local_path(g_object_ptr<GFile>::adopt(gtk_file_chooser_get_file(GTK_FILE_CHOOSER(dialog))).get());
        }
        // Moved out first, because close() releases the Pending that holds it. The callback then
        // runs with no question open.
        Chosen on_chosen = std::move(choice->pending_->chosen);
        choice->close();
        if (response == GTK_RESPONSE_ACCEPT && on_chosen) on_chosen(path);
      }),
      this);
  pending_ = std::move(pending);
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(chooser.get()));
}

bool FileChoice::is_open() const { return pending_ != nullptr; }

void FileChoice::present() {
  if (pending_) gtk_native_dialog_show(GTK_NATIVE_DIALOG(pending_->chooser.get()));
}

void FileChoice::close() {
  if (!pending_) return;
  std::shared_ptr<Pending> pending = std::exchange(pending_, nullptr);
  // Disconnected before the dialog is destroyed, so that no response can arrive for a question
  // already given up.
  pending->response.disconnect();
  gtk_native_dialog_destroy(GTK_NATIVE_DIALOG(pending->chooser.get()));
}

#endif

FileChoice::FileChoice() = default;

// A dialog still open is closed unanswered, so no later answer reaches the destroyed object.
FileChoice::~FileChoice() { close(); }

}  // namespace fuelog::host
