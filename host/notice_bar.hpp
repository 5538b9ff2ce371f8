#pragma once
// A message across the top of the main window that never stops the user: the page stays
// usable beneath it. It shows the lines of host/core/notice_lines.hpp: one row per subject,
// the newest first, a few at most and how many more; a failure in its own colours with an
// icon and "Retry" beside a failed save; "Dismiss" only while something can be dismissed.
// Hidden, it takes no room.

#include <gtk/gtk.h>

#include <string>

#include "host/core/notice_lines.hpp"

namespace fuelog::host {

// The application action that "Retry" runs: every open store is saved again.
inline constexpr const char* kRetrySavesAction = "retry-saves";

class NoticeBar {
public:
  NoticeBar();
  NoticeBar(const NoticeBar&) = delete;
  NoticeBar& operator=(const NoticeBar&) = delete;

  // The bar, for the window to pack; the window owns it from then on.
  GtkWidget* widget() const { return bar_; }

  // Shows `line` in place of its subject's line, as the newest.
  void show(NoticeLine line);
  // Takes the subject's line away; the bar hides once it holds none.
  void clear(const std::string& subject);

private:
  static void on_dismiss(GtkButton* button, gpointer self);
  void update();

  // Borrowed: the window owns them once the bar is packed.
  GtkWidget* bar_ = nullptr;
  GtkWidget* rows_ = nullptr;
  GtkWidget* more_ = nullptr;
  GtkWidget* dismiss_ = nullptr;
  NoticeLines lines_;
};

}  // namespace fuelog::host
