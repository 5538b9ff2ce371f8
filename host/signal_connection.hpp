#pragma once
// A signal handler that disconnects itself when its owner goes away, so no callback can reach
// a C++ object that is being destroyed.
//
// The object is held weakly: a connection must never keep its object alive. A window whose
// "destroy" is listened for would otherwise never be disposed when GTK destroys it, so the
// handler would never run and its owner would go on using a window that GTK has let go of.
// An object that is already gone has lost its handlers with it; there is nothing to undo.

#include <glib-object.h>

#include <utility>

#include "host/g_object_ptr.hpp"

namespace fuelog::host {

class SignalConnection {
public:
  SignalConnection() { g_weak_ref_init(&instance_, nullptr); }
  SignalConnection(gpointer instance, const char* detailed_signal, GCallback handler,
                   gpointer data)
      : handler_id_(g_signal_connect(instance, detailed_signal, handler, data)) {
    g_weak_ref_init(&instance_, instance);
  }
  SignalConnection(SignalConnection&& other) noexcept
      : handler_id_(std::exchange(other.handler_id_, 0)) {
    g_weak_ref_init(&instance_, other.take_instance().get());
  }
  SignalConnection& operator=(SignalConnection&& other) noexcept {
    if (this != &other) {
      disconnect();
      handler_id_ = std::exchange(other.handler_id_, 0);
      g_weak_ref_set(&instance_, other.take_instance().get());
    }
    return *this;
  }
  SignalConnection(const SignalConnection&) = delete;
  SignalConnection& operator=(const SignalConnection&) = delete;
  ~SignalConnection() {
    disconnect();
    g_weak_ref_clear(&instance_);
  }

  void disconnect() {
    const g_object_ptr<GObject> instance = take_instance();
    if (handler_id_ != 0 && instance &&
        g_signal_handler_is_connected(instance.get(), handler_id_)) {
      g_signal_handler_disconnect(instance.get(), handler_id_);
    }
    handler_id_ = 0;
  }

private:
  // A strong reference for as long as it is used, or null once the object is gone; the weak
  // reference is cleared.
  g_object_ptr<GObject> take_instance() {
    auto instance = g_object_ptr<GObject>::adopt(static_cast<GObject*>(g_weak_ref_get(&instance_)));
    g_weak_ref_set(&instance_, nullptr);
    return instance;
  }

  GWeakRef instance_;
  gulong handler_id_ = 0;
};

}  // namespace fuelog::host
