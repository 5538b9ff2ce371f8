/*
 * Puts an Asio thread pool behind plain functions: posted work and timer expiries run on the same
 * threads. Timers hold the pool's executor, which does not keep the pool alive, so they must go
 * before it does.
 */
#include "store/worker_pool.hpp"

#include <asio/any_io_executor.hpp>
#include <asio/error.hpp>
#include <asio/post.hpp>
#include <asio/steady_timer.hpp>
#include <asio/thread_pool.hpp>

namespace fuelog::store {
namespace {

// asio::steady_timer, whose expires_after cancels the pending wait, is exactly a re-armable
// one-shot timer.
class AsioTimer final : public OneShotTimer {
public:
  explicit AsioTimer(const asio::any_io_executor& executor) : timer_(executor) {}

  void arm(std::chrono::milliseconds delay, std::function<void()> on_expiry) override {
    timer_.expires_after(delay);
    timer_.async_wait([on_expiry = std::move(on_expiry)](const asio::error_code& error) {
      // Cancelling or re-arming completes the pending wait with an error, which is how an
      // abandoned callback is skipped.
      if (!error) on_expiry();
    });
  }

  void cancel() override { timer_.cancel(); }

private:
  asio::steady_timer timer_;
};

class AsioTimerFactory final : public TimerFactory {
public:
  explicit AsioTimerFactory(asio::any_io_executor executor) : executor_(std::move(executor)) {}
  std::unique_ptr<OneShotTimer> create_timer() override { return std::make_unique<AsioTimer>(executor_); }

private:
  asio::any_io_executor executor_;
};

}  // namespace

struct WorkerPool::Impl {
  explicit Impl(std::size_t threads) : pool(threads) {}
  asio::thread_pool pool;
};

WorkerPool::WorkerPool(std::size_t threads) : impl_(std::make_unique<Impl>(threads)) {}

// Defined here because Impl is complete only in this file. Destroying the pool stops it and drops
// work not yet started, so join must come first when everything posted has to run.
WorkerPool::~WorkerPool() = default;

void WorkerPool::post(std::function<void()> work) { asio::post(impl_->pool, std::move(work)); }

std::shared_ptr<TimerFactory> WorkerPool::timers() {
  return std::make_shared<AsioTimerFactory>(impl_->pool.get_executor());
}

void WorkerPool::join() { impl_->pool.join(); }

}  // namespace fuelog::store
