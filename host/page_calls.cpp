/*
 * Calls JavaScript functions in the page and acts on how each call is answered. Both undo() and
 * tell() go through call_page, whose callback turns the result into a PageAnswer and passes it on
 * only while the PageCalls lives. Lines told during a load queue in waiting_ and go out in order
 * when it finishes. A line the page is not ready for is offered again on a timer, and one it
 * refuses goes to the fallback.
 */
#include "host/page_calls.hpp"

#include <string_view>
#include <utility>

#include "host/g_object_ptr.hpp"

namespace fuelog::host {
namespace {

// A page that has loaded may not have run its script yet (WebKitGTK 2.54 tells of a reload's end
// before the page's module has run): a line is offered again for this long before the notice bar
// stands in.
constexpr guint kRetryMilliseconds = 100;
// Counts offers, not pauses: tries runs from 0 to 49, so the 49 pauses of 100 ms add up to about
// 4.9 s before the fallback.
constexpr int kTriesWhileThePageStarts = 50;

// What each call waits for: the view it was made on, and the caller while it lives.
struct Call {
  g_object_ptr<WebKitWebView> view;
  std::weak_ptr<bool> alive;
  std::function<void(PageAnswer answer)> answered;
};

// `body` answers true when the page took the call, and the text "absent" while the page offers
// nothing yet.
void call_page(WebKitWebView* view, const char* body, GVariant* arguments, const std::weak_ptr<bool>& alive,
               std::function<void(PageAnswer answer)> answered) {
  auto* call = new Call{g_object_ptr<WebKitWebView>::borrow(view), alive, std::move(answered)};
  webkit_web_view_call_async_javascript_function(
      view, body, -1, arguments, nullptr, nullptr, nullptr,
      +[](GObject* source, GAsyncResult* result, gpointer data) {
        // Takes back the Call allocated below, so it is freed on every path, a failed call
        // included.
        std::unique_ptr<Call> made(static_cast<Call*>(data));
        GError* error = nullptr;
        JSCValue* value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(source), result, &error);
        // Refused is the default: an error, false or any unexpected value ends up here.
        PageAnswer answer = PageAnswer::refused;
        if (value != nullptr) {
          // The type is checked first because converting to a boolean would also accept truthy
          // values, the text "absent" among them.
          if (jsc_value_is_boolean(value) && jsc_value_to_boolean(value)) answer = PageAnswer::taken;
          if (jsc_value_is_string(value)) {
            char* text = jsc_value_to_string(value);
            if (std::string_view(text) == "absent") answer = PageAnswer::absent;
            g_free(text);
          }
          g_object_unref(value);
        } else {
          g_debug("the page did not answer: %s", error != nullptr ? error->message : "no reason given");
          g_clear_error(&error);
        }
        // The callback may capture a PageCalls that is gone by now, so it runs only if the owner's
        // token still exists.
        if (made->alive.lock()) made->answered(answer);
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
  // Without FuelogPage the ?. yields undefined, which is not true, so WebKit's own undo runs.
  call_page(view_, "return window.FuelogPage?.undo() === true;", nullptr, alive_, [view](PageAnswer answer) {
    if (answer != PageAnswer::taken) webkit_web_view_execute_editing_command(view, WEBKIT_EDITING_COMMAND_UNDO);
  });
}

void PageCalls::tell(const std::string& text) {
  if (loading_) {
    waiting_.push_back(text);
    return;
  }
  show_now(text);
}

// Set ahead of WEBKIT_LOAD_STARTED, so that a line told in between is queued and not sent to the
// outgoing page.
void PageCalls::page_reloading() { loading_ = true; }

void PageCalls::show_now(const std::string& text, int tries) {
  GVariantDict arguments;
  g_variant_dict_init(&arguments, nullptr);
  // Passed as a named argument and not pasted into the script, so quotes in the text need no
  // escaping.
  g_variant_dict_insert(&arguments, "text", "s", text.c_str());
  call_page(view_,
            "return window.FuelogPage === undefined ? 'absent' : window.FuelogPage.tell(text) === true;",
            g_variant_dict_end(&arguments), alive_, [this, text, tries](PageAnswer answer) {
              if (answer == PageAnswer::taken) return;
              if (answer == PageAnswer::absent && tries + 1 < kTriesWhileThePageStarts) return offer_again(text, tries + 1);
              fallback_(text);
            });
}

void PageCalls::offer_again(const std::string& text, int tries) {
  struct Retry {
    PageCalls* calls;
    std::weak_ptr<bool> alive;
    std::string text;
    int tries;
  };
  g_timeout_add_full(
      G_PRIORITY_DEFAULT, kRetryMilliseconds,
      +[](gpointer data) -> gboolean {
        const auto* retry = static_cast<const Retry*>(data);
        // The destructor does not remove the timer; a late tick finds the token expired and leaves
        // calls untouched.
        if (retry->alive.lock()) retry->calls->show_now(retry->text, retry->tries);
        return G_SOURCE_REMOVE;
      },
      new Retry{this, alive_, text, tries}, +[](gpointer data) { delete static_cast<Retry*>(data); });
}

}  // namespace fuelog::host
