/*
 * Gives each distinct formula a number in order of first arrival and keeps the texts in fixed-size
 * chunks, so that growth does not move them; one mutex guards both intern and find.
 */
#include "analyzer/formula_pool.h"

#include <stdexcept>

namespace analyzer {

namespace {

std::uint64_t nextGeneration() {
  static std::atomic<std::uint64_t> counter{0};
  return ++counter;
}

}  // namespace

FormulaPool::FormulaPool() : generation_(nextGeneration()) {}

std::uint32_t FormulaPool::intern(std::string_view formula) {
  std::lock_guard lock(mutex_);
  const auto found = index_.find(formula);
  if (found != index_.end()) return found->second;
  const std::uint32_t id = size_.load(std::memory_order_relaxed);
  const std::size_t chunk = id >> kChunkBits;
  if (chunk >= kMaxChunks) throw std::length_error("too many distinct formulas in one project");
  if (!chunks_[chunk]) chunks_[chunk] = std::make_unique<std::string[]>(kChunkMask + 1);
  std::string& text = chunks_[chunk][id & kChunkMask];
  text.assign(formula);
  index_.emplace(text, id);
  // Stored last with release order, so a reader that loads this size with acquire order also sees
  // the finished text.
  size_.store(id + 1, std::memory_order_release);
  return id;
}

bool FormulaPool::find(std::string_view formula, std::uint32_t& id) const {
  std::lock_guard lock(mutex_);
  const auto found = index_.find(formula);
  if (found == index_.end()) return false;
  id = found->second;
  return true;
}

}  // namespace analyzer
