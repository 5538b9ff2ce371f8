#pragma once
// Timers on the service's worker pool: asio::steady_timer, whose expires_after cancels the
// pending wait, is exactly a re-armable one-shot timer.

#include <asio/any_io_executor.hpp>

#include "store/timers.hpp"

namespace fuelog::store {

class AsioTimerFactory final : public TimerFactory {
public:
  explicit AsioTimerFactory(asio::any_io_executor executor) : executor_(std::move(executor)) {}
  std::unique_ptr<OneShotTimer> create_timer() override;

private:
  asio::any_io_executor executor_;
};

}  // namespace fuelog::store
