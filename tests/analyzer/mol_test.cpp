/*
 * Tests how molecules are read from formula text or built from atoms, and what counts, masses and
 * canonical formulas follow from them. Element order and masses come from the registry in the
 * Simulator singleton, so setProject decides many of the expected results. Plain parsing does not
 * depend on that registry, whereas canonicalize and mass leave out elements it does not hold.
 */
#include "analyzer/mol.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <stdexcept>
#include <string>

namespace analyzer {
namespace {

using CountMap = std::map<std::string, uint32_t>;

CountMap sorted(const Mol::Counts& counts) { return CountMap(counts.begin(), counts.end()); }

CountMap sorted(const Mol::OrderedCounts& counts) { return CountMap(counts.begin(), counts.end()); }

// A project with the given elements as types 1, 2, ... and `perType` atoms of each.
void setProject(std::initializer_list<const char*> symbols, uint32_t perType = 2) {
  // Clearing first drops the previous elements. Ids then run on across the types: with two atoms
  // each, C gets 1 and 2, H 3 and 4, O 5 and 6.
  Simulator* simulator = Simulator::instance();
  simulator->clear();
  simulator->projectType = ProjectType::SpeciesReaxc;
  uint32_t type = 1;
  uint32_t id = 1;
  for (const char* symbol : symbols) {
    const auto record = atoms::cloneBySymbol(symbol);
    for (uint32_t i = 0; i < perType; ++i) simulator->atomsContainer.insert(type, id++, record);
    ++type;
  }
}

class MolTest : public ::testing::Test {
 protected:
  void SetUp() override { setProject({"C", "H", "O"}); }
  void TearDown() override { Simulator::instance()->clear(); }
};

TEST_F(MolTest, CanonicalizeUsesTheProjectElementOrder) {
  struct Case {
    const char* in;
    const char* out;
  };
  // Repeated symbols add up, so CH3OH has 3 + 1 = 4 H, and a count of 1 is not written. Elements
  // outside the project and counts of 0 are dropped: Ca(OH)2 becomes H2O2 here. The last case is
  // the largest 32-bit count.
  const Case cases[] = {
      {"", ""},
      {"xyz", ""},
      {"N2Ar", ""},
      {"CH3OH", "CH4O"},
      {"O2", "O2"},
      {"O1", "O"},
      {"H2C2O", "C2H2O"},
      {"OH", "HO"},
      {"C1H4", "CH4"},
      {"CH4Xe2", "CH4"},
      {"C0H4", "CH4"},
      {"Ca(OH)2", "H2O2"},
      {"C2H5OH", "C2H6O"},
      {"(CH3)2CO", "C3H6O"},
      {"C4294967295", "C4294967295"},
  };
  for (const Case& c : cases) EXPECT_EQ(Mol::canonicalize(c.in), c.out) << c.in;
}

TEST_F(MolTest, CanonicalizeWritesATypeOfEveryRepeatedSymbol) {
  // Type 4 repeats the symbol C. Each type writes the whole count of its symbol, so C2 appears
  // twice, and reading the result back would give four carbons.
  Simulator::instance()->atomsContainer.insert(4, 100, atoms::cloneBySymbol("C"));
  EXPECT_EQ(Mol::canonicalize("C2H"), "C2HC2");
}

TEST_F(MolTest, GroupAwareParsing) {
  struct Case {
    const char* formula;
    CountMap counts;
  };
  // Group factors multiply through nesting: ((CH2)2O)3 has 2 * 2 * 3 = 12 H. Unlike in
  // canonicalize, a count of 0 keeps its entry. A leading number, a space and a lone lower-case
  // letter are skipped.
  const Case cases[] = {
      {"Ca(OH)2", {{"Ca", 1}, {"O", 2}, {"H", 2}}},
      {"C2H5OH", {{"C", 2}, {"H", 6}, {"O", 1}}},
      {"Al2(SO4)3", {{"Al", 2}, {"S", 3}, {"O", 12}}},
      {"((CH2)2O)3", {{"C", 6}, {"H", 12}, {"O", 3}}},
      {"(OH)", {{"O", 1}, {"H", 1}}},
      {"()2H", {{"H", 1}}},
      {"C0H4", {{"C", 0}, {"H", 4}}},
      {"2H2 o", {{"H", 2}}},
      {"", {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(sorted(Mol::computeAtomCountsFromFormula(c.formula)), c.counts) << c.formula;
    EXPECT_EQ(sorted(Mol::computeOrderedAtomCountsFromFormula(c.formula)), c.counts) << c.formula;
    EXPECT_EQ(sorted(Mol::parseAtomCountsWithRegex(c.formula)), c.counts) << c.formula;
  }
  const Mol::OrderedCounts ordered = Mol::computeOrderedAtomCountsFromFormula("CH3OH");
  EXPECT_EQ(ordered, (Mol::OrderedCounts{{"C", 1}, {"H", 4}, {"O", 1}}));
}

TEST_F(MolTest, MalformedFormulasThrowInsteadOfCrashing) {
  for (const char* formula : {"Ca(OH2", "Ca)OH(2", ")", "(", "((H)"}) {
    EXPECT_THROW(Mol::computeAtomCountsFromFormula(formula), std::invalid_argument) << formula;
    EXPECT_THROW(Mol::canonicalize(formula), std::invalid_argument) << formula;
    EXPECT_THROW(Mol(0, formula).mass(), std::invalid_argument) << formula;
  }
  try {
    Mol::canonicalize("Ca(OH2");
    FAIL();
  } catch (const std::invalid_argument& error) {
    EXPECT_STREQ(error.what(), "Unbalanced parenthesis in formula `Ca(OH2`");
  }
  // Overflow is caught in three ways: in a number above 4294967295, in multiplying by a group
  // factor and in adding up a repeated symbol. A wrapped count would otherwise pass for a small
  // valid one.
  for (const char* formula : {"C4294967296", "H99999999999999999999", "(C4294967295)2", "C4294967295C"}) {
    EXPECT_THROW(Mol::canonicalize(formula), std::out_of_range) << formula;
  }
}

TEST_F(MolTest, EveryFunctionReadsGroupsAlike) {
  setProject({"Ca", "H", "O"});
  const Mol mol(1, "Ca(OH)2");
  EXPECT_EQ(Mol::canonicalize("Ca(OH)2"), "CaH2O2");
  EXPECT_EQ(mol.atomCount("O"), 2U);
  EXPECT_EQ(mol.atomCount("H"), 2U);
  EXPECT_EQ(sorted(mol.computeAtomCounts()), (CountMap{{"Ca", 1}, {"H", 2}, {"O", 2}}));
  const auto elements = Simulator::instance()->atomsContainer.atoms();
  // The counts come back in registry order, Ca, H, O, and not in the order of the formula.
  EXPECT_EQ(mol.computeAtomCounts(elements), (std::vector<uint32_t>{1, 2, 2}));
  EXPECT_EQ(Mol::computeAtomCountsFromFormula("Ca(OH)2", elements), (std::vector<uint32_t>{1, 2, 2}));
  const float expected =
      atoms::atomBySymbol("Ca").mass + 2 * atoms::atomBySymbol("O").mass + 2 * atoms::atomBySymbol("H").mass;
  EXPECT_FLOAT_EQ(mol.mass(), expected);
  EXPECT_FLOAT_EQ(Mol(2, Mol::canonicalize("Ca(OH)2")).mass(), expected);
  EXPECT_EQ(Mol::totalAtomCount("Ca(OH)2"), 5U);
}

TEST_F(MolTest, CarbonNumberAndCountsOfAFormulaMolecule) {
  const Mol ethane(0, "C2H6");
  EXPECT_EQ(ethane.atomCount("C"), 2U);
  EXPECT_EQ(ethane.atomCount("N"), 0U);
  const auto elements = Simulator::instance()->atomsContainer.atoms();
  EXPECT_EQ(ethane.computeAtomCounts(elements), (std::vector<uint32_t>{2, 6, 0}));
  // Xe is not in the project but still counts here: 2 + 6 + 1 = 9.
  EXPECT_EQ(Mol::totalAtomCount("C2H6Xe"), 9U);
}

TEST_F(MolTest, MassOfFormulaMolecules) {
  const float h = atoms::atomBySymbol("H").mass;
  const float o = atoms::atomBySymbol("O").mass;
  EXPECT_FLOAT_EQ(Mol(0, "H2O").mass(), 2 * h + o);
  // Nitrogen is outside the project and therefore adds no mass.
  EXPECT_FLOAT_EQ(Mol(0, "N2").mass(), 0);
  EXPECT_FLOAT_EQ(Mol(0).mass(), 0);

  // The element record of the registry is what counts, so user-edited masses show.
  Simulator::instance()->atomsContainer.typeToAtom.at(2)->mass = 2;
  EXPECT_FLOAT_EQ(Mol(0, "H2O").mass(), 4 + o);
}

TEST_F(MolTest, FormulaFromAtomsAndEditing) {
  Mol mol(7);
  EXPECT_EQ(mol.formula(), "");
  EXPECT_TRUE(mol.formulaText.empty());
  // ids 1, 2 are C, 3, 4 H, 5, 6 O
  mol.addAtom(std::make_shared<Atom>(5));
  mol.addAtom(std::make_shared<Atom>(1));
  const auto second = std::make_shared<Atom>(2, Point3D{1, 2, 3});
  EXPECT_EQ(mol.addAtom(second), second.get());
  const auto duplicate = std::make_shared<Atom>(2);
  // The id already present wins: the stored atom is returned and the new object is not added, so
  // callers must go on with the returned pointer.
  EXPECT_EQ(mol.addAtom(duplicate), second.get());
  EXPECT_EQ(mol.atoms.size(), 3U);
  // The order follows the registry types, so C comes before O although the oxygen was added first.
  EXPECT_EQ(mol.formula(), "C2O");
  EXPECT_EQ(mol.collectAtomIds(), (std::set<uint32_t>{1, 2, 5}));
  EXPECT_TRUE(mol.containsAtom(5));
  EXPECT_FALSE(mol.containsAtom(3));
  EXPECT_EQ(second->type(), 1U);
  EXPECT_DOUBLE_EQ(second->position->z, 3);
  EXPECT_FLOAT_EQ(mol.mass(), 2 * atoms::atomBySymbol("C").mass + atoms::atomBySymbol("O").mass);
  EXPECT_EQ(mol.atomCount("C"), 2U);

  // The two objects share id 2, and no bond is stored between them. In the same way a molecule is
  // not recorded as its own predecessor.
  EXPECT_FALSE(mol.addBond(second.get(), duplicate.get(), std::make_shared<Bond>()));
  EXPECT_TRUE(mol.bonds.empty());
  EXPECT_EQ(mol.addPred(&mol), &mol);
  EXPECT_TRUE(mol.preds.empty());

  const Mol given(1, "HC");
  EXPECT_EQ(given.formula(), "HC");  // a given text stays as it is
  EXPECT_TRUE(mol.compute2DPositions().ok());
  EXPECT_EQ(mol.smiles(), "");
  EXPECT_EQ(mol.bondsNumberString(), "");
}

TEST_F(MolTest, AtomsOfUnregisteredIdsAreRefused) {
  EXPECT_THROW(Atom(999), std::out_of_range);
  Mol mol(0);
  const auto atom = std::make_shared<Atom>(1);
  mol.addAtom(atom);
  Simulator::instance()->atomsContainer.idToType.erase(1);
  // The type is looked up by id when it is asked for, so removing the id from the registry makes
  // an atom created earlier throw.
  EXPECT_THROW(atom->type(), std::out_of_range);
}

}  // namespace
}  // namespace analyzer
