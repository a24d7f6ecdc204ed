#pragma once
// Work spread over short-lived threads, for the dumps and loads that run on a pool task of
// their own and must not wait for the pool they run on.

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

#include "analyzer/global_thread_pool.h"

namespace analyzer::internal {

// Calls `body(i)` for every i below `n`, spread over as many workers as the global pool has
// threads, at most one for every `perWorker` items; the first exception thrown by a call is
// rethrown once all the workers have stopped.
template <typename Body>
void forEachInParallel(std::size_t n, const Body& body, std::size_t perWorker = 16) {
  // As many as the pool has: the options' count is rewritten while an opening project loads.
  std::size_t workers = static_cast<std::size_t>(GlobalThreadPool::instance()->threadCount());
  perWorker = std::max<std::size_t>(perWorker, 1);
  workers = std::min(workers, (n + perWorker - 1) / perWorker);
  std::atomic<std::size_t> next{0};
  std::exception_ptr error;
  std::mutex errorMutex;
  const auto work = [&] {
    try {
      for (std::size_t i = next.fetch_add(1); i < n; i = next.fetch_add(1)) body(i);
    } catch (...) {
      std::lock_guard lock(errorMutex);
      if (!error) error = std::current_exception();
      next.store(n);
    }
  };
  std::vector<std::thread> threads;
  for (std::size_t w = 1; w < workers; ++w) {
    try {
      threads.emplace_back(work);
    } catch (...) {
      break;  // fewer workers: the ones running take the rest
    }
  }
  work();
  for (std::thread& thread : threads) thread.join();
  if (error) std::rethrow_exception(error);
}

}  // namespace analyzer::internal
