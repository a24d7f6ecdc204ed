/*
 * Drives a bounded blocking queue and a consumer pool with small producers and consumers whose
 * timing and failures the tests control. A producer thread runs start(), the pool turns each
 * usable context into a task, and takeResult hands out the futures in producer order until an
 * empty entry marks the end. Each producer thread is joined, so its input must have ended or the
 * pipeline been stopped by then, or the join would hang. SlowConsumer's counters are static and
 * shared by the tests, which therefore set failAt themselves.
 */
#include "analyzer/pipeline.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

// The producer below uses three status values: 4 for a normal item, 2 for one to be skipped and 3
// for the end of input.
struct Item {
  std::uint8_t status = 0;
  int value = 0;
};

// Hands out `count` items (status 4, values 0..count-1), then the end of input.
class CountingProducer : public Producer<Item> {
 public:
  CountingProducer(int count, std::uint64_t capacity, int skipEvery = 0)
      : Producer<Item>(capacity), count_(count), skipEvery_(skipEvery) {}

  std::shared_ptr<Item> productContext() override {
    auto item = std::make_shared<Item>();
    if (next_ >= count_) {
      item->status = 3;
      return item;
    }
    item->value = next_++;
    // With skipEvery 2 the values 1, 3 and 5 are marked as skipped. Zero turns skipping off, and
    // testing it first also avoids a modulo by zero.
    item->status = (skipEvery_ > 0 && item->value % skipEvery_ == 1) ? 2 : 4;
    ++produced;
    return item;
  }

  // Counts skipped items as well, but not the end marker. It is atomic because the producer thread
  // writes it and the test thread reads it.
  std::atomic<int> produced{0};

 private:
  int count_;
  int next_ = 0;
  int skipEvery_;
};

// Value: the item's value, or -1 for a "failure". Items whose value is a
// multiple of 3 take longer, so later items finish first.
struct SlowConsumer {
  using Context = Item;
  using Value = int;
  // consume is static and has no object to keep state in, so these are shared by all workers of
  // every pool.
  static std::atomic<int> running;
  static std::atomic<int> failAt;

  static int consume(const std::shared_ptr<Item>& item) {
    ++running;
    if (item->value % 3 == 0) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    --running;
    if (item->value == failAt.load()) {
      return -1;
    }
    return item->value;
  }
};
std::atomic<int> SlowConsumer::running{0};
std::atomic<int> SlowConsumer::failAt{-1};

struct ThrowingConsumer {
  using Context = Item;
  using Value = int;
  static int consume(const std::shared_ptr<Item>&) { throw std::runtime_error("consumer broke"); }
};

using Pool = ConsumerThreadPool<SlowConsumer, int>;

// Collects until the end marker or the first failure (then stops the pipeline).
std::vector<int> collect(Pool& pool) {
  std::vector<int> values;
  for (;;) {
    auto entry = pool.takeResult();
    if (!entry) {
      break;
    }
    // get() waits for this item's task, so a failure is noticed in producer order: with failAt 7,
    // the values 0 to 6 are collected even if item 8 finished earlier.
    const int value = entry->get();
    if (value < 0) {
      // Nobody takes results after this, so the producer could stay blocked on a full queue;
      // stopping lets its thread be joined.
      pool.stopPipeline();
      break;
    }
    values.push_back(value);
  }
  return values;
}

TEST(BlockingQueueTest, PushWaitsForRoomAndPopTakesInOrder) {
  BlockingQueue<int> queue(2);
  std::atomic<bool> stopped{false};
  ASSERT_TRUE(queue.push(std::make_shared<int>(1), stopped));
  ASSERT_TRUE(queue.push(std::make_shared<int>(2), stopped));
  std::atomic<bool> thirdPushed{false};
  std::thread pusher([&] {
    queue.push(std::make_shared<int>(3), stopped);
    thirdPushed = true;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_FALSE(thirdPushed.load());
  EXPECT_EQ(queue.size(), 2U);
  std::shared_ptr<int> item;
  // Taking one item makes the room the third push is waiting for; without it the join below would
  // never return.
  ASSERT_TRUE(queue.pop(item, stopped));
  EXPECT_EQ(*item, 1);
  pusher.join();
  EXPECT_TRUE(thirdPushed.load());
  ASSERT_TRUE(queue.pop(item, stopped));
  EXPECT_EQ(*item, 2);
  ASSERT_TRUE(queue.pop(item, stopped));
  EXPECT_EQ(*item, 3);
}

TEST(BlockingQueueTest, StopEndsBothWaitsWithoutMovingItems) {
  BlockingQueue<int> full(1);
  BlockingQueue<int> empty(1);
  std::atomic<bool> stopped{false};
  ASSERT_TRUE(full.push(std::make_shared<int>(1), stopped));
  std::atomic<int> results{0};
  // A refused push or pop adds 1 and a successful one 10, so a total of 2 proves that both calls
  // returned false.
  std::thread pusher([&] { results += full.push(std::make_shared<int>(2), stopped) ? 10 : 1; });
  std::thread popper([&] {
    std::shared_ptr<int> item;
    results += empty.pop(item, stopped) ? 10 : 1;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  // The flag is shared, but each queue is stopped separately because each has its own waiting
  // thread.
  full.stop(stopped);
  empty.stop(stopped);
  pusher.join();
  popper.join();
  EXPECT_EQ(results.load(), 2);
  EXPECT_EQ(full.size(), 1U);
}

TEST(ConsumerThreadPoolTest, ResultsFollowTheProducerOrderWhateverFinishesFirst) {
  SlowConsumer::failAt = -1;
  // With four workers the items that sleep are overtaken by later ones, so the order has to be
  // restored; one worker is the plain case.
  for (const std::uint64_t workers : {1U, 4U}) {
    CountingProducer producer(40, 2 * workers);
    std::thread producerThread([&] { producer.start(); });
    std::vector<int> values;
    {
      Pool pool(workers, workers, &producer);
      pool.start();
      values = collect(pool);
      producerThread.join();
      pool.shutdown();
    }
    std::vector<int> expected(40);
    for (int i = 0; i < 40; ++i) {
      expected[i] = i;
    }
    EXPECT_EQ(values, expected) << "workers=" << workers;
  }
}

TEST(ConsumerThreadPoolTest, SkippedContextsMakeNoTask) {
  SlowConsumer::failAt = -1;
  // Six items with every second one skipped: 0, 2 and 4 remain, and no empty results stand in for
  // the others.
  CountingProducer producer(6, 4, 2);
  std::thread producerThread([&] { producer.start(); });
  Pool pool(2, 2, &producer);
  pool.start();
  EXPECT_EQ(collect(pool), (std::vector<int>{0, 2, 4}));
  producerThread.join();
}

TEST(ConsumerThreadPoolTest, FailureStopsEveryThreadAndKeepsEarlierResults) {
  SlowConsumer::failAt = 7;
  CountingProducer producer(1000, 4);
  std::thread producerThread([&] { producer.start(); });
  std::vector<int> values;
  {
    Pool pool(3, 3, &producer);
    pool.start();
    values = collect(pool);
    producerThread.join();
    pool.shutdown();
  }
  // Reset because the static value would otherwise carry over into later tests.
  SlowConsumer::failAt = -1;
  EXPECT_EQ(values, (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(SlowConsumer::running.load(), 0);
  // The bounds keep the producer from reading far past the failure.
  EXPECT_LT(producer.produced.load(), 30);
}

TEST(ConsumerThreadPoolTest, DestructionUnblocksAProducerThatIsStillReading) {
  SlowConsumer::failAt = -1;
  // A capacity of 1 against 1000 items leaves the producer far from its end when the pool goes out
  // of scope. No one calls stopPipeline, so the destructor has to release it for the join to
  // return.
  CountingProducer producer(1000, 1);
  std::thread producerThread([&] { producer.start(); });
  {
    Pool pool(1, 1, &producer);
    pool.start();
    auto first = pool.takeResult();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->get(), 0);
  }
  producerThread.join();
  EXPECT_TRUE(producer.stopped());
}

TEST(ConsumerThreadPoolTest, AnExceptionOfTheConsumerArrivesThroughItsFuture) {
  CountingProducer producer(3, 2);
  std::thread producerThread([&] { producer.start(); });
  ConsumerThreadPool<ThrowingConsumer, int> pool(2, 2, &producer);
  pool.start();
  auto entry = pool.takeResult();
  ASSERT_TRUE(entry);
  // takeResult itself succeeds; the consumer's exception is stored in the future and thrown again
  // by get().
  EXPECT_THROW(entry->get(), std::runtime_error);
  pool.stopPipeline();
  producerThread.join();
}

}  // namespace

namespace {

TEST(ConsumerThreadPoolTest, ARefusedSubmissionReachesTheCollectorAsAnException) {
  CountingProducer producer(3, 2);
  std::thread producerThread([&] { producer.start(); });
  Pool pool(1, 1, &producer);
  // Shutting down before start makes the first submission fail. The error has to travel through
  // the entry's future, as the collector would otherwise wait for a result that never comes.
  pool.shutdown();
  pool.start();
  auto entry = pool.takeResult();
  ASSERT_TRUE(entry);
  try {
    entry->get();
    ADD_FAILURE() << "no exception";
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(), "submit on stopped ThreadPool");
  }
  pool.stopPipeline();
  producerThread.join();
}

}  // namespace
