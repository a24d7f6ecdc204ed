#pragma once
// The pre-run stage: right before the species stage, queue the dumps of the
// simulator and the options of the new project on the global pool.

#include "analyzer/analyzer_export.h"
#include "analyzer/status.h"

namespace analyzer {

namespace internal {

class ANALYZER_EXPORT ReaxcPreprocessing {
 public:
  // Queues the two dumps and returns without waiting for them.
  static Status run();
  // Waits for the dumps the last run queued and returns the first failure among
  // them, or success (also when nothing was queued). Each dump is collected once.
  static Status collect();
};

}  // namespace internal

ANALYZER_EXPORT Status prevprocessing();

}  // namespace analyzer
