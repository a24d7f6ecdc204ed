#pragma once
// The dumps of a project as tasks on the global pool. With `daemon` true a dump is
// queued and its future left in the pool's pending list for the stage to collect;
// with `daemon` false the call waits for its task and returns the task's status.

#include "analyzer/analyzer_export.h"
#include "analyzer/results.h"
#include "analyzer/status.h"

namespace analyzer::internal {

class ANALYZER_EXPORT Dump {
 public:
  static Status dumpSimulator(bool daemon);
  static Status dumpOptions(bool daemon);
  static Status dumpContext(bool daemon);
  // The result tables (analyzer/tables.h) with the same flag.
  static Status dumpTables(bool daemon);
  // Appends one step to context.dp on the daemon thread; always returns success at once.
  static Status dumpOneStepContext(const TimestepResult<TimestepMolResultTraits>* step, bool daemon);
};

}  // namespace analyzer::internal
