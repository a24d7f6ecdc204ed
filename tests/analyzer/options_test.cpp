/*
 * Checks the settings types that steer an analysis: the timestep filter, the temperature range,
 * the phase limits, the user-defined atoms and the options object that holds them. Filter tests
 * pass a timestep list and an index vector to applyFilter, which narrows the first and fills the
 * second, and then look at the value-to-position index too. Atom tests compare the records with
 * the symbol cache kept beside them. The options test works on the shared instance, so it clears
 * that before relying on any default.
 */
#include "analyzer/options.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace analyzer {
namespace {

// Gives 11 timesteps in which position i holds the value 10 * i, so expected indices and values
// can be checked against each other by eye.
Timesteps tensToHundred() {
  Timesteps timesteps;
  for (uint32_t value = 0; value <= 100; value += 10) timesteps.emplace_back(value);
  return timesteps;
}

// Start and stop are values, while step counts positions from the start: 20 to 80 by 3 covers
// positions 2 to 8 and takes 2, 5 and 8. With stop at 90 the range ends at position 9, which the
// stride misses, so it is added as the last one. A stop of 0 means up to the end, and a step of 0
// acts like 1.
TEST(TimestepFilterTest, SelectsByValueRangeAndPositionStride) {
  struct Case {
    uint32_t start, stop, step;
    std::vector<uint32_t> indices;
    std::vector<uint32_t> values;
  };
  const Case cases[] = {
      {0, 0, 1, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, {0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100}},
      {0, 0, 0, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, {0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100}},
      {0, 0, 3, {0, 3, 6, 9, 10}, {0, 30, 60, 90, 100}},  // the last timestep always comes in
      {0, 0, 2, {0, 2, 4, 6, 8, 10}, {0, 20, 40, 60, 80, 100}},
      {20, 80, 3, {2, 5, 8}, {20, 50, 80}},
      {20, 90, 3, {2, 5, 8, 9}, {20, 50, 80, 90}},
      {50, 50, 1, {5}, {50}},
      {0, 0, 100, {0, 10}, {0, 100}},
  };
  for (const Case& c : cases) {
    TimestepFilter filter;
    filter.start = c.start;
    filter.stop = c.stop;
    filter.step = c.step;
    Timesteps timesteps = tensToHundred();
    // The leftover 99 shows that applyFilter replaces the content of the vector instead of
    // appending to it.
    std::vector<uint32_t> indices{99};
    ASSERT_TRUE(filter.applyFilter(timesteps, indices)) << c.start << " " << c.stop << " " << c.step;
    EXPECT_EQ(indices, c.indices) << c.start << " " << c.stop << " " << c.step;
    EXPECT_EQ(timesteps.values, c.values);
    EXPECT_EQ(timesteps.index.size(), c.values.size());
    // After filtering, the index must give positions in the shortened list, not those of the
    // original one.
    EXPECT_EQ(timesteps.index.at(c.values.back()), c.values.size() - 1);
  }
}

TEST(TimestepFilterTest, RefusesUnlistedOrReversedBoundsAndChangesNothing) {
  struct Case {
    uint32_t start, stop;
  };
  // 15 and 95 lie between listed timesteps, and bounds are not rounded to a neighbour. 50 and 20
  // are both listed but in the wrong order.
  for (const Case c : {Case{15, 0}, Case{0, 95}, Case{50, 20}}) {
    TimestepFilter filter;
    filter.start = c.start;
    filter.stop = c.stop;
    Timesteps timesteps = tensToHundred();
    std::vector<uint32_t> indices{7};
    EXPECT_FALSE(filter.applyFilter(timesteps, indices));
    EXPECT_EQ(indices, std::vector<uint32_t>{7});
    EXPECT_EQ(timesteps.size(), 11U);
  }
}

TEST(TimestepFilterTest, EmptyListSelectsNothingAndSkipsAll) {
  TimestepFilter filter;
  // 40 is not in the empty list either, yet this succeeds: the refusal of unlisted bounds applies
  // to lists that have entries.
  filter.start = 40;
  Timesteps timesteps;
  std::vector<uint32_t> indices{3};
  EXPECT_TRUE(filter.applyFilter(timesteps, indices));
  EXPECT_TRUE(indices.empty());
  filter.assignValidIndices(indices);
  // An empty set of valid indices means that nothing was selected, not that no filter is set, so
  // even frame 0 is skipped.
  EXPECT_TRUE(filter.shouldSkip(0));
}

TEST(TimestepFilterTest, RebuildsAnEmptyIndexFromFirstOccurrences) {
  Timesteps timesteps;
  // Filling values directly leaves the index empty, so applyFilter has to rebuild it before it can
  // look up the start.
  timesteps.values = {0, 10, 20, 10, 30};
  TimestepFilter filter;
  filter.start = 10;
  std::vector<uint32_t> indices;
  ASSERT_TRUE(filter.applyFilter(timesteps, indices));
  // 10 stands at positions 1 and 3. The start resolves to the first of them; taking the later one
  // would lose 10 and 20.
  EXPECT_EQ(indices, (std::vector<uint32_t>{1, 2, 3, 4}));
  EXPECT_EQ(timesteps.values, (std::vector<uint32_t>{10, 20, 10, 30}));
  // In the filtered list 10 stands at 0 and 2, and here the index keeps the later position, unlike
  // the lookup of the start.
  EXPECT_EQ(timesteps.index.at(10), 2U);
}

TEST(TimestepFilterTest, ValidIndices) {
  TimestepFilter filter;
  // The list is kept ascending and free of duplicates, whatever order the indices arrive in.
  filter.assignValidIndices({5, 1, 5, 3});
  EXPECT_EQ(filter.validIndices, (std::vector<uint32_t>{1, 3, 5}));
  filter.addValidIndex(3);
  EXPECT_EQ(filter.validIndices, (std::vector<uint32_t>{1, 3, 5}));
  filter.addValidIndex(0);
  EXPECT_EQ(filter.validIndices, (std::vector<uint32_t>{0, 1, 3, 5}));
  EXPECT_FALSE(filter.shouldSkip(3));
  EXPECT_TRUE(filter.shouldSkip(2));
  // The text shows the bounds and the step but not the valid indices.
  EXPECT_EQ(filter.str(), "0(Start) -> 0(Stop) : 1(Step)");
  filter.start = 20;
  filter.clear();
  EXPECT_EQ(filter.start, 0U);
  EXPECT_EQ(filter.step, 1U);
  EXPECT_TRUE(filter.validIndices.empty());
}

TEST(TemperatureTest, DeltaAndText) {
  Temperature t;
  t.initial = 300;
  t.terminal = 3000;
  // Zero steps gives the whole difference, 3000 - 300 = 2700, rather than a division by zero; nine
  // steps give 2700 / 9 = 300.
  EXPECT_FLOAT_EQ(t.delta(0), 2700);
  EXPECT_FLOAT_EQ(t.delta(9), 300);
  t.terminal = 300;
  // A range without a rise yields 1 instead of 0 or a negative step; the cooling case below would
  // otherwise give -300.
  EXPECT_FLOAT_EQ(t.delta(10), 1);
  t.initial = 3000;
  EXPECT_FLOAT_EQ(t.delta(9), 1);  // cooling
  t.initial = 300;
  t.terminal = 2500.5F;
  EXPECT_EQ(t.str(), "300(Initial) -> 2500.5(Terminal); ");
  t.terminal = 1234567;
  // Numbers are printed with six significant digits, so 1234567 turns to exponent form while
  // 2500.5 is shown in full.
  EXPECT_EQ(t.str(), "300(Initial) -> 1.23457e+06(Terminal); ");
}

TEST(PhasePartitionTest, DefaultText) {
  PhasePartition partition;
  EXPECT_EQ(partition.str(), "Gas < 5 <= Liquid < 41 <= Solid");
  partition.liquidFrom = 2;
  partition.clear();
  EXPECT_EQ(partition.liquidFrom, 5U);
}

// symbolIndex remembers one type per symbol, and the latest insertion wins: C was added as type 1
// and then 3, so the lookup gives 3. A cached type counts only while its record still carries the
// symbol; otherwise the records are searched and the entry is corrected.
TEST(UserAtomsTest, LookupFollowsTheCacheAndRepairsIt) {
  UserAtoms userAtoms;
  userAtoms.try_emplace(1, atoms::Atom("C"));
  userAtoms.try_emplace(3, atoms::Atom("C"));
  userAtoms.try_emplace(2, atoms::Atom("H"));
  EXPECT_EQ(userAtoms.findBySymbol("C")->first, 3U);
  EXPECT_EQ(userAtoms.get("H"), &userAtoms.atoms.at(2));

  userAtoms.atoms.at(3).symbol = "O";  // the cache entry for C is now stale
  EXPECT_EQ(userAtoms.findBySymbol("C")->first, 1U);
  EXPECT_EQ(userAtoms.symbolIndex.at("C"), 1U);
  // The symbol was changed behind the cache, so O has no entry yet and is found through the
  // records.
  EXPECT_TRUE(userAtoms.contains("O"));

  const UserAtoms& constAtoms = userAtoms;
  EXPECT_EQ(constAtoms.get("N"), nullptr);
  EXPECT_FALSE(constAtoms.contains("N"));
  EXPECT_EQ(constAtoms.findBySymbol("N"), constAtoms.end());
  // A failed lookup must not leave an entry behind for the unknown symbol.
  EXPECT_EQ(userAtoms.symbolIndex.count("N"), 0U);
}

TEST(UserAtomsTest, TryEmplaceOfAnExistingTypeKeepsTheRecordButRefreshesTheCache) {
  UserAtoms userAtoms;
  atoms::Atom heavy("C");
  heavy.mass = 13;
  userAtoms.try_emplace(1, heavy);
  userAtoms.try_emplace(2, atoms::Atom("C"));
  // Type 1 is taken, so H is dropped and the heavy carbon stays. The cache entry for C still moves
  // from 2 back to 1, following the symbol of the kept record and not that of the rejected one.
  const auto [position, inserted] = userAtoms.try_emplace(1, atoms::Atom("H"));
  EXPECT_FALSE(inserted);
  EXPECT_EQ(position->second.symbol, "C");
  EXPECT_FLOAT_EQ(position->second.mass, 13);
  EXPECT_EQ(userAtoms.symbolIndex.at("C"), 1U);
  EXPECT_EQ(userAtoms.symbolIndex.count("H"), 0U);

  EXPECT_TRUE(userAtoms.insert({4, atoms::Atom("O")}).second);
  UserAtoms other;
  // Swap has to carry the cache along with the records, or lookups in either object would name
  // types it doesn't hold.
  other.swap(userAtoms);
  EXPECT_TRUE(userAtoms.empty());
  EXPECT_EQ(other.size(), 3U);
  EXPECT_EQ(other.get("O")->symbol, "O");
  other.clear();
  EXPECT_TRUE(other.symbolIndex.empty());
}

TEST(UserAtomsTest, Text) {
  UserAtoms userAtoms;
  EXPECT_EQ(userAtoms.str(), "");
  userAtoms.try_emplace(2, atoms::Atom("H"));
  userAtoms.try_emplace(1, atoms::Atom("C"));
  // Records come out in ascending type order although 2 was inserted first, and each line begins
  // with its own line break.
  EXPECT_EQ(userAtoms.str(), "\n    type: 1  symbol: " + atoms::Atom("C").str() +
                                 "\n    type: 2  symbol: " + atoms::Atom("H").str());
}

TEST(OptionsTest, DefaultsClearAndText) {
  Options* options = Options::instance();
  options->clear();
  const unsigned threads = std::thread::hardware_concurrency();
  // hardware_concurrency may return 0 when the count is unknown. So 0 and 1 both give one core,
  // and 8 gives 7.
  EXPECT_EQ(options->cpuCores, threads < 2 ? 1U : threads - 1);
  options->cpuCores = 4;
  options->temperature.initial = 300;
  options->temperature.terminal = 3000;
  options->userAtoms.try_emplace(1, atoms::Atom("C"));
  EXPECT_EQ(options->str(),
            "=== Options ===\nCpuCores:\n    4\nTimestep:\n    0(Start) -> 0(Stop) : 1(Step)\n"
            "Temperature:\n    300(Initial) -> 3000(Terminal); \nPhasePartition:\n    Gas < 5 <= Liquid < 41 "
            "<= Solid\n"
            "UserAtoms:\n    type: 1  symbol: " +
                atoms::Atom("C").str());
  options->timestepFilter.start = 10;
  options->phasePartition.solidFrom = 9;
  // Clearing reaches into the nested settings as well, and the core count returns to the machine's
  // default rather than to 4.
  options->clear();
  EXPECT_EQ(options->timestepFilter.start, 0U);
  EXPECT_EQ(options->phasePartition.solidFrom, 41U);
  EXPECT_EQ(options->temperature.terminal, 0);
  EXPECT_TRUE(options->userAtoms.empty());
  EXPECT_EQ(options->cpuCores, Options::defaultCpuCores());
}

}  // namespace
}  // namespace analyzer
