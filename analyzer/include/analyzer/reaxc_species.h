#pragma once
// The species stage: reads the species file block by block, parses the blocks
// in parallel and collects their molecule results in file order, then builds
// the species tables.

#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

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

// Reads the species file in chunks of whole blocks (a block is two non-blank lines), each
// at least `chunkBytes` long but the last; a last line without its partner is dropped.
class ANALYZER_EXPORT SpeciesProducer : public Producer<SpeciesContext> {
 public:
  static constexpr std::size_t kChunkBytes = 1U << 20;
  static constexpr std::size_t kMinChunkBytes = 64U << 10;

  SpeciesProducer(std::string path, std::uint64_t capacity, std::size_t chunkBytes = kChunkBytes);
  ~SpeciesProducer() override = default;

  std::shared_ptr<SpeciesContext> productContext() override;

  bool isOpen() const { return stream_.is_open(); }

 private:
  // Classifies the complete lines read since the last call; `atEnd` takes the unfinished tail too.
  void scan(bool atEnd);

  std::string path_;
  std::ifstream stream_;
  std::size_t chunkBytes_;
  std::string pending_;        // read, not yet handed out
  std::size_t scanned_ = 0;    // bytes of pending_ whose lines are counted
  std::size_t cut_ = 0;        // end of the last whole block in pending_
  std::uint32_t cutBlocks_ = 0;  // whole blocks in pending_ before cut_
  bool odd_ = false;           // a header line waits for its number line
  bool ended_ = false;
  std::uint32_t blocks_ = 0;   // blocks handed out
};

// The molecule results of one context's blocks, in file order; blocks the timestep filter
// skips have none. A damaged block ends the batch: `status` is its failure, and `results`
// holds the blocks before it.
struct SpeciesBatch {
  std::vector<std::shared_ptr<MolResult>> results;
  Status status;
};

// Parses a context's blocks on a worker; exceptions become failures with code 61.
struct ANALYZER_EXPORT SpeciesConsumer {
  using Context = SpeciesContext;
  using Value = StatusOr<std::shared_ptr<SpeciesBatch>>;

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

// The chunk size for reading the species file at `path` with `workers` workers.
ANALYZER_EXPORT std::size_t chunkBytesFor(const std::string& path, std::uint64_t workers);

}  // namespace internal

}  // namespace analyzer
