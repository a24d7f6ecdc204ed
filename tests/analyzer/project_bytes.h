#pragma once
// A species file run through the driver into a saved project, and that project opened and
// saved again: the SHA-256 of each result file, for tests that pin the bytes a run writes.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <map>
#include <string>

#include "analyzer/context.h"
#include "analyzer/exports.h"
#include "analyzer/results_file_container.h"
#include "analyzer/simulator.h"
#include "analyzer/tables.h"
#include "sha256.h"
#include "test_files.h"

namespace project_bytes {

// The result files whose bytes depend only on the species file (the simulator and options
// files hold paths and the worker count).
inline const char* const kFiles[] = {"dump/context.dp", "molecules/molecules.dp", "molecules/numbers.dp",
                                     "molecules/statistics_number.dp", "mass/mass.dp"};

using Hashes = std::map<std::string, std::string>;

inline Hashes hashes(const std::string& folder) {
  Hashes result;
  for (const char* file : kFiles) result[file] = test_files::sha256File(folder + "/" + file);
  return result;
}

// Runs nivarel-analyzer on `species` into `folder` with `cpu` workers.
inline void run(const std::string& species, const std::string& folder, int cpu) {
  const std::string log = folder + ".log";
  const std::string command = std::string(NIVAREL_BIN_DIR) + "/nivarel-analyzer --specs '" + species +
                              "' --results '" + folder + "' --atoms C H O --cpu " + std::to_string(cpu) +
                              " > '" + log + "' 2>&1";
  const int raw = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << test_files::readBytes(log);
}

// Opens the project saved in `folder` and writes its context and tables into `copy`.
inline void openAndSave(const std::string& folder, const std::string& copy) {
  (void)AnalyzerClear();
  AnalyzerMutableFileContainer().setProjectPath(folder + ".nvk");
  ASSERT_TRUE(AnalyzerPreopening().ok());
  ASSERT_TRUE(AnalyzerOpening([](const analyzer::CallbackArgs&) {}).ok());
  AnalyzerMutableFileContainer().resultDir = copy;
  ASSERT_TRUE(analyzer::ResultsFileContainer::instance()->initialize());
  ASSERT_TRUE(analyzer::internal::Context::dumpContext().ok());
  ASSERT_TRUE(analyzer::internal::Tables::dump(false).ok());
  (void)AnalyzerClear();
}

}  // namespace project_bytes
