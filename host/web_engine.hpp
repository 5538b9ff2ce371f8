#pragma once
// The web engine as this program uses it: one web context that serves the private scheme, the
// network session the main view runs on, and the settings of that view. The page is one
// document from compiled-in assets that never goes to a network, so the engine is given only
// what such a page uses: nothing it keeps for browsing (disk cache, HSTS, website storage,
// their salts) is made, in memory or on disk.

#include <webkit/webkit.h>

#include <memory>

#include "host/g_object_ptr.hpp"
#include "util/result.hpp"

namespace fuelog::host {

class WebEngine {
public:
  // The context with the private scheme registered. Fails with a message naming what could
  // not be made.
  static Result<std::unique_ptr<WebEngine>> create();

  WebEngine(const WebEngine&) = delete;
  WebEngine& operator=(const WebEngine&) = delete;

  WebKitWebContext* context() const { return context_.get(); }

  // The session for the main view: the context's automation session when a WebDriver session
  // drives the program (WebDriver requires it), otherwise an ephemeral one of the program's
  // own. Null when the engine cannot make one.
  WebKitNetworkSession* network_session(bool controlled_by_automation);

  // Settings for the main view.
  g_object_ptr<WebKitSettings> view_settings() const;

private:
  WebEngine() = default;

  g_object_ptr<WebKitWebContext> context_;
  g_object_ptr<WebKitNetworkSession> ephemeral_session_;
};

}  // namespace fuelog::host
