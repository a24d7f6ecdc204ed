/*
 * Builds the process's spdlog logger and installs it as spdlog's default, which is the only state
 * kept here. `setup` assembles a new logger from its sinks, while the other functions act on
 * whichever logger is the default at that moment. A later `setup` therefore discards an earlier
 * level or pattern change.
 */
#include "tellog/tellog.h"

#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>

#include <algorithm>
#include <filesystem>
#include <vector>

namespace tellog {
namespace {

constexpr const char* kLoggerName = "nivarel";

// Out-of-range numbers take the nearest level: -3 becomes trace (0) and 9 becomes off (6).
spdlog::level::level_enum toLevel(int level) {
  return static_cast<spdlog::level::level_enum>(
      std::clamp(level, static_cast<int>(spdlog::level::trace), static_cast<int>(spdlog::level::off)));
}

}  // namespace

void setup(int level, const std::string& pattern, const std::string& file) {
  std::vector<spdlog::sink_ptr> sinks;
  sinks.push_back(std::make_shared<spdlog::sinks::stdout_color_sink_mt>());
  if (!file.empty()) {
    std::error_code ec;
    const auto parent = std::filesystem::path(file).parent_path();
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    try {
      sinks.push_back(std::make_shared<spdlog::sinks::basic_file_sink_mt>(file));
    } catch (const spdlog::spdlog_ex& e) {
      // Keep logging to stdout when the file cannot be opened.
      fmt::print(stderr, "tellog: cannot open log file {}: {}\n", file, e.what());
    }
  }
  auto logger = std::make_shared<spdlog::logger>(kLoggerName, sinks.begin(), sinks.end());
  logger->set_level(toLevel(level));
  if (!pattern.empty()) logger->set_pattern(pattern);
  // Lines below warn may stay buffered until a flush or a line at warn or above.
  logger->flush_on(spdlog::level::warn);
  spdlog::set_default_logger(logger);
}

void setPattern(const std::string& pattern) { instance().set_pattern(pattern); }

void setLevel(int level) { instance().set_level(toLevel(level)); }

// Borrowed from spdlog's registry: don't hold the reference across a `setup` call.
spdlog::logger& instance() { return *spdlog::default_logger_raw(); }

}  // namespace tellog
