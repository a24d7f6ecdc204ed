#include "analyzer/driver.h"

#include <chrono>
#include <cstdint>

#include "analyzer/exports.h"
#include "analyzer/global_thread_pool.h"
#include "analyzer/status.h"
#include "tellog/tellog.h"
#include "utils/timer.hpp"

namespace analyzer {

namespace {

constexpr const char* kTimePattern = "%Y-%m-%d %H:%M:%S:%MS";

}  // namespace

int Main(int argc, char** argv) {
  tellog::setLevel(1);
  tellog::setPattern("[%Y-%m-%d %H:%M:%S.%e] [%^%L%$] [%t] [%s:%#]: %v");
  const auto start = std::chrono::system_clock::now();
  LOG_INFO("Nivarel start: {}", timer::Timer::getFormattedTime(start, kTimePattern));

  Status status = AnalyzerInitialize(argc, argv);
  if (!status.ok()) {
    LOG_ERROR("Failed: {}, return", fmt::format("Init {}", status.to_string()));
    return static_cast<int>(status.code());
  }
  status = AnalyzerPreprocessing();
  if (!status.ok()) {
    LOG_ERROR("Failed: {}, return", fmt::format("PrevRun {}", status.to_string()));
    return static_cast<int>(status.code());
  }
  status = AnalyzerWriteOutlineFrameWork();
  if (!status.ok()) {
    LOG_ERROR("Failed: {}, return", fmt::format("WriteOutlineFrameWork {}", status.to_string()));
    return static_cast<int>(status.code());
  }
  status = AnalyzerProcessing();
  if (!status.ok()) {
    LOG_ERROR("Failed: {}, return", fmt::format("Run {}", status.to_string()));
    return static_cast<int>(status.code());
  }
  status = AnalyzerPostprocessing();
  if (!status.ok()) {
    LOG_ERROR("Failed: {}, return", fmt::format("PostRun {}", status.to_string()));
    return static_cast<int>(status.code());
  }

  GlobalThreadPool* pool = AnalyzerGlobalThreadPool();
  if (pool && GlobalThreadPool::created_) pool->shutdown();

  const auto end = std::chrono::system_clock::now();
  LOG_INFO("Nivarel stop : {}", timer::Timer::getFormattedTime(end, kTimePattern));
  LOG_INFO("Nivarel spent: {}", timer::Timer::getFormattedElapsedTime(start, end));
  return 0;
}

}  // namespace analyzer
