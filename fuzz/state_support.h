#pragma once
// Points the state files of the results folder at the harness's scratch folder.

#include <string>

#include "analyzer/options.h"
#include "analyzer/results.h"
#include "analyzer/results_file_container.h"
#include "analyzer/simulator.h"
#include "fuzz_support.h"

namespace fuzz {

inline void pointStateFiles() {
  auto* files = Singleton<analyzer::ResultsFileContainer>::instance();
  files->dump.simulator = scratchDir() + "/simulator.dp";
  files->dump.options = scratchDir() + "/options.dp";
  files->dump.context = scratchDir() + "/context.dp";
}

// Writes the bytes to `target`, then points `target` at a second file for the
// dump that writes the loaded state back.
inline void swapForDump(std::string& target) { target = scratchDir() + "/written.dp"; }

}  // namespace fuzz
