#pragma once
// The QEq tool: reads the atom block of a ReaxFF force-field file into one
// row of charge-equilibration parameters (chi, eta, gamma) per element.

#include "analyzer/analyzer_export.h"
#include "analyzer/status.h"
#include "analyzer/tool_records.h"

namespace analyzer {

// Runs the QEq tool; the status of parseForceFiledFile.
ANALYZER_EXPORT Status extractParamQeqRun(ExtractParamQeqArgs& args, ExtractParamQeqContents& contents);

// Fills `contents` from the force-field file of `args`. On a failure the rows
// stored before it stay in `contents`.
ANALYZER_EXPORT Status parseForceFiledFile(ExtractParamQeqArgs& args, ExtractParamQeqContents& contents);

}  // namespace analyzer
