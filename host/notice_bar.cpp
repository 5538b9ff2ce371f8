#include "host/notice_bar.hpp"

#include <algorithm>

namespace fuelog::host {

NoticeBar::NoticeBar() {
  bar_ = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 12);
  gtk_widget_add_css_class(bar_, "app-notification");
  gtk_widget_set_visible(bar_, FALSE);

  label_ = gtk_label_new(nullptr);
  gtk_label_set_wrap(GTK_LABEL(label_), TRUE);
  gtk_label_set_xalign(GTK_LABEL(label_), 0.0F);
  // The paths in it are for copying into a file manager or a terminal.
  gtk_label_set_selectable(GTK_LABEL(label_), TRUE);
  gtk_widget_set_hexpand(label_, TRUE);
  gtk_box_append(GTK_BOX(bar_), label_);

  GtkWidget* button = gtk_button_new_with_label("Dismiss");
  gtk_widget_set_valign(button, GTK_ALIGN_CENTER);
  // The bar owns the button, and the window owns the bar for as long as this object lives.
  g_signal_connect(button, "clicked", G_CALLBACK(on_dismiss), this);
  gtk_box_append(GTK_BOX(bar_), button);
}

void NoticeBar::on_dismiss(GtkButton* /*button*/, gpointer self) {
  auto* bar = static_cast<NoticeBar*>(self);
  bar->lines_.clear();
  bar->update();
}

void NoticeBar::show(const std::string& subject, const std::string& text) {
  const auto found = std::find_if(lines_.begin(), lines_.end(), [&](const auto& line) { return line.first == subject; });
  if (found != lines_.end()) {
    found->second = text;
  } else {
    lines_.emplace_back(subject, text);
  }
  update();
}

void NoticeBar::clear(const std::string& subject) {
  std::erase_if(lines_, [&](const auto& line) { return line.first == subject; });
  update();
}

void NoticeBar::update() {
  std::string text;
  for (const auto& [subject, line] : lines_) text += (text.empty() ? "" : "\n") + line;
  gtk_label_set_text(GTK_LABEL(label_), text.c_str());
  gtk_widget_set_visible(bar_, lines_.empty() ? FALSE : TRUE);
}

}  // namespace fuelog::host
