// The converter's .frc reader under each force-field class, followed by the
// parameter search for a fixed ethane structure when the file was read.

#include "struct2data_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::quietLogs();
  fuzz::writeScratchText("input.car", fuzz::kEthaneCar);
  fuzz::writeScratchText("input.mdf", fuzz::kEthaneMdf);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = fuzz::writeScratch("input.frc", data, size);
  using namespace struct2data;
  for (const int kind : {FF_TYPE_CLASS1, FF_TYPE_CLASS2, FF_TYPE_OPLSAA}) {
    fuzz::startRun();
    forcefield = FF_TYPE_COMMON | kind;
    FrcFileName = path;
    if (ReadCarFile() != 0 || ReadMdfFile() != 0 || MakeLists() != 0) std::abort();
    if (ReadFrcFile() == 0) (void)GetParameters();
    ClearRunData();
  }
  return 0;
}
