#pragma once
// The four result tables of a project in their table database files, one global
// pool task per file, with a CSV copy of each when the settings ask for readable
// results. The mass table is left out when the project's atoms hold no carbon.

#include "analyzer/analyzer_export.h"
#include "analyzer/status.h"

namespace analyzer::internal {

class ANALYZER_EXPORT Tables {
 public:
  // Queues the dump (and CSV copy) tasks. `daemon` true returns at once and leaves
  // their futures pending; false waits for them and returns the first failure in
  // queue order, or success.
  static Status dump(bool daemon);
  // Queues the load tasks; `daemon` as for dump.
  static Status load(bool daemon);
};

}  // namespace analyzer::internal
