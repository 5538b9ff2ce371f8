#include "host/web_engine.hpp"

#include "host/asset_scheme.hpp"

namespace fuelog::host {

Result<std::unique_ptr<WebEngine>> WebEngine::create() {
  std::unique_ptr<WebEngine> engine(new WebEngine());
  engine->context_ = g_object_ptr<WebKitWebContext>::adopt(webkit_web_context_new());
  if (!engine->context_) return Unexpected("the web context could not be created");
  register_asset_scheme(engine->context_.get());
  return engine;
}

WebKitNetworkSession* WebEngine::network_session(bool controlled_by_automation) {
  if (controlled_by_automation) {
    return webkit_web_context_get_network_session_for_automation(context_.get());
  }
  // The default session would keep a disk cache, an HSTS database, website storage and their
  // salts under ~/.cache and ~/.local/share for a page that has no use for them; an ephemeral
  // session keeps nothing, so the data directory stays the only place the program writes.
  if (!ephemeral_session_) {
    ephemeral_session_ = g_object_ptr<WebKitNetworkSession>::adopt(webkit_network_session_new_ephemeral());
  }
  return ephemeral_session_.get();
}

g_object_ptr<WebKitSettings> WebEngine::view_settings() const {
  auto settings = g_object_ptr<WebKitSettings>::adopt(webkit_settings_new());
  webkit_settings_set_enable_developer_extras(settings.get(), FALSE);
  // The page is a small document that changes a box at a time, and it is drawn faster in
  // software than through the engine's compositor: without a GPU the compositor renders every
  // frame with a software GL (llvmpipe), redrawing each layer after any change, and the web
  // process keeps a GL context and a GPU painter for it, some 80 MiB here. Painted in software,
  // a change redraws only the boxes it touched.
  webkit_settings_set_hardware_acceleration_policy(settings.get(), WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  return settings;
}

}  // namespace fuelog::host
