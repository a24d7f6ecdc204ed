#pragma once
// The post-processing stage, the last of a run: dump the result tables and the
// per-timestep results into the results folder, then complete the outline so that
// the project opens again.

#include "analyzer/analyzer_export.h"
#include "analyzer/callback_args.h"
#include "analyzer/status.h"

namespace analyzer {

namespace internal {

class ANALYZER_EXPORT ReaxcPostprocessing {
 public:
  // With a callback all dumps are queued at once and progress is reported per
  // finished task; without one each dump waits for its own tasks.
  static Status dumpResults(const ProgressCallback& callback);
  static Status writeOutlineContents();
};

}  // namespace internal

ANALYZER_EXPORT Status postprocessing(const ProgressCallback& callback);

}  // namespace analyzer
