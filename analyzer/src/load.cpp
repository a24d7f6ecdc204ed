/*
 * Runs the loads of a saved project as pool tasks, with one choice for the caller: wait for the
 * outcome or leave it pending. With daemon set, an OK status means only that the task was queued;
 * its own result has to be collected from the pool, as opening() does to report progress.
 */
#include "analyzer/load.h"

#include "analyzer/context.h"
#include "analyzer/tables.h"
#include "pool_task.h"
#include "tellog/tellog.h"

namespace analyzer::internal {

Status Load::loadSimulator(bool daemon) {
  LOG_INFO("Scheduling simulator load task (daemon={})", daemon);
  // A task that cannot be queued is reported at once in both modes, before any wait.
  if (Status status = queueTask(&Context::loadSimulator, AnalyzerError_t::SubmitLoadTaskFailed); !status.ok())
    return status;
  if (daemon) return {};
  Status status = waitNewest();
  LOG_INFO("Simulator load completed with status={}", status);
  return status;
}

Status Load::loadOptions(bool daemon) {
  LOG_INFO("Scheduling options load task (daemon={})", daemon);
  if (Status status = queueTask(&Context::loadOptions, AnalyzerError_t::SubmitLoadTaskFailed); !status.ok())
    return status;
  if (daemon) return {};
  Status status = waitNewest();
  LOG_INFO("Options load completed with status={}", status);
  return status;
}

Status Load::loadContext(bool daemon) {
  LOG_INFO("Scheduling context load task (daemon={})", daemon);
  if (Status status = queueTask(&Context::loadContext, AnalyzerError_t::SubmitLoadTaskFailed); !status.ok())
    return status;
  if (daemon) return {};
  Status status = waitNewest();
  LOG_INFO("Context load completed with status={}", status);
  return status;
}

Status Load::loadTables(bool daemon) {
  LOG_INFO("Scheduling tables load task (daemon={})", daemon);
  // Tables::load receives the flag itself, so neither queueTask nor waitNewest is used here.
  Status status = Tables::load(daemon);
  if (daemon) return status;
  LOG_INFO("Tables load completed with status={}", status.code());
  return status;
}

}  // namespace analyzer::internal
