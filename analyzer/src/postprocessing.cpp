#include "analyzer/postprocessing.h"

#include <cstdint>
#include <vector>

#include "analyzer/check.h"
#include "analyzer/dump.h"
#include "analyzer/global_thread_pool.h"
#include "analyzer/outline.h"
#include "analyzer/preprocessing.h"
#include "tellog/tellog.h"

namespace analyzer {

namespace internal {

// The tables and the context are written at the same time, with or without a progress callback.
Status ReaxcPostprocessing::dumpResults(const ProgressCallback& callback) {
  GlobalThreadPool* pool = GlobalThreadPool::instance();
  pool->clearPending();
  ANALYZER_CHECK(Dump::dumpTables(true));
  ANALYZER_CHECK(Dump::dumpContext(true));
  const auto total = static_cast<uint32_t>(pool->pendingCount());
  Status first;
  for (uint32_t done = 1; done <= total; ++done) {
    std::vector<Status> statuses = pool->waitAndDrop(1, GlobalThreadPool::DropPosition::Front);
    if (!statuses.empty() && first.ok() && !statuses.front().ok()) first = statuses.front();
    LOG_INFO("waitOne percentage={}/{} ret={}", done, total - done, first);
    if (callback) callback(CallbackArgs{static_cast<float>(done) / static_cast<float>(total), 0, 0});
  }
  return first;
}

Status ReaxcPostprocessing::writeOutlineContents() { return Outline::writeProjectContents(); }

}  // namespace internal

Status postprocessing(const ProgressCallback& callback) {
  LOG_INFO("Starting post-run processing (async={})", static_cast<bool>(callback));
  ANALYZER_CHECK(internal::ReaxcPostprocessing::dumpResults(callback));
  // The outline lists the simulator and the options only once their pre-run dumps are known to be written.
  ANALYZER_CHECK(internal::ReaxcPreprocessing::collect());
  ANALYZER_CHECK(internal::ReaxcPostprocessing::writeOutlineContents());
  if (!callback && GlobalThreadPool::created_) (void)GlobalThreadPool::instance()->waitDone();
  LOG_INFO("Post-run processing completed");
  return {};
}

}  // namespace analyzer
