#pragma once

// Producer/consumer machinery for reading a file in order while its pieces are
// parsed in parallel: a producer thread fills a bounded queue, a dispatcher
// thread turns queued contexts into pool tasks, and the caller collects the
// task futures in the order the producer read them.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

#include "utils/thread_pool.hpp"

// A bounded first-in first-out queue of shared items. Every wait also ends
// when the given stop flag is set; the flag is only set under `mutex()`, so a
// waiter cannot miss the wake-up.
template <typename T>
class BlockingQueue {
 public:
  explicit BlockingQueue(std::uint64_t capacity) : capacity_(capacity == 0 ? 1 : capacity) {}

  BlockingQueue(const BlockingQueue&) = delete;
  BlockingQueue& operator=(const BlockingQueue&) = delete;

  // Appends `item`, waiting for room. False (nothing queued) once `stopped` is set.
  bool push(std::shared_ptr<T> item, const std::atomic<bool>& stopped) {
    std::unique_lock lock(mutex_);
    notFull_.wait(lock, [&] { return items_.size() < capacity_ || stopped.load(); });
    if (stopped.load()) {
      return false;
    }
    items_.push_back(std::move(item));
    notEmpty_.notify_all();
    return true;
  }

  // Takes the front item, waiting for one. False (nothing taken) once `stopped` is set.
  bool pop(std::shared_ptr<T>& item, const std::atomic<bool>& stopped) {
    std::unique_lock lock(mutex_);
    notEmpty_.wait(lock, [&] { return !items_.empty() || stopped.load(); });
    if (stopped.load()) {
      return false;
    }
    item = std::move(items_.front());
    items_.pop_front();
    notFull_.notify_one();
    return true;
  }

  // Sets `stopped` and wakes every waiter of both conditions.
  void stop(std::atomic<bool>& stopped) {
    {
      std::lock_guard lock(mutex_);
      stopped.store(true);
    }
    notFull_.notify_all();
    notEmpty_.notify_all();
  }

  std::uint64_t capacity() const { return capacity_; }

  std::size_t size() const {
    std::lock_guard lock(mutex_);
    return items_.size();
  }

  void clear() {
    std::lock_guard lock(mutex_);
    items_.clear();
  }

 private:
  const std::uint64_t capacity_;
  mutable std::mutex mutex_;
  std::condition_variable notFull_;
  std::condition_variable notEmpty_;
  std::deque<std::shared_ptr<T>> items_;
};

// Reads contexts one after the other into its queue. A context type has a
// `status` byte whose bit 0 marks the end of the input; `productContext` never
// returns null.
template <typename Context>
class Producer {
 public:
  explicit Producer(std::uint64_t capacity) : queue_(capacity) {}
  virtual ~Producer() = default;

  Producer(const Producer&) = delete;
  Producer& operator=(const Producer&) = delete;

  virtual std::shared_ptr<Context> productContext() = 0;

  // The producer loop: runs until the end-of-input context is queued or a stop.
  void start() {
    while (!stopped_.load()) {
      std::shared_ptr<Context> ctx = productContext();
      const bool last = (ctx->status & 1U) != 0;
      if (!queue_.push(std::move(ctx), stopped_)) {
        return;
      }
      if (last) {
        return;
      }
    }
  }

  void stop() { queue_.stop(stopped_); }

  bool stopped() const { return stopped_.load(); }
  const std::atomic<bool>& stopFlag() const { return stopped_; }

  BlockingQueue<Context>& queue() { return queue_; }

 private:
  std::atomic<bool> stopped_{false};
  BlockingQueue<Context> queue_;
};

// A worker pool fed by a dispatcher thread that drains a producer's queue.
// `Consumer` provides `Context`, `Value` and a static `consume(const
// std::shared_ptr<Context>&) -> Value`. Futures of the tasks wait in a bounded
// FIFO in the producer's order; a null entry marks the end of the input. A
// failure of the dispatcher itself (a refused submission) arrives as a future
// holding the exception, so the collector never waits for nothing.
template <typename Consumer, typename Result>
class ConsumerThreadPool : public ThreadPool {
 public:
  using Context = typename Consumer::Context;
  using Value = typename Consumer::Value;
  using FuturePtr = std::shared_ptr<std::future<Value>>;

  ConsumerThreadPool(std::uint64_t threads, std::uint64_t resultsBound, Producer<Context>* producer)
      : ThreadPool(threads), producer_(producer), resultsBound_(resultsBound == 0 ? 1 : resultsBound) {}

  ~ConsumerThreadPool() override {
    stopPipeline();
    if (dispatcher_.joinable()) {
      dispatcher_.join();
    }
    shutdown();
    std::lock_guard lock(resultsMutex_);
    results_.clear();
  }

  // Starts the dispatcher thread.
  void start() {
    dispatcher_ = std::thread([this] { dispatch(); });
  }

  // Stops the producer and the dispatcher; no thread stays blocked
  // afterwards. Queued tasks still run; shutdown() then joins the workers.
  void stopPipeline() {
    if (producer_ != nullptr) {
      producer_->stop();
    }
    std::lock_guard lock(resultsMutex_);
    resultsNotFull_.notify_all();
  }

  // Takes the oldest future, waiting for one; null is the end marker.
  FuturePtr takeResult() {
    std::unique_lock lock(resultsMutex_);
    resultsNotEmpty_.wait(lock, [&] { return !results_.empty(); });
    FuturePtr front = std::move(results_.front());
    results_.pop_front();
    resultsNotFull_.notify_one();
    return front;
  }

  std::uint64_t resultsBound() const { return resultsBound_; }

 protected:
  Producer<Context>* producer_ = nullptr;

 private:
  bool stopped() const { return producer_ == nullptr || producer_->stopped(); }

  // Appends an entry, waiting for room; false (nothing appended) after a stop.
  bool pushResult(FuturePtr entry) {
    std::unique_lock lock(resultsMutex_);
    resultsNotFull_.wait(lock, [&] { return results_.size() < resultsBound_ || stopped(); });
    if (stopped()) {
      return false;
    }
    results_.push_back(std::move(entry));
    resultsNotEmpty_.notify_all();
    return true;
  }

  void dispatch() {
    if (producer_ == nullptr) {
      return;
    }
    try {
      for (;;) {
        std::shared_ptr<Context> ctx;
        if (!producer_->queue().pop(ctx, producer_->stopFlag())) {
          return;
        }
        if ((ctx->status & 2U) != 0) {
          if ((ctx->status & 1U) != 0) {
            break;
          }
          continue;
        }
        auto future = std::make_shared<std::future<Value>>(
            submit([ctx = std::move(ctx)]() { return Consumer::consume(ctx); }));
        if (!pushResult(std::move(future))) {
          return;
        }
      }
      pushResult(nullptr);
    } catch (...) {
      try {
        std::promise<Value> failed;
        failed.set_exception(std::current_exception());
        pushResult(std::make_shared<std::future<Value>>(failed.get_future()));
      } catch (...) {
      }
    }
  }

  std::thread dispatcher_;
  const std::uint64_t resultsBound_;
  std::mutex resultsMutex_;
  std::condition_variable resultsNotFull_;
  std::condition_variable resultsNotEmpty_;
  std::deque<FuturePtr> results_;
};
