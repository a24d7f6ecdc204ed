/*
 * Exercises the in-memory results: molecules and reactions grouped per timestep in ResultsManager,
 * and the finished tables in TableResults. Molecules are appended to a result, which groups them
 * by formula, and reactions are grouped by equation; the traits then describe or validate a result
 * with the help of the shared Simulator and manager. The fixture sets up a small project before
 * each test, and the tests count on the holders being empty at that point.
 */
#include "mol_runs.h"
#include "analyzer/results.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "analyzer/mol.h"
#include "analyzer/reaction.h"
#include "species_project.h"

namespace {

using analyzer::Mol;
using analyzer::Reaction;
using analyzer::ResultsManager;
using analyzer::TableResults;

using Names = std::vector<std::vector<std::string>>;

// The project has two timesteps, so position 0 stands for timestep 0 and position 1 for 500. Both
// pointers refer to singletons, so the fixture owns neither object.
class ResultsTest : public ::testing::Test {
 protected:
  void SetUp() override { species_test::setCHOProject({0, 500}); }
  TableResults* tables = Singleton<TableResults>::instance();
  ResultsManager* manager = Singleton<ResultsManager>::instance();
};

TEST_F(ResultsTest, EmplaceBackCreatesEmptyResults) {
  // The manager keeps ownership; the returned pointer is only a view of the stored entry.
  auto* mol = manager->molecules.emplace_back();
  ASSERT_EQ(manager->molecules.size(), 1U);
  EXPECT_EQ(manager->molecules[0].get(), mol);
  EXPECT_EQ(mol->status, 3U);
  EXPECT_EQ(mol->timestep, 0U);
  EXPECT_TRUE(mol->empty());

  auto* rxn = manager->reactions.emplace_back(7);
  EXPECT_EQ(rxn->timestep, 7U);
  EXPECT_EQ(rxn->status, 3U);
}

TEST_F(ResultsTest, AppendGroupsByFormulaInAppendOrderAndWalkVisitsAll) {
  auto* result = manager->molecules.emplace_back();
  const auto a = std::make_shared<Mol>(4, "H2O");
  const auto b = std::make_shared<Mol>(9, "CH4");
  const auto c = std::make_shared<Mol>(2, "H2O");
  result->append(a);
  result->append(b);
  // This joins the group opened by the first H2O. Groups stay in order of first appearance, so CH4
  // still comes second although it was appended earlier than this one.
  result->append(c);
  ASSERT_EQ(result->speciesCount(), 2U);
  EXPECT_EQ(result->count("H2O"), 2U);
  // Ids 4 and 2 do not run on: two runs of H2O, standing together.
  EXPECT_EQ(test_files::runsText(*result), "H2O 4+1, H2O 2+1, CH4 9+1");
  std::vector<std::pair<std::uint32_t, std::string>> visited;
  // The walk goes group by group, not in append order: ids 4, 2, 9 rather than 4, 9, 2.
  result->walk([&](Mol* mol) { visited.emplace_back(mol->id, std::string(mol->formula())); });
  EXPECT_EQ(visited, (std::vector<std::pair<std::uint32_t, std::string>>{{4, "H2O"}, {2, "H2O"}, {9, "CH4"}}));
  std::vector<std::pair<std::string, std::uint32_t>> formulas;
  result->forEachFormula([&](const std::string& f, std::uint32_t n) { formulas.emplace_back(f, n); });
  EXPECT_EQ(formulas, (std::vector<std::pair<std::string, std::uint32_t>>{{"H2O", 2}, {"CH4", 1}}));
  // The mols_number value counts the different formulas, 2 here, not the three molecules.
  EXPECT_EQ(analyzer::TimestepMolResultTraits::describe(*result), "timestep: 0; mols_number: 2");
  // The position is looked up in the project's timesteps, so 1 is shown as 500.
  result->timestep = 1;
  EXPECT_EQ(analyzer::TimestepMolResultTraits::describe(*result), "timestep: 500; mols_number: 2");

  // Without timesteps there is nothing to look up, and the position 3 is printed as it stands.
  species_test::setCHOProject({});
  analyzer::MolResult alone;
  alone.timestep = 3;
  EXPECT_EQ(analyzer::TimestepMolResultTraits::describe(alone), "timestep: 3; mols_number: 0");
}

TEST_F(ResultsTest, NamesListOnlyPresentTables) {
  EXPECT_EQ(tables->getNames(), Names{});
  EXPECT_EQ(tables->getString(), "");

  tables->mass.table = std::make_shared<analyzer::FloatTable>();
  EXPECT_EQ(tables->getNames(), (Names{{"mass", "mass"}}));

  tables->molecules.numberTable = std::make_shared<analyzer::UIntTable>();
  tables->molecules.statisticsNumberTable = std::make_shared<analyzer::StringTable>();
  // The order follows the items, not the assignments: mass was set first but is listed after
  // molecules. Items without a table are left out.
  EXPECT_EQ(tables->getNames(), (Names{{"molecules", "numbers", "statistics_number"}, {"mass", "mass"}}));

  // Set last, yet it leads its row, since the order within an item is fixed too.
  tables->molecules.table = std::make_shared<analyzer::UIntTable>();
  EXPECT_EQ(tables->getString(), "molecules molecules numbers statistics_number\nmass mass");
}

TEST_F(ResultsTest, StrShowsSizesOrNullPerProjectType) {
  const std::string nullSpecies =
      "molecules.table                          : null\n"
      "molecules.numberTable                    : null\n"
      "molecules.statisticsNumberTable          : null\n"
      "mass.table                               : null";
  EXPECT_EQ(tables->str(), nullSpecies);

  auto table = std::make_shared<analyzer::UIntTable>();
  // The size shown comes from the index and the headers, 120 by 35; the rows stay empty here.
  table->index.values.assign(120, 0);
  table->headers.values.assign(35, "x");
  tables->molecules.table = table;
  // The padded name takes 41 characters, the colon and space 2, "120x35" 6 and the newline 1,
  // which makes the 50 cut out above.
  EXPECT_EQ(tables->str().substr(0, 50), "molecules.table                          : 120x35\n");

  tables->clear();
  Singleton<analyzer::Simulator>::instance()->projectType = analyzer::ProjectType::BondsReaxc;
  const std::string text = tables->str();
  // Four species lines plus three for reactions and three for statistics give ten lines and nine
  // newlines.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 9);
  EXPECT_NE(text.find("statistics.functionalGroupsNumberTable   : null"), std::string::npos);
}

TEST_F(ResultsTest, ClearEmptiesEverythingButKeepsHeldCopiesAlive) {
  auto table = std::make_shared<analyzer::UIntTable>();
  table->headers.values = {"H2O"};
  tables->molecules.table = table;
  tables->mass.table = std::make_shared<analyzer::FloatTable>();
  manager->molecules.emplace_back();
  manager->reactions.emplace_back(0);
  const auto held = tables->molecules.table;
  // Drops the local owner, so that after clear() the held copy alone keeps the table alive.
  table.reset();

  tables->clear();
  manager->clear();
  EXPECT_EQ(tables->molecules.table, nullptr);
  EXPECT_EQ(tables->mass.table, nullptr);
  EXPECT_TRUE(manager->molecules.empty());
  EXPECT_TRUE(manager->reactions.empty());
  EXPECT_EQ(held->headers.values, (std::vector<std::string>{"H2O"}));
}

TEST_F(ResultsTest, ConnectivityNeedsAMoleculesResultAtThePosition) {
  analyzer::RxnResult rxn;
  rxn.timestep = 0;
  // No molecules result exists yet, so even position 0 must be refused before anything is read.
  EXPECT_FALSE(analyzer::TimestepRxnResultTraits::isConnectivityValid(rxn));  // out of range
  manager->molecules.push_back(nullptr);
  EXPECT_FALSE(analyzer::TimestepRxnResultTraits::isConnectivityValid(rxn));  // null entry
  manager->molecules.emplace_back();
  // Position 1 is the entry just created; position 0 still holds the null pointer.
  rxn.timestep = 1;
  EXPECT_TRUE(analyzer::TimestepRxnResultTraits::isConnectivityValid(rxn));
  EXPECT_EQ(analyzer::TimestepRxnResultTraits::describe(rxn), "\n>>>>>>");
  rxn.timestep = 0;
  // The text is the same for the null entry, so describing a reaction result needs no molecules
  // result behind it.
  EXPECT_EQ(analyzer::TimestepRxnResultTraits::describe(rxn), "\n>>>>>>");
}

TEST_F(ResultsTest, ReactionResultsAreKeyedByEquationAndCountConsistentOnes) {
  // Both molecules are declared before the reactions that receive their addresses, so they are
  // destroyed after them.
  Mol water(0, "H2O");
  Mol methane(1, "CH4");
  water.addAtom(std::make_shared<analyzer::Atom>(1));
  methane.addAtom(std::make_shared<analyzer::Atom>(1));  // another atom object of the same id
  auto same = std::make_shared<Reaction>(1);
  // Both sides are the same molecule and so share one atom object.
  same->addReactant(&water).addProduct(&water);
  auto changed = std::make_shared<Reaction>(2);
  changed->addReactant(&water).addProduct(&methane);
  analyzer::RxnResult rxn;
  rxn.append(same);
  rxn.append(changed);
  EXPECT_EQ(rxn.groups.count("H2O -> H2O"), 1U);
  EXPECT_EQ(rxn.groups.count("H2O -> CH4"), 1U);
  // Only the reaction from water to water counts. In the other one the two sides have an atom with
  // id 1 each, and that match alone does not make it valid.
  EXPECT_EQ(analyzer::TimestepRxnResultTraits::validReactionCount(rxn), 1U);
}

}  // namespace
