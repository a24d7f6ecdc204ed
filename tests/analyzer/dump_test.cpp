/*
 * Checks how project files are dumped and loaded through background tasks, and where the outcome
 * of each task ends up. Called with true, a dump reports success at once and leaves its real
 * status in the pool's pending list; called with false, it waits and returns that status itself.
 * One-step context dumps go through the daemon thread instead and report no failure. The pool, the
 * simulator and the file paths are process-wide singletons, so the fixture prepares a project and
 * empties the pending list around each test.
 */
#include "analyzer/dump.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "analyzer/context.h"
#include "analyzer/global_thread_pool.h"
#include "analyzer/load.h"
#include "analyzer/mol.h"
#include "analyzer/results.h"
#include "analyzer/results_file_container.h"
#include "analyzer/simulator.h"
#include "context.pb.h"
#include "persist_support.h"
#include "utils/daemon_thread.hpp"

using analyzer::GlobalThreadPool;
using analyzer::ResultsFileContainer;
using analyzer::internal::Dump;
using analyzer::internal::Load;

namespace {

class DumpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    persist_test::prepareProject(dir_ / "burn");
    // Statuses left by an earlier test would otherwise be counted by the tests that check the
    // pending list.
    GlobalThreadPool::instance()->clearPending();
  }
  void TearDown() override { GlobalThreadPool::instance()->clearPending(); }

  // A folder standing at the simulator file's path, so that its dump cannot replace it.
  void blockSimulatorFile() { std::filesystem::create_directories(simulatorPath() + "/x"); }
  const std::string& simulatorPath() const { return ResultsFileContainer::instance()->dump.simulator; }

  test_files::TempDir dir_;
};

TEST_F(DumpTest, DaemonDumpSucceedsAtOnceAndItsFailureWaitsInThePendingList) {
  blockSimulatorFile();
  ASSERT_TRUE(Dump::dumpSimulator(true).ok());
  // The failure shows up only here: waiting takes the one pending status off the list.
  const auto statuses = GlobalThreadPool::instance()->waitAndDrop(1, GlobalThreadPool::DropPosition::Front);
  ASSERT_EQ(statuses.size(), 1u);
  EXPECT_EQ(statuses[0].code(), AnalyzerError_t::FileOpenFailed);
  EXPECT_EQ(statuses[0].message(), "Open simulator.dp `" + simulatorPath() + "` failed");
}

TEST_F(DumpTest, WaitedDumpReturnsItsOwnTaskAndLeavesOlderOnesPending) {
  ASSERT_TRUE(Dump::dumpOptions(true).ok());
  ASSERT_TRUE(Dump::dumpContext(true).ok());
  // The folder is put in place after the options and context dumps were submitted; it stands at
  // the simulator's path only, so those two still succeed.
  blockSimulatorFile();
  const analyzer::Status status = Dump::dumpSimulator(false);
  EXPECT_EQ(status.code(), AnalyzerError_t::FileOpenFailed);
  // Two, not three: the waited dump's status went to its caller and was not added to the list.
  EXPECT_EQ(GlobalThreadPool::instance()->pendingCount(), 2u);
  for (const auto& older : GlobalThreadPool::instance()->waitDone()) EXPECT_TRUE(older.ok());
}

// The same load fails before the dump has written the file and succeeds after it. Nothing stays
// pending, as each call waited for its own task.
TEST_F(DumpTest, WaitedLoadsReturnTheirTaskStatus) {
  const analyzer::Status missing = Load::loadSimulator(false);
  EXPECT_EQ(missing.code(), AnalyzerError_t::FileNotFound);
  ASSERT_TRUE(Dump::dumpSimulator(false).ok());
  EXPECT_TRUE(Load::loadSimulator(false).ok());
  EXPECT_EQ(GlobalThreadPool::instance()->pendingCount(), 0u);
}

TEST_F(DumpTest, OneStepDumpsAppendInSubmissionOrderAndNeverReportFailure) {
  auto& simulator = *analyzer::Simulator::instance();
  for (uint32_t value : {0u, 10u}) simulator.timesteps.emplace_back(value);
  analyzer::MolResult first;
  first.append(std::make_shared<analyzer::Mol>(1, "CH4"));
  analyzer::MolResult second;
  second.append(std::make_shared<analyzer::Mol>(2, "H2O"));
  EXPECT_TRUE(Dump::dumpOneStepContext(&first, true).ok());
  EXPECT_TRUE(Dump::dumpOneStepContext(&second, false).ok());
  // An empty task serves as a barrier: once its future is ready, the dumps submitted before it
  // have run and the file can be read.
  DaemonThread::instance()->submit([] {}).get();

  ipb::Contexts stored;
  // Protobuf joins repeated fields when serialized messages stand one after another, so a file
  // built by appending parses as one message with both results.
  ASSERT_TRUE(
      stored.ParseFromString(test_files::readBytes(ResultsFileContainer::instance()->dump.context)));
  ASSERT_EQ(stored.mol_results_size(), 2);
  EXPECT_EQ(stored.mol_results(0).molecules(0).formula(), "CH4");
  EXPECT_EQ(stored.mol_results(1).molecules(0).formula(), "H2O");

  std::filesystem::remove(ResultsFileContainer::instance()->dump.context);
  // A folder at the context path makes the write fail, yet the call below still returns success.
  std::filesystem::create_directory(ResultsFileContainer::instance()->dump.context);
  EXPECT_TRUE(Dump::dumpOneStepContext(&first, false).ok());
  DaemonThread::instance()->submit([] {}).get();
}

TEST_F(DumpTest, ChainedDumpAndLoadStopAtTheFirstFailure) {
  blockSimulatorFile();
  const analyzer::Status status = analyzer::internal::Context::dump();
  EXPECT_EQ(status.code(), AnalyzerError_t::FileOpenFailed);
  // The missing options file shows that the chain ended at the simulator dump and did not go on to
  // later files.
  EXPECT_FALSE(std::filesystem::exists(ResultsFileContainer::instance()->dump.options));
  EXPECT_EQ(analyzer::internal::Context::load().code(), AnalyzerError_t::FileOpenFailed);
}

}  // namespace
