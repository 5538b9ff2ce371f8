#pragma once
// A signal handler that disconnects itself when its owner goes away, so no callback can reach
// a C++ object that is being destroyed.

#include <glib-object.h>

#include <utility>

#include "host/g_object_ptr.hpp"

namespace fuelog::host {

class SignalConnection {
public:
  SignalConnection() = default;
  SignalConnection(gpointer instance, const char* detailed_signal, GCallback handler,
                   gpointer data)
      : instance_(g_object_ptr<GObject>::borrow(G_OBJECT(instance))),
        handler_id_(g_signal_connect(instance, detailed_signal, handler, data)) {}
  SignalConnection(SignalConnection&& other) noexcept
      : instance_(std::move(other.instance_)), handler_id_(std::exchange(other.handler_id_, 0)) {}
  SignalConnection& operator=(SignalConnection&& other) noexcept {
    if (this != &other) {
      disconnect();
      instance_ = std::move(other.instance_);
      handler_id_ = std::exchange(other.handler_id_, 0);
    }
    return *this;
  }
  SignalConnection(const SignalConnection&) = delete;
  SignalConnection& operator=(const SignalConnection&) = delete;
  ~SignalConnection() { disconnect(); }

  void disconnect() {
    if (handler_id_ != 0 && instance_ &&
        g_signal_handler_is_connected(instance_.get(), handler_id_)) {
      g_signal_handler_disconnect(instance_.get(), handler_id_);
    }
    handler_id_ = 0;
    instance_.reset();
  }

private:
  g_object_ptr<GObject> instance_;
  gulong handler_id_ = 0;
};

}  // namespace fuelog::host
