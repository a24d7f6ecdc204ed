/*
 * Checks that a range is copied in iteration order and that an empty one gives an empty vector.
 */
#include "utils/to_vector.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <vector>

TEST(ToVectorTest, CopiesRangeInOrder) {
  const std::set<std::uint32_t> timesteps{30, 10, 20};
  EXPECT_EQ(stelo::to_vector(timesteps), (std::vector<std::uint32_t>{10, 20, 30}));
  EXPECT_TRUE(stelo::to_vector(std::vector<int>{}).empty());
}
