#pragma once
// A message across the top of the main window that never stops the user: the page stays
// usable beneath it, and it stays until it is dismissed or what it tells of is over. It holds
// one line per subject (a recovered file, a file that cannot be saved); hidden, it takes no
// room.

#include <gtk/gtk.h>

#include <string>
#include <utility>
#include <vector>

namespace fuelog::host {

class NoticeBar {
public:
  NoticeBar();
  NoticeBar(const NoticeBar&) = delete;
  NoticeBar& operator=(const NoticeBar&) = delete;

  // The bar, for the window to pack; the window owns it from then on.
  GtkWidget* widget() const { return bar_; }

  // Shows `text` as the line of `subject`: in place of that subject's line, or below the others.
  void show(const std::string& subject, const std::string& text);
  // Takes the subject's line away; the bar hides once it holds none.
  void clear(const std::string& subject);

private:
  static void on_dismiss(GtkButton* button, gpointer self);
  void update();

  // Borrowed: the window owns them once the bar is packed.
  GtkWidget* bar_ = nullptr;
  GtkWidget* label_ = nullptr;
  std::vector<std::pair<std::string, std::string>> lines_;  // subject, text
};

}  // namespace fuelog::host
