#pragma once
// Initialisation of a species project: the input checks, the species-file scan,
// the timestep filter, the user-defined atom types and, last, the results folder.

#include "analyzer/analyzer_export.h"
#include "analyzer/status.h"

namespace analyzer {

// Turns the configured project state (type, files, results directory, options,
// user atoms) into a project the species stage can process. The results folder is
// created only once everything else succeeded: a failure leaves nothing new on disk.
ANALYZER_EXPORT Status initialize();

// Fills the project state from program arguments ("--specs", "--results",
// "--atoms", "--cpu", ...; argv[0] is skipped), completes defaults and runs initialize().
ANALYZER_EXPORT Status initialize(int argc, char** argv);

// Returns the simulator, the options and the results to their defaults; always succeeds.
ANALYZER_EXPORT Status clear();

namespace internal {

ANALYZER_EXPORT Status initializePreprocessing();
ANALYZER_EXPORT Status initializePostprocessing();

// The first step of opening a saved project: the outline file and the result file paths.
ANALYZER_EXPORT Status initializeOpening();

}  // namespace internal

}  // namespace analyzer
