#pragma once
// Failure logging of engine units. Use these instead of writing the fixed
// failure lines by hand.

#include <fmt/core.h>

#include <exception>
#include <string>
#include <utility>

#include "analyzer/status.h"
#include "tellog/tellog.h"

// Runs `call` (an expression giving an engine status); on failure logs "Check failed, return {}" with the call's source text and returns that status unchanged.
#define ANALYZER_CHECK(call)                                      \
  do {                                                            \
    ::analyzer::Status analyzer_check_status_ = (call);           \
    if (!analyzer_check_status_.ok()) {                           \
      LOG_ERROR("Check failed, return {}", #call, analyzer_check_status_); \
      return analyzer_check_status_;                              \
    }                                                             \
  } while (false)

// Logs "Check failed, return {}" with `status` (a failure built on the spot) as its text and returns it.
#define ANALYZER_FAIL(status)                                    \
  do {                                                           \
    ::analyzer::Status analyzer_fail_status_ = (status);         \
    LOG_ERROR("Check failed, return {}", analyzer_fail_status_); \
    return analyzer_fail_status_;                                \
  } while (false)

// Logs "Failed: {}, return" with the formatted description; the caller then returns its own failure value.
#define ANALYZER_LOG_FAILED_RETURN(...) LOG_ERROR("Failed: {}, return", ::fmt::format(__VA_ARGS__))

// Logs "Failed: {}" with the formatted description of a failure after which work goes on.
#define ANALYZER_LOG_FAILED(...) LOG_ERROR("Failed: {}", ::fmt::format(__VA_ARGS__))
