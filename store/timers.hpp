#pragma once
// One-shot timers for the automatic save, behind an interface so that tests drive time by
// hand instead of sleeping.

#include <chrono>
#include <functional>
#include <memory>

namespace fuelog::store {

class OneShotTimer {
public:
  virtual ~OneShotTimer() = default;
  // Starts the timer with the full delay counted from now; a wait still pending is abandoned
  // and its callback never runs. Callers serialise arm and cancel on one timer.
  virtual void arm(std::chrono::milliseconds delay, std::function<void()> on_expiry) = 0;
  virtual void cancel() = 0;
};

class TimerFactory {
public:
  virtual ~TimerFactory() = default;
  virtual std::unique_ptr<OneShotTimer> create_timer() = 0;
};

}  // namespace fuelog::store
