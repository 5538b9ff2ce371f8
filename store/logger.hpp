#pragma once
// The service's diagnostics go to a sink that the host chooses; the service itself never writes
// to a terminal. A logger without a sink drops every line, so callers log unconditionally.

#include <concepts>
#include <functional>
#include <string_view>
#include <utility>

namespace fuelog::store {

enum class LogLevel { info, warning, error };

class Logger {
public:
  using Sink = std::function<void(LogLevel, std::string_view message)>;

  Logger() = default;
  // Any callable that takes a level and a line; an empty one drops every line.
  template <typename Callable>
    requires std::invocable<Callable&, LogLevel, std::string_view> &&
             (!std::same_as<std::remove_cvref_t<Callable>, Logger>)
  Logger(Callable sink) : sink_(std::move(sink)) {}  // NOLINT(google-explicit-constructor): a sink is a logger

  void operator()(LogLevel level, std::string_view message) const {
    if (sink_) sink_(level, message);
  }

private:
  Sink sink_;
};

}  // namespace fuelog::store
