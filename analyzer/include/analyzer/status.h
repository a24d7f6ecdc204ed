#pragma once
// The engine status: the value every engine stage and most engine functions
// return. Build failures with analyzer::Status::failure(code, "text {}", arg).

#include "analyzer/error_code.h"
#include "utils/status.hpp"
#include "utils/status_or.hpp"

namespace analyzer {

using Status = stelo::StatusTemplate<AnalyzerError_t::Success, AnalyzerError_t::UnknownError, 240>;

template <typename T>
using StatusOr = stelo::StatusOr<T, Status>;

}  // namespace analyzer
