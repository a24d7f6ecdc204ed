#pragma once
// Queuing one persistence operation on the global pool, for the dump and load tasks.

#include <exception>
#include <functional>
#include <vector>

#include "analyzer/global_thread_pool.h"
#include "analyzer/status.h"
#include "tellog/tellog.h"

namespace analyzer::internal {

// Submits `operation` with its future pending. A pool that refuses it (it has been
// stopped) gives `refused` with the pool's reason; an exception inside the task
// becomes a RuntimeFailed status, so the future always carries a status.
inline Status queueTask(std::function<Status()> operation, AnalyzerError_t refused) {
  auto task = [operation = std::move(operation)]() -> Status {
    try {
      return operation();
    } catch (const std::exception& error) {
      Status status = Status::failure(AnalyzerError_t::RuntimeFailed, "{}", error.what());
      LOG_ERROR("Check failed, return {}", status);
      return status;
    }
  };
  GlobalThreadPool* pool = GlobalThreadPool::instance();
  try {
    pool->addPending(pool->submit(std::move(task)));
  } catch (const std::exception& error) {
    Status status = Status::failure(refused, "{}", error.what());
    LOG_ERROR("Check failed, return {}", status);
    return status;
  }
  return {};
}

// Waits for the newest pending future (the task just queued) and takes it out.
inline Status waitNewest() {
  std::vector<Status> statuses =
      GlobalThreadPool::instance()->waitAndDrop(1, GlobalThreadPool::DropPosition::Back);
  if (statuses.empty())
    return Status::failure(AnalyzerError_t::RuntimeFailed, "{}", "no pending task to wait for");
  return statuses.front();
}

}  // namespace analyzer::internal
