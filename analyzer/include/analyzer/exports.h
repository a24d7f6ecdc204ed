#pragma once
// The engine's exported functions: the only entry points of the GUI into the
// engine. Each forwards to one engine function and returns its result.

#include "analyzer/analyzer_export.h"
#include "analyzer/error_code.h"

// Errors

// The name of `code`, or null for a code without a name.
ANALYZER_EXPORT const char* AnalyzerErrorName(AnalyzerError_t code);
