/*
 * Checks the pool's contract from outside: how a requested worker count is resolved, what submit
 * hands back, in which order tasks start, and what stopping does with queued work. Results and
 * exceptions are observed through futures, while the two stop tests count side effects in an
 * atomic.
 */
#include "utils/thread_pool.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

TEST(ThreadPoolTest, ThreadCount) {
  // The first argument is the request, the second the hardware count: a request above zero wins,
  // zero takes the hardware count, and if that is zero too the result is 1.
  EXPECT_EQ(ThreadPool::resolveThreadCount(3, 8), 3u);
  EXPECT_EQ(ThreadPool::resolveThreadCount(0, 8), 8u);
  EXPECT_EQ(ThreadPool::resolveThreadCount(0, 0), 1u);

  ThreadPool hardware(0);
  EXPECT_EQ(hardware.threadCount(), std::max(1u, std::thread::hardware_concurrency()));
  EXPECT_EQ(hardware.workerCount(), hardware.threadCount());
  ThreadPool two(2);
  EXPECT_EQ(two.workerCount(), 2u);
}

TEST(ThreadPoolTest, SubmitReturnsResultAndBindsArguments) {
  ThreadPool pool(2);
  auto sum = pool.submit([](int a, int b) { return a + b; }, 2, 40);
  // A unique_ptr cannot be copied, so this compiles only if submit moves its bound arguments into
  // the call.
  auto text = pool.submit([](std::unique_ptr<std::string> owned) { return *owned + "!"; },
                          std::make_unique<std::string>("done"));
  EXPECT_EQ(sum.get(), 42);
  EXPECT_EQ(text.get(), "done!");
}

TEST(ThreadPoolTest, TasksStartInSubmitOrder) {
  // With a single worker no two tasks overlap, so the recorded order is the start order.
  ThreadPool pool(1);
  std::mutex mutex;
  std::vector<int> order;
  std::vector<std::future<void>> futures;
  for (int i = 0; i < 20; ++i) {
    futures.push_back(pool.submit([&, i] {
      std::lock_guard lock(mutex);
      order.push_back(i);
    }));
  }
  for (auto& future : futures) future.get();
  for (int i = 0; i < 20; ++i) EXPECT_EQ(order[i], i);
}

TEST(ThreadPoolTest, ExceptionIsStoredInFuture) {
  ThreadPool pool(1);
  auto failing = pool.submit([]() -> int { throw std::runtime_error("bad task"); });
  auto after = pool.submit([] { return 7; });
  try {
    failing.get();
    FAIL() << "no exception";
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(), "bad task");
  }
  EXPECT_EQ(after.get(), 7);
}

TEST(ThreadPoolTest, ShutdownRunsQueuedTasksThenRefusesSubmit) {
  ThreadPool pool(1);
  std::promise<void> gate;
  std::shared_future<void> opened = gate.get_future().share();
  std::atomic<int> ran{0};
  // Holds the only worker, so the ten increments stay queued until the gate opens.
  pool.submit([opened] { opened.wait(); });
  for (int i = 0; i < 10; ++i) pool.submit([&ran] { ++ran; });
  // Opened from another thread because shutdown blocks until the queue is done; the delay lets
  // shutdown normally begin first.
  std::thread opener([&gate] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    gate.set_value();
  });
  pool.shutdown();
  opener.join();
  EXPECT_EQ(ran.load(), 10);
  EXPECT_EQ(pool.workerCount(), 0u);
  try {
    pool.submit([] {});
    FAIL() << "no exception";
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(), "submit on stopped ThreadPool");
  }
  pool.shutdown();  // a second stop is harmless
}

TEST(ThreadPoolTest, DestructorRunsQueuedTasks) {
  // Declared outside the block so that it outlives the pool, whose destructor still runs tasks
  // that use it.
  std::atomic<int> ran{0};
  {
    ThreadPool pool(2);
    for (int i = 0; i < 50; ++i) pool.submit([&ran] { ++ran; });
  }
  EXPECT_EQ(ran.load(), 50);
}

}  // namespace
