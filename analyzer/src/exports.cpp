#include "analyzer/exports.h"

// Errors

const char* AnalyzerErrorName(AnalyzerError_t code) { return analyzer::getErrorName(code); }
