/*
 * Exercises Reaction as two sets of borrowed molecule pointers: the equation text and its balance
 * checks, the sorting of bonds into broken, formed and unchanged, the structure comparison, and
 * the text output. The fixture prepares a C, H, O project in the shared Simulator and owns the
 * molecules made from formulas, while the bond and structure tests build molecules from atoms and
 * bonds of their own. The static helpers are tested on plain equation strings, and one overload
 * takes its element order from the Simulator's atoms.
 */
#include "analyzer/reaction.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "species_project.h"

namespace {

using analyzer::Atom;
using analyzer::Bond;
using analyzer::Mol;
using analyzer::Reaction;

// Owns the molecules for the length of a test, because Reaction receives raw pointers to them.
class ReactionTest : public ::testing::Test {
 protected:
  void SetUp() override { species_test::setCHOProject({0}); }

  // Each call makes a new molecule, even for a repeated formula, so two calls add two members to a
  // side. The unique_ptr keeps earlier pointers valid when the vector grows.
  const Mol* mol(std::uint32_t id, const std::string& formula) {
    mols.push_back(std::make_unique<Mol>(id, formula));
    return mols.back().get();
  }

  std::vector<std::unique_ptr<Mol>> mols;
};

TEST_F(ReactionTest, EquationCountsFormulasOnEachSide) {
  Reaction reaction(3);
  reaction.addReactant(mol(0, "CH4")).addReactant(mol(0, "O2")).addReactant(mol(1, "O2"));
  reaction.addProduct(mol(0, "CO2")).addProduct(mol(0, "H2O")).addProduct(mol(1, "H2O"));
  EXPECT_EQ(reaction.equation(), "CH4+2O2 -> CO2+2H2O");
  // Both sides hold 9 atoms: 5 + 2 * 2 on the left and 3 + 2 * 3 on the right.
  EXPECT_TRUE(reaction.isBalanced());
  // Equal atom totals are not enough here: this check looks at the formulas, and the two sides
  // list different ones.
  EXPECT_FALSE(reaction.hasBalancedEquation());

  // Fixed by the first call.
  reaction.addProduct(mol(2, "H2O"));
  EXPECT_EQ(reaction.equation(), "CH4+2O2 -> CO2+2H2O");
  // The balance is worked out afresh while the equation text stays: the third water makes it 9
  // atoms against 12.
  EXPECT_FALSE(reaction.isBalanced());

  EXPECT_EQ(Reaction().equation(), " -> ");
  EXPECT_TRUE(Reaction().isBalanced());
}

TEST_F(ReactionTest, SideTextSortsFormulasByteWise) {
  // All four ids are 0 and still make four members, since the set holds pointers. C2H4 sorts
  // before CH4 because the byte '2' is lower than 'H'.
  Reaction::MolSet side{mol(0, "O2"), mol(0, "H2O"), mol(0, "CH4"), mol(0, "C2H4")};
  EXPECT_EQ(Reaction::formatEquation(side, "+"), "C2H4+CH4+H2O+O2");
  EXPECT_EQ(Reaction::formatEquation({}, "+"), "");
}

// A side is a set of pointers, so adding one molecule again changes nothing. The product is
// another object with the same formula, which is enough for a balanced equation until H2 joins the
// left side.
TEST_F(ReactionTest, SamePointerTwiceIsOneMember) {
  const Mol* ethene = mol(0, "C2H4");
  Reaction reaction;
  reaction.addReactant(ethene).addReactant(ethene).addProduct(mol(1, "C2H4"));
  EXPECT_EQ(reaction.reactants.size(), 1U);
  EXPECT_TRUE(reaction.hasBalancedEquation());
  reaction.addReactant(mol(2, "H2"));
  EXPECT_FALSE(reaction.hasBalancedEquation());
  EXPECT_EQ(reaction.equation(), "C2H4+H2 -> C2H4");
}

TEST_F(ReactionTest, BondKeysRoundOrdersAndSortAtomIds) {
  EXPECT_EQ(Reaction::roundedOrder(0.3F), 1U);
  EXPECT_EQ(Reaction::roundedOrder(0.0F), 1U);
  EXPECT_EQ(Reaction::roundedOrder(1.4F), 1U);
  EXPECT_EQ(Reaction::roundedOrder(1.5F), 2U);
  EXPECT_EQ(Reaction::roundedOrder(2.5F), 3U);

  Atom a7(7);
  Atom a3(3);
  Bond bond{2.5F, &a7, &a3};
  Reaction::BondKey key;
  ASSERT_TRUE(Reaction::bondKey(bond, key));
  // The lower atom id comes first whatever the order of the bond's ends, followed by the rounded
  // order. A bond with a missing end yields no key.
  EXPECT_EQ(key, (Reaction::BondKey{3, 7, 3}));
  EXPECT_FALSE(Reaction::bondKey(Bond{1.0F, nullptr, &a3}, key));
}

TEST_F(ReactionTest, BondsTrackerSortsBondsIntoBrokenFormedAndUnchanged) {
  auto a1 = std::make_shared<Atom>(1);
  auto a2 = std::make_shared<Atom>(2);
  auto a3 = std::make_shared<Atom>(3);
  auto kept = std::make_shared<Bond>(Bond{1.0F, a1.get(), a2.get()});
  // Ends swapped and order 0.9, yet the same key (1, 2, 1) as kept; keptAfter at 1.2 rounds to it
  // as well. The key (2, 3, 1) occurs just among the reactants and (1, 3, 2) just in the product,
  // which makes those two broken and formed.
  auto keptEarlier = std::make_shared<Bond>(Bond{0.9F, a2.get(), a1.get()});
  auto broken = std::make_shared<Bond>(Bond{1.0F, a2.get(), a3.get()});
  auto keptAfter = std::make_shared<Bond>(Bond{1.2F, a1.get(), a2.get()});
  auto formed = std::make_shared<Bond>(Bond{2.0F, a1.get(), a3.get()});
  // Has no atoms, hence no key, and must not appear in any of the four groups.
  auto unset = std::make_shared<Bond>(Bond{1.0F, nullptr, nullptr});

  Mol before(0);
  Mol before2(1);
  Mol after(0);
  before.bonds.insert(kept);
  before.bonds.insert(broken);
  before.bonds.insert(unset);
  before2.bonds.insert(keptEarlier);
  after.bonds.insert(keptAfter);
  after.bonds.insert(formed);
  Reaction reaction;
  reaction.addReactant(&before).addReactant(&before2).addProduct(&after);

  const auto tracker = reaction.bondsTracker();
  EXPECT_EQ(tracker.broken, (std::unordered_set<const Bond*>{broken.get()}));
  EXPECT_EQ(tracker.formed, (std::unordered_set<const Bond*>{formed.get()}));
  ASSERT_EQ(tracker.reactantsUnchanged.size(), 1U);  // one of the two bonds of key (1, 2, 1)
  EXPECT_EQ(tracker.productsUnchanged, (std::unordered_set<const Bond*>{keptAfter.get()}));
  EXPECT_EQ(tracker.str(),
            "    Broken:             1\n"
            "    Formed:             1\n"
            "    ReactantsUnchanged: 1\n"
            "    ProductsUnchanged:  1");
  EXPECT_EQ(Reaction().bondsTracker().str(),
            "    Broken:             0\n"
            "    Formed:             0\n"
            "    ReactantsUnchanged: 0\n"
            "    ProductsUnchanged:  0");
}

TEST_F(ReactionTest, ConsistentStructureNeedsTheSameAtomsAndBonds) {
  auto a1 = std::make_shared<Atom>(1);
  auto a2 = std::make_shared<Atom>(2);
  Mol left(0);
  Mol right(1);
  Mol other(2);
  left.addAtom(a1);
  left.addAtom(a2);
  right.addAtom(a1);
  right.addAtom(a2);
  // The same ids as a1 and a2 but separate Atom objects. The comparison goes by atom identity, so
  // left against right is consistent and left against other is not.
  other.addAtom(std::make_shared<Atom>(1));
  other.addAtom(std::make_shared<Atom>(2));

  EXPECT_TRUE(Reaction().hasConsistentStructure());
  Reaction same;
  same.addReactant(&left).addProduct(&right);
  EXPECT_TRUE(same.hasConsistentStructure());
  Reaction copies;
  copies.addReactant(&left).addProduct(&other);
  EXPECT_FALSE(copies.hasConsistentStructure());
  Reaction sizes;
  sizes.addReactant(&left).addReactant(&other).addProduct(&right);
  EXPECT_FALSE(sizes.hasConsistentStructure());
  // The member function counts the reactant side: 2 + 2 atoms, not the 2 of the product.
  EXPECT_EQ(sizes.totalAtomCount(), 4U);
}

TEST_F(ReactionTest, EquationTextHelpers) {
  EXPECT_EQ(Reaction::reactantSide("CH4+2O2 -> CO2"), "CH4+2O2");
  EXPECT_EQ(Reaction::reactantSide("CH4"), "CH4");
  EXPECT_EQ(Reaction::reactantSide(" -> CO2"), "");
  // Counting stops at the arrow: 5 + 2 = 7. Empty terms between plus signs add nothing, as the
  // next line shows.
  EXPECT_EQ(Reaction::totalAtomCount("CH4+O2 -> CO2+H2O+H2O"), 7U);
  EXPECT_EQ(Reaction::totalAtomCount("++H2O -> O"), 3U);

  // Whitespace separates the formulas here, and the group multiplies out: H is 4 + 2 = 6 and O is
  // 2 + 2 = 4. Carbon stays 1 because CO2 stands after the arrow.
  const auto counts = Reaction::atomCounts("CH4 O2\tCa(OH)2 -> CO2");
  EXPECT_EQ(counts.at("C"), 1U);
  EXPECT_EQ(counts.at("H"), 6U);
  EXPECT_EQ(counts.at("O"), 4U);
  EXPECT_EQ(counts.at("Ca"), 1U);

  const auto* simulator = Singleton<analyzer::Simulator>::instance();
  // Counts come back in the registry's element order C, H, O. With no reactants the vector is
  // empty rather than three zeros.
  EXPECT_EQ(Reaction::atomCounts("CH4 H2O -> CO2", simulator->atomsContainer.atoms()),
            (std::vector<std::uint32_t>{1, 6, 1}));
  EXPECT_TRUE(Reaction::atomCounts(" -> CO2", simulator->atomsContainer.atoms()).empty());
}

TEST_F(ReactionTest, TextsOfEmptyAndFormulaOnlyReactions) {
  Reaction empty(5);
  EXPECT_EQ(empty.str(), "ID: 5, Equation:  -> (->)");
  EXPECT_EQ(empty.smiles(), ">>");
  EXPECT_EQ(empty.toSvg(), "");

  Reaction two;
  two.addReactant(mol(0, "H2")).addReactant(mol(1, "O2")).addProduct(mol(0, "H2O2"));
  // Molecules made from a formula alone have an empty SMILES, which leaves the dot between the two
  // reactants and the arrow.
  EXPECT_EQ(two.smiles(), ".>>");
  EXPECT_EQ(two.smarts(), ".>>");
  EXPECT_EQ(two.str().substr(0, 31), "ID: 0, Equation: H2+O2 -> H2O2(");

  // Values start at column 36: 9 characters of label plus 27 spaces here, 20 plus 16 on the line
  // checked next.
  EXPECT_EQ(two.displayContent().substr(0, 37), std::string("Equation:                           H"));
  EXPECT_NE(two.displayContent().find("HasBalancedEquation:" + std::string(16, ' ') + "false\n"),
            std::string::npos);
  EXPECT_NE(two.displayContent().find("BondsTracker:\n    Broken: "), std::string::npos);
}

TEST_F(ReactionTest, DisplayContentOrdersMoleculesByFormulaThenId) {
  Reaction reaction;
  // Added in the reverse of the expected order, so neither insertion order nor the ids alone could
  // give the right text.
  reaction.addReactant(mol(2, "H2O")).addReactant(mol(1, "H2O")).addReactant(mol(0, "CH4"));
  const std::string text = reaction.reactantsDisplayContent();
  const std::string expectedStart = "Formulas:\n    CH4(0,";
  EXPECT_EQ(text.substr(0, expectedStart.size()), expectedStart);
  const auto first = text.find("    H2O(1,");
  const auto second = text.find("    H2O(2,");
  ASSERT_NE(first, std::string::npos);
  ASSERT_NE(second, std::string::npos);
  EXPECT_LT(first, second);
  EXPECT_NE(text.find("Smiles:\n    \n    \n    \nSmarts:\n"), std::string::npos);
  EXPECT_NE(text.find("LammpsFormatData:\n# data file for lammps\n"), std::string::npos);
}

}  // namespace
