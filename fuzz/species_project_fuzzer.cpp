// A species project initialised from an arbitrary species file (the scan and
// the matching of the user's atom types C, H, O), then every block of the file
// parsed as the species pipeline's producer and consumers do, one at a time.

#include <string>
#include <vector>

#include "analyzer/initialize.h"
#include "analyzer/reaxc_species.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::quietLogs();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using analyzer::internal::SpeciesContext;
  const std::string path = fuzz::writeScratch("input.species.out", data, size);
  const std::string results = fuzz::scratchDir() + "/results";
  std::vector<std::string> args{"nivarel-analyzer", "--specs", path, "--results", results, "--atoms", "C", "H", "O",
                                "--cpu", "1"};
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  (void)analyzer::clear();
  if (analyzer::initialize(static_cast<int>(argv.size()), argv.data()).ok()) {
    analyzer::internal::SpeciesProducer producer(path, 1);
    for (;;) {
      const auto context = producer.productContext();
      if (context->status & SpeciesContext::EndOfInput) break;
      if (context->status != SpeciesContext::BlockData) continue;
      (void)analyzer::internal::SpeciesConsumer::consume(context);
    }
  }
  (void)analyzer::clear();
  return 0;
}
