/*
 * Pins down the state that the analyzer keeps for one project: file slots and project paths, the
 * periodic cell, block ranges, timesteps and atom types, and the Simulator that holds them
 * together. The parts are first tested alone on local objects, mostly through their exact text,
 * since str() output is compared character by character. The last tests use the one Simulator
 * shared by the whole process, so they call clear() before relying on its defaults and again after
 * filling it.
 */
#include "analyzer/simulator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "utils/to_vector.hpp"

namespace analyzer {
namespace {

TEST(FileContainerTest, SlotNamesAreExactAndCaseSensitive) {
  EXPECT_EQ(FileContainer::findSlot("species"), FileContainer::Species);
  EXPECT_EQ(FileContainer::findSlot("bonds"), FileContainer::Bonds);
  EXPECT_EQ(FileContainer::findSlot("trajs"), FileContainer::Trajs);
  EXPECT_EQ(FileContainer::findSlot("image"), FileContainer::Image);
  EXPECT_EQ(FileContainer::findSlot("Species"), FileContainer::None);
  EXPECT_EQ(FileContainer::findSlot("specie"), FileContainer::None);

  FileContainer files;
  // An unknown slot name is reported by the return value, so a caller can tell a mistyped name
  // from a stored path.
  EXPECT_FALSE(files.setFilePath("results", "/runs/x"));
  EXPECT_TRUE(files.setFilePath("bonds", "/runs/bonds.reaxc"));
  EXPECT_EQ(files.bondsPath(), "/runs/bonds.reaxc");
}

TEST(FileContainerTest, ValidFilesListsSetSlotsInSlotOrder) {
  FileContainer files;
  // The slots are filled in reverse, image before species, so the order of the list can only come
  // from the slots and not from the calls.
  files.setFilePath(FileContainer::Image, "/runs/image");
  files.setFilePath(FileContainer::Species, "/runs/species.out");
  const auto valid = files.validFiles();
  ASSERT_EQ(valid.size(), 2U);
  EXPECT_EQ(valid[0].first, "species");
  EXPECT_EQ(valid[0].second, "/runs/species.out");
  EXPECT_EQ(valid[1].first, "image");
  EXPECT_EQ(valid[1].second, "/runs/image");
  EXPECT_FALSE(files.empty());
  files.clear();
  EXPECT_TRUE(files.empty());
  EXPECT_TRUE(files.validFiles().empty());
}

TEST(FileContainerTest, ProjectPathAlgebra) {
  struct Case {
    const char* projectFile;
    const char* resultDir;
    const char* projectPath;
    const char* projectName;
  };
  const Case cases[] = {
      {"/runs/burn.nvk", "/runs/burn", "/runs/burn.nvk", "burn"},
      {"/runs/burn", "/runs/burn", "/runs/burn.nvk", "burn"},
      {"burn.nvk", "burn", "burn.nvk", "burn"},
      {"burn", "burn", "burn.nvk", "burn"},
      // Only the final extension goes; a dot inside the base name belongs to the name.
      {"/runs/burn.old.nvk", "/runs/burn.old", "/runs/burn.old.nvk", "burn.old"},
      {"/runs/burn.v2.nvk", "/runs/burn.v2", "/runs/burn.v2.nvk", "burn.v2"},
      {"/runs/.hidden", "/runs/.hidden", "/runs/.hidden.nvk", ".hidden"},
  };
  // Only resultDir is checked as a field; the project path and name follow from it. For
  // "/runs/burn.old.nvk" the extension is cut to give "/runs/burn.old", then projectPath() appends
  // ".nvk" again and projectName() takes the last component, "burn.old". A name given without the
  // extension therefore ends at the same project path as one given with it.
  for (const Case& c : cases) {
    FileContainer files;
    files.setProjectPath(c.projectFile);
    EXPECT_EQ(files.resultDir, c.resultDir) << c.projectFile;
    EXPECT_EQ(files.projectPath(), c.projectPath) << c.projectFile;
    EXPECT_EQ(files.projectName(), c.projectName) << c.projectFile;
  }
  // With no result directory the path is the bare extension, so a caller cannot use an empty
  // projectPath() as the sign of an unset project.
  FileContainer empty;
  EXPECT_EQ(empty.projectPath(), ".nvk");
  EXPECT_EQ(empty.projectName(), "");
}

TEST(FileContainerTest, StrLabelsSpeciesResultsAndProject) {
  FileContainer files;
  files.setFilePath(FileContainer::Species, "/runs/s.out");
  files.setFilePath(FileContainer::Bonds, "/runs/b.out");
  // Setting resultDir directly is enough for the project_path line below. The bonds path is set
  // too but has no line in the text.
  files.resultDir = "/runs/burn";
  EXPECT_EQ(files.str(),
            "    specs_fpath  :  /runs/s.out\n"
            "    result_path   : /runs/burn\n"
            "    project_path  : /runs/burn.nvk");
}

TEST(CellBoxTest, WrapsPeriodicAxesOnly) {
  CellBox box;
  box.xhi = 10;
  box.yhi = 10;
  box.zlo = 5;
  box.zhi = 5;  // zero length: unchanged
  struct Case {
    double in;
    double out;
  };
  // The box spans 0 to 10 with the upper bound excluded, so 10 itself maps to 0. Values several
  // lengths away are brought back in one call: 25 loses two lengths and gives 5, and -20 gains two
  // and gives 0.
  for (const Case c : {Case{10, 0}, Case{-1, 9}, Case{25, 5}, Case{3.5, 3.5}, Case{-20, 0}}) {
    Point3D p{c.in, 0, 0};
    box.wrapInPlace(p);
    EXPECT_DOUBLE_EQ(p.x, c.out) << c.in;
  }
  // With its flag still set, y would become 2. The z axis stays periodic but has equal bounds, so
  // there is no length to wrap by and 42 must survive.
  Point3D p{1, 12, 42};
  box.periodic[1] = false;
  box.wrapInPlace(p);
  EXPECT_DOUBLE_EQ(p.y, 12);
  EXPECT_DOUBLE_EQ(p.z, 42);

  // Infinity has no image inside the box. The call must still return, and it leaves NaN instead of
  // a plausible coordinate.
  Point3D bad{std::numeric_limits<double>::infinity(), 0, 0};
  box.wrapInPlace(bad);
  EXPECT_TRUE(std::isnan(bad.x));
}

TEST(CellBoxTest, EqualityComparesBoundsAndFlags) {
  CellBox a;
  CellBox b;
  a.xhi = b.xhi = 40.5;
  EXPECT_TRUE(a == b);
  b.periodic[2] = false;
  EXPECT_TRUE(a != b);
  EXPECT_FALSE(a == b);
  // NaN differs from itself, so a box with a NaN bound is not equal even to itself, and the two
  // operators must still give opposite answers.
  CellBox nan;
  nan.ylo = std::numeric_limits<double>::quiet_NaN();
  EXPECT_FALSE(nan == nan);
  EXPECT_TRUE(nan != nan);
  b.clear();
  EXPECT_TRUE(b == CellBox{});
}

TEST(CellBoxTest, StrPrintsFixedBoundsWithoutSeparator) {
  CellBox box;
  box.xhi = 1.5;
  box.ylo = 10;
  box.yhi = 20;
  box.zlo = -2;
  // Each bound takes 12 columns with nine decimals and nothing between the two. A value such as
  // 20.000000000 fills its columns completely and touches the one before it, so a reader has to
  // split by width, not by blanks.
  EXPECT_EQ(box.str(),
            " 0.000000000 1.500000000  xlo xhi\n"
            "10.00000000020.000000000  ylo yhi\n"
            "-2.000000000 0.000000000  zlo zhi\n");
}

TEST(ContextBlockLayoutTest, ExtendRangesAndText) {
  ContextBlockLayout layout;
  // The first call sets both ends, otherwise the start would stay at the initial 0 and the text
  // would read [0:5].
  layout.extendConnRange(5, 7);
  EXPECT_EQ(layout.str(), "ConnsRange:[5:5]:7; TrajsRange: [0:0]:0; TrajLayout: 0,0,0,0,Continuous");
  // Later calls only widen the range, while the second argument replaces the stored number: after
  // 5, 3 and 8 the range is 3 to 8, and the number is the last one given, 1.
  layout.extendConnRange(3, 9);
  layout.extendConnRange(8, 1);
  layout.extendTrajRange(2, 4);
  layout.trajLayout.fields = {1, 2, 3, 4};
  layout.trajLayout.style = ContextBlockLayout::TrajStyle::ScaledUnwrapped;
  EXPECT_EQ(layout.str(), "ConnsRange:[3:8]:1; TrajsRange: [2:2]:4; TrajLayout: 1,2,3,4,ScaledUnwrapped");
  // A style outside the enumeration prints as an empty name after the comma instead of failing.
  layout.trajLayout.style = static_cast<ContextBlockLayout::TrajStyle>(9);
  EXPECT_EQ(layout.str(), "ConnsRange:[3:8]:1; TrajsRange: [2:2]:4; TrajLayout: 1,2,3,4,");
  layout.clear();
  EXPECT_EQ(layout.str(), "ConnsRange:[0:0]:0; TrajsRange: [0:0]:0; TrajLayout: 0,0,0,0,Continuous");
}

TEST(TimestepsTest, EmplaceBackKeepsRepeatsAndIndexesLastOccurrence) {
  Timesteps timesteps;
  EXPECT_EQ(timesteps.str(), "");
  timesteps.emplace_back(10);
  timesteps.emplace_back(20);
  timesteps.emplace_back(10);
  EXPECT_EQ(timesteps.size(), 3U);
  // Each append overwrites the index entry of its value, so 10, stored at positions 0 and 2, is
  // found at 2.
  EXPECT_EQ(timesteps.index.at(10), 2U);
  EXPECT_EQ(timesteps.index.at(20), 1U);
  EXPECT_EQ(timesteps.str(), "10 20 10");
  EXPECT_EQ(stelo::to_vector(timesteps), (std::vector<uint32_t>{10, 20, 10}));

  // Only the index is dropped; the values 10, 20, 10 remain for ensureIndex() to scan, which moves
  // the answer for 10 from position 2 to 0.
  timesteps.index.clear();
  timesteps.ensureIndex();
  EXPECT_EQ(timesteps.index.at(10), 0U);  // a rebuilt index names the first occurrence
}

TEST(TimestepsTest, CompressedText) {
  struct Case {
    std::vector<uint32_t> values;
    const char* text;
  };
  // A run reads first->last:count:(step) and ends where the step changes. In 0 10 20 25 30 35 the
  // step 10 holds up to 20, so 25 opens a second run with step 5. A lone last value shows its
  // distance from the value before it, as 25 does after 10 with 15. Steps are unsigned 32-bit
  // differences, so 5 after 10 gives 4294967296 - 5 = 4294967291.
  const Case cases[] = {
      {{}, ""},
      {{7}, "7"},
      {{0, 10}, "0->10:2:(10)"},
      {{0, 100, 200, 300}, "0->300:4:(100)"},
      {{0, 10, 20, 25, 30, 35}, "0->20:3:(10) 25->35:3:(5)"},
      {{0, 10, 25}, "0->10:2:(10) 25->25:1:(15)"},
      {{10, 5}, "10->5:2:(4294967291)"},
  };
  for (const Case& c : cases) EXPECT_EQ(internal::compressTimesteps(c.values), c.text);
}

std::shared_ptr<atoms::Atom> element(const char* symbol) { return std::make_shared<atoms::Atom>(symbol); }

TEST(AtomsContainerTest, InsertKeepsFirstTypeButListsRepeatedIds) {
  AtomsContainer container;
  const auto carbon = element("C");
  container.insert(1, 1, carbon);
  // The arguments are type, id and element. Id 1 already belongs to type 1 and keeps it, yet type
  // 2 is still registered and the id is also listed under H.
  container.insert(2, 1, element("H"));
  EXPECT_EQ(container.idToType.at(1), 1U);
  EXPECT_EQ(container.typeToAtom.at(2)->symbol, "H");
  EXPECT_EQ(container.symbolToIds.at("C"), std::vector<uint32_t>{1});
  EXPECT_EQ(container.symbolToIds.at("H"), std::vector<uint32_t>{1});
  container.insert(1, 2, element("O"));  // an existing type keeps its record
  EXPECT_EQ(container.typeToAtom.at(1), carbon);
  EXPECT_EQ(container.symbolToIds.at("O"), std::vector<uint32_t>{2});
  ASSERT_EQ(container.atoms().size(), 2U);
  EXPECT_EQ(container.atoms()[0], carbon.get());
  // hasElement() follows the records of the types, not symbolToIds: O has an id listed there but
  // no type of its own.
  EXPECT_TRUE(container.hasElement("C"));
  EXPECT_TRUE(container.hasElement("H"));
  EXPECT_FALSE(container.hasElement("O")) << "O was registered under a type that already had carbon";
  EXPECT_FALSE(AtomsContainer().hasElement("C"));
}

TEST(AtomsContainerTest, InsertGuardStopsOnZeroIdsOrNoElement) {
  AtomsContainer container;
  // EXPECT_DEATH runs its statement in a child process, so the container here stays empty for the
  // next check.
  EXPECT_DEATH(container.insert(0, 1, element("C")), "");
  EXPECT_DEATH(container.insert(1, 0, element("C")), "");
  EXPECT_DEATH(container.insert(1, 1, nullptr), "");
}

TEST(AtomsContainerTest, StrGroupsRunsOfConsecutiveIds) {
  AtomsContainer container;
  EXPECT_EQ(container.str(), "");
  const auto carbon = element("C");
  const auto hydrogen = element("H");
  // Ids must be consecutive and of one type to share a run, printed as
  // first->last:count:(type,symbol). Ids 1 to 4 and 5 to 10 thus give two runs of 4 and 6.
  for (uint32_t id = 1; id <= 4; ++id) container.insert(1, id, carbon);
  for (uint32_t id = 5; id <= 10; ++id) container.insert(2, id, hydrogen);
  EXPECT_EQ(container.str(),
            "    Total atoms: 10, Total types: 2\n   "
            "     1: " +
                carbon->str() +
                " (count=4)\n   "
                "     2: " +
                hydrogen->str() +
                " (count=6)\n   "
                "Types: 1->4:4:(1,C) 5->10:6:(2,H)");

  // Every id changes the type here, so no run grows beyond one id, and a run of one is printed
  // without the arrow.
  AtomsContainer alternating;
  alternating.insert(1, 1, carbon);
  alternating.insert(2, 2, hydrogen);
  alternating.insert(1, 3, carbon);
  const std::string text = alternating.str();
  EXPECT_TRUE(text.ends_with("Types: 1:1:(1,C) 2:1:(2,H) 3:1:(1,C)")) << text;
}

TEST(SimulatorTest, ClearedTextAndDefaults) {
  // Other tests in the same process may have filled this shared object, so the defaults only hold
  // after clear().
  Simulator* simulator = Simulator::instance();
  simulator->clear();
  EXPECT_EQ(simulator->projectType, ProjectType::UnknownReaxc);
  EXPECT_EQ(simulator->projectInfo.name, "untitled");
  EXPECT_EQ(simulator->str(),
            "=== Simulator ===\nProjectType:\n    UnknownReaxc\nFiles:\n"
            "    specs_fpath  :  \n    result_path   : \n    project_path  : .nvk\n"
            "DetectedAtoms:\n\nTimesteps:\n    " +
                std::string(20, ' '));
}

TEST(SimulatorTest, ClearResetsEveryMember) {
  Simulator* simulator = Simulator::instance();
  // Each member checked after clear() is first given a value that differs from its default,
  // otherwise a forgotten reset would go unnoticed.
  simulator->projectType = ProjectType::SpeciesReaxc;
  simulator->projectInfo.name = "burn";
  simulator->fileContainer.resultDir = "/runs/burn";
  simulator->cellBox.xhi = 3;
  simulator->contextLayout.extendTrajRange(1, 1);
  simulator->reaxcParameters.value = 2;
  simulator->timesteps.emplace_back(0);
  simulator->timesteps.emplace_back(100);
  simulator->atomsContainer.insert(1, 1, element("C"));
  // The compressed timesteps are padded on the right to 20 columns: 14 characters and six blanks.
  // The cleared text above shows the same field as 20 blanks.
  EXPECT_TRUE(simulator->str().ends_with("Timesteps:\n    0->100:2:(100)      "));
  simulator->clear();
  EXPECT_EQ(simulator->projectType, ProjectType::UnknownReaxc);
  EXPECT_EQ(simulator->projectInfo.name, "untitled");
  EXPECT_TRUE(simulator->fileContainer.resultDir.empty());
  EXPECT_TRUE(simulator->cellBox == CellBox{});
  EXPECT_EQ(simulator->contextLayout.trajRange.start, 0U);
  EXPECT_EQ(simulator->reaxcParameters.value, 0);
  EXPECT_TRUE(simulator->timesteps.empty());
  EXPECT_TRUE(simulator->timesteps.index.empty());
  EXPECT_TRUE(simulator->atomsContainer.idToType.empty());
  EXPECT_TRUE(simulator->atomsContainer.typeToAtom.empty());
  EXPECT_TRUE(simulator->atomsContainer.symbolToIds.empty());
}

}  // namespace
}  // namespace analyzer
