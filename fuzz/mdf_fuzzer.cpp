// The converter's .mdf reader and the topology lists built from it. An input
// holding "\n@@mdf@@\n" is a .car followed by its .mdf; any other input is an
// .mdf read after a fixed ethane .car.

#include "struct2data_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::quietLogs();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input = fuzz::asText(data, size);
  std::string_view car = fuzz::kEthaneCar;
  std::string_view mdf = input;
  if (const size_t at = input.find(fuzz::kMdfSeparator); at != std::string_view::npos) {
    car = input.substr(0, at + 1);
    mdf = input.substr(at + fuzz::kMdfSeparator.size());
  }
  fuzz::startRun();
  fuzz::writeScratchText("input.car", car);
  fuzz::writeScratchText("input.mdf", mdf);
  if (struct2data::ReadCarFile() == 0 && struct2data::ReadMdfFile() == 0) {
    if (struct2data::MakeLists() == 0) (void)struct2data::CheckLists();
  }
  struct2data::ClearRunData();
  return 0;
}
