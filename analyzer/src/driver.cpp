/*
 * Runs the whole analysis as one command: it sets up logging, then works through a fixed list of
 * stages, each an exported function that reports a Status. The array order is the execution order,
 * and a stage that is not ok ends the run with its status. Main passes the run through guardExport
 * and turns the resulting code into the integer it returns.
 */
#include "analyzer/driver.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <utility>

#include "analyzer/export_guard.h"
#include "analyzer/exports.h"
#include "analyzer/global_thread_pool.h"
#include "analyzer/status.h"
#include "tellog/tellog.h"
#include "utils/timer.hpp"

namespace analyzer {

namespace {

constexpr const char* kTimePattern = "%Y-%m-%d %H:%M:%S:%MS";

Status run(int argc, char** argv) {
  tellog::setLevel(1);
  tellog::setPattern("[%Y-%m-%d %H:%M:%S.%e] [%^%L%$] [%t] [%s:%#]: %v");
  const auto start = std::chrono::system_clock::now();
  LOG_INFO("Nivarel start: {}", timer::Timer::getFormattedTime(start, kTimePattern));

  const std::pair<const char*, std::function<Status()>> stages[] = {
      {"Init", [argc, argv] { return AnalyzerInitialize(argc, argv); }},
      {"PrevRun", [] { return AnalyzerPreprocessing(); }},
      {"WriteOutlineFrameWork", [] { return AnalyzerWriteOutlineFrameWork(); }},
      {"Run", [] { return AnalyzerProcessing(); }},
      {"PostRun", [] { return AnalyzerPostprocessing(); }},
  };
  // A failing stage returns from inside this loop, so the pool shutdown and the two closing log
  // lines below are reached only when all five stages succeed.
  for (const auto& [name, stage] : stages) {
    const Status status = stage();
    if (!status.ok()) {
      LOG_ERROR("Failed: {}, return", fmt::format("{} {}", name, status.to_string()));
      return status;
    }
  }

  // The accessor gives null when obtaining the pool throws, so the pointer is tested before it is
  // used.
  GlobalThreadPool* pool = AnalyzerGlobalThreadPool();
  if (pool && GlobalThreadPool::created_) pool->shutdown();

  const auto end = std::chrono::system_clock::now();
  LOG_INFO("Nivarel stop : {}", timer::Timer::getFormattedTime(end, kTimePattern));
  LOG_INFO("Nivarel spent: {}", timer::Timer::getFormattedElapsedTime(start, end));
  return Status::success();
}

}  // namespace

int Main(int argc, char** argv) {
  return static_cast<int>(guardExport([argc, argv] { return run(argc, argv); }).code());
}

}  // namespace analyzer
