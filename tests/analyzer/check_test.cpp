/*
 * Tests the macros that log a failed check and return its status. Small functions and lambdas call
 * them, and each test compares both the returned status and the exact log text. The fixture makes
 * this possible by installing a default spdlog logger that writes into a string, the same logger
 * that `tellog::instance` hands out.
 */
#include "analyzer/check.h"

#include <gtest/gtest.h>
#include <spdlog/sinks/ostream_sink.h>

#include <memory>
#include <sstream>
#include <string>

namespace {

class CheckTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto sink = std::make_shared<spdlog::sinks::ostream_sink_mt>(lines_);
    auto logger = std::make_shared<spdlog::logger>("check_test", sink);
    // Level, function name and message only: with no time in the line, the tests can compare whole
    // lines.
    logger->set_pattern("%l|%!|%v");
    spdlog::set_default_logger(logger);
  }
  std::string lines() {
    tellog::instance().flush();
    return lines_.str();
  }
  std::ostringstream lines_;
};

analyzer::Status succeed() { return {}; }
analyzer::Status missing(const std::string& path) {
  return analyzer::Status::failure(AnalyzerError_t::FileNotFound, "File `{}` not found", path);
}

// The first check must fall through and the second must return. A macro that failed to return
// would surface as the "not reached" status.
analyzer::Status checkedCall(const std::string& path) {
  ANALYZER_CHECK(succeed());
  ANALYZER_CHECK(missing(path));
  return analyzer::Status::failure("not reached");
}

analyzer::Status checkedFailure(int value) {
  if (value < 0) ANALYZER_FAIL(analyzer::Status::failure(AnalyzerError_t::InvalidValue, "Value {} < 0", value));
  return {};
}

// The long path belongs in the status alone: the log line quotes the source text `missing(path)`,
// not the value.
TEST_F(CheckTest, CheckedCallLogsSourceTextAndReturnsStatusUnchanged) {
  const analyzer::Status status = checkedCall(std::string(300, 'p'));
  EXPECT_EQ(status.code(), AnalyzerError_t::FileNotFound);
  EXPECT_EQ(status.message(), "File `" + std::string(300, 'p') + "` not found");
  EXPECT_EQ(lines(), "error|checkedCall|Check failed, return missing(path)\n");
}

template <int Code, typename Text>
analyzer::Status templated(Text text) {
  return analyzer::Status::failure(static_cast<AnalyzerError_t>(Code), "{}", text);
}

TEST_F(CheckTest, CheckedCallWithTemplateArgumentsAndGivenText) {
  const auto run = []() -> analyzer::Status {
    // The preprocessor splits this call at the comma between the template arguments, so the macro
    // has to put the pieces back together for both the call and the logged text.
    ANALYZER_CHECK(templated<13, const char*>("open"));
    return {};
  };
  EXPECT_EQ(run().to_string(), "[13] open");
  const auto named = []() -> analyzer::Status {
    // This variant logs the given text in place of the call's source.
    ANALYZER_CHECK_TEXT("Dump::dumpSimulator(true)", missing("simulator.dp"));
    return {};
  };
  EXPECT_EQ(named().code(), AnalyzerError_t::FileNotFound);
  EXPECT_EQ(lines(),
            "error|operator()|Check failed, return templated<13, const char*>(\"open\")\n"
            "error|operator()|Check failed, return Dump::dumpSimulator(true)\n");
}

TEST_F(CheckTest, CheckedCallOnSuccessLogsNothing) {
  const auto run = []() -> analyzer::Status {
    ANALYZER_CHECK(succeed());
    return {};
  };
  EXPECT_TRUE(run().ok());
  EXPECT_EQ(lines(), "");
}

TEST_F(CheckTest, CheckedFailureLogsStatusText) {
  const analyzer::Status status = checkedFailure(-2);
  EXPECT_EQ(status.code(), AnalyzerError_t::InvalidValue);
  EXPECT_EQ(status.message(), "Value -2 < 0");
  // The number in brackets is the status code's numeric value.
  EXPECT_EQ(lines(), "error|checkedFailure|Check failed, return [29] Value -2 < 0\n");
  EXPECT_TRUE(checkedFailure(1).ok());
}

// A failed `Status` has to convert to `StatusOr<int>`, so that one macro serves both return types.
TEST_F(CheckTest, CheckedCallInsideStatusOrFunction) {
  const auto run = []() -> analyzer::StatusOr<int> {
    ANALYZER_CHECK(missing("a"));
    return 1;
  };
  const auto result = run();
  EXPECT_FALSE(result.ok());
  EXPECT_EQ(result.status().code(), AnalyzerError_t::FileNotFound);
}

TEST_F(CheckTest, FailedLines) {
  // Both macros only log and let the function go on; this one also adds ", return" to the line.
  ANALYZER_LOG_FAILED_RETURN("{} failed: {}", "AnalyzerInitialize", missing("x"));
  ANALYZER_LOG_FAILED("Skip block {}", 3);
  EXPECT_EQ(lines(),
            "error|TestBody|Failed: AnalyzerInitialize failed: [12] File `x` not found, return\n"
            "error|TestBody|Failed: Skip block 3\n");
}

}  // namespace
