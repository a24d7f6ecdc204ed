// The species block parser on every block of an arbitrary species file, as
// the species pipeline's producer cuts them, for a fixed C/H/N/O project.

#include "analyzer/reaxc_species.h"
#include "fuzz_support.h"
#include "species_project.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::quietLogs();
  fuzz::setSpeciesProject();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using analyzer::internal::SpeciesContext;
  const std::string path = fuzz::writeScratch("input.species.out", data, size);
  analyzer::internal::SpeciesProducer producer(path, 1);
  for (;;) {
    const auto context = producer.productContext();
    if (context->status & SpeciesContext::EndOfInput) break;
    if (context->status != SpeciesContext::BlockData) continue;
    (void)analyzer::internal::SpeciesConsumer::consume(context);
  }
  return 0;
}
