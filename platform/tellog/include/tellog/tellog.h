#pragma once
// libtellog: the process-wide logger every Nivarel unit writes through.
// Levels follow spdlog's order: trace 0, debug 1, info 2, warn 3, error 4, critical 5, off 6.

#include <spdlog/spdlog.h>

#include <string>

#include "tellog/tellog_export.h"

namespace tellog {

// Replaces the process-wide logger by one that writes to stdout and to `file`
// (parent folders are created). An empty `file` logs to stdout only.
TELLOG_EXPORT void setup(int level, const std::string& pattern, const std::string& file);

TELLOG_EXPORT void setPattern(const std::string& pattern);

TELLOG_EXPORT void setLevel(int level);

// The process-wide logger, read at each log call.
TELLOG_EXPORT spdlog::logger& instance();

}  // namespace tellog

#define TELLOG_LOG(level, ...) \
  ::tellog::instance().log(::spdlog::source_loc{__FILE__, __LINE__, __func__}, level, __VA_ARGS__)

#define LOG_TRACE(...) TELLOG_LOG(::spdlog::level::trace, __VA_ARGS__)
#define LOG_DEBUG(...) TELLOG_LOG(::spdlog::level::debug, __VA_ARGS__)
#define LOG_INFO(...) TELLOG_LOG(::spdlog::level::info, __VA_ARGS__)
#define LOG_WARN(...) TELLOG_LOG(::spdlog::level::warn, __VA_ARGS__)
#define LOG_ERROR(...) TELLOG_LOG(::spdlog::level::err, __VA_ARGS__)
#define LOG_CRITICAL(...) TELLOG_LOG(::spdlog::level::critical, __VA_ARGS__)
