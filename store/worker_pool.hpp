#pragma once
// The service's worker threads and the one-shot timers that run on them. Asio is included by
// worker_pool.cpp alone: GCC reports warnings inside Asio's own headers once their code is inlined
// into ours (-Wnull-dereference in asio::thread_pool, with GCC 14), where marking them as system
// headers does not help, so that one file is built with that warning off and no other is.

#include <cstddef>
#include <functional>
#include <memory>

#include "store/timers.hpp"

namespace fuelog::store {

class WorkerPool {
public:
  explicit WorkerPool(std::size_t threads);
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  void post(std::function<void()> work);
  // Timers whose expiry runs on these threads.
  std::shared_ptr<TimerFactory> timers();
  // Waits for every posted piece of work and every armed timer, then ends the threads.
  void join();

private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace fuelog::store
