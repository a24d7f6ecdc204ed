/*
 * Checks the project outline, an XML file beside the results folder that records the project type,
 * the input files and the result tables. Writing takes two steps: the framework creates the
 * skeleton, then the contents fill in what the shared Simulator and TableResults hold. The
 * completeness check goes the other way, reading the outline back and looking for the listed
 * tables on disk. The fixture prepares those shared objects in a temporary folder, and the failing
 * cases compare the status code and mostly its message too.
 */
#include "analyzer/outline.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "analyzer/exports.h"
#include "analyzer/results.h"
#include "analyzer/results_file_container.h"
#include "analyzer/simulator.h"
#include "persist_support.h"

using analyzer::Outline;
using analyzer::ProjectType;
using analyzer::Simulator;
using analyzer::TableResults;
using test_files::readBytes;
using test_files::writeBytes;

namespace {

// Gives each test a new temporary directory with a species project named burn. The tests change
// process-wide singletons, so SetUp has to put them into a known state again before each one.
class OutlineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    results_ = dir_ / "burn";
    persist_test::prepareProject(results_);
    Simulator::instance()->fileContainer.paths[analyzer::FileContainer::Species] = "/runs/burn.species.out";
  }

  // The outline is a sibling of the results folder, not a file inside it: burn.nvk next to burn/.
  std::string outline() const { return results_ + ".nvk"; }

  // Every table of a species run, with files standing where the outline says.
  void completeSpeciesRun(bool withMass = true) {
    // Fills both sides that must agree: the tables in memory, from which the outline is written,
    // and the files, which the check looks for. Empty tables and empty files are enough, as
    // presence is what counts here.
    auto& tables = *TableResults::instance();
    tables.molecules.table = std::make_shared<analyzer::UIntTable>();
    tables.molecules.numberTable = std::make_shared<analyzer::UIntTable>();
    tables.molecules.statisticsNumberTable = std::make_shared<analyzer::StringTable>();
    // Mass is the optional table; leaving it out stands for a run that has no carbon to report on.
    if (withMass) tables.mass.table = std::make_shared<analyzer::FloatTable>();
    for (const char* file :
         {"dump/simulator.dp", "dump/options.dp", "dump/context.dp", "molecules/molecules.dp",
          "molecules/numbers.dp", "molecules/statistics_number.dp"})
      writeBytes(results_ + "/" + file, "");
    if (withMass) writeBytes(results_ + "/mass/mass.dp", "");
  }

  // Rewrites the outline's Documents with `documents` (raw XML children).
  void writeOutlineWith(const std::string& type, const std::string& documents) {
    // The arguments go in unescaped, so tests can place any markup or malformed token in the
    // outline.
    writeBytes(outline(), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Project>\n<Type>" + type +
                              "</Type>\n<Files>\n</Files>\n<Documents>" + documents +
                              "</Documents>\n</Project>\n");
  }

  test_files::TempDir dir_;
  std::string results_;
};

TEST_F(OutlineTest, FrameWorkWritesTheSkeleton) {
  ASSERT_TRUE(Outline::writeProjectFrameWork().ok());
  const std::string text = readBytes(outline());
  // Searching backwards from position 0 can match only at the very start, which makes this a
  // starts-with test.
  EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Project>\n", 0), 0u) << text;
  EXPECT_NE(text.find("<Name extension=\".nvk\">burn</Name>"), std::string::npos);
  EXPECT_NE(text.find("<Type>SpeciesReaxc</Type>"), std::string::npos);
  // Empty sections are written with separate opening and closing tags instead of a self-closing
  // one.
  EXPECT_NE(text.find("<Files>\n    </Files>"), std::string::npos);
  EXPECT_NE(text.find("<Documents>\n    </Documents>"), std::string::npos);
}

TEST_F(OutlineTest, FrameWorkWithoutResultsDirectoryFailsAndWritesNothing) {
  // Without a results directory the outline path would shrink to the bare extension, so the last
  // check looks for a stray .nvk in the working directory.
  Simulator::instance()->fileContainer.resultDir.clear();
  const analyzer::Status status = Outline::writeProjectFrameWork();
  EXPECT_EQ(status.code(), AnalyzerError_t::InvalidFilePath);
  // A status without a message prints as its bracketed code alone.
  EXPECT_EQ(status.to_string(), "[24]");
  EXPECT_FALSE(std::filesystem::exists(".nvk"));
}

TEST_F(OutlineTest, CompletedSpeciesProjectPassesThePreOpenCheck) {
  completeSpeciesRun();
  ASSERT_TRUE(Outline::writeProjectFrameWork().ok());
  // The framework has to come first: writing contents without an existing outline fails with
  // FileNotFound.
  ASSERT_TRUE(Outline::writeProjectContents().ok());
  const std::string text = readBytes(outline());
  EXPECT_NE(text.find("<species>/runs/burn.species.out</species>"), std::string::npos);
  EXPECT_NE(text.find("<dump>simulator options context</dump>"), std::string::npos);
  EXPECT_NE(text.find("<molecules>molecules numbers statistics_number</molecules>"), std::string::npos);
  EXPECT_NE(text.find("<mass>mass</mass>"), std::string::npos);

  // Forgetting the type proves that the check restores it from the outline and doesn't lean on
  // what the writer left in memory.
  Simulator::instance()->projectType = ProjectType::UnknownReaxc;
  EXPECT_TRUE(AnalyzerPreopening().ok());
  EXPECT_EQ(Simulator::instance()->projectType, ProjectType::SpeciesReaxc);
}

TEST_F(OutlineTest, ProjectWithoutCarbonListsOnlyItsTablesAndPasses) {
  completeSpeciesRun(false);
  ASSERT_TRUE(Outline::writeProjectFrameWork().ok());
  ASSERT_TRUE(Outline::writeProjectContents().ok());
  // A missing mass table leaves no empty element behind, and the check accepts the outline without
  // it.
  EXPECT_EQ(readBytes(outline()).find("<mass>"), std::string::npos);
  EXPECT_TRUE(Outline::checkProjectCompleted().ok());
}

// The required items are reported together in one message, sorted by name, rather than stopping at
// the first. Mass is not among them because it is optional.
TEST_F(OutlineTest, FrameOnlyProjectListsEveryMissingItem) {
  ASSERT_TRUE(Outline::writeProjectFrameWork().ok());
  const analyzer::Status status = Outline::checkProjectCompleted();
  EXPECT_EQ(status.code(), AnalyzerError_t::ProjectIncomplete);
  EXPECT_EQ(status.message(),
            "Outline items:\n\tdump/context\n\tdump/options\n\tdump/simulator\n\tmolecules/molecules\n"
            "\tmolecules/numbers\n\tmolecules/statistics_number\ndo not exist");
}

TEST_F(OutlineTest, TokensSplitAtAnyBlankAndNameFilesInTheResultsFolder) {
  completeSpeciesRun();
  // The tab and the double blank must both separate tokens without producing an empty one.
  writeOutlineWith(
      "SpeciesReaxc",
      "<dump>simulator options context</dump><molecules>molecules\tnumbers  statistics_number</molecules>");
  EXPECT_TRUE(Outline::checkProjectCompleted().ok());

  std::filesystem::remove(results_ + "/molecules/numbers.dp");
  // A directory under the expected name doesn't count as the table file. The file is removed first
  // because a directory can't be created over it.
  std::filesystem::create_directory(results_ + "/molecules/numbers.dp");
  const analyzer::Status status = Outline::checkProjectCompleted();
  EXPECT_EQ(status.code(), AnalyzerError_t::ProjectIncomplete);
  EXPECT_EQ(status.message(), "File " + results_ + "/molecules/numbers.dp not found");
}

// A token is a plain file name within its section's folder. Anything with a slash, a backslash or
// a parent step is refused, and the message quotes it with the outline's path.
TEST_F(OutlineTest, TokensThatLeaveTheResultsFolderFail) {
  completeSpeciesRun();
  // This file exists exactly where ../../secret leads from the molecules folder, so the failure
  // must come from the token and not from a missing file. Likewise ../molecules/molecules points
  // at a real table inside the results and is still refused.
  writeBytes(dir_ / "secret.dp", "");
  for (const std::string token : {"../../secret", "../molecules/molecules", "sub/file", "a\\b", ".."}) {
    SCOPED_TRACE(token);
    writeOutlineWith("SpeciesReaxc",
                     "<dump>simulator options context</dump><molecules>molecules numbers statistics_number " +
                         token + "</molecules>");
    const analyzer::Status status = Outline::checkProjectCompleted();
    EXPECT_EQ(status.code(), AnalyzerError_t::ProjectIncomplete);
    EXPECT_NE(status.message().find(outline()), std::string::npos);
    EXPECT_NE(status.message().find("`" + token + "`"), std::string::npos);
  }
}

TEST_F(OutlineTest, UnreadableOutlinesFailWithTheirPath) {
  struct Case {
    std::string name;
    std::string text;
  };
  // Bad XML, a missing section and an unrecognised type all end in the same message. The type is
  // compared exactly, so neither a change of case nor surrounding blanks is forgiven.
  const std::vector<Case> cases = {
      {"empty", ""},
      {"not XML", "this is not xml"},
      {"cut off", "<?xml version=\"1.0\"?>\n<Project>\n<Type>Species"},
      {"no Documents", "<Project><Type>SpeciesReaxc</Type></Project>"},
      {"no Type", "<Project><Documents>x</Documents></Project>"},
      {"type in other case", "<Project><Type>speciesreaxc</Type><Documents/></Project>"},
      {"type with blanks", "<Project><Type> SpeciesReaxc </Type><Documents/></Project>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    writeBytes(outline(), c.text);
    const analyzer::Status status = Outline::checkProjectCompleted();
    EXPECT_EQ(status.code(), AnalyzerError_t::ProjectIncomplete);
    EXPECT_EQ(status.message(), "Outline " + outline() + " incomplete");
  }
  // An unrecognised type resets the project type instead of leaving SpeciesReaxc from the setup in
  // place.
  EXPECT_EQ(Simulator::instance()->projectType, ProjectType::UnknownReaxc);
}

// The fixture writes no outline by itself, so both the check and the contents writer meet a
// missing file here.
TEST_F(OutlineTest, MissingOutlineFailsWithFileNotFound) {
  const analyzer::Status status = Outline::checkProjectCompleted();
  EXPECT_EQ(status.code(), AnalyzerError_t::FileNotFound);
  EXPECT_EQ(status.message(), "Outline file " + outline() + " not found");
  EXPECT_EQ(Outline::writeProjectContents().code(), AnalyzerError_t::FileNotFound);
}

// The species entry is read before the unknown results entry fails the load. Its path stays in the
// file container, so a failed load is not rolled back.
TEST_F(OutlineTest, LoaderReadsFilesAndRefusesUnknownSlots) {
  writeBytes(outline(),
             "<Project><Type>SpeciesReaxc</Type><Files><species>/a.out</species><results>/x</results></Files>"
             "<Documents/></Project>");
  const analyzer::Status status = Outline::loadOutlineContext(true);
  EXPECT_EQ(status.code(), AnalyzerError_t::ProjectIncomplete);
  EXPECT_EQ(status.message(), "File /x not found");
  EXPECT_EQ(Simulator::instance()->fileContainer.specsPath(), "/a.out");
}

// A disk that fills up during the save.
TEST_F(OutlineTest, FailedSaveKeepsTheLastGoodOutline) {
  ASSERT_TRUE(Outline::writeProjectFrameWork().ok());
  const std::string good = readBytes(outline());
  completeSpeciesRun();
  // Counted after the run's files are in place, so that a leftover staging file would be the one
  // thing to change the number.
  const auto before = std::distance(std::filesystem::directory_iterator(dir_.path()), {});
  analyzer::Status status;
  {
    // The inner block ends the limit right after the save, before the checks below do their own
    // work.
    test_files::FileSizeLimit full(1);
    status = Outline::writeProjectContents();
  }
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_.path()), {}), before)
      << "the staging file is removed";
  EXPECT_EQ(status.code(), AnalyzerError_t::WriteOutlineContentsFailed);
  EXPECT_EQ(status.message(), "Write outline contents to " + outline() + " failed");
  // Contents are staged in a separate file, so a failed write leaves the skeleton byte for byte as
  // it was.
  EXPECT_EQ(readBytes(outline()), good);
}

}  // namespace
