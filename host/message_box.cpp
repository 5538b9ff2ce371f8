#include "host/message_box.hpp"

#include <utility>

#include "host/new_toplevel.hpp"

namespace fuelog::host {

namespace {

void give_window_its_place(GtkWindow* window, GtkWindow* parent, const std::string& title) {
  gtk_window_set_title(window, title.c_str());
  if (parent == nullptr) return;
  // A window of the application gets its shortcuts (Control-Q) while the message has the focus.
  gtk_window_set_application(window, gtk_window_get_application(parent));
}

}  // namespace

#if GTK_CHECK_VERSION(4, 10, 0)

struct MessageBox::Pending {
  MessageBox* owner = nullptr;
  Answered answered;
  g_object_ptr<GCancellable> cancellable = g_object_ptr<GCancellable>::adopt(g_cancellable_new());
  g_object_ptr<GtkWindow> window;
};

void MessageBox::show(GtkWindow* parent, const Message& message, Answered answered) {
  close();
  auto alert = g_object_ptr<GtkAlertDialog>::adopt(gtk_alert_dialog_new("%s", message.heading.c_str()));
  gtk_alert_dialog_set_detail(alert.get(), message.detail.c_str());
  std::vector<const char*> labels;
  for (const auto& label : message.buttons) labels.push_back(label.c_str());
  labels.push_back(nullptr);
  gtk_alert_dialog_set_buttons(alert.get(), labels.data());
  gtk_alert_dialog_set_default_button(alert.get(), message.default_button);
  gtk_alert_dialog_set_cancel_button(alert.get(), message.cancel_button);
  gtk_alert_dialog_set_modal(alert.get(), TRUE);

  auto pending = std::make_shared<Pending>();
  pending->owner = this;
  pending->answered = std::move(answered);
  pending_ = pending;
  const NewToplevel shown;
  // The call's own reference keeps what the answer needs, whatever becomes of this box.
  gtk_alert_dialog_choose(
      alert.get(), parent, pending->cancellable.get(),
      +[](GObject* source, GAsyncResult* result, gpointer data) {
        std::unique_ptr<std::shared_ptr<Pending>> call(static_cast<std::shared_ptr<Pending>*>(data));
        GError* error = nullptr;
        const int button = gtk_alert_dialog_choose_finish(GTK_ALERT_DIALOG(source), result, &error);
        if (error != nullptr) g_error_free(error);
        Pending& answer = **call;
        if (answer.owner == nullptr) return;  // closed by the program, not answered
        answer.owner->pending_.reset();
        answer.owner = nullptr;
        if (error == nullptr && button >= 0 && answer.answered) answer.answered(button);
      },
      new std::shared_ptr<Pending>(pending));
  pending->window = shown.find();
  if (pending->window) give_window_its_place(pending->window.get(), parent, message.title);
}

bool MessageBox::is_open() const { return pending_ != nullptr; }

void MessageBox::present() {
  if (pending_ && pending_->window) gtk_window_present(pending_->window.get());
}

void MessageBox::close() {
  if (!pending_) return;
  std::shared_ptr<Pending> pending = std::exchange(pending_, nullptr);
  pending->owner = nullptr;
  // The window's tie to its parent is cut first: GTK may let go of the window only later, when
  // the parent may be gone.
  if (pending->window) gtk_window_set_transient_for(pending->window.get(), nullptr);
  g_cancellable_cancel(pending->cancellable.get());
}

#else

// GTK 4.8: the message dialog, whose responses are the buttons' indices.
struct MessageBox::Pending {
  Answered answered;
  int cancel_button = 0;
  g_object_ptr<GtkWidget> window;
  SignalConnection response;
};

void MessageBox::show(GtkWindow* parent, const Message& message, Answered answered) {
  close();
  GtkMessageType type = GTK_MESSAGE_ERROR;
  switch (message.kind) {
    case Message::Kind::question: type = GTK_MESSAGE_QUESTION; break;
    case Message::Kind::warning: type = GTK_MESSAGE_WARNING; break;
    case Message::Kind::error: type = GTK_MESSAGE_ERROR; break;
  }
  GtkWidget* window = gtk_message_dialog_new(parent, GTK_DIALOG_MODAL, type, GTK_BUTTONS_NONE, "%s",
                                             message.heading.c_str());
  gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(window), "%s", message.detail.c_str());
  for (std::size_t i = 0; i < message.buttons.size(); ++i) {
    gtk_dialog_add_button(GTK_DIALOG(window), message.buttons[i].c_str(), static_cast<int>(i));
  }
  gtk_dialog_set_default_response(GTK_DIALOG(window), message.default_button);
  gtk_window_set_destroy_with_parent(GTK_WINDOW(window), TRUE);
  give_window_its_place(GTK_WINDOW(window), parent, message.title);

  auto pending = std::make_shared<Pending>();
  pending->answered = std::move(answered);
  pending->cancel_button = message.cancel_button;
  pending->window = g_object_ptr<GtkWidget>::borrow(window);
  pending->response = SignalConnection(window, "response", G_CALLBACK(+[](GtkDialog*, int response, gpointer self) {
                                         auto* box = static_cast<MessageBox*>(self);
                                         // Escape and closing the window answer a negative response.
                                         const int button = response >= 0 ? response : box->pending_->cancel_button;
                                         Answered on_answer = std::move(box->pending_->answered);
                                         box->close();
                                         if (on_answer) on_answer(button);
                                       }),
                                       this);
  pending_ = std::move(pending);
  gtk_window_present(GTK_WINDOW(window));
}

bool MessageBox::is_open() const { return pending_ != nullptr; }

void MessageBox::present() {
  if (pending_) gtk_window_present(GTK_WINDOW(pending_->window.get()));
}

void MessageBox::close() {
  if (!pending_) return;
  std::shared_ptr<Pending> pending = std::exchange(pending_, nullptr);
  pending->response.disconnect();
  // GTK may hold the window a little longer than this (while it handles the key press that
  // closed the main window, say), and when it lets go it would reach for its transient parent
  // even if that is gone by then: this GTK does not forget a destroyed parent. So the tie is
  // cut first. Destroying a window that GTK destroyed with its parent does nothing.
  gtk_window_set_transient_for(GTK_WINDOW(pending->window.get()), nullptr);
  gtk_window_destroy(GTK_WINDOW(pending->window.get()));
}

#endif

MessageBox::MessageBox() = default;

MessageBox::~MessageBox() { close(); }

}  // namespace fuelog::host
