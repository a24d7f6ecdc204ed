/*
 * Drives the logger through a real file: configure it, write with the LOG macros, flush, then read
 * the text back. Each flush must come before the read, or buffered lines could be missing from the
 * file.
 */
#include "tellog/tellog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

std::string readAll(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

TEST(Tellog, LogsSourceLocationAndHonoursLevel) {
  const auto dir = std::filesystem::temp_directory_path() / "tellog_test" / "nested";
  // Deletes any old log and also leaves the nested folder missing, so the log file opens only if
  // its folders get created.
  std::filesystem::remove_all(dir.parent_path());
  const auto file = dir / "nvk.log";
  // Level 2 drops the debug line and keeps info; level 0 further down lets trace through.
  tellog::setup(2, "[%l] %g:%# %! %v", file.string());
  LOG_DEBUG("hidden {}", 1);
  LOG_INFO("shown {}", 2);
  tellog::setLevel(0);
  LOG_TRACE("now {}", "visible");
  tellog::instance().flush();

  const auto text = readAll(file);
  EXPECT_EQ(text.find("hidden"), std::string::npos);
  EXPECT_NE(text.find("[info] tests/tellog/tellog_test.cpp:"), std::string::npos) << text;
  EXPECT_NE(text.find("TestBody shown 2"), std::string::npos) << text;
  EXPECT_NE(text.find("[trace]"), std::string::npos);

  tellog::setPattern("%v");
  LOG_ERROR("plain");
  tellog::instance().flush();
  // The newline in front shows that no prefix from the first pattern remains.
  EXPECT_NE(readAll(file).find("\nplain\n"), std::string::npos);
}

}  // namespace
