#include "host/page_calls.hpp"

#include <utility>

#include "host/g_object_ptr.hpp"

namespace fuelog::host {
namespace {

// What each call waits for: the view it was made on, and the caller while it lives.
struct Call {
  g_object_ptr<WebKitWebView> view;
  std::weak_ptr<bool> alive;
  std::function<void(bool taken)> answered;
};

void call_page(WebKitWebView* view, const char* body, GVariant* arguments, const std::weak_ptr<bool>& alive,
               std::function<void(bool taken)> answered) {
  auto* call = new Call{g_object_ptr<WebKitWebView>::borrow(view), alive, std::move(answered)};
  webkit_web_view_call_async_javascript_function(
      view, body, -1, arguments, nullptr, nullptr, nullptr,
      +[](GObject* source, GAsyncResult* result, gpointer data) {
        std::unique_ptr<Call> made(static_cast<Call*>(data));
        GError* error = nullptr;
        JSCValue* value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(source), result, &error);
        bool taken = false;
        if (value != nullptr) {
          taken = jsc_value_is_boolean(value) && jsc_value_to_boolean(value);
          g_object_unref(value);
        } else {
          g_debug("the page did not answer: %s", error != nullptr ? error->message : "no reason given");
          g_clear_error(&error);
        }
        if (made->alive.lock()) made->answered(taken);
      },
      call);
}

}  // namespace

PageCalls::PageCalls(WebKitWebView* view, std::function<void(const std::string& text)> fallback)
    : view_(view), fallback_(std::move(fallback)) {
  load_changed_ = SignalConnection(view_, "load-changed", G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, gpointer self) {
                                     auto* calls = static_cast<PageCalls*>(self);
                                     if (event == WEBKIT_LOAD_STARTED) calls->loading_ = true;
                                     if (event != WEBKIT_LOAD_FINISHED) return;
                                     calls->loading_ = false;
                                     for (const std::string& text : std::exchange(calls->waiting_, {})) {
                                       calls->show_now(text);
                                     }
                                   }),
                                   this);
}

PageCalls::~PageCalls() { load_changed_.disconnect(); }

void PageCalls::undo() {
  WebKitWebView* view = view_;
  call_page(view_, "return window.FuelogPage?.undo() === true;", nullptr, alive_, [view](bool taken) {
    if (!taken) webkit_web_view_execute_editing_command(view, WEBKIT_EDITING_COMMAND_UNDO);
  });
}

void PageCalls::tell(const std::string& text) {
  if (loading_) {
    waiting_.push_back(text);
    return;
  }
  show_now(text);
}

void PageCalls::page_reloading() { loading_ = true; }

void PageCalls::show_now(const std::string& text) {
  GVariantDict arguments;
  g_variant_dict_init(&arguments, nullptr);
  g_variant_dict_insert(&arguments, "text", "s", text.c_str());
  call_page(view_, "return window.FuelogPage?.tell(text) === true;", g_variant_dict_end(&arguments), alive_,
            [this, text](bool shown) {
              if (!shown) fallback_(text);
            });
}

}  // namespace fuelog::host
