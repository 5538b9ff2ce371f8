#pragma once
// The page's calls into the host. The bridge script gives the page `window.HostBridge`; each
// `invoke` arrives here as one script message with a reply, is checked and routed (host/core
// decides which commands are granted), runs on the store's workers, and is answered back on
// the main thread. An answer that comes back after the view is gone is dropped.

#include <webkit/webkit.h>

#include <memory>

#include "host/signal_connection.hpp"
#include "store/store_service.hpp"

namespace fuelog::host {

class CommandChannel {
public:
  // Registers the message handler and the bridge script on `manager`; both must be in place
  // before the view that uses the manager is created.
  CommandChannel(WebKitUserContentManager* manager, store::StoreService& store);
  ~CommandChannel();
  CommandChannel(const CommandChannel&) = delete;
  CommandChannel& operator=(const CommandChannel&) = delete;

  // The one view whose page may send commands; its current address must lie on the private
  // scheme's origin when a message arrives.
  void attach_view(WebKitWebView* view);

  // The view is going away: stop listening and drop every answer still under way.
  void close();

  // The page that sent the commands under way is gone (its web process ended) while the view
  // stays: their answers are dropped, as for a closed view, but the commands themselves still
  // run in the store, and the next page of the view is heard as before.
  void drop_answers_under_way();

  // While the data files are being replaced (an import), every command is refused with a text
  // that says so: a page that still holds the old data must not write it back.
  void refuse_commands(bool refusing) { refusing_ = refusing; }

  struct PendingReplies;

private:
  static gboolean on_message(WebKitUserContentManager* manager, JSCValue* message,
                             WebKitScriptMessageReply* reply, gpointer self);
  void handle_message(JSCValue* message, WebKitScriptMessageReply* reply);

  WebKitUserContentManager* manager_;
  store::StoreService& store_;
  WebKitWebView* view_ = nullptr;
  bool refusing_ = false;
  SignalConnection message_connection_;
  std::shared_ptr<PendingReplies> pending_;
};

}  // namespace fuelog::host
