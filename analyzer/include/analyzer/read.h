#pragma once
// The first reading of a species project's input at initialisation.

#include <string>

#include "analyzer/analyzer_export.h"
#include "analyzer/status.h"

namespace analyzer::internal {

// Appends the timestep of every block of the species file to the simulator's
// timesteps and registers the atoms of its first block (types numbered in
// byte order of the element symbols, ids from 1). Start from a cleared simulator.
ANALYZER_EXPORT Status scanSpeciesFile(const std::string& path);

}  // namespace analyzer::internal
