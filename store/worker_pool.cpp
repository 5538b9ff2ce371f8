#include "store/asio_timers.hpp"

#include <asio/error.hpp>
#include <asio/steady_timer.hpp>

namespace fuelog::store {
namespace {

class AsioTimer final : public OneShotTimer {
public:
  explicit AsioTimer(const asio::any_io_executor& executor) : timer_(executor) {}

  void arm(std::chrono::milliseconds delay, std::function<void()> on_expiry) override {
    timer_.expires_after(delay);
    timer_.async_wait([on_expiry = std::move(on_expiry)](const asio::error_code& error) {
      if (!error) on_expiry();
    });
  }

  void cancel() override { timer_.cancel(); }

private:
  asio::steady_timer timer_;
};

}  // namespace

std::unique_ptr<OneShotTimer> AsioTimerFactory::create_timer() {
  return std::make_unique<AsioTimer>(executor_);
}

}  // namespace fuelog::store
