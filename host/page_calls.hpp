#pragma once
// The few things the host asks of the page itself, through functions the page offers on
// `window.FuelogPage`: to take Edit ▸ Undo while it offers to undo a removal, and to show a
// line in its status area (an export or import done). The page's answer decides; a page that
// does not answer (still loading, or gone) is stood in for: the undo goes to what has the focus,
// and a line waits for the page that is loading, or goes to the notice bar.

#include <webkit/webkit.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/signal_connection.hpp"

namespace fuelog::host {

// What the page made of a call: took it, refused it, or offers nothing yet (still starting).
enum class PageAnswer { taken, refused, absent };

class PageCalls {
public:
  // `view` is borrowed and must outlive this; `fallback` shows a line that the page cannot.
  PageCalls(WebKitWebView* view, std::function<void(const std::string& text)> fallback);
  ~PageCalls();
  PageCalls(const PageCalls&) = delete;
  PageCalls& operator=(const PageCalls&) = delete;

  // Edit ▸ Undo: the page's offer to undo a removal when it has one and no text field has the
  // focus, else WebKit's own undo on what has the focus.
  void undo();
  // Shows `text` in the page's status area; while the page is loading, once it has loaded.
  void tell(const std::string& text);
  // The page is about to be loaded again: lines wait for it.
  void page_reloading();

private:
  void show_now(const std::string& text, int tries = 0);
  void offer_again(const std::string& text, int tries);

  WebKitWebView* view_;
  std::function<void(const std::string&)> fallback_;
  bool loading_ = true;
  std::vector<std::string> waiting_;
  SignalConnection load_changed_;
  // Answers of the page come back only while this lives.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace fuelog::host
