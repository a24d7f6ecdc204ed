/*
 * Checks the exact text that molecules produce: aligned count tables, LAMMPS data, bond lists and
 * the summaries for species and bonds projects. The formatters read elements, masses, the cell box
 * and the project type from the Simulator singleton, so the fixture fills it before each test and
 * clears it afterwards. Spaces and line ends are part of what is compared.
 */
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "analyzer/mol.h"

namespace analyzer {
namespace {

// Registers carbon as ids 1 to 6, hydrogen as 7 and 8 and oxygen as 9, with types 1, 2 and 3.
// Masses are set here so that the expected texts do not depend on the element table.
class MolFormatTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Simulator* simulator = Simulator::instance();
    simulator->clear();
    simulator->projectType = ProjectType::SpeciesReaxc;
    auto carbon = atoms::cloneBySymbol("C");
    carbon->mass = 12.011F;
    auto hydrogen = atoms::cloneBySymbol("H");
    hydrogen->mass = 1.008F;
    for (uint32_t id = 1; id <= 6; ++id) simulator->atomsContainer.insert(1, id, carbon);
    for (uint32_t id = 7; id <= 8; ++id) simulator->atomsContainer.insert(2, id, hydrogen);
    auto oxygen = atoms::cloneBySymbol("O");
    oxygen->mass = 15.999F;
    simulator->atomsContainer.insert(3, 9, oxygen);
    simulator->cellBox.xhi = 40.5;
  }
  void TearDown() override { Simulator::instance()->clear(); }
};

TEST_F(MolFormatTest, StringMapIsAligned) {
  EXPECT_EQ(internal::formatStringMap({}, 6), "");
  EXPECT_EQ(internal::formatStringMap({}, 0), "");
  EXPECT_EQ(internal::formatStringMap({{"C", 2}}, 3), "        C:   2");
  // The second argument is the width of the number. Keys are padded to the longest one plus its
  // colon and a space, so with Cl and width 6 a line has 3 + 1 + 6 = 10 characters after the
  // indent.
  EXPECT_EQ(internal::formatStringMap({{"C", 2}, {"Cl", 10}}, 6),
            "        C:       2\n"
            "        Cl:     10");
  EXPECT_EQ(internal::formatStringMap({{"C-H", 1}, {"O", 22}}, 2),
            "        C-H:  1\n"
            "        O:   22");
}

TEST_F(MolFormatTest, LammpsDataOfAtomsWithAndWithoutPositions) {
  Mol::AtomSet atoms;
  atoms.insert(std::make_shared<Atom>(7, Point3D{1.5, -0.25, 10}));
  // This atom has no position, and its coordinates are printed as null rather than as zero.
  atoms.insert(std::make_shared<Atom>(8));
  const std::string text = internal::formatToLammpsData(Simulator::instance(), atoms);
  EXPECT_EQ(text,
            "# data file for lammps\n\n"
            "2 atoms\n\n"
            "1 atom types\n\n"
            "    0.000000   40.500000  xlo xhi\n"
            "    0.000000    0.000000  ylo yhi\n"
            "    0.000000    0.000000  zlo zhi\n"
            "\nMasses\n"
            "   1   12.011000 # C\n"
            "   2    1.008000 # H\n"
            "   3   15.999000 # O\n"
            "\nAtoms  # Charge\n"
            "       7   2    1.500000   -0.250000   10.000000  # H\n"
            "       8   2        null        null        null  # H");
  EXPECT_TRUE(internal::formatToLammpsData(Simulator::instance(), {}).ends_with("\nAtoms  # Charge\n"));
}

TEST_F(MolFormatTest, BondsRoundTheirOrder) {
  Mol mol(0);
  Atom a(3);
  Atom b(7);
  auto bond = std::make_shared<Bond>(Bond{1.5F, &a, &b});
  mol.bonds.insert(bond);
  // Orders round half away from zero, 1.5 to 2 and 2.5 to 3, and the printed number is at least 1,
  // as 0.4 and 0 show. The unrounded order follows in brackets, and a null end atom is written as
  // id 0.
  EXPECT_EQ(mol.bondsString(), "3-7-2(1.500000);");
  bond->order = 0.4F;
  EXPECT_EQ(mol.bondsString(), "3-7-1(0.400000);");
  bond->order = 2.5F;
  EXPECT_EQ(mol.bondsString(), "3-7-3(2.500000);");
  bond->order = 0;
  bond->atom2 = nullptr;
  EXPECT_EQ(mol.bondsString(), "3-0-1(0.000000);");
  EXPECT_EQ(Mol(1).bondsString(), "");
}

TEST_F(MolFormatTest, SpeciesTextsShowFormulaAndMass) {
  const Mol methane(0, "CH4");
  EXPECT_EQ(methane.str(), "Formula: CH4\n");
  std::ostringstream out;
  methane.dump(out);
  // The mass is 12.011 + 4 * 1.008 = 16.043, from the values set in the fixture.
  EXPECT_EQ(out.str(), "Formula:    CH4\nMass:       16.043");
  EXPECT_EQ(methane.displayContent(), out.str());
  methane.print();
}

TEST_F(MolFormatTest, BondsProjectTextsAddEmptyStatistics) {
  Simulator::instance()->projectType = ProjectType::BondsReaxc;
  Mol mol(0);
  mol.addAtom(std::make_shared<Atom>(9));
  EXPECT_EQ(mol.str(), "Formula: O\nSmiles: \nSmarts: \nBonds:");
  const std::string text = mol.displayContent();
  // The last part comes from formatToLammpsData itself, whose layout is checked in its own test,
  // so a change of that layout does not break this one.
  EXPECT_EQ(text,
            "Formula:    O\nMass:       15.999\nStatistics:\n    Bonds:\n\n    FragmentsNumber:\n\n"
            "    FunctionalGroupsNumber:\n\nSmiles:     \nSmarts:     \nConnects:\n\n\nLammpsFormatData:\n" +
                internal::formatToLammpsData(Simulator::instance(), mol.atoms));
}

}  // namespace
}  // namespace analyzer
