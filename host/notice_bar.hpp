#pragma once
// A message across the top of the main window that never stops the user: the page stays
// usable beneath it, and it stays until it is dismissed. Hidden, it takes no room.

#include <gtk/gtk.h>

#include <string>

namespace fuelog::host {

class NoticeBar {
public:
  NoticeBar();
  NoticeBar(const NoticeBar&) = delete;
  NoticeBar& operator=(const NoticeBar&) = delete;

  // The bar, for the window to pack; the window owns it from then on.
  GtkWidget* widget() const { return bar_; }

  // Shows `text`, below what the bar shows already.
  void show(const std::string& text);

private:
  // Borrowed: the window owns them once the bar is packed.
  GtkWidget* bar_ = nullptr;
  GtkWidget* label_ = nullptr;
};

}  // namespace fuelog::host
