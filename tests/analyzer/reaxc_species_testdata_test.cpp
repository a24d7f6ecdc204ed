/*
 * Runs the species stage over a whole species file and compares the outcome with the same file
 * read a second time by a much simpler parser. The test scans the file into the shared Simulator,
 * selects the timesteps, empties the shared result holders, runs the stage, and then looks at the
 * molecules and the tables. All of that state sits in process-wide singletons, so the setup has to
 * be finished before the run starts.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "analyzer/global_thread_pool.h"
#include "analyzer/mol.h"
#include "analyzer/read.h"
#include "analyzer/reaxc_species.h"
#include "species_project.h"

namespace {

using analyzer::ResultsManager;
using analyzer::Simulator;
using analyzer::Status;
using analyzer::TableResults;

const std::string kFile = std::string(NIVAREL_SHARED_TESTDATA) + "/species/s1.species.out";

struct Block {
  // The number printed in the file, unlike the timestep of a result, which is a position in
  // simulator->timesteps.
  std::uint32_t timestep = 0;
  std::uint64_t moles = 0;
  std::map<std::string, std::uint32_t> counts;
};

// The file's own numbers for the blocks at the given ordinals, read plainly.
std::map<std::size_t, Block> readBlocks(const std::vector<std::size_t>& ordinals) {
  std::map<std::size_t, Block> blocks;
  std::ifstream in(kFile);
  std::string header;
  std::string numbers;
  // A block is a header line followed by a line of numbers. The ordinal also advances over skipped
  // blocks, because continue still runs the increment, and a header without its numbers ends the
  // loop.
  for (std::size_t ordinal = 0; std::getline(in, header) && std::getline(in, numbers); ++ordinal) {
    if (std::find(ordinals.begin(), ordinals.end(), ordinal) == ordinals.end()) {
      continue;
    }
    std::istringstream h(header);
    std::istringstream n(numbers);
    std::string word;
    h >> word >> word >> word >> word;  // marker and the three column names
    Block block;
    std::uint64_t species = 0;
    // The species count is read only to step past it, so that the next number belongs to the first
    // formula.
    n >> block.timestep >> block.moles >> species;
    std::string formula;
    std::uint32_t count = 0;
    // Names and counts pair up by position, and a formula that came twice in one header would have
    // its counts summed.
    while (h >> formula && n >> count) {
      block.counts[formula] += count;
    }
    blocks[ordinal] = block;
  }
  return blocks;
}

TEST(ReaxcSpeciesTestdataTest, TheWholeStageOnARealSpeciesFile) {
  analyzer::GlobalThreadPool::instance();
  Simulator* simulator = Singleton<Simulator>::instance();
  simulator->clear();
  simulator->fileContainer.paths[analyzer::FileContainer::Species] = kFile;
  simulator->projectType = analyzer::ProjectType::SpeciesReaxc;
  ASSERT_TRUE(analyzer::internal::scanSpeciesFile(kFile).ok());
  // Later checks index this list by position, so a wrong size has to stop the test here.
  ASSERT_EQ(simulator->timesteps.size(), 1001U);
  auto* options = Singleton<analyzer::Options>::instance();
  options->cpuCores = 4;
  options->timestepFilter.validIndices.clear();
  // The filter takes positions, 0 to 1000, not the timestep numbers of the file, so this selects
  // all blocks.
  for (std::uint32_t i = 0; i < 1001; ++i) {
    options->timestepFilter.validIndices.push_back(i);
  }
  Singleton<ResultsManager>::instance()->clear();
  Singleton<TableResults>::instance()->clear();

  std::uint32_t reports = 0;
  const Status status = analyzer::ReaxcSpecies::run([&reports](const analyzer::CallbackArgs&) { ++reports; });
  ASSERT_TRUE(status.ok()) << status.to_string();
  EXPECT_EQ(reports, 1001U);

  const auto& molecules = Singleton<ResultsManager>::instance()->molecules;
  ASSERT_EQ(molecules.size(), 1001U);
  const auto elements = simulator->atomsContainer.atoms();
  for (std::size_t i = 0; i < molecules.size(); ++i) {
    EXPECT_EQ(molecules[i]->timestep, i);
    std::uint64_t atoms = 0;
    molecules[i]->forEachFormula([&](const std::string& formula, std::uint32_t count) {
      // Atoms are only regrouped between blocks, so atoms per molecule times count must add up to
      // the same sum: two H2O give 3 * 2 = 6. The cast makes the product 64 bits wide.
      atoms += static_cast<std::uint64_t>(analyzer::Mol::totalAtomCount(formula)) * count;
    });
    EXPECT_EQ(atoms, 6734U) << "block " << i;
  }

  const std::vector<std::size_t> picked{0, 1, 137, 500, 1000};
  for (const auto& [ordinal, block] : readBlocks(picked)) {
    const auto& result = *molecules[ordinal];
    // The position is turned back into the number from the file before the two are compared.
    EXPECT_EQ(simulator->timesteps[result.timestep], block.timestep);
    std::map<std::string, std::uint32_t> parsed;
    std::uint64_t total = 0;
    result.forEachFormula([&](const std::string& formula, std::uint32_t count) {
      parsed[formula] = count;
      total += count;
    });
    EXPECT_EQ(parsed, block.counts) << "block " << ordinal;
    EXPECT_EQ(total, block.moles) << "block " << ordinal;
  }

  const auto* tables = Singleton<TableResults>::instance();
  ASSERT_NE(tables->molecules.table, nullptr);
  EXPECT_EQ(tables->molecules.table->rows.size(), 1001U);
  // In block 0 each atom is a molecule of its own, so the molecule count equals the atom count,
  // 6734.
  EXPECT_EQ(tables->molecules.numberTable->rows[0], (std::vector<std::uint32_t>{0, 6734}));
  ASSERT_NE(tables->mass.table, nullptr);
  const auto& mass = tables->mass.table->rows;
  ASSERT_EQ(mass.size(), 1001U);
  // Block 0 holds the bare atoms: 2186 C is gas, and so is everything else.
  EXPECT_FLOAT_EQ(mass[0][3], 1.0F);
  EXPECT_GT(mass[0][0], 0.0F);
}

}  // namespace
