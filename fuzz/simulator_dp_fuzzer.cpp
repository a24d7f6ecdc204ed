// simulator.dp on an arbitrary file: loaded into a cleared Simulator, whose
// text form and atoms are read and which is written back.

#include "analyzer/context.h"
#include "state_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::quietLogs();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace analyzer;
  fuzz::pointStateFiles();
  fuzz::writeScratch("simulator.dp", data, size);
  Simulator* simulator = Simulator::instance();
  simulator->clear();
  if (internal::Context::loadSimulator().ok()) {
    (void)simulator->str();
    (void)simulator->atomsContainer.atoms();
    fuzz::swapForDump(Singleton<ResultsFileContainer>::instance()->dump.simulator);
    (void)internal::Context::dumpSimulator();
  }
  simulator->clear();
  return 0;
}
