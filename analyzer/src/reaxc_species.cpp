#include "analyzer/reaxc_species.h"

#include <exception>
#include <thread>
#include <unordered_set>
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
  SpeciesProducer& producer_;
  std::thread thread_;
};

}  // namespace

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

SpeciesProducer::SpeciesProducer(std::string path, std::uint64_t capacity)
    : Producer<SpeciesContext>(capacity), path_(std::move(path)) {
  stream_.open(path_);
  if (!stream_.is_open()) {
    LOG_ERROR("Species producer open fpath {} failed.", path_);
  }
}

bool SpeciesProducer::nextLine(std::string& line) {
  while (std::getline(stream_, line)) {
    if (!trimBlanks(line).empty()) {
      return true;
    }
  }
  return false;
}

std::shared_ptr<SpeciesContext> SpeciesProducer::productContext() {
  auto ctx = std::make_shared<SpeciesContext>();
  std::string header;
  std::string number;
  if (!stream_.is_open() || !nextLine(header) || !nextLine(number)) {
    ctx->status = SpeciesContext::EndOfInput | SpeciesContext::NothingToParse;
    return ctx;
  }
  const std::uint32_t block = blocks_++;
  if (Singleton<Options>::instance()->timestepFilter.shouldSkip(block)) {
    ctx->status = SpeciesContext::NothingToParse;
    return ctx;
  }
  ctx->status = SpeciesContext::BlockData;
  ctx->lines.reserve(2);
  ctx->lines.push_back(std::move(header));
  ctx->lines.push_back(std::move(number));
  return ctx;
}

SpeciesConsumer::Value SpeciesConsumer::consume(const std::shared_ptr<SpeciesContext>& context) noexcept {
  try {
    auto result = std::make_shared<MolResult>();
    SpeciesSearch search(context, std::move(result));
    return search.run();
  } catch (const std::exception& error) {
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

Status SpeciesThreadPool::postprocessing(PostCallback& pc) {
  std::unordered_set<std::string> formulas;
  std::uint32_t handled = 0;
  std::uint32_t received = 0;
  auto& molecules = Singleton<ResultsManager>::instance()->molecules;
  const Timesteps& timesteps = Singleton<Simulator>::instance()->timesteps;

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
      value = statusFromCurrentException();
    }
    if (!value.ok()) {
      return fail(std::move(value).status());
    }
    const std::shared_ptr<MolResult>& result = value.value();
    if ((result->status & SpeciesContext::NothingToParse) == 0) {
      molecules.push_back(result);
      for (const auto& [formula, group] : result->groups) {
        formulas.insert(formula);
      }
      ++handled;
    }
    ++received;
    if (pc.callback) {
      CallbackArgs args{};
      args.progress = static_cast<float>(received) / static_cast<float>(pc.total);
      args.timestep = result->timestep < timesteps.size() ? timesteps[result->timestep] : 0;
      args.count = static_cast<std::uint32_t>(result->groups.size());
      pc.callback(args);
    }
  }

  std::vector<std::string> list(formulas.begin(), formulas.end());
  Status status = ResultsProcessing::processMolecules(std::move(list), false);
  LOG_INFO("Species postprocessing summary: handledBlocks={} uniqueFormulas={} totalResults={} status={}",
           handled, formulas.size(), molecules.size(), status);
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

  simulator->timesteps.ensureIndex();
  const SpeciesSizes sizes = speciesSizes(cores);

  Status status;
  {
    SpeciesProducer producer(path, sizes.queueCapacity);
    ProducerThread producerThread(producer);
    {
      SpeciesThreadPool pool(sizes.workers, sizes.resultsBound, &producer);
      pool.start();
      PostCallback postCallback{static_cast<std::uint32_t>(simulator->timesteps.size()), callback};
      try {
        status = pool.postprocessing(postCallback);
      } catch (...) {
        status = statusFromCurrentException();
        LOG_ERROR("Species thread pool error: {}", status);
      }
      if (!status.ok()) {
        pool.stopPipeline();
      }
      producerThread.join();
      pool.shutdown();
      LOG_INFO("Species stage completed: processedTimesteps={} aggregatedResults={} status={}",
               simulator->timesteps.size(), Singleton<ResultsManager>::instance()->molecules.size(), status);
    }
  }
  return status;
}

}  // namespace analyzer
