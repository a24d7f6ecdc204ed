#pragma once
// The loads of a saved project as tasks on the global pool; `daemon` as for the
// dumps (analyzer/dump.h). Load the simulator first and to completion: the other
// loads rely on its atoms.

#include "analyzer/analyzer_export.h"
#include "analyzer/status.h"

namespace analyzer::internal {

class ANALYZER_EXPORT Load {
 public:
  static Status loadSimulator(bool daemon);
  static Status loadOptions(bool daemon);
  static Status loadContext(bool daemon);
  // The result tables (analyzer/tables.h) with the same flag.
  static Status loadTables(bool daemon);
};

}  // namespace analyzer::internal
