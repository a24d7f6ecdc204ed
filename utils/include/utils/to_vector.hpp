#pragma once
// Copies any range into a plain vector, e.g. to hand an index-backed list to
// code that wants a std::vector.

#include <ranges>
#include <vector>

namespace stelo {

template <std::ranges::input_range Range>
std::vector<std::ranges::range_value_t<Range>> to_vector(const Range& range) {
  std::vector<std::ranges::range_value_t<Range>> values;
  if constexpr (std::ranges::sized_range<const Range>) values.reserve(std::ranges::size(range));
  for (const auto& value : range) values.push_back(value);
  return values;
}

}  // namespace stelo
