#pragma once
// The private scheme that serves the page's compiled-in files to the web view. The rules of
// which file answers which URL live in host/core (`serve_asset`); this file only hands WebKit
// the answer.

#include <webkit/webkit.h>

namespace fuelog::host {

// Registers the scheme on `context` and marks it secure (so the page is a secure context) and
// CORS-enabled (so the page may fetch() its own assets). Must run before any web view of the
// context exists.
void register_asset_scheme(WebKitWebContext* context);

}  // namespace fuelog::host
