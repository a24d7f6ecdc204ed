/*
 * Runs the full analyzer start-up on a real species file and checks the timesteps, the atom
 * registry and the timestep filter it leaves behind. One test passes command-line arguments; the
 * other fills in the state through the exports and then calls the initialiser without arguments.
 * Both work on state shared by the whole process, so the fixture clears it before and after each
 * test.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "analyzer/exports.h"
#include "analyzer/mol.h"

namespace {

namespace fs = std::filesystem;

const std::string kSpecies = NIVAREL_SHARED_TESTDATA "/species/s1.species.out";

class RealSpeciesFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(AnalyzerClear().ok());
    results_ = fs::temp_directory_path() / ("nivarel_s1_" + std::to_string(getpid()));
  }
  void TearDown() override {
    fs::remove_all(results_);
    (void)AnalyzerClear();
  }

  // A failed ASSERT_EQ ends this helper and not the calling test. It keeps the lookups of types 1
  // to 3 from running on a registry of another size.
  static void expectProject() {
    const analyzer::Timesteps& timesteps = AnalyzerTimesteps();
    EXPECT_EQ(timesteps.size(), 1001U);
    EXPECT_EQ(timesteps.front(), 0U);
    EXPECT_EQ(timesteps[1], 5000U);
    EXPECT_EQ(timesteps.back(), 5000000U);

    const analyzer::AtomsContainer& atoms = AnalyzerAtomsContainer();
    EXPECT_EQ(atoms.idToType.size(), 6734U);
    ASSERT_EQ(atoms.typeToAtom.size(), 3U);
    EXPECT_EQ(atoms.typeToAtom.at(1)->symbol, "C");
    EXPECT_EQ(atoms.typeToAtom.at(2)->symbol, "H");
    EXPECT_EQ(atoms.typeToAtom.at(3)->symbol, "O");
    EXPECT_EQ(atoms.symbolToIds.at("C").size(), 2186U);
    EXPECT_EQ(atoms.symbolToIds.at("H").size(), 2780U);
    EXPECT_EQ(atoms.symbolToIds.at("O").size(), 1768U);
    EXPECT_EQ(AnalyzerOptions().timestepFilter.validIndices.size(), 1001U);
  }

  fs::path results_;
};

TEST_F(RealSpeciesFileTest, InitialisesThroughTheCommandLine) {
  std::vector<std::string> args{"nivarel-analyzer", "--specs", kSpecies, "--results", results_.string(),
                                "--atoms",          "O",       "C",      "H"};
  std::vector<char*> argv;
  // The pointers lead into the strings of args, which must stay unchanged while argv is in use.
  for (std::string& arg : args) argv.push_back(arg.data());
  const analyzer::Status status = AnalyzerInitialize(static_cast<int>(argv.size()), argv.data());
  ASSERT_TRUE(status.ok()) << status.to_string();
  expectProject();
  // The user listed O first; its record went to the oxygen atoms all the same.
  EXPECT_EQ(AnalyzerAtomsContainer().typeToAtom.at(3)->symbol, "O");
  EXPECT_EQ(analyzer::Mol(0, analyzer::Mol::canonicalize("C78H128O75")).atomCount("C"), 78U);
}

TEST_F(RealSpeciesFileTest, InitialisesThroughTheStateExports) {
  AnalyzerMutableSimulator().projectType = analyzer::ProjectType::SpeciesReaxc;
  AnalyzerMutableFileContainer().setFilePath(analyzer::FileContainer::Species, kSpecies);
  AnalyzerMutableFileContainer().setProjectPath(results_.string() + ".nvk");
  for (const char* symbol : {"C", "H", "O"}) {
    // The key is taken from the size before the insertion, so C, H and O become types 1, 2 and 3.
    AnalyzerMutableUserAtoms().try_emplace(static_cast<uint32_t>(AnalyzerUserAtoms().size() + 1),
                                           atoms::Atom(symbol));
  }
  AnalyzerMutableOptions().timestepFilter.stop = 100000;
  AnalyzerMutableOptions().timestepFilter.step = 4;
  const analyzer::Status status = AnalyzerInitialize();
  ASSERT_TRUE(status.ok()) << status.to_string();
  // Frames lie 5000 apart, so a step of 4 keeps one in every 20000. The stop value is included:
  // 100000 is index 20.
  EXPECT_EQ(AnalyzerTimesteps().values, (std::vector<uint32_t>{0, 20000, 40000, 60000, 80000, 100000}));
  EXPECT_EQ(AnalyzerOptions().timestepFilter.validIndices, (std::vector<uint32_t>{0, 4, 8, 12, 16, 20}));
  EXPECT_EQ(AnalyzerAtomsContainer().idToType.size(), 6734U);
}

}  // namespace
