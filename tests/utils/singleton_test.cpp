/*
 * Checks that racing first calls build one shared object, and that its first arguments stay in
 * force.
 */
#include "utils/singleton.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// Shared by the whole program, so the count of 1 holds only while no other test builds a Registry
// first.
std::atomic<int> constructions{0};

class Registry : public Singleton<Registry> {
 public:
  int value() const { return value_; }

 private:
  // Lets the base reach the private constructor.
  friend class Singleton<Registry>;
  explicit Registry(int value = 1) : value_(value) {
    ++constructions;
    // Stretches construction so that the other threads arrive while it is still under way.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  int value_;
  std::mutex mutex_;  // not movable: the object is built in place
};

TEST(SingletonTest, ConcurrentFirstCallsShareOneObjectBuiltOnce) {
  std::vector<Registry*> seen(8, nullptr);
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < seen.size(); ++i) {
    // Each thread writes its own element of a vector that is already at full size, so no lock is
    // needed.
    threads.emplace_back([&seen, i] { seen[i] = Registry::instance(42); });
  }
  for (auto& thread : threads) thread.join();
  for (Registry* registry : seen) EXPECT_EQ(registry, seen[0]);
  EXPECT_EQ(constructions.load(), 1);
  EXPECT_EQ(seen[0]->value(), 42);

  // Later arguments are ignored, whatever their types.
  EXPECT_EQ(Registry::instance(), seen[0]);
  EXPECT_EQ(Registry::instance(7), seen[0]);
  EXPECT_EQ(Registry::instance()->value(), 42);
  EXPECT_EQ(constructions.load(), 1);
}

}  // namespace
