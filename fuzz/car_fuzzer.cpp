// The converter's .car reader on an arbitrary file.

#include "struct2data_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::quietLogs();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::startRun();
  fuzz::writeScratch("input.car", data, size);
  (void)struct2data::ReadCarFile();
  struct2data::ClearRunData();
  return 0;
}
