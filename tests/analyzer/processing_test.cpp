/*
 * Checks how molecule counts per timestep become the molecules, numbers, statistics and mass
 * tables. Results are put straight into the ResultsManager singleton, without reading a species
 * file; processMolecules turns them into tables, which are read back from the TableResults
 * singleton. A test sets up its project first, since that fixes the timesteps and elements, and
 * does so again before each further build, because results are appended and their number must
 * equal the number of timesteps.
 */
#include "analyzer/processing.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <future>
#include <map>
#include <string>
#include <vector>

#include "analyzer/global_thread_pool.h"
#include "species_project.h"

namespace {

using analyzer::Mol;
using analyzer::ResultsManager;
using analyzer::Status;
using analyzer::TableResults;
using analyzer::internal::ResultsProcessing;

using Row = std::vector<std::uint32_t>;

// Appends one molecule result per entry (formula -> molecule count).
void addResults(const std::vector<std::map<std::string, std::uint32_t>>& steps) {
  auto& molecules = Singleton<ResultsManager>::instance()->molecules;
  for (const auto& step : steps) {
    auto* result = molecules.emplace_back();
    result->status = 4;
    // The new result is already counted in size(), so size() - 1 is its own position; it is an
    // index into the timesteps, not a timestep value.
    result->timestep = static_cast<std::uint32_t>(molecules.size() - 1);
    for (const auto& [formula, count] : step) {
      // A count of 3 becomes three Mol objects with ids 0, 1 and 2; the ids start again at 0 for
      // each formula.
      for (std::uint32_t i = 0; i < count; ++i) {
        result->append(std::make_shared<Mol>(i, formula));
      }
    }
  }
}

std::vector<std::string> formulasOf(const std::vector<std::map<std::string, std::uint32_t>>& steps) {
  // The map serves as a set: a formula that occurs in several steps is listed once, and the list
  // comes out in alphabetical order.
  std::map<std::string, bool> seen;
  for (const auto& step : steps) {
    for (const auto& [formula, count] : step) {
      seen[formula] = true;
    }
  }
  std::vector<std::string> formulas;
  for (const auto& [formula, unused] : seen) {
    formulas.push_back(formula);
  }
  return formulas;
}

Status build(const std::vector<std::map<std::string, std::uint32_t>>& steps) {
  addResults(steps);
  return ResultsProcessing::processMolecules(formulasOf(steps), false);
}

// Takes the mass from Mol itself, so the expectations depend on how masses are summed and not on
// typed-in atomic weights.
float massOf(const std::string& formula) { return Mol(0, formula).mass(); }

TableResults* tables() { return Singleton<TableResults>::instance(); }

TEST(SortByAtomsNumberTest, OrdersByPerElementCountsInTheProjectOrder) {
  species_test::setCHOProject({0});
  const auto atoms = Singleton<analyzer::Simulator>::instance()->atomsContainer.atoms();
  std::vector<std::string> formulas{"CH4", "H2O", "C2H4", "C2H6O"};
  analyzer::internal::sortByAtomsNumber<Mol, std::string>(formulas, atoms, false);
  // Elements are compared in project order C, H, O, with the larger count first. C2H6O and C2H4
  // tie on two carbons, so 6 against 4 hydrogens decides; H2O has no carbon and comes last.
  // Passing true reverses the order.
  EXPECT_EQ(formulas, (std::vector<std::string>{"C2H6O", "C2H4", "CH4", "H2O"}));
  analyzer::internal::sortByAtomsNumber<Mol, std::string>(formulas, atoms, true);
  EXPECT_EQ(formulas, (std::vector<std::string>{"H2O", "CH4", "C2H4", "C2H6O"}));
}

TEST(ResultsProcessingTest, BuildsTheFourTablesFromTheResults) {
  species_test::setCHOProject({0, 500, 1000});
  ASSERT_TRUE(build({{{"H2O", 2}, {"CH4", 1}}, {{"H2O", 1}}, {{"CH4", 3}, {"C2H4", 1}}}).ok());

  const auto& molecules = *tables()->molecules.table;
  EXPECT_EQ(molecules.headers.name, "Molecules");
  EXPECT_EQ(molecules.headers.values, (std::vector<std::string>{"C2H4", "CH4", "H2O"}));
  EXPECT_EQ(molecules.index.name, "Timesteps");
  EXPECT_EQ(molecules.index.values, (std::vector<std::uint32_t>{0, 500, 1000}));
  // Columns follow the headers C2H4, CH4, H2O, so the first step with one CH4 and two H2O gives
  // {0, 1, 2}.
  EXPECT_EQ(molecules.rows, (std::vector<Row>{{0, 1, 2}, {0, 0, 1}, {1, 3, 0}}));

  const auto& numbers = *tables()->molecules.numberTable;
  EXPECT_EQ(numbers.headers.name, "");
  EXPECT_EQ(numbers.headers.values, (std::vector<std::string>{"Timesteps", "Molecules Number"}));
  // This index is the row number; the timestep is the first column of the row, beside the total,
  // so the last step gives {1000, 3 + 1}.
  EXPECT_EQ(numbers.index.values, (std::vector<std::uint32_t>{0, 1, 2}));
  EXPECT_EQ(numbers.rows, (std::vector<Row>{{0, 3}, {500, 1}, {1000, 4}}));

  const auto& statistics = *tables()->molecules.statisticsNumberTable;
  EXPECT_EQ(statistics.headers.values, (std::vector<std::string>{"Molecules", "Number"}));
  EXPECT_EQ(statistics.index.values, (std::vector<std::uint32_t>{0, 1, 2}));
  // Totals over all steps, largest first and not in header order: CH4 1 + 3 = 4, H2O 2 + 1 = 3,
  // C2H4 1.
  EXPECT_EQ(statistics.rows,
            (std::vector<std::vector<std::string>>{{"CH4", "4"}, {"H2O", "3"}, {"C2H4", "1"}}));

  const auto& mass = *tables()->mass.table;
  EXPECT_EQ(mass.headers.values, (std::vector<std::string>{"Gas", "Liquid", "Solid", "TG", "DTG"}));
  EXPECT_EQ(mass.index.name, "Timesteps");
  EXPECT_EQ(mass.index.values, (std::vector<std::uint32_t>{0, 500, 1000}));
  ASSERT_EQ(mass.rows.size(), 3U);
  // H2O has no carbon and counts as gas along with CH4.
  EXPECT_FLOAT_EQ(mass.rows[0][0], 1 * massOf("CH4") + 2 * massOf("H2O"));
  EXPECT_FLOAT_EQ(mass.rows[2][0], massOf("C2H4") + 3 * massOf("CH4"));
}

template <typename Table>
void expectSameTable(const Table& actual, const Table& expected) {
  EXPECT_EQ(actual.headers.name, expected.headers.name);
  EXPECT_EQ(actual.headers.values, expected.headers.values);
  EXPECT_EQ(actual.index.name, expected.index.name);
  EXPECT_EQ(actual.index.values, expected.index.values);
  EXPECT_EQ(actual.rows, expected.rows);
}

// processMolecules sums the other three tables while it builds the rows, and the named builders
// derive them again from the finished molecules table. Both ways must agree exactly, floats
// included. The data covers all three phases, an empty step and a first step without solid.
TEST(ResultsProcessingTest, NamedBuildersGiveTheTablesSummedWhileTheRowsAreBuilt) {
  species_test::setCHOProject({0, 10, 20, 30, 40});
  ASSERT_TRUE(build({{{"CH4", 2}, {"C5H12", 1}, {"H2O", 3}},
                     {{"C41H84", 1}, {"H2O", 1}},
                     {},
                     {{"C4H10", 1}, {"C20H42", 2}, {"C41H84", 1}},
                     {{"CH4", 1}, {"C45H92", 2}}})
                  .ok());
  // These copies keep the first tables alive while the builders put new ones in their place.
  const auto numbers = tables()->molecules.numberTable;
  const auto statistics = tables()->molecules.statisticsNumberTable;
  const auto mass = tables()->mass.table;
  ASSERT_TRUE(numbers && statistics && mass);

  const analyzer::UIntTable* molecules = tables()->molecules.table.get();
  ASSERT_TRUE(ResultsProcessing::generateMoleculesNumberTable(molecules).ok());
  ASSERT_TRUE(ResultsProcessing::generateMoleculesStatisticsNumberTable(molecules).ok());
  ASSERT_TRUE(ResultsProcessing::generateMassTable(molecules).ok());
  // Without new objects the comparisons below would check a table against itself.
  ASSERT_NE(tables()->molecules.numberTable, numbers);
  ASSERT_NE(tables()->molecules.statisticsNumberTable, statistics);
  ASSERT_NE(tables()->mass.table, mass);
  expectSameTable(*tables()->molecules.numberTable, *numbers);
  expectSameTable(*tables()->molecules.statisticsNumberTable, *statistics);
  expectSameTable(*tables()->mass.table, *mass);
}

// With no timesteps the tables still exist with their names and fixed columns and simply have no
// rows. The mass table is made as well, because the project's elements include carbon even though
// no formula does.
TEST(ResultsProcessingTest, EmptyProjectGivesEmptyTables) {
  species_test::setCHOProject({});
  ASSERT_TRUE(ResultsProcessing::processMolecules({}, false).ok());
  const auto& molecules = *tables()->molecules.table;
  EXPECT_EQ(molecules.index.name, "Timesteps");
  EXPECT_EQ(molecules.headers.name, "Molecules");
  EXPECT_TRUE(molecules.headers.values.empty());
  EXPECT_TRUE(molecules.rows.empty());
  EXPECT_EQ(tables()->molecules.numberTable->headers.values.size(), 2U);
  EXPECT_TRUE(tables()->molecules.numberTable->rows.empty());
  EXPECT_EQ(tables()->molecules.statisticsNumberTable->headers.values.size(), 2U);
  EXPECT_TRUE(tables()->molecules.statisticsNumberTable->rows.empty());
  EXPECT_EQ(tables()->mass.table->headers.values.size(), 5U);
  EXPECT_TRUE(tables()->mass.table->rows.empty());
}

TEST(ResultsProcessingTest, ResultCountMustMatchTheTimesteps) {
  species_test::setCHOProject({0, 1, 2, 3});
  const auto previous = std::make_shared<analyzer::UIntTable>();
  // A marker table: finding the same pointer afterwards shows that the mismatch of 3 results and 4
  // timesteps is refused before any table is replaced.
  tables()->molecules.table = previous;
  const Status status = build({{{"H2O", 1}}, {{"H2O", 1}}, {{"H2O", 1}}});
  EXPECT_EQ(status.code(), AnalyzerError_t::ProcessResultsFailed);
  EXPECT_EQ(status.message(), "The actual processed timesteps size 3 mismatches the detected size 4");
  EXPECT_EQ(tables()->molecules.table, previous);
  EXPECT_EQ(tables()->molecules.numberTable, nullptr);
  EXPECT_EQ(tables()->mass.table, nullptr);
}

TEST(ResultsProcessingTest, RowsFollowTheTimestepOrderOverManyRangeTasks) {
  std::vector<std::uint32_t> timesteps;
  std::vector<std::map<std::string, std::uint32_t>> steps;
  // Each step holds one more H2O than the last, so a row that lands in the wrong place shows in
  // its value. As 37 is prime, it cannot be cut into several equal ranges of more than one row.
  for (std::uint32_t i = 0; i < 37; ++i) {
    timesteps.push_back(i * 10);
    steps.push_back({{"H2O", i + 1}});
  }
  species_test::setCHOProject(timesteps);
  ASSERT_TRUE(build(steps).ok());
  const auto& rows = tables()->molecules.table->rows;
  ASSERT_EQ(rows.size(), 37U);
  for (std::uint32_t i = 0; i < 37; ++i) {
    EXPECT_EQ(rows[i], Row{i + 1});
  }
}

TEST(ResultsProcessingTest, CarbonNumbersSplitThePhases) {
  species_test::setCHOProject({0});
  ASSERT_TRUE(build({{{"C4H10", 1}, {"C5H12", 2}, {"C40H82", 1}, {"C41H84", 1}, {"H2O", 3}}}).ok());
  const auto& row = tables()->mass.table->rows.at(0);
  // The formulas sit on both sides of each default limit: up to 4 carbons is gas, 5 to 40 liquid,
  // 41 and more solid. H2O adds to the gas.
  EXPECT_FLOAT_EQ(row[0], massOf("C4H10") + 3 * massOf("H2O"));
  EXPECT_FLOAT_EQ(row[1], 2 * massOf("C5H12") + massOf("C40H82"));
  EXPECT_FLOAT_EQ(row[2], massOf("C41H84"));
  // With a single timestep the solid mass is divided by itself, giving TG 1, and there is no other
  // step to change towards, giving DTG 0.
  EXPECT_FLOAT_EQ(row[3], 1.0F);
  EXPECT_FLOAT_EQ(row[4], 0.0F);

  // With the lower threshold above the upper one nothing is liquid.
  species_test::setCHOProject({0});
  Singleton<analyzer::Options>::instance()->phasePartition.liquidFrom = 50;
  Singleton<analyzer::Options>::instance()->phasePartition.solidFrom = 10;
  ASSERT_TRUE(build({{{"C5H12", 1}, {"C20H42", 1}}}).ok());
  // Liquid would need at least 50 carbons and fewer than 10. C5H12 stays below the solid limit and
  // is gas; C20H42 is past it and is solid.
  EXPECT_FLOAT_EQ(tables()->mass.table->rows[0][0], massOf("C5H12"));
  EXPECT_FLOAT_EQ(tables()->mass.table->rows[0][1], 0.0F);
  EXPECT_FLOAT_EQ(tables()->mass.table->rows[0][2], massOf("C20H42"));
}

TEST(ResultsProcessingTest, GroupFormulasHaveOneCarbonNumberAndMassInEveryTable) {
  species_test::setProject({{"C", 2}, {"Ca", 1}, {"H", 4}, {"O", 2}}, {0});
  // (CH3)2 is C2H6: gas either way, but its mass must count both methyl groups.
  ASSERT_TRUE(build({{{"C2H6", 1}, {"CaH2O2", 1}}}).ok());
  // The flat spellings give the reference mass. Ca(OH)2 must not be taken for a carbon compound
  // because of its leading C; it belongs to the gas with no carbon at all.
  const float expected = massOf("C2H6") + massOf("CaH2O2");
  species_test::setProject({{"C", 2}, {"Ca", 1}, {"H", 4}, {"O", 2}}, {0});
  ASSERT_TRUE(build({{{"(CH3)2", 1}, {"Ca(OH)2", 1}}}).ok());
  EXPECT_FLOAT_EQ(tables()->mass.table->rows[0][0], expected);
  // The headers keep the formulas as written. (CH3)2 comes first with two carbons against none.
  EXPECT_EQ(tables()->molecules.table->headers.values, (std::vector<std::string>{"(CH3)2", "Ca(OH)2"}));
}

TEST(ResultsProcessingTest, TgAndDtgFollowTheSolidMass) {
  const std::string solid = "C45H92";
  const float m = massOf(solid);

  species_test::setCHOProject({0, 1});
  ASSERT_TRUE(build({{{solid, 4}}, {{solid, 2}}}).ok());
  auto rows = tables()->mass.table->rows;
  EXPECT_FLOAT_EQ(rows[0][2], 4 * m);
  // TG is the solid mass relative to the first timestep: 2m / 4m = 0.5.
  EXPECT_FLOAT_EQ(rows[1][3], 0.5F);
  // d = (0 - 0) / 2 is not positive and counts as 1.
  EXPECT_FLOAT_EQ(rows[0][4], -0.5F);
  EXPECT_FLOAT_EQ(rows[1][4], -0.5F);

  species_test::setCHOProject({0, 1, 2, 3});
  auto* temperature = &Singleton<analyzer::Options>::instance()->temperature;
  temperature->initial = 300;
  // The range is divided by the number of timesteps: (700 - 300) / 4 = 100.
  temperature->terminal = 700;  // d = 100
  ASSERT_TRUE(build({{{solid, 4}}, {{solid, 3}}, {{solid, 2}}, {{solid, 2}}}).ok());
  rows = tables()->mass.table->rows;
  EXPECT_FLOAT_EQ(rows[1][3], 0.75F);
  // TG runs 1, 0.75, 0.5, 0.5. The first and last rows use their single neighbour over d, here
  // (0.75 - 1) / 100. Inner rows use both neighbours over 2d: (0.5 - 1) / 200, then (0.5 - 0.75) /
  // 200.
  EXPECT_FLOAT_EQ(rows[0][4], -0.25F / 100);
  EXPECT_FLOAT_EQ(rows[1][4], -0.5F / 200);
  EXPECT_FLOAT_EQ(rows[2][4], -0.25F / 200);
  EXPECT_FLOAT_EQ(rows[3][4], 0.0F);

  // No solid in the first timestep: TG 1 then 0.
  species_test::setCHOProject({0, 1, 2});
  ASSERT_TRUE(build({{{"H2O", 1}}, {{solid, 1}}, {{solid, 1}}}).ok());
  rows = tables()->mass.table->rows;
  // The first solid mass is the divisor for TG, so zero needs its own rule: the first row gets 1
  // and the later ones 0, even though solid appears in them. DTG then sees a fall of (0 - 1) / 1.
  EXPECT_FLOAT_EQ(rows[0][3], 1.0F);
  EXPECT_FLOAT_EQ(rows[1][3], 0.0F);
  EXPECT_FLOAT_EQ(rows[2][3], 0.0F);
  EXPECT_FLOAT_EQ(rows[0][4], -1.0F);

  // A steep change over a tiny step is clamped.
  species_test::setCHOProject({0, 1});
  temperature = &Singleton<analyzer::Options>::instance()->temperature;
  temperature->initial = 0;
  temperature->terminal = 0.0001F;
  ASSERT_TRUE(build({{{solid, 1}}, {{solid, 100}}}).ok());
  rows = tables()->mass.table->rows;
  // Here d = 0.0001 / 2 = 0.00005 and TG goes from 1 to 100, so the slope would be about
  // 1,980,000; the limit is 1000.
  EXPECT_EQ(rows[0][4], 1000.0F);
}

TEST(ResultsProcessingTest, NoCarbonMeansNoMassTable) {
  species_test::setProject({{"H", 2}, {"O", 1}}, {0});
  ASSERT_TRUE(build({{{"H2O", 1}}}).ok());
  EXPECT_EQ(tables()->mass.table, nullptr);
  EXPECT_NE(tables()->molecules.table, nullptr);
  // Each inner list starts with the group's name, followed by its tables. The mass group is left
  // out entirely, whereas str() still prints it as null.
  EXPECT_EQ(
      tables()->getNames(),
      (std::vector<std::vector<std::string>>{{"molecules", "molecules", "numbers", "statistics_number"}}));
  EXPECT_NE(tables()->str().find("mass.table                               : null"), std::string::npos);
}

TEST(ResultsProcessingTest, OlderPendingFuturesAreNotWaitedFor) {
  species_test::setCHOProject({0});
  std::promise<Status> never;
  // This future is not ready until the end of the test, so waiting for it during the build would
  // hang. The count of 0 afterwards shows that it was dropped from the pending list.
  analyzer::GlobalThreadPool::instance()->addPending(never.get_future());
  ASSERT_TRUE(build({{{"H2O", 1}}}).ok());
  EXPECT_EQ(analyzer::GlobalThreadPool::instance()->pendingCount(), 0U);
  never.set_value(Status::success());
}

// The pool is a process-wide singleton, so it is shut down only in the death test's child process
// and stays usable for other tests. The child reports through its exit code: 0 only if both the
// status code and the message match.
TEST(ResultsProcessingDeathTest, AStoppedPoolIsAFailureStatus) {
  // The threadsafe style starts the test binary anew for the child. A plain fork would copy only
  // the calling thread, leaving a pool without its workers.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        species_test::setCHOProject({0});
        analyzer::GlobalThreadPool::instance()->shutdown();
        addResults({{{"H2O", 1}}});
        const Status status = ResultsProcessing::processMolecules({"H2O"}, false);
        const bool expected = status.code() == AnalyzerError_t::UnknownError &&
                              status.message() == "submit on stopped ThreadPool";
        std::exit(expected ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
