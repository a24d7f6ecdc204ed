#pragma once
// The project state and per-timestep results as the three protobuf files of the
// results folder's "dump" folder: simulator.dp, options.dp and context.dp. Each
// operation reads or writes the process-wide singletons; the dump and load tasks
// (analyzer/dump.h, analyzer/load.h) run them on the global pool.

#include "analyzer/analyzer_export.h"
#include "analyzer/results.h"
#include "analyzer/status.h"

namespace analyzer::internal {

class ANALYZER_EXPORT Context {
 public:
  // simulator.dp from the Simulator.
  static Status dumpSimulator();
  // Fills the Simulator from simulator.dp; nothing is cleared first.
  static Status loadSimulator();
  // options.dp from the Options.
  static Status dumpOptions();
  // Fills the Options from options.dp.
  static Status loadOptions();
  // context.dp from every molecule and reaction result of the ResultsManager.
  static Status dumpContext();
  // Appends the steps of context.dp to the ResultsManager; needs the loaded Simulator.
  static Status loadContext();
  // Appends one molecule step to context.dp.
  static Status dumpOneStepContext(const TimestepResult<TimestepMolResultTraits>* step);
  // dumpSimulator, dumpOptions, dumpContext; stops at the first failure.
  static Status dump();
  // loadSimulator, loadOptions, loadContext; stops at the first failure.
  static Status load();
};

}  // namespace analyzer::internal
