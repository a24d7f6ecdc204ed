#pragma once
// The progress record a stage hands to its callback, on the thread that runs the stage.

#include <cstdint>
#include <functional>

namespace analyzer {

struct CallbackArgs {
  // Fraction of the stage's work done, 0 to 1 (1 after the last unit).
  float progress;
  // The timestep value a report refers to (species stage only, else 0).
  std::uint32_t timestep;
  // The number of distinct formulas in that timestep (species stage only, else 0).
  std::uint32_t count;
};

// May be empty; an empty callback is never called. Keep a copy of the record to use it later.
using ProgressCallback = std::function<void(const CallbackArgs&)>;

}  // namespace analyzer
