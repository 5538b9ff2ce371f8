#pragma once
// A question or a message over the main window, with buttons, answered once. GTK 4.10 replaced
// the message dialog by GtkAlertDialog, which 4.8 lacks: the box uses the alert where GTK has it
// and the message dialog on 4.8, and behaves alike on both (the window's title, the application's
// shortcuts while it has the focus, Escape as the cancel button).

#include <gtk/gtk.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/g_object_ptr.hpp"
#include "host/signal_connection.hpp"

namespace fuelog::host {

struct Message {
  enum class Kind { question, warning, error };
  Kind kind = Kind::error;
  // The window's title, where the platform gives the box one: tells it apart from the main window.
  std::string title;
  std::string heading;
  std::string detail;
  // Labels with mnemonics ("_Cancel"), left to right.
  std::vector<std::string> buttons;
  // Indices into `buttons`: the one Return presses, and the answer when the box is dismissed
  // without a choice (Escape, its window closed).
  int default_button = 0;
  int cancel_button = 0;
};

class MessageBox {
public:
  // Gets the index of the button chosen.
  using Answered = std::function<void(int button)>;

  MessageBox();
  // Closes a box still open, without an answer.
  ~MessageBox();
  MessageBox(const MessageBox&) = delete;
  MessageBox& operator=(const MessageBox&) = delete;

  // Shows `message` over `parent` (null: over no window), closing one still open first.
  // `answered` may show the next message.
  void show(GtkWindow* parent, const Message& message, Answered answered);
  bool is_open() const;
  void present();
  // Closes the box without an answer.
  void close();

private:
  struct Pending;
  std::shared_ptr<Pending> pending_;
};

}  // namespace fuelog::host
