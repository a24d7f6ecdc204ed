// A project saved by the pre-run and post-processing stages and opened again.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "analyzer/exports.h"
#include "analyzer/global_thread_pool.h"
#include "analyzer/initialize.h"
#include "analyzer/mol.h"
#include "analyzer/options.h"
#include "analyzer/results.h"
#include "analyzer/settings.h"
#include "analyzer/simulator.h"
#include "persist_support.h"

using analyzer::CallbackArgs;
using analyzer::Options;
using analyzer::ResultsManager;
using analyzer::Simulator;
using analyzer::TableResults;
using test_files::readBytes;

namespace {

// The engine's state sits in process-wide singletons, so SetUp fills them by hand with a small
// two-timestep project instead of running the processing stage. saveProject and openProject then
// drive the exported stages over that state. Tests read the outcome back from the same singletons,
// or from the files under dir_.
class PersistFlowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    results_ = dir_ / "burn";
    // The pool outlives a single test, so futures left pending by an earlier one are dropped
    // before this test queues its own work.
    analyzer::GlobalThreadPool::instance()->clearPending();
    analyzer::Settings::instance()->dumpReadableResults = false;
    persist_test::prepareProject(results_);
    auto& simulator = *Simulator::instance();
    simulator.projectInfo.name = "burn";
    simulator.fileContainer.paths[analyzer::FileContainer::Species] = "/runs/burn.species.out";
    simulator.atomsContainer.insert(1, 1, std::make_shared<atoms::Atom>("C"));
    simulator.atomsContainer.insert(2, 2, std::make_shared<atoms::Atom>("H"));
    for (uint32_t value : {0u, 100u}) simulator.timesteps.emplace_back(value);
    Options::instance()->userAtoms.try_emplace(1, atoms::Atom("C"));
    Options::instance()->userAtoms.try_emplace(2, atoms::Atom("H"));
    Options::instance()->timestepFilter.assignValidIndices({0, 1});

    auto& molecules = ResultsManager::instance()->molecules;
    molecules.emplace_back()->append(std::make_shared<analyzer::Mol>(0, "CH4"));
    auto* second = molecules.emplace_back();
    // This is the position in the timestep list, not the timestep value: position 1 stands for
    // timestep 100.
    second->timestep = 1;
    second->append(std::make_shared<analyzer::Mol>(0, "H2"));

    auto& tables = *TableResults::instance();
    tables.molecules.table = std::make_shared<analyzer::UIntTable>();
    // The tables are written to agree with the results above: one CH4 at timestep 0 gives row {1,
    // 0}, one H2 at timestep 100 gives {0, 1}.
    tables.molecules.table->headers.values = {"CH4", "H2"};
    tables.molecules.table->index.values = {0, 100};
    tables.molecules.table->rows = {{1, 0}, {0, 1}};
    tables.molecules.numberTable = std::make_shared<analyzer::UIntTable>();
    tables.molecules.numberTable->rows = {{0, 1}, {100, 1}};
    tables.molecules.statisticsNumberTable = std::make_shared<analyzer::StringTable>();
    tables.molecules.statisticsNumberTable->rows = {{"CH4", "1"}};
    tables.mass.table = std::make_shared<analyzer::FloatTable>();
    tables.mass.table->rows = {{16.04f}, {2.016f}};
  }

  std::string outline() const { return results_ + ".nvk"; }

  // The run's stages after processing, as the GUI calls them.
  analyzer::Status saveProject(std::vector<float>* progress = nullptr) {
    // The stages must run in this order, and the first one that fails ends the save with its
    // status, so later stages never run on a broken start.
    if (auto status = AnalyzerWriteOutlineFrameWork(); !status.ok()) return status;
    if (auto status = AnalyzerPreprocessing(); !status.ok()) return status;
    // The pointer is captured by value and tested on each call, so a test that does not care about
    // progress can leave it null.
    return AnalyzerPostprocessing([progress](const CallbackArgs& args) {
      if (progress) progress->push_back(args.progress);
    });
  }

  // Clears the state SetUp built before setting the path, so what a test finds afterwards was read
  // from the files. Only the outline path is given; the rest, such as the project type, has to
  // come back from disk.
  analyzer::Status openProject(const std::string& outlinePath, std::vector<float>* progress = nullptr) {
    (void)analyzer::clear();
    Simulator::instance()->fileContainer.setProjectPath(outlinePath);
    if (auto status = AnalyzerPreopening(); !status.ok()) return status;
    return AnalyzerOpening([progress](const CallbackArgs& args) {
      if (progress) progress->push_back(args.progress);
    });
  }

  test_files::TempDir dir_;
  std::string results_;
};

TEST_F(PersistFlowTest, SavedProjectOpensIntoTheSameState) {
  std::vector<float> saved;
  ASSERT_TRUE(saveProject(&saved).ok());
  // Progress rises by a fifth per report. The test without a mass table gets four reports, so the
  // number follows the tables that exist.
  EXPECT_EQ(saved, (std::vector<float>{0.2f, 0.4f, 0.6f, 0.8f, 1.0f}));

  std::vector<float> opened;
  ASSERT_TRUE(openProject(outline(), &opened).ok());
  EXPECT_EQ(opened.size(), 6u);  // four tables, the options and the context
  EXPECT_EQ(opened.back(), 1.0f);
  const auto& simulator = *Simulator::instance();
  EXPECT_EQ(simulator.projectType, analyzer::ProjectType::SpeciesReaxc);
  EXPECT_EQ(simulator.timesteps.values, (std::vector<uint32_t>{0, 100}));
  EXPECT_EQ(simulator.atomsContainer.idToType.size(), 2u);
  EXPECT_EQ(Options::instance()->userAtoms.size(), 2u);
  EXPECT_EQ(ResultsManager::instance()->molecules.size(), 2u);
  EXPECT_EQ(TableResults::instance()->molecules.table->rows,
            (std::vector<std::vector<uint32_t>>{{1, 0}, {0, 1}}));
  EXPECT_EQ(TableResults::instance()->mass.table->rows,
            (std::vector<std::vector<float>>{{16.04f}, {2.016f}}));
}

TEST_F(PersistFlowTest, OpeningTwiceDoesNotDuplicateTheLoadedState) {
  ASSERT_TRUE(saveProject().ok());
  ASSERT_TRUE(openProject(outline()).ok());
  // No clear before this second open: the loaders meet a full state and must replace it. Appending
  // would give four results and four timesteps, and list the C atom's id twice.
  Simulator::instance()->fileContainer.setProjectPath(outline());
  ASSERT_TRUE(AnalyzerOpening({}).ok());
  EXPECT_EQ(ResultsManager::instance()->molecules.size(), 2u);
  EXPECT_EQ(Simulator::instance()->timesteps.size(), 2u);
  EXPECT_EQ(Simulator::instance()->atomsContainer.symbolToIds.at("C").size(), 1u);
}

TEST_F(PersistFlowTest, ProjectWithoutCarbonSavesAndOpensWithoutAMassTable) {
  auto& detected = Simulator::instance()->atomsContainer;
  detected.clear();
  detected.insert(1, 1, std::make_shared<atoms::Atom>("H"));
  detected.insert(2, 2, std::make_shared<atoms::Atom>("O"));
  // Without carbon there is no mass table, so the state has to match what processing would leave:
  // a null pointer. It must be skipped on saving, be absent from the outline, and still be null
  // after opening.
  TableResults::instance()->mass.table.reset();
  std::vector<float> saved;
  ASSERT_TRUE(saveProject(&saved).ok());
  EXPECT_EQ(saved.size(), 4u);
  EXPECT_EQ(readBytes(outline()).find("<mass>"), std::string::npos);
  ASSERT_TRUE(openProject(outline()).ok());
  EXPECT_FALSE(TableResults::instance()->mass.table);
  EXPECT_TRUE(TableResults::instance()->molecules.table);
}

TEST_F(PersistFlowTest, MovedProjectOpensFromWhereItLies) {
  ASSERT_TRUE(saveProject().ok());
  const std::string moved = dir_ / "elsewhere/flame";
  // rename does not create parent folders, so the target's parent has to exist first.
  std::filesystem::create_directories(dir_ / "elsewhere");
  std::filesystem::rename(results_, moved);
  std::filesystem::rename(outline(), moved + ".nvk");
  ASSERT_TRUE(openProject(moved + ".nvk").ok());
  // The paths are derived from the outline that was opened, not from the place of saving:
  // "elsewhere/flame.nvk" gives the results folder "elsewhere/flame".
  EXPECT_EQ(Simulator::instance()->fileContainer.resultDir, moved);
  EXPECT_EQ(analyzer::ResultsFileContainer::instance()->dump.context, moved + "/dump/context.dp");
}

TEST_F(PersistFlowTest, FailedPreRunDumpFailsThePostRunAndLeavesTheOutlineIncomplete) {
  // A folder standing at the simulator file's path: the background dump cannot replace it.
  std::filesystem::create_directories(results_ + "/dump/simulator.dp/x");
  const analyzer::Status status = saveProject();
  EXPECT_EQ(status.code(), AnalyzerError_t::FileOpenFailed);
  EXPECT_EQ(status.message(), "Open simulator.dp `" + results_ + "/dump/simulator.dp` failed");
  // The outline exists but lacks this text, which is why opening reports an incomplete project and
  // not a missing file.
  EXPECT_EQ(readBytes(outline()).find("simulator options context"), std::string::npos);
  EXPECT_EQ(AnalyzerPreopening().code(), AnalyzerError_t::ProjectIncomplete);
}

TEST_F(PersistFlowTest, FailedTableTasksAreAllWaitedForAndTheFirstQueuedIsReturned) {
  // Both folders block a table file. The numbers error is the one returned although the mass
  // folder is created first here, because the order of queueing decides.
  std::filesystem::create_directories(results_ + "/mass/mass.dp/x");
  std::filesystem::create_directories(results_ + "/molecules/numbers.dp/x");
  std::vector<float> progress;
  const analyzer::Status status = saveProject(&progress);
  EXPECT_EQ(status.code(), AnalyzerError_t::FileOpenFailed);
  EXPECT_EQ(status.message(), "Open database " + results_ + "/molecules/numbers.dp failed: Is a directory");
  // Failed tasks report progress too, so all five values arrive. The context file is also written
  // in spite of the two failures, while the outline gets no dump section.
  EXPECT_EQ(progress, (std::vector<float>{0.2f, 0.4f, 0.6f, 0.8f, 1.0f}));
  EXPECT_EQ(readBytes(outline()).find("<dump>"), std::string::npos);
  EXPECT_TRUE(std::filesystem::exists(results_ + "/dump/context.dp"));
}

TEST_F(PersistFlowTest, DamagedResultFileFailsTheOpenWithItsPath) {
  ASSERT_TRUE(saveProject().ok());
  // The file is damaged only after a good save, so it is still found and opened; what fails is the
  // parse, hence ParsePbFileFailed and not FileOpenFailed.
  test_files::writeBytes(results_ + "/dump/context.dp", std::string("\x12\x09\x0a", 3));
  const analyzer::Status status = openProject(outline());
  EXPECT_EQ(status.code(), AnalyzerError_t::ParsePbFileFailed);
  EXPECT_NE(status.message().find(results_ + "/dump/context.dp"), std::string::npos);
}

TEST_F(PersistFlowTest, MissingOutlineStopsTheOpenBeforeAnyLoad) {
  // Nothing has been saved, so SetUp's results folder exists but the outline beside it does not.
  // Calling AnalyzerOpening without AnalyzerPreopening shows that it checks the path itself.
  Simulator::instance()->fileContainer.setProjectPath(outline());
  const analyzer::Status status = AnalyzerOpening({});
  EXPECT_EQ(status.code(), AnalyzerError_t::FileNotFound);
  EXPECT_EQ(status.message(), "Project path `" + outline() + "` not found");
}

}  // namespace
