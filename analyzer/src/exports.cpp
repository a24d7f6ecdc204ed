#include "analyzer/exports.h"

#include "analyzer/export_guard.h"
#include "tellog/tellog.h"

// Errors

const char* AnalyzerErrorName(AnalyzerError_t code) { return analyzer::getErrorName(code); }

// Global thread pool

analyzer::GlobalThreadPool* AnalyzerGlobalThreadPool() {
  try {
    return analyzer::GlobalThreadPool::instance();
  } catch (...) {
    LOG_ERROR("Failed: {}, return", analyzer::statusFromCurrentException());
    return nullptr;
  }
}

// Persistence and the stages around the run

#include "analyzer/export_guard.h"
#include "analyzer/opening.h"
#include "analyzer/outline.h"
#include "analyzer/postprocessing.h"
#include "analyzer/preprocessing.h"

analyzer::Status AnalyzerWriteOutlineFrameWork() {
  return analyzer::guardExport([] { return analyzer::Outline::writeProjectFrameWork(); });
}

analyzer::Status AnalyzerWriteOutlineContents() {
  return analyzer::guardExport([] { return analyzer::Outline::writeProjectContents(); });
}

analyzer::Status AnalyzerPreprocessing() {
  return analyzer::guardExport([] { return analyzer::prevprocessing(); });
}

analyzer::Status AnalyzerPostprocessing() {
  return analyzer::guardExport([] { return analyzer::postprocessing(analyzer::ProgressCallback{}); });
}

analyzer::Status AnalyzerPostprocessing(const analyzer::ProgressCallback& callback) {
  return analyzer::guardExport([&] { return analyzer::postprocessing(callback); });
}

analyzer::Status AnalyzerPreopening() {
  return analyzer::guardExport([] { return analyzer::preopening(); });
}

analyzer::Status AnalyzerOpening(const analyzer::ProgressCallback& callback) {
  return analyzer::guardExport([&] { return analyzer::opening(callback); });
}
