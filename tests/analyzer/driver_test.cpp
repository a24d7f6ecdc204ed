// The command-line driver run as its program: exit codes, log lines and a project
// that opens again.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "analyzer/exports.h"
#include "analyzer/initialize.h"
#include "analyzer/results.h"
#include "analyzer/simulator.h"
#include "persist_support.h"

namespace {

// exitCode keeps -1 when the process did not exit by itself, for example after a signal, so no
// expected code can match it by accident.
struct DriverRun {
  int exitCode = -1;
  std::string log;
};

// Runs the built driver through the shell and waits for it. Standard output and error both go to
// `driver.log` in the test's folder, and each run truncates that file, so a log holds one run.
// Callers put single quotes around their paths, because the shell splits the argument string.
DriverRun runDriver(const test_files::TempDir& dir, const std::string& arguments) {
  const std::string logPath = dir / "driver.log";
  const std::string command =
      std::string(NIVAREL_BIN_DIR) + "/nivarel-analyzer " + arguments + " > '" + logPath + "' 2>&1";
  const int raw = std::system(command.c_str());
  DriverRun run;
  // std::system returns a wait status and not the exit code: an exit with 28 has to be unpacked by
  // WEXITSTATUS, which has a meaning only if WIFEXITED holds.
  run.exitCode = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  run.log = test_files::readBytes(logPath);
  return run;
}

// Prefers the example from the source tree and falls back to the small species file of the test
// data.
std::string exampleFile() {
  const std::string example = std::string(NIVAREL_SOURCE_DIR) + "/examples/cellulose.species.out";
  if (std::filesystem::exists(example)) return example;
  return std::string(NIVAREL_TEST_DATA) + "/persist_small/small.species.out";
}

TEST(DriverTest, ExampleRunWritesAProjectThatOpensAgain) {
  test_files::TempDir dir;
  const std::string results = dir / "cellulose";
  const DriverRun run =
      runDriver(dir, "--specs '" + exampleFile() + "' --results '" + results + "' --atoms C H O --cpu 2");
  ASSERT_EQ(run.exitCode, 0) << run.log;
  const auto start = run.log.find("Nivarel start: ");
  const auto stop = run.log.find("Nivarel stop : ");
  const auto spent = run.log.find("Nivarel spent: ");
  ASSERT_NE(start, std::string::npos) << run.log;
  // The comparisons form a chain: npos is the largest value, so a missing line breaks one of them
  // or the last check, and the whole chain proves that the four texts are present and in order.
  EXPECT_LT(start, run.log.find("Post-run processing completed"));
  EXPECT_LT(run.log.find("Post-run processing completed"), stop);
  EXPECT_LT(stop, spent);
  EXPECT_NE(spent, std::string::npos);

  (void)analyzer::clear();
  // The driver ran in another process, so the state checked below can only come from the files it
  // wrote. The path must be set before the two opening stages, which run in this order.
  analyzer::Simulator::instance()->fileContainer.setProjectPath(results + ".nvk");
  ASSERT_TRUE(AnalyzerPreopening().ok());
  ASSERT_TRUE(AnalyzerOpening({}).ok());
  const auto& simulator = *analyzer::Simulator::instance();
  EXPECT_FALSE(simulator.timesteps.empty());
  EXPECT_EQ(analyzer::ResultsManager::instance()->molecules.size(), simulator.timesteps.size());
  const auto& tables = *analyzer::TableResults::instance();
  ASSERT_TRUE(tables.molecules.table);
  EXPECT_EQ(tables.molecules.table->rows.size(), simulator.timesteps.size());
  EXPECT_TRUE(tables.mass.table);
}

TEST(DriverTest, FailingStagesGiveTheirCodeAndNoStopLine) {
  test_files::TempDir dir;
  struct Case {
    std::string name;
    std::string arguments;
    int code;
    std::string label;
  };
  // The first case stops at the arguments; the second names a file that the fresh folder does not
  // hold.
  const std::vector<Case> cases = {
      {"unknown argument", "--frobnicate 1", 56, "Failed: Init [56], return"},
      {"missing species file", "--specs '" + (dir / "none.out") + "' --results '" + (dir / "r") + "'", 28,
       "Failed: Init [28] Invalid species file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const DriverRun run = runDriver(dir, c.arguments);
    EXPECT_EQ(run.exitCode, c.code) << run.log;
    EXPECT_NE(run.log.find(c.label), std::string::npos) << run.log;
    // The stop and spent lines belong to a completed run, so a failed one must show neither.
    EXPECT_EQ(run.log.find("Nivarel stop"), std::string::npos);
    EXPECT_EQ(run.log.find("Nivarel spent"), std::string::npos);
  }
}

// A run whose initialisation failed left an empty results folder, and a binary line's bytes went into the
// log.
TEST(DriverTest, AFailedInitialisationLeavesNoResultsFolderAndAPrintableLog) {
  test_files::TempDir dir;
  const std::string species = dir / "binary.out";
  // The last line mixes control bytes, a terminal escape sequence and a byte that is not valid
  // UTF-8.
  std::ofstream(species, std::ios::binary) << std::string("# T M S H2\n0 1 1 1\n# T\n\x01\x1b[2J\xff 1\n");
  const DriverRun run =
      runDriver(dir, "--specs '" + species + "' --results '" + (dir / "runs/r") + "' --atoms H");
  EXPECT_EQ(run.exitCode, 27) << run.log;
  // The doubled backslashes make the log hold `\x01` as four printable characters; the raw bytes
  // are searched for below.
  EXPECT_NE(run.log.find("Invalid line `\\x01\\x1B[2J\\xFF 1`"), std::string::npos) << run.log;
  EXPECT_EQ(run.log.find('\x01'), std::string::npos);
  EXPECT_EQ(run.log.find('\x1b'), std::string::npos);
  // The results path is `runs/r`, so looking for `runs` also catches a parent folder left behind.
  EXPECT_FALSE(std::filesystem::exists(dir / "runs"));
}

}  // namespace
