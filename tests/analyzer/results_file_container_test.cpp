/*
 * Checks how a project type and a result directory become folders on disk and table paths, and
 * what remains after a failure. The fixture gives a test its own temporary root and points the
 * shared Simulator at "burn" below it. A test then sets the project type and calls initialize(),
 * which works from those Simulator settings, so they must be in place first. Simulator and
 * container are singletons, hence they are cleared both before and after a test.
 */
#include "analyzer/results_file_container.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "analyzer/simulator.h"
#include "utils/exception.hpp"

namespace analyzer {
namespace {

namespace fs = std::filesystem;

class ResultsFileContainerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name keep roots apart when several test processes run at once.
    root_ = fs::temp_directory_path() / ("nivarel_rfc_" + std::to_string(getpid()) + "_" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(root_);
    Simulator::instance()->clear();
    ResultsFileContainer::instance()->clear();
    // Set after the clearing above, so that clear() cannot drop it. The folder itself is not
    // created here: a test may want to put something else in its place.
    Simulator::instance()->fileContainer.resultDir = (root_ / "burn").string();
  }
  void TearDown() override {
    // remove_all cannot empty a folder its owner may not write or search, so the owner's rights
    // come back first. The add option leaves the other permission bits alone.
    fs::permissions(root_, fs::perms::owner_all, fs::perm_options::add);
    fs::remove_all(root_);
    Simulator::instance()->clear();
    ResultsFileContainer::instance()->clear();
  }

  // An empty argument gives the "burn" folder itself with a trailing separator.
  std::string under(const std::string& relative) const { return (root_ / "burn" / relative).string(); }

  fs::path root_;
};

TEST_F(ResultsFileContainerTest, SpeciesProjectGetsDumpMoleculesAndMass) {
  Simulator::instance()->projectType = ProjectType::SpeciesReaxc;
  ResultsFileContainer* files = ResultsFileContainer::instance();
  ASSERT_TRUE(files->initialize());
  for (const char* folder : {"dump", "molecules", "mass"})
    EXPECT_TRUE(fs::is_directory(under(folder))) << folder;
  EXPECT_FALSE(fs::exists(under("reactions")));
  EXPECT_FALSE(fs::exists(under("statistics")));
  EXPECT_EQ(files->dump.simulator, under("dump/simulator.dp"));
  EXPECT_EQ(files->dump.options, under("dump/options.dp"));
  EXPECT_EQ(files->dump.context, under("dump/context.dp"));
  EXPECT_EQ(files->molecules.table, under("molecules/molecules.dp"));
  EXPECT_EQ(files->molecules.numberTable, under("molecules/numbers.dp"));
  EXPECT_EQ(files->molecules.statisticsNumberTable, under("molecules/statistics_number.dp"));
  EXPECT_EQ(files->mass.table, under("mass/mass.dp"));
  EXPECT_TRUE(files->reactions.table.empty());
  EXPECT_TRUE(files->statistics.functionalGroupsNumberTable.empty());

  const std::string text = files->str();
  // Seven paths, three for dump, three for molecules and one for mass, are joined by six newlines,
  // with none after the last.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 6);
  // Names are padded to one width so that the colons line up.
  EXPECT_TRUE(
      text.starts_with("dump.simulator                           : " + under("dump/simulator.dp") + "\n"));
  EXPECT_TRUE(text.ends_with("mass.table                               : " + under("mass/mass.dp")));

  // A second call gives the same paths.
  ASSERT_TRUE(files->initialize());
  EXPECT_EQ(files->str(), text);
}

TEST_F(ResultsFileContainerTest, BondsProjectGetsAllFolders) {
  Simulator::instance()->projectType = ProjectType::BondsReaxc;
  ResultsFileContainer* files = ResultsFileContainer::instance();
  ASSERT_TRUE(files->initialize());
  for (const char* folder : {"dump", "molecules", "mass", "reactions", "statistics"}) {
    EXPECT_TRUE(fs::is_directory(under(folder))) << folder;
  }
  EXPECT_EQ(files->reactions.statisticsNumberTable, under("reactions/statistics_number.dp"));
  EXPECT_EQ(files->statistics.bondsNumberTable, under("statistics/bonds.dp"));
  EXPECT_EQ(files->statistics.fragmentsNumberTable, under("statistics/fragments.dp"));
  EXPECT_EQ(files->statistics.functionalGroupsNumberTable, under("statistics/functional_groups.dp"));
  const std::string text = files->str();
  // The seven species paths plus three for reactions and three for statistics make thirteen lines,
  // hence twelve newlines.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 12);
  files->clear();
  EXPECT_TRUE(files->dump.simulator.empty());
  EXPECT_TRUE(files->statistics.bondsNumberTable.empty());
}

TEST_F(ResultsFileContainerTest, UncleanDirectoryGivesNormalPaths) {
  Simulator::instance()->projectType = ProjectType::SpeciesReaxc;
  // The folder "x" is never created by the test, so the ".." has to be resolved in the path text.
  // The empty last part adds a trailing separator, which must not show up in the table paths
  // either.
  Simulator::instance()->fileContainer.resultDir = (root_ / "x" / ".." / "burn" / "").string();
  ASSERT_TRUE(ResultsFileContainer::instance()->initialize());
  EXPECT_EQ(ResultsFileContainer::instance()->mass.table, under("mass/mass.dp"));
}

TEST_F(ResultsFileContainerTest, PlainFileWhereAFolderGoesCountsAsExisting) {
  Simulator::instance()->projectType = ProjectType::SpeciesReaxc;
  // An output stream does not create parent folders, so "burn" must exist before a file can be
  // written into it.
  fs::create_directories(under(""));
  // The temporary stream is closed at the end of this statement, so the file is on disk before
  // initialize() runs.
  std::ofstream(under("mass")) << "x";
  ASSERT_TRUE(ResultsFileContainer::instance()->initialize());
  EXPECT_EQ(ResultsFileContainer::instance()->mass.table, under("mass/mass.dp"));
}

TEST_F(ResultsFileContainerTest, FileSystemErrorsAreThrown) {
  Simulator::instance()->projectType = ProjectType::SpeciesReaxc;
  // With a plain file at "burn" itself, no folder can be made below it, unlike a plain file in
  // place of one subfolder.
  std::ofstream((root_ / "burn").string()) << "not a folder";
  EXPECT_THROW((void)ResultsFileContainer::instance()->initialize(), Exception);
  // After a throw no path may be left that points to a folder which was not set up.
  EXPECT_TRUE(ResultsFileContainer::instance()->dump.simulator.empty());
}

TEST_F(ResultsFileContainerTest, AFailedCallRemovesTheFoldersItMade) {
  Simulator::instance()->projectType = ProjectType::SpeciesReaxc;
  // Made beforehand, so "burn" and the note in it do not belong to the failed call and have to
  // survive its cleanup.
  fs::create_directories(under(""));
  std::ofstream(under("notes.txt")) << "kept";
  // The link names itself, so looking it up gives an error instead of "not found", which is what
  // makes the call throw.
  fs::create_symlink(under("molecules"), under("molecules"));  // a loop: it cannot be looked at
  EXPECT_THROW((void)ResultsFileContainer::instance()->initialize(), Exception);
  EXPECT_FALSE(fs::exists(under("dump")));
  EXPECT_TRUE(fs::exists(under("notes.txt")));
  EXPECT_TRUE(ResultsFileContainer::instance()->dump.simulator.empty());
}

}  // namespace
}  // namespace analyzer
