#pragma once
// A fixed set of worker threads over one first-in, first-out task queue.
// Submit any callable and keep the future of its result; an exception the
// callable throws comes out of that future.

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

class ThreadPool {
 public:
  // `threadCount` 0 means the hardware concurrency; a pool has at least one worker.
  explicit ThreadPool(std::uint64_t threadCount)
      : thread_count_(resolveThreadCount(threadCount, std::thread::hardware_concurrency())) {
    initialize();
  }

  // The worker count for a requested count: `hardware` when 0 is requested, never less than 1.
  static constexpr std::uint64_t resolveThreadCount(std::uint64_t requested, std::uint64_t hardware) noexcept {
    return std::max<std::uint64_t>(1, requested != 0 ? requested : hardware);
  }

  ThreadPool(const ThreadPool&) = delete;
  ThreadPool& operator=(const ThreadPool&) = delete;

  // Stops and joins the workers after they have run every queued task.
  virtual ~ThreadPool() { shutdown(); }

  // Queues `function(args...)`; throws std::runtime_error "submit on stopped ThreadPool" after shutdown().
  template <typename Function, typename... Args>
  auto submit(Function&& function, Args&&... args)
      -> std::future<std::invoke_result_t<std::decay_t<Function>, std::decay_t<Args>...>> {
    using Result = std::invoke_result_t<std::decay_t<Function>, std::decay_t<Args>...>;
    auto task = std::make_shared<std::packaged_task<Result()>>(
        [function = std::forward<Function>(function), ... args = std::forward<Args>(args)]() mutable -> Result {
          return std::invoke(std::move(function), std::move(args)...);
        });
    std::future<Result> future = task->get_future();
    {
      std::lock_guard lock(task_mutex_);
      if (stop_) throw std::runtime_error("submit on stopped ThreadPool");
      tasks_.emplace_back([task] { (*task)(); });
    }
    task_condition_.notify_one();
    return future;
  }

  // Stops the pool: the workers run what is queued, then end and are joined.
  void shutdown() {
    {
      std::lock_guard lock(task_mutex_);
      stop_ = true;
    }
    task_condition_.notify_all();
    for (std::thread& worker : workers_) {
      if (!worker.joinable()) continue;
      if (worker.get_id() == std::this_thread::get_id()) {
        worker.detach();  // a task stopping its own pool cannot wait for itself
      } else {
        worker.join();
      }
    }
    workers_.clear();
  }

  // The number of worker threads the pool starts.
  std::uint64_t threadCount() const noexcept { return thread_count_; }
  // The number of worker threads running now (0 after shutdown()).
  std::size_t workerCount() const noexcept { return workers_.size(); }

 protected:
  // Starts the worker threads.
  virtual void initialize() {
    for (std::uint64_t i = 0; i < thread_count_; ++i) workers_.emplace_back([this] { work(); });
  }

 private:
  void work() {
    for (;;) {
      std::function<void()> task;
      {
        std::unique_lock lock(task_mutex_);
        task_condition_.wait(lock, [this] { return stop_ || !tasks_.empty(); });
        if (stop_ && tasks_.empty()) return;
        task = std::move(tasks_.front());
        tasks_.pop_front();
      }
      task();
    }
  }

  bool stop_ = false;
  std::uint64_t thread_count_;
  std::mutex task_mutex_;
  std::condition_variable task_condition_;
  std::vector<std::thread> workers_;
  std::deque<std::function<void()>> tasks_;
};
