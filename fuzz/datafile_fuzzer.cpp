// The data-file tool's parser of the converter's data file on an arbitrary
// file, then the formatted text in every atom style with every part enabled.

#include "analyzer/generate_data_file.h"
#include "analyzer/tool_records.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::quietLogs();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace analyzer;
  GenerateDataArgs args;
  args.input_fpath = fuzz::scratchDir() + "/input";
  args.output_fpath = fuzz::scratchDir() + "/output.data";
  args.intermediate_fpath = fuzz::writeScratch("input.data", data, size);
  GenerateDataContents contents;
  if (!internal::parseStruct2dataDataFile(args, contents)) return 0;
  (void)contents.text.str();
  (void)contents.text.mapper.str();
  GenerateFormattedTextArgs text;
  for (std::size_t type = 0; type < kGenerateDataContentTypeCount; ++type) {
    text.enables[static_cast<GenerateDataContentType>(type)] = true;
  }
  for (const auto style : {GenerateAtomStyle::Full, GenerateAtomStyle::Charge, GenerateAtomStyle::Atomic}) {
    text.style = style;
    (void)contents.generateFormattedText(text);
  }
  return 0;
}
