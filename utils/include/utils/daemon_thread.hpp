#pragma once
// A process-wide runner with one worker thread, for fire-and-forget jobs that
// must run one after another in submission order (appending to one file, for
// instance). Separate from the engine's thread pool. Every job submitted
// before the runner is destroyed at process exit still runs.

#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <tuple>
#include <type_traits>
#include <utility>

#include "utils/singleton.hpp"

class DaemonThread : public Singleton<DaemonThread> {
 public:
  // Starts the worker. The process uses DaemonThread::instance(); a runner
  // of its own is for a job queue with a shorter life.
  DaemonThread() { worker = std::thread(&DaemonThread::run, this); }

  DaemonThread(const DaemonThread&) = delete;
  DaemonThread& operator=(const DaemonThread&) = delete;

  // Stops taking jobs, runs the queued ones and joins the worker.
  ~DaemonThread() override {
    {
      std::lock_guard lock(mutex);
      stop = true;
    }
    condition.notify_all();
    if (worker.joinable()) {
      worker.join();
    }
  }

  // Queues f(args...) and returns the future of its result (or of what it
  // throws). Throws std::runtime_error once the runner is stopping.
  template <typename F, typename... Args>
  auto submit(F&& f, Args&&... args)
      -> std::future<std::invoke_result_t<std::decay_t<F>, std::decay_t<Args>...>> {
    using Result = std::invoke_result_t<std::decay_t<F>, std::decay_t<Args>...>;
    auto task = std::make_shared<std::packaged_task<Result()>>(
        [f = std::forward<F>(f),
         arguments = std::make_tuple(std::forward<Args>(args)...)]() mutable -> Result {
          return std::apply(std::move(f), std::move(arguments));
        });
    auto future = task->get_future();
    {
      std::lock_guard lock(mutex);
      if (stop) {
        throw std::runtime_error("submit on stopped DaemonThread");
      }
      jobs.emplace_back([task] { (*task)(); });
    }
    condition.notify_one();
    return future;
  }

 private:
  // The worker's loop: one job at a time, oldest first, until stopped with an
  // empty queue. The lock is not held while a job runs, so a job may submit.
  void run() {
    for (;;) {
      std::function<void()> job;
      {
        std::unique_lock lock(mutex);
        while (jobs.empty()) {
          if (stop) {
            return;
          }
          condition.wait(lock);
        }
        job = std::move(jobs.front());
        jobs.pop_front();
      }
      job();
    }
  }

  bool stop = false;
  std::thread worker;
  std::mutex mutex;  // guards stop and jobs
  std::condition_variable condition;
  std::deque<std::function<void()>> jobs;
};
