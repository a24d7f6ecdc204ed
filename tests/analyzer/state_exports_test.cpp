/*
 * Checks that the exported accessors hand out the live engine state and not copies: the plain and
 * the mutable form lead to the same object, so a write through one is seen through the other.
 */
#include <gtest/gtest.h>

#include "analyzer/exports.h"

namespace {

TEST(StateExportsTest, PlainAndMutableAccessorsShareOneObject) {
  // Addresses are compared because equal contents would not tell a shared object from a copy.
  EXPECT_EQ(&AnalyzerSimulator(), &AnalyzerMutableSimulator());
  EXPECT_EQ(&AnalyzerSimulator(), analyzer::Simulator::instance());
  EXPECT_EQ(&AnalyzerAtomsContainer(), &AnalyzerMutableSimulator().atomsContainer);
  EXPECT_EQ(&AnalyzerCellBox(), &AnalyzerMutableCellBox());
  EXPECT_EQ(&AnalyzerFileContainer(), &AnalyzerMutableSimulator().fileContainer);
  EXPECT_EQ(&AnalyzerProjectInfo(), &AnalyzerMutableProjectInfo());
  EXPECT_EQ(&AnalyzerReaxcParameters(), &AnalyzerMutableReaxcParameters());
  EXPECT_EQ(&AnalyzerTimesteps(), &AnalyzerMutableSimulator().timesteps);
  EXPECT_EQ(&AnalyzerOptions(), &AnalyzerMutableOptions());
  EXPECT_EQ(&AnalyzerUserAtoms(), &AnalyzerMutableOptions().userAtoms);
  EXPECT_EQ(&AnalyzerSettings(), &AnalyzerMutableSettings());
}

TEST(StateExportsTest, FirstUseGivesDefaultsAndWritesAreSeen) {
  // The defaults have to be read before the writes below, which change state shared by the whole
  // process. The test above only takes addresses and leaves them intact.
  EXPECT_EQ(AnalyzerProjectType(), analyzer::ProjectType::UnknownReaxc);
  EXPECT_EQ(AnalyzerProjectInfo().name, "untitled");
  EXPECT_EQ(AnalyzerOptions().phasePartition.liquidFrom, 5U);
  AnalyzerMutableOptions().cpuCores = 3;
  EXPECT_EQ(AnalyzerOptions().cpuCores, 3U);
  AnalyzerMutableSimulator().projectType = analyzer::ProjectType::SpeciesReaxc;
  EXPECT_EQ(AnalyzerProjectType(), analyzer::ProjectType::SpeciesReaxc);
  AnalyzerMutableFileContainer().setProjectPath("/runs/burn.nvk");
  EXPECT_EQ(AnalyzerFileContainer().projectName(), "burn");
}

}  // namespace
