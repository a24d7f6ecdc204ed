/*
 * Starts dumps of the analyzer's state and, unless daemon mode is asked for, waits for their
 * result. The simulator, options and context dumps share one path: queue a Context function,
 * return the error if queuing failed, then either return at once or take the status from
 * waitNewest. Tables have their own dump function, and a one-step context is handed to
 * DaemonThread.
 */
#include "analyzer/dump.h"

#include "analyzer/context.h"
#include "analyzer/tables.h"
#include "pool_task.h"
#include "tellog/tellog.h"
#include "utils/daemon_thread.hpp"

namespace analyzer::internal {

Status Dump::dumpSimulator(bool daemon) {
  if (Status status = queueTask(&Context::dumpSimulator, AnalyzerError_t::SubmitDumpTaskFailed); !status.ok())
    return status;
  LOG_INFO("Scheduled simulator dump task (daemon={})", daemon);
  // In daemon mode the default Status says only that the task was queued; how the dump itself ends
  // is not part of this return value.
  if (daemon) return {};
  Status status = waitNewest();
  LOG_INFO("Simulator dump completed with status={}", status);
  return status;
}

Status Dump::dumpOptions(bool daemon) {
  if (Status status = queueTask(&Context::dumpOptions, AnalyzerError_t::SubmitDumpTaskFailed); !status.ok())
    return status;
  LOG_INFO("Scheduled options dump task (daemon={})", daemon);
  if (daemon) return {};
  Status status = waitNewest();
  LOG_INFO("Options dump completed with status={}", status);
  return status;
}

Status Dump::dumpContext(bool daemon) {
  if (Status status = queueTask(&Context::dumpContext, AnalyzerError_t::SubmitDumpTaskFailed); !status.ok())
    return status;
  LOG_INFO("Scheduled context dump task (daemon={})", daemon);
  if (daemon) return {};
  Status status = waitNewest();
  LOG_INFO("Context dump completed with status={}", status);
  return status;
}

Status Dump::dumpTables(bool daemon) {
  LOG_INFO("Scheduling tables dump task (daemon={})", daemon);
  Status status = Tables::dump(daemon);
  // The flag has already gone to Tables::dump, so its status is returned unchanged in both modes
  // and only the completion message is left out here.
  if (daemon) return status;
  LOG_INFO("Tables dump completed with status={}", status.code());
  return status;
}

Status Dump::dumpOneStepContext(const TimestepResult<TimestepMolResultTraits>* step, bool daemon) {
  (void)daemon;
  try {
    (void)DaemonThread::instance()->submit(&Context::dumpOneStepContext, step);
  } catch (const std::exception& error) {
    LOG_ERROR("Failed: {}", error.what());
  }
  return {};
}

}  // namespace analyzer::internal
