#include "host/notice_bar.hpp"

namespace fuelog::host {

namespace {

void dismiss(GtkButton* /*button*/, gpointer label) {
  GtkWidget* bar = gtk_widget_get_parent(GTK_WIDGET(label));
  gtk_widget_set_visible(bar, FALSE);
  gtk_label_set_text(GTK_LABEL(label), "");
}

}  // namespace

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
  // The label lives as long as the button, both being children of the bar.
  g_signal_connect(button, "clicked", G_CALLBACK(dismiss), label_);
  gtk_box_append(GTK_BOX(bar_), button);
}

void NoticeBar::show(const std::string& text) {
  const std::string shown = gtk_label_get_text(GTK_LABEL(label_));
  gtk_label_set_text(GTK_LABEL(label_), (shown.empty() ? text : shown + "\n" + text).c_str());
  gtk_widget_set_visible(bar_, TRUE);
}

}  // namespace fuelog::host
