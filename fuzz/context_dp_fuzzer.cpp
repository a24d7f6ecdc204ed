// context.dp on an arbitrary file, loaded after the simulator.dp that
// NIVAREL_FUZZ_SIMULATOR names (scripts/fuzz makes one from a small project),
// or else after a fixed C/H/N/O species project; the results are written back.

#include <cstdlib>

#include "analyzer/context.h"
#include "species_project.h"
#include "state_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::quietLogs();
  fuzz::setSpeciesProject();
  if (const char* simulator = std::getenv("NIVAREL_FUZZ_SIMULATOR")) {
    fuzz::pointStateFiles();
    Singleton<analyzer::ResultsFileContainer>::instance()->dump.simulator = simulator;
    analyzer::Simulator::instance()->clear();
    if (!analyzer::internal::Context::loadSimulator().ok()) {
      std::fprintf(stderr, "NIVAREL_FUZZ_SIMULATOR %s does not load; using a fixed project\n", simulator);
      fuzz::setSpeciesProject();
    }
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace analyzer;
  fuzz::pointStateFiles();
  fuzz::writeScratch("context.dp", data, size);
  ResultsManager* results = Singleton<ResultsManager>::instance();
  results->clear();
  if (internal::Context::loadContext().ok()) {
    fuzz::swapForDump(Singleton<ResultsFileContainer>::instance()->dump.context);
    (void)internal::Context::dumpContext();
  }
  results->clear();
  return 0;
}
