// The species-file scan of project initialisation on an arbitrary file.

#include "analyzer/read.h"
#include "analyzer/simulator.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::quietLogs();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = fuzz::writeScratch("input.species.out", data, size);
  analyzer::Simulator* simulator = analyzer::Simulator::instance();
  // The Simulator instance outlives each call, so it is cleared before the scan and again
  // afterwards; otherwise one input's state could affect the next.
  simulator->clear();
  (void)analyzer::internal::scanSpeciesFile(path);
  simulator->clear();
  return 0;
}
