#pragma once
// Failure logging of engine units. Use these instead of writing the fixed
// failure lines by hand.

#include <fmt/core.h>

#include "analyzer/status.h"
#include "tellog/tellog.h"

// ANALYZER_CHECK(call): runs `call` (an expression giving an engine status); on failure logs "Check failed, return {}" with the call's source text and returns that status unchanged.
#define ANALYZER_CHECK(...)                                                      \
  do {                                                                           \
    ::analyzer::Status analyzer_check_status_ = (__VA_ARGS__);                   \
    if (!analyzer_check_status_.ok()) {                                          \
      LOG_ERROR("Check failed, return {}", #__VA_ARGS__, analyzer_check_status_); \
      return analyzer_check_status_;                                             \
    }                                                                            \
  } while (false)

// ANALYZER_CHECK_TEXT(text, call): as ANALYZER_CHECK, logging `text` (a string literal) where the logged call text must differ from the source.
#define ANALYZER_CHECK_TEXT(text, ...)                                     \
  do {                                                                     \
    ::analyzer::Status analyzer_check_status_ = (__VA_ARGS__);             \
    if (!analyzer_check_status_.ok()) {                                    \
      LOG_ERROR("Check failed, return {}", text, analyzer_check_status_);  \
      return analyzer_check_status_;                                       \
    }                                                                      \
  } while (false)

// ANALYZER_FAIL(status): logs "Check failed, return {}" with `status` (a failure built on the spot) as its text and returns it.
#define ANALYZER_FAIL(...)                                       \
  do {                                                           \
    ::analyzer::Status analyzer_fail_status_ = (__VA_ARGS__);    \
    LOG_ERROR("Check failed, return {}", analyzer_fail_status_); \
    return analyzer_fail_status_;                                \
  } while (false)

// Logs "Failed: {}, return" with the formatted description; the caller then returns its own failure value.
#define ANALYZER_LOG_FAILED_RETURN(...) LOG_ERROR("Failed: {}, return", ::fmt::format(__VA_ARGS__))

// Logs "Failed: {}" with the formatted description of a failure after which work goes on.
#define ANALYZER_LOG_FAILED(...) LOG_ERROR("Failed: {}", ::fmt::format(__VA_ARGS__))
