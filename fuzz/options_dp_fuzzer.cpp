// options.dp on an arbitrary file: loaded into cleared Options, which are
// then written back.

#include "analyzer/context.h"
#include "state_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::quietLogs();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace analyzer;
  fuzz::pointStateFiles();
  fuzz::writeScratch("options.dp", data, size);
  Options* options = Singleton<Options>::instance();
  options->clear();
  if (internal::Context::loadOptions().ok()) {
    fuzz::swapForDump(Singleton<ResultsFileContainer>::instance()->dump.options);
    (void)internal::Context::dumpOptions();
  }
  options->clear();
  return 0;
}
