/*
 * Runs the species stage as a pipeline: one thread reads the file, workers parse it, and the
 * calling thread gathers the results. The producer cuts the text into chunks that end at a block
 * boundary, so each chunk can be parsed without its neighbours. The consumer turns a chunk into a
 * batch of molecule results plus a status. Postprocessing moves the results into the shared
 * ResultsManager, reports progress and collects the distinct formulas. ReaxcSpecies::run sets up
 * these parts and shuts them down in a fixed order, also after a failure.
 */
#include "analyzer/reaxc_species.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <filesystem>
#include <thread>
#include <utility>
#include <vector>

#include "analyzer/check.h"
#include "analyzer/export_guard.h"
#include "analyzer/options.h"
#include "analyzer/processing.h"
#include "analyzer/simulator.h"
#include "tellog/tellog.h"
#include "text.h"

namespace analyzer {

namespace internal {

namespace {

// Joins a thread when the scope ends, after asking its producer to stop.
class ProducerThread {
 public:
  explicit ProducerThread(SpeciesProducer& producer)
      : producer_(producer), thread_([this] { producer_.start(); }) {}
  // Does its work only when the scope is left early, for example by an exception; after join() the
  // thread is no longer joinable. The stop has to come before the join, otherwise the wait would
  // last until the producer finished by itself.
  ~ProducerThread() {
    if (thread_.joinable()) {
      producer_.stop();
      thread_.join();
    }
  }
  void join() {
    if (thread_.joinable()) {
      thread_.join();
    }
  }

 private:
  // Must stay declared before thread_. Members are initialized in this order, and the new thread
  // uses producer_ at once.
  SpeciesProducer& producer_;
  std::thread thread_;
};

}  // namespace

// Picks the chunk size from the file size and the number of workers. With 4 workers a file is
// divided by 32, so 64 MB give a share of 2 MB, which is then clamped to the producer's limits. If
// the size cannot be read, the upper limit is used.
std::size_t chunkBytesFor(const std::string& path, std::uint64_t workers) {
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(path, error);
  if (error) return SpeciesProducer::kChunkBytes;
  // Several chunks per worker, so that a small file still keeps every worker busy.
  const std::uintmax_t share = size / (8 * std::max<std::uint64_t>(workers, 1));
  return static_cast<std::size_t>(
      std::clamp<std::uintmax_t>(share, SpeciesProducer::kMinChunkBytes, SpeciesProducer::kChunkBytes));
}

// Derives the pipeline sizes from the configured cores: 4 cores give 4, 8 and 4. A setting of 0
// means the hardware decides, so 8 hardware threads give 8, 16 and 16. The standard library may
// report 0 threads when it cannot tell, which is treated as 1.
SpeciesSizes speciesSizes(std::uint32_t cpuCores) {
  if (cpuCores > 0) {
    return {cpuCores, 2ULL * cpuCores, cpuCores};
  }
  std::uint64_t hardware = std::thread::hardware_concurrency();
  if (hardware == 0) {
    hardware = 1;
  }
  return {hardware, 2 * hardware, 2 * hardware};
}

// A chunk size of 0 is raised to 1, since productContext() would otherwise never enter its read
// loop and would report the end at once. A failed open is only logged here; productContext() later
// treats the closed stream as the end of input.
SpeciesProducer::SpeciesProducer(std::string path, std::uint64_t capacity, std::size_t chunkBytes)
    : Producer<SpeciesContext>(capacity), path_(std::move(path)), chunkBytes_(chunkBytes == 0 ? 1 : chunkBytes) {
  stream_.open(path_, std::ios::binary);
  if (!stream_.is_open()) {
    LOG_ERROR("Species producer open fpath {} failed.", path_);
  }
}

// Moves forward over the complete lines in pending_ and remembers where the last whole block ends.
// scanned_ is the start of the next unread line, odd_ says that a header still waits for its
// numbers, and cut_ lies just after the last finished block. For "h\n1\nh" without atEnd, cut_
// becomes 4 with one block, and the last "h" stays unread.
void SpeciesProducer::scan(bool atEnd) {
  const char* data = pending_.data();
  const std::size_t size = pending_.size();
  while (scanned_ < size) {
    const void* found = std::memchr(data + scanned_, '\n', size - scanned_);
    // The last line may continue in the next read, so it is left alone until the input has ended.
    if (found == nullptr && !atEnd) return;
    const std::size_t end = found ? static_cast<std::size_t>(static_cast<const char*>(found) - data) : size;
    const std::string_view line(data + scanned_, end - scanned_);
    scanned_ = found ? end + 1 : size;
    if (trimBlanks(line).empty()) continue;
    odd_ = !odd_;
    if (!odd_) {
      cut_ = scanned_;
      ++cutBlocks_;
    }
  }
}

// Reads until the finished blocks fill at least one chunk or the input ends, then hands out the
// text up to cut_. What follows stays in pending_ and becomes the start of the next chunk.
std::shared_ptr<SpeciesContext> SpeciesProducer::productContext() {
  auto ctx = std::make_shared<SpeciesContext>();
  // Tests cut_ and not the buffer size, so a block longer than a chunk makes the buffer grow until
  // the block is complete.
  while (!ended_ && cut_ < chunkBytes_) {
    if (!stream_.is_open()) {
      ended_ = true;
      break;
    }
    const std::size_t before = pending_.size();
    pending_.resize(before + chunkBytes_);
    stream_.read(pending_.data() + before, static_cast<std::streamsize>(chunkBytes_));
    // The last read is usually short, so the buffer is cut back to the bytes that really arrived.
    // A short read also sets the stream's fail state, which the next line takes as the end.
    pending_.resize(before + static_cast<std::size_t>(stream_.gcount()));
    ended_ = !stream_;
    scan(ended_);
  }
  // The loop ends with cut_ at 0 only when the input is used up, as chunkBytes_ is at least 1. A
  // header left without its numbers does not make a block and is not handed out.
  if (cut_ == 0) {
    ctx->status = SpeciesContext::EndOfInput | SpeciesContext::NothingToParse;
    return ctx;
  }
  ctx->status = SpeciesContext::BlockData;
  // Gives the parser the position of the chunk's first block in the file, so that filtering works
  // across chunks. After a chunk of 5 blocks the next one starts 5 higher.
  ctx->firstBlock = blocks_;
  blocks_ += cutBlocks_;
  if (cut_ == pending_.size()) {
    // With nothing left over, the buffer is moved instead of copied. The clear is needed because a
    // moved-from string has no specified content.
    ctx->text = std::move(pending_);
    pending_.clear();
  } else {
    ctx->text.assign(pending_, 0, cut_);
    pending_.erase(0, cut_);
  }
  // The removed front shifts the offsets. scanned_ is never smaller than cut_, so this cannot wrap
  // around. odd_ stays as it is, since a header that was already scanned may still be in pending_.
  scanned_ -= cut_;
  cut_ = 0;
  cutBlocks_ = 0;
  return ctx;
}

namespace {

// The failure of a consumer whose parsing threw; logged.
Status consumerException() noexcept {
  try {
    // Rethrows the exception being handled to find out its type. This is valid only inside a catch
    // block; with no active exception it would end the program.
    throw;
  } catch (const std::exception& error) {
    // Logging and formatting can throw too, and an exception leaving this noexcept function would
    // end the program. The inner handler therefore falls back to a fixed text.
    try {
      LOG_ERROR("Exception in consumer: {}", error.what());
      return Status::failure(AnalyzerError_t::UnknownError, "Consumer exception: {}", error.what());
    } catch (...) {
      return Status::failure(std::string_view("Consumer exception"));
    }
  } catch (...) {
    try {
      LOG_ERROR("Unknown exception in consumer");
    } catch (...) {
    }
    return Status::failure(AnalyzerError_t::UnknownError, "Unknown consumer exception");
  }
}

// The blocks of a chunk, parsed one after the other.
StatusOr<std::shared_ptr<SpeciesBatch>> parseChunk(const SpeciesContext& context) {
  auto batch = std::make_shared<SpeciesBatch>();
  const TimestepFilter& filter = Singleton<Options>::instance()->timestepFilter;
  const std::string_view text = context.text;
  std::uint32_t block = context.firstBlock;
  std::string_view header;
  bool haveHeader = false;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const void* found = std::memchr(text.data() + pos, '\n', text.size() - pos);
    const std::size_t end =
        found ? static_cast<std::size_t>(static_cast<const char*>(found) - text.data()) : text.size();
    const std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    if (trimBlanks(line).empty()) continue;
    if (!haveHeader) {
      header = line;
      haveHeader = true;
      continue;
    }
    haveHeader = false;
    // The number is advanced for skipped blocks as well, so that it keeps matching the block's
    // position in the file.
    if (filter.shouldSkip(block++)) continue;
    auto result = std::make_shared<MolResult>();
    result->status = SpeciesContext::BlockData;
    try {
      batch->status = parseSpeciesBlock(withoutCarriageReturn(header), withoutCarriageReturn(line), *result);
    } catch (...) {
      batch->status = consumerException();
    }
    // Stops at the first bad block but keeps the results before it. The batch carries both, so
    // postprocessing can store the good results and then fail.
    if (!batch->status.ok()) break;
    batch->results.push_back(std::move(result));
  }
  return batch;
}

}  // namespace

// A context without lines is parsed as a chunk of text; one with lines, or a null one, goes
// through SpeciesSearch and gives a batch with a single result. As the function is noexcept,
// exceptions are turned into a status here.
SpeciesConsumer::Value SpeciesConsumer::consume(const std::shared_ptr<SpeciesContext>& context) noexcept {
  try {
    if (context && context->lines.empty()) return parseChunk(*context);
    auto result = std::make_shared<MolResult>();
    SpeciesSearch search(context, result);
    StatusOr<std::shared_ptr<MolResult>> parsed = search.run();
    if (!parsed.ok()) return std::move(parsed).status();
    auto batch = std::make_shared<SpeciesBatch>();
    batch->results.push_back(std::move(result));
    return batch;
  } catch (...) {
    return consumerException();
  }
}

// Takes results until an empty entry marks the end, and stores them in the order in which they are
// taken. It runs on the thread that called it, so the progress callback runs there too.
Status SpeciesThreadPool::postprocessing(PostCallback& pc) {
  std::uint32_t handled = 0;
  std::uint32_t received = 0;
  auto& manager = *Singleton<ResultsManager>::instance();
  auto& molecules = manager.molecules;
  const Timesteps& timesteps = Singleton<Simulator>::instance()->timesteps;
  // Which formulas of the pool the results name.
  std::vector<bool> met;
  std::vector<std::string> formulas;
  const auto note = [&](const MolResult& result) {
    for (const MolResult::Run& run : result.runs) {
      // Grows to at least twice the old size, so that rising formula numbers do not cause a resize
      // each time: number 5 gives size 6, and number 6 then gives 12. Marking by number avoids
      // comparing formula texts for each run.
      if (run.formula >= met.size()) met.resize(std::max<std::size_t>(run.formula + 1, 2 * met.size()), false);
      if (!met[run.formula]) {
        met[run.formula] = true;
        formulas.push_back(result.formulaOf(run));
      }
    }
  };

  // Stops the pipeline before returning, so that the producer and the workers do not go on with a
  // file that has already failed.
  const auto fail = [this](Status status) {
    LOG_ERROR("Species thread pool error: {}", status);
    stopPipeline();
    LOG_ERROR("Species thread pool stopped due to error");
    return status;
  };

  for (;;) {
    FuturePtr entry = takeResult();
    if (!entry) {
      break;
    }
    Value value;
    try {
      value = entry->get();
    } catch (...) {
      // An exception that comes out of get() is turned into a status and then takes the same path
      // as an ordinary failure.
      value = statusFromCurrentException();
    }
    if (!value.ok()) {
      return fail(std::move(value).status());
    }
    for (std::shared_ptr<MolResult>& result : value.value()->results) {
      // Results with nothing to parse count toward the progress, but they are neither stored nor
      // counted as handled.
      if ((result->status & SpeciesContext::NothingToParse) == 0) {
        note(*result);
        ++handled;
      }
      ++received;
      if (pc.callback) {
        CallbackArgs args{};
        args.progress = static_cast<float>(received) / static_cast<float>(pc.total);
        args.timestep = result->timestep < timesteps.size() ? timesteps[result->timestep] : 0;
        // The molecules found at the timestep: its row sum in the molecules number table.
        args.count = static_cast<std::uint32_t>(result->moleculeCount());
        pc.callback(args);
      }
      // Comes after the callback section because the move leaves result null, and the callback
      // arguments are read from it.
      if ((result->status & SpeciesContext::NothingToParse) == 0) molecules.push_back(std::move(result));
    }
    // Checked after the loop, so the blocks parsed before a bad one have already been stored.
    if (!value.value()->status.ok()) {
      return fail(value.value()->status);
    }
  }

  // The size is read first because formulas is moved away in the next call.
  const std::size_t unique = formulas.size();
  Status status = ResultsProcessing::processMolecules(std::move(formulas), false);
  LOG_INFO("Species postprocessing summary: handledBlocks={} uniqueFormulas={} totalResults={} status={}",
           handled, unique, molecules.size(), status);
  return status;
}

}  // namespace internal

Status ReaxcSpecies::run(const ProgressCallback& callback) {
  using namespace internal;
  Simulator* simulator = Singleton<Simulator>::instance();
  const Options* options = Singleton<Options>::instance();
  const std::uint32_t cores = options->cpuCores;
  const std::string& path = simulator->fileContainer.specsPath();
  LOG_INFO("Species stage begin: timesteps={} queueDepth={} workers={} speciesFile='{}'",
           simulator->timesteps.size(), 2ULL * cores, cores, path);

  // Done before the producer and the workers start, while this stage still runs on one thread.
  simulator->timesteps.ensureIndex();
  const SpeciesSizes sizes = speciesSizes(cores);

  Status status;
  {
    // The order of declaration matters: the producer comes first and is destroyed last, as both
    // its thread and the pool refer to it.
    SpeciesProducer producer(path, sizes.queueCapacity, chunkBytesFor(path, sizes.workers));
    ProducerThread producerThread(producer);
    {
      SpeciesThreadPool pool(sizes.workers, sizes.resultsBound, &producer);
      pool.start();
      PostCallback postCallback{static_cast<std::uint32_t>(simulator->timesteps.size()), callback};
      // An exception must not skip the steps below, so it is turned into a status and the shutdown
      // goes on as for other failures.
      try {
        status = pool.postprocessing(postCallback);
      } catch (...) {
        status = statusFromCurrentException();
        LOG_ERROR("Species thread pool error: {}", status);
      }
      if (!status.ok()) {
        // If postprocessing failed by itself, it has already stopped the pipeline, so this call
        // has to tolerate being repeated.
        pool.stopPipeline();
      }
      // The producer thread is joined before the pool shuts down, so that nothing more is being
      // read by then.
      producerThread.join();
      pool.shutdown();
      LOG_INFO("Species stage completed: processedTimesteps={} aggregatedResults={} status={}",
               simulator->timesteps.size(), Singleton<ResultsManager>::instance()->molecules.size(), status);
    }
  }
  return status;
}

}  // namespace analyzer
