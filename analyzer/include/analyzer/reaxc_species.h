#pragma once
// The species stage: reads the species file block by block, parses the blocks
// in parallel and collects their molecule results in file order, then builds
// the species tables.

#include <cstdint>
#include <fstream>
#include <memory>
#include <string>

#include "analyzer/analyzer_export.h"
#include "analyzer/callback_args.h"
#include "analyzer/pipeline.hpp"
#include "analyzer/results.h"
#include "analyzer/species_search.h"
#include "analyzer/status.h"

namespace analyzer {

// Progress sink of the collector: `total` is the number of blocks that will be parsed.
struct PostCallback {
  std::uint32_t total = 0;
  ProgressCallback callback;
};

class ANALYZER_EXPORT ReaxcSpecies {
 public:
  static Status run(const ProgressCallback& callback);
};

namespace internal {

// Reads the species file two non-blank lines at a time.
class ANALYZER_EXPORT SpeciesProducer : public Producer<SpeciesContext> {
 public:
  SpeciesProducer(std::string path, std::uint64_t capacity);
  ~SpeciesProducer() override = default;

  std::shared_ptr<SpeciesContext> productContext() override;

  bool isOpen() const { return stream_.is_open(); }

 private:
  bool nextLine(std::string& line);

  std::string path_;
  std::ifstream stream_;
  std::uint32_t blocks_ = 0;
};

// Parses one block on a worker; exceptions become failures with code 61.
struct ANALYZER_EXPORT SpeciesConsumer {
  using Context = SpeciesContext;
  using Value = StatusOr<std::shared_ptr<MolResult>>;

  static Value consume(const std::shared_ptr<SpeciesContext>& context) noexcept;
};

class ANALYZER_EXPORT SpeciesThreadPool : public ConsumerThreadPool<SpeciesConsumer, MolResult> {
 public:
  using ConsumerThreadPool::ConsumerThreadPool;

  // The collector, on the calling thread: appends the results in file
  // order, reports progress and builds the tables at the end of input.
  Status postprocessing(PostCallback& pc);
};

// Worker count, queue capacity and results bound for a `cpuCores` option.
struct SpeciesSizes {
  std::uint64_t workers;
  std::uint64_t queueCapacity;
  std::uint64_t resultsBound;
};
ANALYZER_EXPORT SpeciesSizes speciesSizes(std::uint32_t cpuCores);

}  // namespace internal

}  // namespace analyzer
