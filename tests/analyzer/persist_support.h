#pragma once
// A project state prepared in a results folder, for the persistence tests.

#include <filesystem>
#include <string>

#include "analyzer/initialize.h"
#include "analyzer/options.h"
#include "analyzer/results.h"
#include "analyzer/results_file_container.h"
#include "analyzer/simulator.h"
#include "test_files.h"

namespace persist_test {

using test_files::hexBytes;
using test_files::readBytes;
using test_files::TempDir;
using test_files::writeBytes;

// Clears the engine and points it at the results folder `dir` of a species project
// (the outline is `dir` + ".nvk"), with the result file paths set up.
inline void prepareProject(const std::string& dir) {
  (void)analyzer::clear();
  auto& simulator = *analyzer::Simulator::instance();
  simulator.fileContainer.resultDir = dir;
  simulator.projectType = analyzer::ProjectType::SpeciesReaxc;
  std::filesystem::create_directories(dir);
  (void)analyzer::ResultsFileContainer::instance()->initialize();
}

}  // namespace persist_test
