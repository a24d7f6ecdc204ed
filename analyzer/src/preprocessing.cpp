#include "analyzer/preprocessing.h"

#include <future>
#include <mutex>
#include <vector>

#include "analyzer/check.h"
#include "analyzer/dump.h"
#include "analyzer/global_thread_pool.h"
#include "tellog/tellog.h"

namespace analyzer {

namespace internal {

namespace {

// The futures of the pre-run dumps. They are taken out of the pool's pending list
// at once, so that a later stage's discard of that list cannot lose their statuses.
struct PrerunDumps {
  std::mutex mutex;
  std::vector<std::future<Status>> futures;
};

PrerunDumps& prerunDumps() {
  static PrerunDumps dumps;
  return dumps;
}

void keepNewestPending() {
  std::vector<std::future<Status>> taken =
      GlobalThreadPool::instance()->getAndDrop(1, GlobalThreadPool::DropPosition::Back);
  std::lock_guard lock(prerunDumps().mutex);
  for (auto& future : taken) prerunDumps().futures.push_back(std::move(future));
}

}  // namespace

Status ReaxcPreprocessing::run() {
  LOG_INFO("Prev-processing begin: queue simulator/options dumps (daemon tasks)");
  {
    std::lock_guard lock(prerunDumps().mutex);
    prerunDumps().futures.clear();
  }
  ANALYZER_CHECK(Dump::dumpSimulator(true));
  keepNewestPending();
  ANALYZER_CHECK(Dump::dumpOptions(true));
  keepNewestPending();
  LOG_INFO("Prev-processing tasks dispatched to background thread pool");
  return {};
}

Status ReaxcPreprocessing::collect() {
  std::vector<std::future<Status>> futures;
  {
    std::lock_guard lock(prerunDumps().mutex);
    futures.swap(prerunDumps().futures);
  }
  Status first;
  for (auto& future : futures) {
    if (!future.valid()) continue;
    Status status = future.get();
    if (first.ok() && !status.ok()) first = std::move(status);
  }
  return first;
}

}  // namespace internal

Status prevprocessing() {
  LOG_INFO("Starting pre-run preparation");
  ANALYZER_CHECK(internal::ReaxcPreprocessing::run());
  LOG_INFO("Pre-run preparation finished");
  return {};
}

}  // namespace analyzer
