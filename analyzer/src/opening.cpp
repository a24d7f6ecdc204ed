#include "analyzer/opening.h"

#include <cstdint>
#include <string>
#include <vector>

#include "analyzer/check.h"
#include "analyzer/global_thread_pool.h"
#include "analyzer/initialize.h"
#include "analyzer/load.h"
#include "analyzer/options.h"
#include "analyzer/outline.h"
#include "analyzer/results.h"
#include "analyzer/simulator.h"
#include "tellog/tellog.h"

namespace analyzer {

namespace {

// Empties what the loads fill, keeping the project's location and type.
void clearLoadedState() {
  auto& simulator = *Singleton<Simulator>::instance();
  const std::string resultDir = simulator.fileContainer.resultDir;
  const ProjectType type = simulator.projectType;
  simulator.clear();
  simulator.fileContainer.resultDir = resultDir;
  simulator.projectType = type;
  Singleton<Options>::instance()->clear();
  Singleton<ResultsManager>::instance()->clear();
  Singleton<TableResults>::instance()->clear();
}

}  // namespace

Status preopening() {
  Outline::removeAbandonedSaves();
  const Status status = Outline::checkProjectCompleted();
  // A finished project that lost a file is refused as it stands; only a bare frame says that its run
  // never saved it, and that run may still be going in another window.
  if (status.code() != AnalyzerError_t::ProjectIncomplete || !Outline::holdsOnlyTheFrame()) return status;
  return Status::failure(status.code(),
                         "{}\nThe unfinished project is in the folder {} (its run was stopped, or it still "
                         "runs in another window)",
                         status.message(), Singleton<Simulator>::instance()->fileContainer.resultDir);
}

Status opening(const ProgressCallback& callback) {
  clearLoadedState();
  ANALYZER_CHECK(internal::initializeOpening());
  const std::string openedDir = Singleton<Simulator>::instance()->fileContainer.resultDir;
  ANALYZER_CHECK(internal::Load::loadSimulator(false));
  // simulator.dp names the folder it was saved in; a moved project lives where its outline was opened.
  Singleton<Simulator>::instance()->fileContainer.resultDir = openedDir;

  if (!callback) {
    ANALYZER_CHECK(internal::Load::loadTables(false));
    ANALYZER_CHECK(internal::Load::loadContext(false));
    ANALYZER_CHECK(internal::Load::loadOptions(false));
    return {};
  }

  GlobalThreadPool* pool = GlobalThreadPool::instance();
  pool->clearPending();
  ANALYZER_CHECK(internal::Load::loadTables(true));
  ANALYZER_CHECK(internal::Load::loadOptions(true));
  ANALYZER_CHECK(internal::Load::loadContext(true));
  const auto total = static_cast<uint32_t>(pool->pendingCount());
  Status first;
  for (uint32_t done = 1; done <= total; ++done) {
    std::vector<Status> statuses = pool->waitAndDrop(1, GlobalThreadPool::DropPosition::Front);
    const Status s = statuses.empty() ? Status() : statuses.front();
    if (first.ok() && !s.ok()) first = s;
    LOG_INFO("waitOne percentage={}/{} ret={}", done, total, s);
    callback(CallbackArgs{static_cast<float>(done) / static_cast<float>(total), 0, 0});
  }
  LOG_INFO("Table results:\n{}", Singleton<TableResults>::instance()->str());
  return first;
}

}  // namespace analyzer
