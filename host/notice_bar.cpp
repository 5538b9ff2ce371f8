#include "host/notice_bar.hpp"

#include <string>

#include "host/g_object_ptr.hpp"

namespace fuelog::host {

namespace {

// Dark red on pale red for a failure and dark blue-grey on pale grey for the rest: well above
// 4.5:1 either way, and not told by colour alone (each row has its icon).
constexpr const char* kStyle = R"css(
.notice-bar { background: #eef2f7; border-bottom: 1px solid #c5cfdb; }
.notice-row { padding: 4px 12px; color: #1f2d3d; }
.notice-row.notice-failure { background: #fbe3e1; color: #7a1010; }
.notice-footer { padding: 2px 12px 4px 12px; color: #1f2d3d; }
)css";

void install_style(GdkDisplay* display) {
  if (display == nullptr || g_object_get_data(G_OBJECT(display), "fuelog-notice-style") != nullptr) return;
  auto provider = g_object_ptr<GtkCssProvider>::adopt(gtk_css_provider_new());
#if GTK_CHECK_VERSION(4, 12, 0)
  gtk_css_provider_load_from_string(provider.get(), kStyle);
#else
  gtk_css_provider_load_from_data(provider.get(), kStyle, -1);
#endif
  gtk_style_context_add_provider_for_display(display, GTK_STYLE_PROVIDER(provider.get()),
                                             GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  g_object_set_data(G_OBJECT(display), "fuelog-notice-style", GINT_TO_POINTER(1));
}

GtkWidget* row_for(const NoticeLine& line) {
  GtkWidget* row = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 8);
  gtk_widget_add_css_class(row, "notice-row");
  const bool failure = line.kind == NoticeKind::Failure;
  if (failure) gtk_widget_add_css_class(row, "notice-failure");

  GtkWidget* icon = gtk_image_new_from_icon_name(failure ? "dialog-error-symbolic" : "dialog-information-symbolic");
  gtk_widget_set_valign(icon, GTK_ALIGN_CENTER);
  // The text says as much; the icon is for the eye.
  gtk_accessible_update_property(GTK_ACCESSIBLE(icon), GTK_ACCESSIBLE_PROPERTY_LABEL, failure ? "Failure" : "Note", -1);
  gtk_box_append(GTK_BOX(row), icon);

  // One line a row, so that the bar stays small; the whole text is the row's tooltip.
  GtkWidget* label = gtk_label_new(line.text.c_str());
  gtk_label_set_xalign(GTK_LABEL(label), 0.0F);
  gtk_label_set_ellipsize(GTK_LABEL(label), PANGO_ELLIPSIZE_END);
  gtk_label_set_single_line_mode(GTK_LABEL(label), TRUE);
  // The paths in it are for copying into a file manager or a terminal.
  gtk_label_set_selectable(GTK_LABEL(label), TRUE);
  gtk_widget_set_tooltip_text(label, line.text.c_str());
  gtk_widget_set_hexpand(label, TRUE);
  gtk_box_append(GTK_BOX(row), label);

  if (line.retryable) {
    GtkWidget* retry = gtk_button_new_with_label("Retry");
    gtk_widget_set_valign(retry, GTK_ALIGN_CENTER);
    gtk_actionable_set_action_name(GTK_ACTIONABLE(retry), (std::string("app.") + kRetrySavesAction).c_str());
    gtk_box_append(GTK_BOX(row), retry);
  }
  return row;
}

}  // namespace

NoticeBar::NoticeBar() {
  install_style(gdk_display_get_default());
  // The rows, then "and N more" beneath them; "Dismiss" to their right, taking no row of its own.
  bar_ = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 0);
  gtk_widget_add_css_class(bar_, "notice-bar");
  gtk_widget_set_visible(bar_, FALSE);

  GtkWidget* column = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
  gtk_widget_set_hexpand(column, TRUE);
  rows_ = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
  gtk_box_append(GTK_BOX(column), rows_);
  more_ = gtk_label_new(nullptr);
  gtk_widget_add_css_class(more_, "notice-footer");
  gtk_label_set_xalign(GTK_LABEL(more_), 0.0F);
  gtk_box_append(GTK_BOX(column), more_);
  gtk_box_append(GTK_BOX(bar_), column);

  dismiss_ = gtk_button_new_with_label("Dismiss");
  gtk_widget_set_valign(dismiss_, GTK_ALIGN_CENTER);
  gtk_widget_set_margin_start(dismiss_, 8);
  gtk_widget_set_margin_end(dismiss_, 12);
  // The bar owns the button, and the window owns the bar for as long as this object lives.
  g_signal_connect(dismiss_, "clicked", G_CALLBACK(on_dismiss), this);
  gtk_box_append(GTK_BOX(bar_), dismiss_);
}

void NoticeBar::on_dismiss(GtkButton* /*button*/, gpointer self) {
  auto* bar = static_cast<NoticeBar*>(self);
  bar->lines_.dismiss();
  bar->update();
}

void NoticeBar::show(NoticeLine line) {
  lines_.show(std::move(line));
  update();
}

void NoticeBar::clear(const std::string& subject) {
  lines_.clear(subject);
  update();
}

void NoticeBar::update() {
  while (GtkWidget* row = gtk_widget_get_first_child(rows_)) gtk_box_remove(GTK_BOX(rows_), row);
  for (const NoticeLine& line : lines_.shown()) gtk_box_append(GTK_BOX(rows_), row_for(line));
  const std::string more = lines_.more_text();
  gtk_label_set_text(GTK_LABEL(more_), more.c_str());
  gtk_widget_set_visible(more_, more.empty() ? FALSE : TRUE);
  gtk_widget_set_visible(dismiss_, lines_.any_dismissable() ? TRUE : FALSE);
  gtk_widget_set_visible(bar_, lines_.empty() ? FALSE : TRUE);
}

}  // namespace fuelog::host
