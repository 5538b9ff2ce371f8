#pragma once
// The application's icon, looked up in the icon theme by the application identifier: every
// window (the main window, the About dialog) shows it.

namespace fuelog::host {

// Makes the application identifier every window's default icon. In a development build
// running from its own build tree, the tree's rendered icons join the theme's search path
// first, so `make run` shows the icon before anything has been installed.
void use_application_icon();

}  // namespace fuelog::host
