#pragma once
// The engine's exported functions: the only entry points of the GUI into the
// engine. Each forwards to one engine function and returns its result; no
// exception leaves them.

#include "analyzer/analyzer_export.h"
#include "analyzer/error_code.h"
#include "analyzer/global_thread_pool.h"

// Errors

// The name of `code`, or null for a code without a name.
ANALYZER_EXPORT const char* AnalyzerErrorName(AnalyzerError_t code);

// Global thread pool

// The global pool, created on the first call; null only when it could not be created.
ANALYZER_EXPORT analyzer::GlobalThreadPool* AnalyzerGlobalThreadPool();
