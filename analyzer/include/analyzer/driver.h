#pragma once
// The engine on the command line: a whole species analysis from program arguments
// to a saved project. Call it from a program's entry point with its own arguments.

#include "analyzer/analyzer_export.h"

namespace analyzer {

// 0 when every stage succeeded, otherwise the error code of the first stage that failed.
ANALYZER_EXPORT int Main(int argc, char** argv);

}  // namespace analyzer
