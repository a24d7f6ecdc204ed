// The project outline on an arbitrary file: loaded with its input files, checked
// against a complete results folder, then given its contents.

#include <filesystem>
#include <fstream>

#include "analyzer/outline.h"
#include "analyzer/results.h"
#include "analyzer/results_items.h"
#include "analyzer/simulator.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::quietLogs();
  // Every table a project can list, as empty files.
  for (const auto* names : {&analyzer::ResultsItems::getAllSpeciesItemNames(),
                            &analyzer::ResultsItems::getAllBondsItemNames()}) {
    for (const std::string& name : *names) {
      const std::filesystem::path file = fuzz::scratchDir() + "/p/" + name + ".dp";
      std::filesystem::create_directories(file.parent_path());
      std::ofstream{file};
    }
  }
  fuzz::writeScratch("p.species.out", reinterpret_cast<const uint8_t*>("#\n"), 2);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace analyzer;
  const std::string path = fuzz::writeScratch("p.nvk", data, size);
  Simulator* simulator = Simulator::instance();
  simulator->clear();
  simulator->fileContainer.setProjectPath(path);
  (void)Outline::loadOutlineContext(true);
  (void)Outline::checkProjectCompleted();
  (void)Outline::writeProjectContents();
  simulator->clear();
  return 0;
}
