/*
 * Carries a command from the page to the store and the answer back to the page. An arriving
 * message is checked step by step, and a refusal is replied to at once. An accepted one has its
 * reply parked under a fresh number before the routed command is submitted; the store's callback
 * posts the answer to the main thread, where the number finds the reply again. That callback holds
 * just the number and a weak pointer to the parked set, so letting go of the set discards the
 * answers under way.
 */
#include "host/command_channel.hpp"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>

#include "host/core/asset_serving.hpp"
#include "host/core/bridge_script.hpp"
#include "host/core/command_routing.hpp"
#include "host/core/navigation_rules.hpp"
#include "host/g_object_ptr.hpp"
#include "host/post_to_main.hpp"

namespace fuelog::host {

namespace {

// Must equal the detail after "::" in the signal name that the constructor connects to, or
// messages would not reach on_message.
constexpr const char* kHandlerName = "fuelog";

// WebKitScriptMessageReply is reference-counted but no GObject, so RefPtr needs its own pair of
// functions; the same holds for WebKitUserScript below.
struct ScriptReplyRefTraits {
  static void ref(WebKitScriptMessageReply* reply) { webkit_script_message_reply_ref(reply); }
  static void unref(WebKitScriptMessageReply* reply) { webkit_script_message_reply_unref(reply); }
};
using ScriptReplyPtr = RefPtr<WebKitScriptMessageReply, ScriptReplyRefTraits>;

struct UserScriptRefTraits {
  static void ref(WebKitUserScript* script) { webkit_user_script_ref(script); }
  static void unref(WebKitUserScript* script) { webkit_user_script_unref(script); }
};

// A string property of the message object, or nullopt when it is missing or of another kind.
std::optional<std::string> string_property(JSCValue* object, const char* name) {
  auto value = g_object_ptr<JSCValue>::adopt(jsc_value_object_get_property(object, name));
  // The kind is checked first because jsc_value_to_string converts other kinds too: the number 5
  // would pass as "5".
  if (!value || !jsc_value_is_string(value.get())) return std::nullopt;
  gchar* text = jsc_value_to_string(value.get());
  std::string result(text);
  g_free(text);
  return result;
}

// Separates a payload left out, undefined or null, which handle_message replaces with "{}", from
// one of the wrong kind, which it refuses.
bool property_is_absent(JSCValue* object, const char* name) {
  auto value = g_object_ptr<JSCValue>::adopt(jsc_value_object_get_property(object, name));
  return !value || jsc_value_is_undefined(value.get()) || jsc_value_is_null(value.get());
}

void reply_error(WebKitScriptMessageReply* reply, const std::string& text) {
  webkit_script_message_reply_return_error_message(reply, text.c_str());
}

}  // namespace

// Replies waiting for their store answer. Only the main thread touches this; workers hold a
// weak reference and post back, so a reply outliving its view is simply not found.
struct CommandChannel::PendingReplies {
  // What a late answer needs: the reply, kept alive after the signal handler returns, and the
  // context in which the answer's JavaScript string is made.
  struct Entry {
    ScriptReplyPtr reply;
    g_object_ptr<JSCContext> context;
  };
  std::map<std::uint64_t, Entry> entries;
  // Numbers are unique within one set. A replacement set starts at 1 again without mixing up
  // answers, since each callback's weak pointer leads to the set its number came from.
  std::uint64_t next_id = 1;

  void answer(std::uint64_t id, const store::CommandAnswer& answer) {
    auto found = entries.find(id);
    if (found == entries.end()) return;
    // The entry leaves the map before the reply is used, so a number is answered at most once.
    Entry entry = std::move(found->second);
    entries.erase(found);
    if (answer) {
      // JSON text escapes every control character, so the answer holds no NUL byte.
      auto value =
          g_object_ptr<JSCValue>::adopt(jsc_value_new_string(entry.context.get(), answer->c_str()));
      webkit_script_message_reply_return_value(entry.reply.get(), value.get());
    } else {
      reply_error(entry.reply.get(), answer.error());
    }
  }
};

CommandChannel::CommandChannel(WebKitUserContentManager* manager, store::StoreService& store)
    : manager_(manager), store_(store), pending_(std::make_shared<PendingReplies>()) {
  // Connected before the handler is registered, so that no message can arrive unheard.
  message_connection_ = SignalConnection(manager_, "script-message-with-reply-received::fuelog",
                                         G_CALLBACK(on_message), this);
  webkit_user_content_manager_register_script_message_handler_with_reply(manager_, kHandlerName,
                                                                         nullptr);
  // Top frame only: a frame of another origin could never load, and even if one did it would
  // get no bridge.
  auto script = RefPtr<WebKitUserScript, UserScriptRefTraits>::adopt(webkit_user_script_new(
      bridge_script().data(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
      WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr));
  webkit_user_content_manager_add_script(manager_, script.get());
}

CommandChannel::~CommandChannel() { close(); }

void CommandChannel::attach_view(WebKitWebView* view) { view_ = view; }

void CommandChannel::close() {
  // An empty pointer marks the channel as closed, so the destructor does nothing more after an
  // explicit close.
  if (!pending_) return;
  // Must come before the set is released: handle_message uses pending_ without checking it.
  message_connection_.disconnect();
  webkit_user_content_manager_unregister_script_message_handler(manager_, kHandlerName, nullptr);
  view_ = nullptr;
  pending_.reset();
}

void CommandChannel::drop_answers_under_way() {
  // Workers hold only weak references, so their answers find nothing once this set is gone.
  if (pending_) pending_ = std::make_shared<PendingReplies>();
}

gboolean CommandChannel::on_message(WebKitUserContentManager* /*manager*/, JSCValue* message,
                                    WebKitScriptMessageReply* reply, gpointer self) {
  static_cast<CommandChannel*>(self)->handle_message(message, reply);
  return TRUE;  // every message is answered, now or when the store is done
}

void CommandChannel::handle_message(JSCValue* message, WebKitScriptMessageReply* reply) {
  if (!jsc_value_is_object(message)) {
    reply_error(reply, "invalid command message: expected an object with cmd and payload");
    return;
  }
  // Read before the other checks so that their refusals can name the command.
  const std::optional<std::string> cmd = string_property(message, "cmd");
  if (!cmd) {
    reply_error(reply, "invalid command message: cmd must be a string");
    return;
  }
  // The address is read anew for each message, since the view may have navigated in between. Until
  // attach_view has been called, every command is refused here.
  const char* page_uri = view_ != nullptr ? webkit_web_view_get_uri(view_) : nullptr;
  if (page_uri == nullptr || !is_on_origin(page_uri, kSchemeRootOrigin)) {
    reply_error(reply, "command " + *cmd + " refused: the page is not the application's own");
    return;
  }
  if (refusing_) {
    reply_error(reply, "command " + *cmd + " refused: the data are being replaced");
    return;
  }
  std::optional<std::string> payload = string_property(message, "payload");
  if (!payload) {
    if (!property_is_absent(message, "payload")) {
      reply_error(reply, "invalid command message: the payload of " + *cmd + " must be JSON text");
      return;
    }
    payload = "{}";
  }

  // Routing comes before parking, so a command that is not granted takes no number and leaves no
  // entry.
  const Result<store::StoreCommand> routed = route_command(*cmd);
  if (!routed) {
    reply_error(reply, routed.error());
    return;
  }

  const std::uint64_t id = pending_->next_id++;
  // The entry must be in the map before submit, so that even an immediate answer finds it. Reply
  // and context belong to others, hence borrow and not adopt.
  pending_->entries.emplace(
      id, PendingReplies::Entry{ScriptReplyPtr::borrow(reply),
                                g_object_ptr<JSCContext>::borrow(jsc_value_get_context(message))});
  std::weak_ptr<PendingReplies> weak_pending = pending_;
  // The callback captures no pointer to the channel, which may therefore be destroyed while the
  // store is still working. The weak pointer is locked on the main thread, where the set is used.
  store_.submit(*routed, std::move(*payload),
                [weak_pending, id](store::CommandAnswer answer) {
                  post_to_main([weak_pending, id, answer = std::move(answer)] {
                    if (auto pending = weak_pending.lock()) pending->answer(id, answer);
                  });
                });
}

}  // namespace fuelog::host
