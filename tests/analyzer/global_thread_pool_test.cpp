/*
 * Checks the process-wide task pool from both sides: submitting a callable yields a future, and
 * futures put on the pending list are later waited for, taken or discarded, from the front
 * (oldest) or the back (newest). The tests share one pool, so the fixture sets the core count
 * before it is created and empties the pending list around each test. Promises take the place of
 * tasks where a test has to decide when a result becomes ready.
 */
#include "analyzer/global_thread_pool.h"

#include "analyzer/options.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using analyzer::GlobalThreadPool;
using analyzer::Status;
using Position = GlobalThreadPool::DropPosition;

Status failed(AnalyzerError_t code, const std::string& text) { return Status::failure(code, "{}", text); }

std::future<Status> ready(Status status) {
  std::promise<Status> promise;
  promise.set_value(std::move(status));
  return promise.get_future();
}

std::vector<std::string> texts(const std::vector<Status>& statuses) {
  std::vector<std::string> result;
  for (const Status& status : statuses) result.push_back(status.to_string());
  return result;
}

class GlobalThreadPoolTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The pool takes its size when it is created, so 3 must be in the options before the first
    // instance() call; later changes to the option do not resize it.
    if (!GlobalThreadPool::created_) analyzer::Options::instance()->cpuCores = 3;
  }
  void SetUp() override {
    pool_ = GlobalThreadPool::instance();
    pool_->clearPending();
  }
  void TearDown() override { pool_->clearPending(); }
  GlobalThreadPool* pool_ = nullptr;
};

TEST_F(GlobalThreadPoolTest, OnePoolSizedByOptionsAtFirstCall) {
  EXPECT_TRUE(GlobalThreadPool::created_.load());
  EXPECT_EQ(pool_->threadCount(), 3u);
  EXPECT_EQ(pool_->workerCount(), 3u);
  analyzer::Options::instance()->cpuCores = 5;
  EXPECT_EQ(GlobalThreadPool::instance(), pool_);
  EXPECT_EQ(pool_->threadCount(), 3u);
}

TEST_F(GlobalThreadPoolTest, WaitAndDropFrontTakesWhatIsThere) {
  EXPECT_TRUE(pool_->waitAndDrop(3, Position::Front).empty());
  pool_->addPending(pool_->submit([] { return failed(AnalyzerError_t::DumpSimulatorFailed, "a"); }));
  pool_->addPending(pool_->submit([] { return Status(); }));
  // Asking for 3 with 2 pending returns both instead of blocking. A status prints as its code in
  // brackets, then its text if it has one.
  EXPECT_EQ(texts(pool_->waitAndDrop(3, Position::Front)), (std::vector<std::string>{"[8] a", "[0]"}));
  EXPECT_EQ(pool_->pendingCount(), 0u);
}

TEST_F(GlobalThreadPoolTest, WaitAndDropBackTakesNewestAndLeavesOlder) {
  // This promise stays unset until the end, so the test would hang if taking the newest entry also
  // waited for the older one.
  std::promise<Status> older;
  pool_->addPending(older.get_future());
  pool_->addPending(pool_->submit([] { return failed(AnalyzerError_t::LoadTablesFailed, "newest"); }));
  EXPECT_EQ(texts(pool_->waitAndDrop(1, Position::Back)), (std::vector<std::string>{"[35] newest"}));
  EXPECT_EQ(pool_->pendingCount(), 1u);
  older.set_value(Status());
}

TEST_F(GlobalThreadPoolTest, GetAndDropBackReturnsNewestFirstWithoutWaiting) {
  pool_->addPending(ready(failed(AnalyzerError_t::InvalidValue, "A")));
  pool_->addPending(ready(failed(AnalyzerError_t::InvalidValue, "B")));
  std::promise<Status> never;
  pool_->addPending(never.get_future());  // C: not ready, must not be waited for
  // From A, B, C, two from the back are C then B, which leaves A for waitDone.
  std::vector<std::future<Status>> taken = pool_->getAndDrop(2, Position::Back);
  ASSERT_EQ(taken.size(), 2u);
  never.set_value(failed(AnalyzerError_t::InvalidValue, "C"));
  EXPECT_EQ(taken[0].get().message(), "C");
  EXPECT_EQ(taken[1].get().message(), "B");
  EXPECT_EQ(texts(pool_->waitDone()), (std::vector<std::string>{"[29] A"}));
}

TEST_F(GlobalThreadPoolTest, WaitDoneOldestFirstAndEmptiesList) {
  for (int i = 0; i < 5; ++i) {
    pool_->addPending(pool_->submit([i] {
      // Task 0 sleeps 25 ms and task 4 only 5 ms, so the expected order has to come from the list,
      // not from which task finishes first.
      std::this_thread::sleep_for(std::chrono::milliseconds(5 * (5 - i)));
      return failed(AnalyzerError_t::InvalidValue, std::to_string(i));
    }));
  }
  EXPECT_EQ(texts(pool_->waitDone()),
            (std::vector<std::string>{"[29] 0", "[29] 1", "[29] 2", "[29] 3", "[29] 4"}));
  EXPECT_EQ(pool_->pendingCount(), 0u);
}

TEST_F(GlobalThreadPoolTest, ThrowingTaskBecomesFailureInItsPlace) {
  pool_->addPending(pool_->submit([] { return Status(); }));
  pool_->addPending(pool_->submit([]() -> Status { throw std::runtime_error("table broke"); }));
  pool_->addPending(pool_->submit([] { return failed(AnalyzerError_t::FileNotFound, "later"); }));
  EXPECT_EQ(texts(pool_->waitAndDrop(3, Position::Front)),
            (std::vector<std::string>{"[0]", "[61] table broke", "[12] later"}));
  EXPECT_EQ(pool_->pendingCount(), 0u);

  pool_->addPending(pool_->submit([]() -> Status { throw 3; }));
  EXPECT_EQ(texts(pool_->waitDone()), (std::vector<std::string>{"[61] unknown exception"}));
}

TEST_F(GlobalThreadPoolTest, FutureWithoutSharedStateGivesNoStatus) {
  // get() must not be called on a future without shared state. It still uses up one of the 2
  // places asked for, yet adds no status.
  pool_->addPending(std::future<Status>());
  pool_->addPending(ready(Status()));
  EXPECT_EQ(texts(pool_->waitAndDrop(2, Position::Front)), (std::vector<std::string>{"[0]"}));
  EXPECT_EQ(pool_->pendingCount(), 0u);
}

TEST_F(GlobalThreadPoolTest, TaskTouchingPendingListWhileCallerWaitsDoesNotDeadlock) {
  std::promise<void> waiting;
  std::shared_future<void> callerWaits = waiting.get_future().share();
  pool_->addPending(pool_->submit([this, callerWaits] {
    // The task touches the list only once the caller is about to wait; if waitAndDrop held the
    // list's lock while waiting, addPending here would block and neither side could go on.
    callerWaits.wait();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));  // the caller is inside waitAndDrop by now
    pool_->addPending(ready(failed(AnalyzerError_t::InvalidValue, "added by task")));
    return Status();
  }));
  waiting.set_value();
  EXPECT_EQ(texts(pool_->waitAndDrop(1, Position::Back)), (std::vector<std::string>{"[0]"}));
  EXPECT_EQ(texts(pool_->waitDone()), (std::vector<std::string>{"[29] added by task"}));
}

TEST_F(GlobalThreadPoolTest, ClearPendingDiscardsWithoutWaitingTasksStillRun) {
  std::promise<void> gate;
  std::shared_future<void> opened = gate.get_future().share();
  std::atomic<bool> ran{false};
  auto done = std::make_shared<std::promise<void>>();
  std::future<void> finished = done->get_future();
  pool_->addPending(pool_->submit([opened, &ran, done] {
    opened.wait();
    ran = true;
    done->set_value();
    return Status();
  }));
  // The task is still blocked on the gate here, so a clearPending that waited would keep
  // gate.set_value() from being reached.
  pool_->clearPending();
  EXPECT_EQ(pool_->pendingCount(), 0u);
  gate.set_value();
  // ran is captured by reference, so the test must not return before the task has written it.
  finished.wait();
  EXPECT_TRUE(ran.load());
}

}  // namespace
