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
