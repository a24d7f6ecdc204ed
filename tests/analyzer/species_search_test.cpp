/*
 * Feeds hand-written species blocks to SpeciesSearch and checks the molecules, the timestep
 * position or the exact error message that comes out. A block is a header line with formulas and a
 * number line with the timestep, No_Moles, No_Specs and one count per formula. The parser looks
 * the timestep up in the shared Simulator, so a project has to be set up before each parse.
 * Contradictory numbers come back as a failed status, whereas a malformed formula leaves run() as
 * an exception.
 */
#include "mol_runs.h"
#include "analyzer/species_search.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <stdexcept>

#include "species_project.h"

namespace {

using analyzer::MolResult;
using analyzer::internal::SpeciesContext;
using analyzer::internal::SpeciesSearch;

// BlockData marks the lines as a block to be parsed.
std::shared_ptr<SpeciesContext> block(std::vector<std::string> lines) {
  auto ctx = std::make_shared<SpeciesContext>();
  ctx->status = SpeciesContext::BlockData;
  ctx->lines = std::move(lines);
  return ctx;
}

// Formula -> number of molecules of the result.
std::map<std::string, std::size_t> counts(const MolResult& result) {
  // The count is assigned, not added, so this relies on forEachFormula() reporting a formula once
  // with its full total.
  std::map<std::string, std::size_t> out;
  result.forEachFormula([&](const std::string& formula, std::uint32_t count) { out[formula] = count; });
  return out;
}

// Gives each test a fresh C, H, O project of 16 atoms with the timesteps 0, 500 and 1000 at
// positions 0, 1 and 2. Tests that need another project replace it in their body, and the next
// SetUp() restores this one.
class SpeciesSearchTest : public ::testing::Test {
 protected:
  void SetUp() override { species_test::setCHOProject({0, 500, 1000}); }

  analyzer::StatusOr<std::shared_ptr<MolResult>> parse(std::vector<std::string> lines) {
    // A new result for each call keeps molecules of an earlier block out of the counts. It is held
    // by the fixture because a failed parse returns only a status, while the tests still inspect
    // the result.
    result = std::make_shared<MolResult>();
    SpeciesSearch search(block(std::move(lines)), result);
    return search.run();
  }

  std::shared_ptr<MolResult> result;
};

TEST_F(SpeciesSearchTest, ParsesABlockIntoCanonicalFormulasWithRunningIds) {
  // The counts 2 + 2 + 1 match No_Moles 5, and three formulas match No_Specs 3. Formulas are
  // rewritten in canonical order, carbon first when present, so H2C2O becomes C2H2O and OH becomes
  // HO.
  auto parsed = parse({"# Timestep No_Moles No_Specs H2C2O H2O OH", "500 5 3 2 2 1"});
  ASSERT_TRUE(parsed.ok()) << parsed.status().to_string();
  EXPECT_EQ(parsed.value(), result);
  EXPECT_EQ(result->status, SpeciesContext::BlockData);
  // The result stores the position of timestep 500 in the project's list, not the value 500.
  EXPECT_EQ(result->timestep, 1U);
  EXPECT_EQ(counts(*result), (std::map<std::string, std::size_t>{{"C2H2O", 2}, {"H2O", 2}, {"HO", 1}}));
  std::vector<std::pair<std::uint32_t, std::string>> ketene;
  result->walk([&](analyzer::Mol* mol) {
    if (mol->formula() == "C2H2O") ketene.emplace_back(mol->id, std::string(mol->formula()));
  });
  EXPECT_EQ(ketene, (std::vector<std::pair<std::uint32_t, std::string>>{{0, "C2H2O"}, {1, "C2H2O"}}));
}

TEST_F(SpeciesSearchTest, AcceptsLayoutVariants) {
  struct Case {
    const char* name;
    std::vector<std::string> lines;
    std::map<std::string, std::size_t> expected;
    std::uint32_t timestep;
  };
  // No_Specs is only an upper limit: one species against a declared 7 passes, and more species
  // than declared is rejected further down. A count of zero keeps its formula in the result with
  // no molecules. Columns are taken by position, so the names of the first three do not matter.
  const std::vector<Case> cases{
      {"blanks, tabs and carriage returns",
       {"#  Timestep\t\tNo_Moles   No_Specs  H2O\t CH4\r", "  1000 \t 3   2   1  2\r\n"},
       {{"H2O", 1}, {"CH4", 2}},
       2},
      {"third line ignored", {"# Timestep No_Moles No_Specs H2O", "0 1 1 1", "garbage"}, {{"H2O", 1}}, 0},
      {"leading zero", {"# Timestep No_Moles No_Specs H2O", "0500 1 1 1"}, {{"H2O", 1}}, 1},
      {"other column names", {"# a b c H2O", "0 1 1 1"}, {{"H2O", 1}}, 0},
      {"same canonical formula twice", {"# T N S H2O OH2", "0 3 1 1 2"}, {{"H2O", 3}}, 0},
      {"count zero still a species", {"# T N S H2O CO2", "0 1 2 1 0"}, {{"H2O", 1}, {"CO2", 0}}, 0},
      {"fewer species than No_Specs", {"# T N S H2O", "0 1 7 1"}, {{"H2O", 1}}, 0},
  };
  for (const auto& c : cases) {
    auto parsed = parse(c.lines);
    ASSERT_TRUE(parsed.ok()) << c.name << ": " << parsed.status().to_string();
    EXPECT_EQ(counts(*result), c.expected) << c.name;
    EXPECT_EQ(result->timestep, c.timestep) << c.name;
  }
}

TEST_F(SpeciesSearchTest, IdsRunOnAcrossColumnsOfOneFormula) {
  // Both columns mean H2O. The first takes id 0 and the second goes on with 1 and 2, which makes a
  // single run that starts at 0 and has length 3.
  ASSERT_TRUE(parse({"# T N S H2O OH2", "0 3 1 1 2"}).ok());
  EXPECT_EQ(test_files::runsText(*result), "H2O 0+3");
}

TEST_F(SpeciesSearchTest, RejectsInvalidBlocksWithTheirMessage) {
  struct Case {
    std::vector<std::string> lines;
    std::string message;
  };
  // The leading # is not counted as a header column, and a vertical tab does not separate fields,
  // so "# T N S H2O\vCH4" has 4 columns against 5 numbers. Quoted text is cut after 80 bytes of
  // the input, with an escaped byte counting as one: the line shows 6 + 1 + 73 bytes, the mol
  // number alone 1 + 79. Numbers are plain digits up to 4294967295, so a plus sign, an exponent or
  // a decimal point is refused.
  const std::vector<Case> cases{
      {{"# Timestep No_Moles No_Specs H2O"},
       "Species context should have at least 2 lines (header and number), got 1"},
      {{"# Timestep No_Moles No_Specs", "0 0 0"},
       "Invalid species line:\nheader: # Timestep No_Moles No_Specs\nnumber: 0 0 0"},
      {{"", "0 1 1 1"}, "Invalid species line:\nheader: \nnumber: 0 1 1 1"},
      {{"# T N S H2O\vCH4", "0 2 2 1 1"},
       "Header and number line should have same number of columns, got header size=4, number size=5\n"
       "header: # T N S H2O\\x0BCH4\nnumber: 0 2 2 1 1"},
      // Bytes of a damaged file are shown escaped, and a long line only in part.
      {{"# T N S H2O", "0 1 1 \x01" + std::string(100, '7')},
       "Invalid line `0 1 1 \\x01" + std::string(73, '7') + "...`, mol number \\x01" + std::string(79, '7') +
           "... must be an integer"},
      {{"# T N S H2O", "+500 1 1 1"}, "Invalid line `+500 1 1 1`, Timestep +500 must be an integer"},
      {{"# T N S H2O", "5e2 1 1 1"}, "Invalid line `5e2 1 1 1`, Timestep 5e2 must be an integer"},
      {{"# T N S H2O", "4294967296 1 1 1"},
       "Invalid line `4294967296 1 1 1`, Timestep 4294967296 must be an integer"},
      {{"# T N S H2O", "7 1 1 1"}, "Cannot find requested timestep 7 in species timesteps 0 500 1000"},
      {{"# T N S H2O", "0 1 1 x"}, "Invalid line `0 1 1 x`, mol number x must be an integer"},
      {{"# T N S H2O", "0 -1 1 1"}, "Invalid line `0 -1 1 1`, No_Moles -1 must be an integer"},
      {{"# T N S H2O CH4", "0 4 2 1 2"},
       "Timestep 0: statistical molecule count (3) is not equal to No_Moles(4)\n# T N S H2O CH4\n0 4 2 1 2"},
      {{"# T N S H2O", "0 1 1.0 1"}, "Invalid line `0 1 1.0 1`, No_Specs 1.0 must be an integer"},
      {{"# T N S H2O CH4", "0 3 1 1 2"},
       "Timestep 0: statistical species count (2) is greater than No_Specs(1)\n# T N S H2O CH4\n0 3 1 1 2"},
  };
  for (const auto& c : cases) {
    auto parsed = parse(c.lines);
    ASSERT_FALSE(parsed.ok()) << c.message;
    EXPECT_EQ(parsed.status().code(), AnalyzerError_t::InvalidSpeciesContent) << c.message;
    EXPECT_EQ(parsed.status().message(), c.message);
    EXPECT_EQ(result->status, 2U) << c.message;
  }
}

TEST_F(SpeciesSearchTest, NullContextFails) {
  auto out = std::make_shared<MolResult>();
  SpeciesSearch search(nullptr, out);
  auto parsed = search.run();
  ASSERT_FALSE(parsed.ok());
  EXPECT_EQ(parsed.status().code(), AnalyzerError_t::InvalidSpeciesContent);
  EXPECT_EQ(parsed.status().message(), "Species context is null");
  EXPECT_EQ(out->status, 2U);
}

TEST_F(SpeciesSearchTest, EmptyTimestepListFindsNothing) {
  // Replaces the project of SetUp() by one without timesteps, so the list at the end of the
  // message is empty.
  species_test::setCHOProject({});
  auto parsed = parse({"# T N S H2O", "0 1 1 1"});
  ASSERT_FALSE(parsed.ok());
  EXPECT_EQ(parsed.status().message(), "Cannot find requested timestep 0 in species timesteps ");
}

TEST_F(SpeciesSearchTest, RepeatedTimestepMapsToTheIndexPosition) {
  species_test::setCHOProject({0, 500, 0});
  ASSERT_TRUE(parse({"# T N S H2O", "0 1 1 1"}).ok());
  EXPECT_EQ(result->timestep, 2U);  // emplace_back maps a repeated value to its latest position

  auto& timesteps = Singleton<analyzer::Simulator>::instance()->timesteps;
  // The values stay as they are and only the index is rebuilt. The same block now lands on
  // position 0, which shows that the parser relies on the index and does not scan the list.
  timesteps.index.clear();
  timesteps.ensureIndex();
  ASSERT_TRUE(parse({"# T N S H2O", "0 1 1 1"}).ok());
  EXPECT_EQ(result->timestep, 0U);
}

TEST_F(SpeciesSearchTest, GroupFormulasAreCountedWithTheirMultipliers) {
  species_test::setProject({{"Ca", 1}, {"H", 2}, {"O", 2}}, {0});
  // The multiplier after the parenthesis applies to O and H alike, so Ca(OH)2 becomes CaH2O2.
  // Without carbon the elements are in alphabetical order.
  ASSERT_TRUE(parse({"# T N S Ca(OH)2 H2O", "0 2 2 1 1"}).ok());
  EXPECT_EQ(counts(*result), (std::map<std::string, std::size_t>{{"CaH2O2", 1}, {"H2O", 1}}));
}

TEST_F(SpeciesSearchTest, MalformedFormulaThrowsForTheConsumerToReport) {
  // These errors bypass the returned status, so a caller of run() has to catch them: an unclosed
  // group gives invalid_argument, and an atom count one above the 32-bit maximum gives
  // out_of_range.
  EXPECT_THROW(parse({"# T N S Ca(OH2", "0 1 1 1"}), std::invalid_argument);
  EXPECT_THROW(parse({"# T N S C4294967296", "0 1 1 1"}), std::out_of_range);
}

TEST(SpeciesLineTest, SplitsAndParsesNumbers) {
  using analyzer::internal::parseSpeciesUInt32;
  using analyzer::internal::parseSpeciesUInt64;
  using analyzer::internal::splitSpeciesLine;
  // Only blanks and tabs separate fields. A form feed between two letters stays in its field, but
  // at the ends of a line or number it is trimmed like other white space, which is why " \v\f "
  // yields no field and "\v12\f" yields 12.
  EXPECT_THAT(splitSpeciesLine(" \t a  b\tc\r\n"), ::testing::ElementsAre("a", "b", "c"));
  EXPECT_THAT(splitSpeciesLine("a\fb c"), ::testing::ElementsAre("a\fb", "c"));
  EXPECT_TRUE(splitSpeciesLine(" \v\f ").empty());
  EXPECT_EQ(parseSpeciesUInt32("4294967295"), 4294967295U);
  EXPECT_FALSE(parseSpeciesUInt32("4294967296"));
  EXPECT_EQ(parseSpeciesUInt64("4294967296"), 4294967296ULL);
  EXPECT_FALSE(parseSpeciesUInt32(""));
  EXPECT_FALSE(parseSpeciesUInt32("1 2"));
  EXPECT_EQ(parseSpeciesUInt32("\v12\f"), 12U);
}

}  // namespace
