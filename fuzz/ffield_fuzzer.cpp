// The QEq tool's reader of a ReaxFF force-field file on an arbitrary file,
// then the parameter file text of what it read.

#include "analyzer/extract_param_qeq.h"
#include "analyzer/tool_records.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::quietLogs();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace analyzer;
  ExtractParamQeqArgs args;
  args.force_filed_fpath = fuzz::writeScratch("ffield.reax", data, size);
  args.output_fpath = fuzz::scratchDir() + "/param.qeq";
  ExtractParamQeqContents contents;
  (void)extractParamQeqRun(args, contents);
  (void)contents.getFormattedText();
  return 0;
}
