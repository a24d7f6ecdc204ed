#pragma once
// The distinct formula texts of a project, each held once and named by a small number.
// Species results name their formulas by these numbers, so a formula met in every timestep
// costs one text, not one per molecule.

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

#include "analyzer/analyzer_export.h"

namespace analyzer {

class ANALYZER_EXPORT FormulaPool {
 public:
  FormulaPool();
  FormulaPool(const FormulaPool&) = delete;
  FormulaPool& operator=(const FormulaPool&) = delete;

  // The number of `formula`, adding it when it is new. Safe from several threads at once.
  std::uint32_t intern(std::string_view formula);
  // The number of `formula` when it is held.
  bool find(std::string_view formula, std::uint32_t& id) const;

  // The text of a number that intern() gave. Lock-free: the caller got `id` from intern() on this
  // thread, or reads after the interning threads have finished.
  const std::string& text(std::uint32_t id) const { return chunks_[id >> kChunkBits][id & kChunkMask]; }

  // How many formulas are held.
  std::uint32_t size() const { return size_.load(std::memory_order_acquire); }

  // Differs between any two pools a process ever made; per-thread caches of numbers compare it.
  std::uint64_t generation() const { return generation_; }

 private:
  static constexpr unsigned kChunkBits = 12;
  static constexpr std::uint32_t kChunkMask = (1U << kChunkBits) - 1;
  static constexpr std::size_t kMaxChunks = 1U << 12;

  mutable std::mutex mutex_;
  std::array<std::unique_ptr<std::string[]>, kMaxChunks> chunks_;
  std::unordered_map<std::string_view, std::uint32_t> index_;
  std::atomic<std::uint32_t> size_{0};
  const std::uint64_t generation_;
};

}  // namespace analyzer
