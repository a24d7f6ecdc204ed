/*
 * Exercises a runner that executes submitted callables on one worker thread and hands back a
 * future for each. The tests follow a job from submission through queueing and execution to the
 * future, which carries either the result or the exception. They also cover shutdown: destruction
 * drains the queue, later submissions throw, and an idle worker wakes up promptly. Several tests
 * put the runner in an inner scope because leaving that scope is what waits for the jobs.
 */
#include "utils/daemon_thread.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using namespace std::chrono_literals;

TEST(DaemonThread, ResultsAndExceptionsReachTheFuture) {
  DaemonThread runner;
  auto sum = runner.submit([](int a, int b) { return a + b; }, 2, 3);
  auto text = runner.submit([](std::string s) { return s + "!"; }, std::string("done"));
  auto failing = runner.submit([]() -> int { throw std::runtime_error("job failed"); });
  auto after = runner.submit([] { return 7; });
  EXPECT_EQ(sum.get(), 5);
  EXPECT_EQ(text.get(), "done!");
  try {
    failing.get();
    // Reached only if get() returns normally, which would mean the exception was lost on the way.
    FAIL() << "the job's exception should reach its future";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "job failed");
  }
  EXPECT_EQ(after.get(), 7) << "the worker goes on after a throwing job";
}

TEST(DaemonThread, ArgumentsAreMovedIn) {
  DaemonThread runner;
  auto owned = std::make_unique<int>(41);
  // A unique_ptr can't be copied, so this compiles only if the argument is moved all the way into
  // the call.
  auto result = runner.submit([](std::unique_ptr<int> p) { return *p + 1; }, std::move(owned));
  EXPECT_EQ(result.get(), 42);
}

TEST(DaemonThread, JobsFromSeveralThreadsRunOneAtATimeInOrder) {
  constexpr int kThreads = 4;
  constexpr int kJobsPerThread = 200;
  std::mutex recordMutex;
  std::vector<std::pair<int, int>> record;  // (submitter, sequence) in run order
  // Counts the jobs inside the body at this moment. A job that finds it above zero on entry has
  // overlapped another.
  std::atomic<int> running{0};
  std::atomic<bool> overlapped{false};
  std::thread::id workerId;
  {
    DaemonThread runner;
    std::vector<std::thread> submitters;
    for (int t = 0; t < kThreads; ++t) {
      submitters.emplace_back([&, t] {
        for (int i = 0; i < kJobsPerThread; ++i) {
          (void)runner.submit([&, t, i] {
            if (running.fetch_add(1) != 0) overlapped = true;
            {
              std::lock_guard lock(recordMutex);
              record.emplace_back(t, i);
              workerId = std::this_thread::get_id();
            }
            running.fetch_sub(1);
          });
        }
      });
    }
    // Submitters must finish before the runner leaves scope, since they still call submit on it.
    // The runner's destruction then drains the queue, so the record can be read without the lock.
    for (auto& s : submitters) s.join();
  }
  ASSERT_EQ(record.size(), static_cast<std::size_t>(kThreads * kJobsPerThread));
  EXPECT_FALSE(overlapped);
  EXPECT_NE(workerId, std::this_thread::get_id());
  // Order is only promised per submitter: jobs of different threads may interleave, but each
  // thread's numbers must rise 0, 1, 2 without gaps.
  std::vector<int> next(kThreads, 0);
  for (const auto& [t, i] : record) {
    EXPECT_EQ(i, next[t]) << "submitter " << t;
    next[t] = i + 1;
  }
}

TEST(DaemonThread, DestructionRunsEveryQueuedJob) {
  std::atomic<int> done{0};
  {
    // The sleeping first job holds up the worker, so the counting jobs are likely still queued
    // when destruction begins.
    DaemonThread runner;
    (void)runner.submit([] { std::this_thread::sleep_for(20ms); });
    for (int i = 0; i < 100; ++i) {
      (void)runner.submit([&done] { ++done; });
    }
  }
  EXPECT_EQ(done.load(), 100);
}

TEST(DaemonThread, AJobMaySubmitAnother) {
  DaemonThread runner;
  std::promise<std::future<int>> inner;
  // The inner future is passed out instead of being waited for inside the job: the single worker
  // can't run the inner job while the outer one blocks it.
  auto outer = runner.submit([&] { inner.set_value(runner.submit([] { return 3; })); });
  outer.get();
  EXPECT_EQ(inner.get_future().get().get(), 3);
}

TEST(DaemonThread, SubmitAfterStopThrows) {
  auto runner = std::make_unique<DaemonThread>();
  std::promise<void> release;
  // Keeps the worker busy until the gate opens, which holds the destructor in its wait and the
  // object alive while the loop below still calls it.
  auto blocker = runner->submit([gate = release.get_future().share()] { gate.wait(); });
  std::atomic<int> queued{0};
  (void)runner->submit([&queued] { ++queued; });

  // The destructor sets the stop flag and then waits for the blocked queue.
  DaemonThread* raw = runner.get();
  // Reset runs on its own thread because it blocks until the queue is drained. The raw pointer is
  // taken beforehand, as reset changes the unique_ptr itself.
  std::thread destroyer([&runner] { runner.reset(); });
  std::string message;
  // Attempts made before the stop flag is set are accepted and merely add jobs. The loop ends at
  // the first throw, or after 5000 tries of at least 1 ms each.
  for (int attempt = 0; attempt < 5000 && message.empty(); ++attempt) {
    try {
      (void)raw->submit([&queued] { ++queued; });
    } catch (const std::runtime_error& e) {
      message = e.what();
    }
    std::this_thread::sleep_for(1ms);
  }
  // Must follow the loop: once the gate opens, the destructor can finish and the raw pointer
  // dangles.
  release.set_value();
  destroyer.join();
  EXPECT_EQ(message, "submit on stopped DaemonThread");
  EXPECT_GE(queued.load(), 1) << "jobs accepted before the stop still ran";
}

// Stopping a runner with nothing queued, just started or with its worker waiting for the next job,
// takes microseconds: a second means the worker missed the stop.
TEST(DaemonThread, IdleRunnerStopsAtOnce) {
  for (int i = 0; i < 50; ++i) {
    SCOPED_TRACE(i);
    auto runner = std::make_unique<DaemonThread>();
    // Odd rounds finish one job first, so the worker has already started; even rounds stop a
    // runner that was only just built.
    if (i % 2 == 1) runner->submit([] {}).get();
    std::promise<void> stopped;
    // The future has to be taken before the promise is moved into the thread.
    std::future<void> done = stopped.get_future();
    // The thread owns both the runner and the promise, so it can outlive this scope if it has to
    // be detached.
    std::thread stopper([runner = std::move(runner), stopped = std::move(stopped)]() mutable {
      runner.reset();
      stopped.set_value();
    });
    if (done.wait_for(1s) != std::future_status::ready) {
      stopper.detach();  // still waiting for its worker: left to the end of the process
      FAIL() << "the idle runner did not stop within a second";
    }
    stopper.join();
  }
}

TEST(DaemonThread, ProcessWideInstance) {
  DaemonThread* first = DaemonThread::instance();
  EXPECT_EQ(DaemonThread::instance(), first);
  EXPECT_EQ(first->submit([] { return 11; }).get(), 11);
}

}  // namespace
