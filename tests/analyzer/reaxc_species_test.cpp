/*
 * Runs the species stage end to end: a file is scanned into the Simulator, its selected blocks are
 * parsed by worker threads, and results, progress reports and tables are compared with the file's
 * contents. scanProject() must come before run(), because the stage takes its path, timesteps,
 * block selection and worker count from shared singletons, and it also clears the results of the
 * run before. Order is a central concern: results and reports have to follow the file whatever the
 * number of workers. Tests that count threads check that success, a bad block and a throwing
 * callback all leave none running.
 */
#include "analyzer/reaxc_species.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "analyzer/exports.h"
#include "analyzer/global_thread_pool.h"
#include "analyzer/processing.h"
#include "analyzer/read.h"
#include "species_project.h"
#include "test_files.h"

namespace {

using analyzer::CallbackArgs;
using analyzer::ReaxcSpecies;
using analyzer::ResultsManager;
using analyzer::Simulator;
using analyzer::Status;
using analyzer::TableResults;

const std::string kData = std::string(NIVAREL_TEST_DATA) + "/species_pipeline/";

// The number of threads of this process.
int threadCount() {
  // Linux lists the count on a "Threads:" line of this file. The 8 characters of the label are cut
  // off, and stoi skips the blanks before the number.
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("Threads:", 0) == 0) {
      return std::stoi(line.substr(8));
    }
  }
  // Reached when the status file cannot be read or has no such line.
  return -1;
}

// The thread count once it has stayed the same for a few reads: a thread that
// has been joined can stay listed for a moment after the join returns.
int settledThreadCount() {
  int count = threadCount();
  // Ends after three reads in a row that match the one before, or after 400 rounds of 5 ms, about
  // two seconds. Reads of 5, 4, 4, 4, 4 restart at the first 4 and return 4.
  for (int same = 0, round = 0; same < 3 && round < 400; ++round) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const int next = threadCount();
    same = next == count ? same + 1 : 0;
    count = next;
  }
  return count;
}

// A project initialised from the file as initialisation does it, every block selected.
void scanProject(const std::string& path, std::uint32_t cpuCores = 3) {
  Simulator* simulator = Singleton<Simulator>::instance();
  simulator->clear();
  simulator->fileContainer.paths[analyzer::FileContainer::Species] = path;
  simulator->projectType = analyzer::ProjectType::SpeciesReaxc;
  const Status scanned = analyzer::internal::scanSpeciesFile(path);
  ASSERT_TRUE(scanned.ok()) << scanned.to_string();
  auto* options = Singleton<analyzer::Options>::instance();
  options->clear();
  // Set after options->clear(), so that the clear does not undo it. A value of 0 means one worker
  // per hardware thread.
  options->cpuCores = cpuCores;
  options->timestepFilter.validIndices.clear();
  // The filter holds block positions, not timestep values. It can be filled once the scan has
  // found the timesteps; a file of five blocks gives 0 to 4.
  for (std::uint32_t i = 0; i < simulator->timesteps.size(); ++i) {
    options->timestepFilter.validIndices.push_back(i);
  }
  // Both are process-wide, so results and tables of an earlier run would otherwise be mixed into
  // what this test checks.
  Singleton<ResultsManager>::instance()->clear();
  Singleton<TableResults>::instance()->clear();
}

// Formula -> molecules of each collected result.
std::vector<std::map<std::string, std::size_t>> collected() {
  std::vector<std::map<std::string, std::size_t>> out;
  for (const auto& result : Singleton<ResultsManager>::instance()->molecules) {
    std::map<std::string, std::size_t> counts;
    // Assigned and not summed: repeated columns of a formula are expected to arrive already merged
    // into one count.
    result->forEachFormula([&](const std::string& formula, std::uint32_t count) { counts[formula] = count; });
    out.push_back(counts);
  }
  return out;
}

std::vector<std::uint32_t> collectedTimesteps() {
  std::vector<std::uint32_t> out;
  const auto& timesteps = Singleton<Simulator>::instance()->timesteps;
  for (const auto& result : Singleton<ResultsManager>::instance()->molecules) {
    // A result stores the position of its timestep in the Simulator's list, so it is looked up
    // here to get the value, such as 200 for position 2.
    out.push_back(timesteps[result->timestep]);
  }
  return out;
}

// Contents of five.species, block by block. The molecules add up to 6, 7, 7, 9 and 6, the numbers
// expected from the reports.
const std::vector<std::map<std::string, std::size_t>> kFive{
    {{"CH4", 2}, {"H2O", 3}, {"O2", 1}},
    {{"CH4", 1}, {"H2O", 4}, {"CO", 1}, {"H2", 1}},
    {{"CO2", 1}, {"CH4", 1}, {"H2O", 3}, {"H2", 2}},
    {{"CO2", 2}, {"H2O", 1}, {"H2", 6}},
    {{"C2H4", 1}, {"H2O", 5}},
};

class ReaxcSpeciesTest : public ::testing::Test {
 protected:
  // Touches the global pool before any test counts threads, so that threads it may start on first
  // use are part of the starting count.
  void SetUp() override { analyzer::GlobalThreadPool::instance(); }

  // Reports are appended without a lock, which relies on the stage making its callbacks one at a
  // time.
  Status run() {
    reports.clear();
    return ReaxcSpecies::run([this](const CallbackArgs& args) { reports.push_back(args); });
  }

  std::vector<CallbackArgs> reports;
};

TEST_F(ReaxcSpeciesTest, ReadsEveryBlockInFileOrderAndBuildsTheTables) {
  // One worker, several, and 0 for the hardware's own number must give the same results and
  // reports.
  for (const std::uint32_t cores : {1U, 3U, 0U}) {
    scanProject(kData + "five.species", cores);
    const int threadsBefore = settledThreadCount();
    const Status status = run();
    ASSERT_TRUE(status.ok()) << status.to_string();
    EXPECT_EQ(settledThreadCount(), threadsBefore) << "cores=" << cores;
    EXPECT_EQ(collected(), kFive) << "cores=" << cores;
    EXPECT_EQ(collectedTimesteps(), (std::vector<std::uint32_t>{0, 100, 200, 300, 400}));
    // Each report counts the molecules of its timestep, as the molecules number table does.
    const auto* tables = Singleton<TableResults>::instance();
    ASSERT_NE(tables->molecules.numberTable, nullptr);
    ASSERT_EQ(reports.size(), 5U);
    for (std::size_t i = 0; i < 5; ++i) {
      // Progress is the share of selected blocks done, from 0.2 up to 1.0 here.
      EXPECT_FLOAT_EQ(reports[i].progress, static_cast<float>(i + 1) / 5.0F);
      EXPECT_EQ(reports[i].timestep, 100 * i);
      EXPECT_EQ(reports[i].count, (std::vector<std::uint32_t>{6, 7, 7, 9, 6})[i]);
      EXPECT_EQ(tables->molecules.numberTable->rows[i],
                (std::vector<std::uint32_t>{reports[i].timestep, reports[i].count}));
    }
    EXPECT_EQ(reports.back().progress, 1.0F);

    ASSERT_NE(tables->molecules.table, nullptr);
    // Not plain string order: a longer formula stands before its own prefix, as CO2 before CO and
    // H2O before H2.
    EXPECT_EQ(tables->molecules.table->headers.values,
              (std::vector<std::string>{"C2H4", "CH4", "CO2", "CO", "H2O", "H2", "O2"}));
    EXPECT_EQ(tables->molecules.numberTable->rows.back(), (std::vector<std::uint32_t>{400, 6}));
    // Totals over all blocks with the largest first: H2O has 3 + 4 + 3 + 1 + 5 = 16, ahead of H2
    // with 9.
    EXPECT_EQ(tables->molecules.statisticsNumberTable->rows.front(), (std::vector<std::string>{"H2O", "16"}));
    ASSERT_NE(tables->mass.table, nullptr);
    EXPECT_EQ(tables->mass.table->rows.size(), 5U);
  }
}

TEST_F(ReaxcSpeciesTest, BlankLinesAndCarriageReturnsReadLikeThePlainFile) {
  scanProject(kData + "blank_lines.species");
  ASSERT_EQ(Singleton<Simulator>::instance()->timesteps.size(), 5U);
  const Status status = run();
  ASSERT_TRUE(status.ok()) << status.to_string();
  EXPECT_EQ(collected(), kFive);
}

// The incomplete block is left out without an error, and the three whole blocks are kept.
TEST_F(ReaxcSpeciesTest, AHeaderWithoutItsNumberLineIsDropped) {
  scanProject(kData + "truncated.species");
  ASSERT_TRUE(run().ok());
  EXPECT_EQ(collected(), (std::vector<std::map<std::string, std::size_t>>{kFive[0], kFive[1], kFive[2]}));
}

TEST_F(ReaxcSpeciesTest, AFailingBlockStopsTheStageWithEveryThreadJoined) {
  for (const std::uint32_t cores : {1U, 4U}) {
    scanProject(kData + "bad_third.species", cores);
    const int threadsBefore = settledThreadCount();
    const Status status = run();
    EXPECT_EQ(settledThreadCount(), threadsBefore);
    EXPECT_EQ(status.code(), AnalyzerError_t::InvalidSpeciesContent);
    // The counts 1 + 1 + 3 + 2 give 7 where the line says 8. The message quotes the header and
    // number line of the block.
    EXPECT_EQ(status.message(),
              "Timestep 200: statistical molecule count (7) is not equal to No_Moles(8)\n"
              "# Timestep No_Moles No_Specs CO2 CH4 H2O H2\n200 8 4 1 1 3 2");
    // The two blocks before the bad one stay collected and reported, but the tables are not built
    // after a failure.
    EXPECT_EQ(collected(), (std::vector<std::map<std::string, std::size_t>>{kFive[0], kFive[1]}));
    EXPECT_EQ(reports.size(), 2U);
    EXPECT_EQ(Singleton<TableResults>::instance()->molecules.table, nullptr);
  }
}

// The scan accepts the file because it parses the formulas of the first block alone. The parser's
// exception is then raised in a consumer thread and comes back as a status with a prefix, after
// one good block.
TEST_F(ReaxcSpeciesTest, AnUnbalancedParenthesisIsAFailureOfTheStage) {
  scanProject(kData + "unbalanced.species");
  const Status status = run();
  EXPECT_EQ(status.code(), AnalyzerError_t::UnknownError);
  EXPECT_THAT(std::string(status.message()), ::testing::StartsWith("Consumer exception: "));
  EXPECT_EQ(collected().size(), 1U);
}

TEST_F(ReaxcSpeciesTest, GroupFormulasHaveTheSameAtomsInEveryTable) {
  scanProject(kData + "groups.species");
  ASSERT_TRUE(run().ok());
  const auto* tables = Singleton<TableResults>::instance();
  // Groups are expanded in the table, so Ca(OH)2 appears as CaH2O2.
  EXPECT_EQ(tables->molecules.table->headers.values,
            (std::vector<std::string>{"CH4", "CaH2O2", "CaO", "H2O"}));
  EXPECT_EQ(tables->molecules.table->rows[0], (std::vector<std::uint32_t>{1, 1, 0, 1}));
  EXPECT_EQ(tables->molecules.table->rows[1], (std::vector<std::uint32_t>{1, 0, 1, 2}));

  // Both blocks hold the same atoms (C, Ca, 8 H, 3 O), so the same mass.
  const auto& container = Singleton<Simulator>::instance()->atomsContainer;
  float atomsMass = 0;
  for (const auto& [id, type] : container.idToType) {
    atomsMass += container.typeToAtom.at(type)->mass;
  }
  EXPECT_EQ(container.idToType.size(), 13U);
  const auto& rows = tables->mass.table->rows;
  ASSERT_EQ(rows.size(), 2U);
  for (const auto& row : rows) {
    // The three columns split the whole mass between them, so their sum must equal the registry's.
    // The tolerance covers float rounding.
    EXPECT_NEAR(row[0] + row[1] + row[2], atomsMass, 1e-3);
  }
}

TEST_F(ReaxcSpeciesTest, AProjectWithoutCarbonHasNoMassTable) {
  scanProject(kData + "nocarbon.species");
  ASSERT_TRUE(run().ok());
  const auto* tables = Singleton<TableResults>::instance();
  // The run succeeds and leaves this pointer null, so code that reads the mass table has to check
  // it first.
  EXPECT_EQ(tables->mass.table, nullptr);
  EXPECT_NE(tables->molecules.statisticsNumberTable, nullptr);
  // A column with count 0 stays in the result as an entry and is not dropped.
  EXPECT_EQ(collected()[1], (std::map<std::string, std::size_t>{{"H2O", 4}, {"O2", 0}}));
}

TEST_F(ReaxcSpeciesTest, TheFilterDecidesWhichBlocksAreParsed) {
  scanProject(kData + "five.species");
  auto& timesteps = Singleton<Simulator>::instance()->timesteps;
  auto& filter = Singleton<analyzer::Options>::instance()->timestepFilter;
  // Initialisation leaves only the selected timesteps.
  filter.validIndices = {0, 2, 4};
  timesteps.clear();
  for (const std::uint32_t value : {0U, 200U, 400U}) {
    timesteps.emplace_back(value);
  }
  ASSERT_TRUE(run().ok());
  EXPECT_EQ(collected(), (std::vector<std::map<std::string, std::size_t>>{kFive[0], kFive[2], kFive[4]}));
  ASSERT_EQ(reports.size(), 3U);
  // Progress is measured against the three selected blocks, not the five in the file.
  EXPECT_FLOAT_EQ(reports[0].progress, 1.0F / 3);
  EXPECT_FLOAT_EQ(reports[1].progress, 2.0F / 3);
  EXPECT_FLOAT_EQ(reports[2].progress, 1.0F);
  EXPECT_EQ(reports[1].timestep, 200U);
  EXPECT_EQ(reports[2].timestep, 400U);
  EXPECT_EQ(reports[2].count, 6U);

  // With nothing selected the run still succeeds and builds a molecules table, which has no
  // columns.
  filter.validIndices.clear();
  timesteps.clear();
  Singleton<ResultsManager>::instance()->clear();
  ASSERT_TRUE(run().ok());
  EXPECT_TRUE(reports.empty());
  EXPECT_TRUE(collected().empty());
  EXPECT_TRUE(Singleton<TableResults>::instance()->molecules.table->headers.values.empty());
}

TEST_F(ReaxcSpeciesTest, AnEmptyOrMissingFileGivesNoResults) {
  for (const std::string name : {"empty.species", "missing.species"}) {
    // The scan would refuse these files, so the project is set up by hand with one timestep. The
    // stage then reads no block and reports 0 processed against 1 expected; with no timesteps
    // expected, the same empty file is fine.
    species_test::setCHOProject({0}, kData + name);
    const Status status = run();
    EXPECT_EQ(status.code(), AnalyzerError_t::ProcessResultsFailed) << name;
    EXPECT_EQ(status.message(), "The actual processed timesteps size 0 mismatches the detected size 1");
    EXPECT_TRUE(reports.empty());
  }
  species_test::setCHOProject({}, kData + "empty.species");
  EXPECT_TRUE(run().ok());
}

TEST_F(ReaxcSpeciesTest, ResultsKeepFileOrderWhenALongBlockFinishesLast) {
  const test_files::TempDir dir("species");
  const std::string path = dir / "long_block.species";
  {
    // The inner scope closes the stream, so the whole file is written before it is scanned.
    std::ofstream out(path);
    for (int block = 0; block < 40; ++block) {
      // Blocks 0, 8, 16, 24 and 32 have 4000 columns and the others one, so with four workers the
      // short blocks can finish ahead of a long one. Every count is 1, which makes the column
      // number also the right No_Moles.
      const int columns = block % 8 == 0 ? 4000 : 1;
      out << "# Timestep No_Moles No_Specs";
      for (int c = 0; c < columns; ++c) {
        out << " H2O";
      }
      out << "\n" << block * 10 << ' ' << columns << " 1";
      for (int c = 0; c < columns; ++c) {
        out << " 1";
      }
      out << "\n";
    }
  }
  scanProject(path, 4);
  ASSERT_TRUE(run().ok());
  const auto results = collected();
  ASSERT_EQ(results.size(), 40U);
  for (std::size_t block = 0; block < 40; ++block) {
    // The 4000 columns of the same name are merged into one formula with their counts added.
    EXPECT_EQ(results[block].at("H2O"), block % 8 == 0 ? 4000U : 1U) << block;
    EXPECT_EQ(reports[block].timestep, block * 10);
    // One formula, 4000 molecules: the report counts the molecules.
    EXPECT_EQ(reports[block].count, block % 8 == 0 ? 4000U : 1U) << block;
  }
}

TEST_F(ReaxcSpeciesTest, SizesFollowTheCpuCoresOption) {
  using analyzer::internal::speciesSizes;
  // hardware_concurrency() may return 0 when the number is unknown, so at least one worker is
  // expected.
  const std::uint64_t h = std::max(1U, std::thread::hardware_concurrency());
  const auto one = speciesSizes(1);
  // A single worker gets room for two queued items but a results bound of 1. With 0 cores both
  // limits are twice the number of workers.
  EXPECT_EQ(one.workers, 1U);
  EXPECT_EQ(one.queueCapacity, 2U);
  EXPECT_EQ(one.resultsBound, 1U);
  const auto hardware = speciesSizes(0);
  EXPECT_EQ(hardware.workers, h);
  EXPECT_EQ(hardware.queueCapacity, 2 * h);
  EXPECT_EQ(hardware.resultsBound, 2 * h);
}

TEST_F(ReaxcSpeciesTest, RunStageOnlyRunsForSpeciesProjects) {
  scanProject(kData + "five.species");
  // Changed after a good scan, so the project type alone is the reason for the refusal. The error
  // has an empty message and nothing is collected.
  Singleton<Simulator>::instance()->projectType = analyzer::ProjectType::BondsReaxc;
  Status status = AnalyzerProcessing();
  EXPECT_EQ(status.code(), AnalyzerError_t::NoExpectedProjectType);
  EXPECT_EQ(status.message(), "");
  EXPECT_TRUE(collected().empty());

  Singleton<Simulator>::instance()->projectType = analyzer::ProjectType::SpeciesReaxc;
  status = AnalyzerProcessing();
  EXPECT_TRUE(status.ok()) << status.to_string();
  EXPECT_EQ(collected().size(), 5U);

  Singleton<ResultsManager>::instance()->clear();
  std::vector<CallbackArgs> seen;
  status = AnalyzerReaxcSpecies([&seen](const CallbackArgs& args) { seen.push_back(args); });
  EXPECT_TRUE(status.ok());
  EXPECT_EQ(seen.size(), 5U);
  // Addresses are compared: the exported functions hand out the shared objects themselves, not
  // copies.
  EXPECT_EQ(&AnalyzerMoleculesResults(), &Singleton<ResultsManager>::instance()->molecules);
  EXPECT_EQ(&AnalyzerTableResults(), Singleton<TableResults>::instance());
}

TEST_F(ReaxcSpeciesTest, AThrowingCallbackStillJoinsEveryThread) {
  scanProject(kData + "five.species", 2);
  const int threadsBefore = settledThreadCount();
  const Status status =
      AnalyzerReaxcSpecies([](const CallbackArgs&) { throw std::runtime_error("receiver broke"); });
  // The exception does not reach the caller. It becomes a status with the exception's own text,
  // without the prefix that consumer failures get.
  EXPECT_EQ(status.code(), AnalyzerError_t::UnknownError);
  EXPECT_EQ(status.message(), "receiver broke");
  EXPECT_EQ(settledThreadCount(), threadsBefore);
}

}  // namespace

namespace {

// Formula -> ids handed out by walk, per collected result.
std::vector<std::map<std::string, std::vector<std::uint32_t>>> collectedIds() {
  std::vector<std::map<std::string, std::vector<std::uint32_t>>> out;
  for (const auto& result : Singleton<ResultsManager>::instance()->molecules) {
    auto& ids = out.emplace_back();
    // Groups the ids by formula in the order walk() visits them, so both the values and their
    // sequence can be compared.
    result->walk([&](analyzer::Mol* mol) { ids[std::string(mol->formula())].push_back(mol->id); });
  }
  return out;
}

TEST_F(ReaxcSpeciesTest, IdsAndCountsSurviveSingleAtomsOneFormulaBlocksAndFormulasMetAgain) {
  test_files::TempDir dir;
  // Every block holds the same 2 C, 8 H and 4 O, first as 14 single atoms, then as CH4 and O2,
  // then as two CH4O2.
  std::string text = "# Timestep No_Moles No_Specs C H O\n0 14 3 2 8 4\n";  // single atoms
  text += "# Timestep No_Moles No_Specs CH4 O2\n10 4 2 2 2\n";
  // Gives 58 blocks, at timesteps 20 to 590. With the two before and the one after, the file has
  // 61.
  for (int block = 2; block < 60; ++block)  // every molecule of one formula
    text += "# Timestep No_Moles No_Specs CH4O2\n" + std::to_string(block * 10) + " 2 1 2\n";
  text += "# Timestep No_Moles No_Specs O2 CH4\n600 4 2 2 2\n";  // met again after many blocks
  const std::string path = dir / "runs.species";
  test_files::writeBytes(path, text);
  scanProject(path, 4);
  ASSERT_TRUE(run().ok());

  const auto ids = collectedIds();
  ASSERT_EQ(ids.size(), 61U);
  using Ids = std::map<std::string, std::vector<std::uint32_t>>;
  // Ids count from 0 within each formula of a block, so C, H and O each start again at 0.
  EXPECT_EQ(ids[0], (Ids{{"C", {0, 1}}, {"H", {0, 1, 2, 3, 4, 5, 6, 7}}, {"O", {0, 1, 2, 3}}}));
  EXPECT_EQ(ids[1], (Ids{{"CH4", {0, 1}}, {"O2", {0, 1}}}));
  for (std::size_t i = 2; i < 60; ++i) EXPECT_EQ(ids[i], (Ids{{"CH4O2", {0, 1}}})) << "block " << i;
  // Meeting CH4 and O2 again, now in the other column order, gives the same ids as the first time.
  EXPECT_EQ(ids[60], ids[1]);

  const auto& table = *Singleton<TableResults>::instance()->molecules.table;
  ASSERT_EQ(table.rows.size(), 61U);
  std::map<std::string, std::uint32_t> last;
  // Pairs each header with its cell in the last row, which makes the check independent of column
  // order. Formulas absent from that block must show 0.
  for (std::size_t j = 0; j < table.headers.values.size(); ++j) last[table.headers.values[j]] = table.rows[60][j];
  EXPECT_EQ(last, (std::map<std::string, std::uint32_t>{{"C", 0}, {"H", 0}, {"O", 0}, {"CH4", 2}, {"O2", 2}, {"CH4O2", 0}}));
}

// Chunks hold whole blocks whatever their size, and together the whole file up to its last block.
TEST_F(ReaxcSpeciesTest, ProducerChunksHoldWholeBlocksInFileOrder) {
  test_files::TempDir dir;
  // Mixes line endings, a leading blank line, blank lines between blocks and one inside a block,
  // so block limits cannot be found by counting lines.
  const std::string blocks =
      "\n# Timestep No_Moles No_Specs H2O\r\n0 1 1 1\r\n  \n"
      "# Timestep No_Moles No_Specs H2O\n\n10 1 1 1\n"
      "# Timestep No_Moles No_Specs H2O\n20 1 1 1";
  const std::string path = dir / "chunks.species";
  test_files::writeBytes(path, blocks + "\n# a header without its numbers\n");
  // The first block of each chunk: a chunk size below a block's still gives one whole block; a
  // chunk takes whole blocks until it holds at least its size.
  const std::pair<std::size_t, std::vector<std::uint32_t>> cases[] = {
      {1U, {0, 1, 2}}, {7U, {0, 1, 2}}, {40U, {0, 1, 2}}, {50U, {0, 2}}, {1U << 20, {0}}};
  for (const auto& [size, chunkFirsts] : cases) {
    SCOPED_TRACE(size);
    analyzer::internal::SpeciesProducer producer(path, 4, size);
    std::string joined;
    std::vector<std::uint32_t> firsts;
    for (;;) {
      const auto context = producer.productContext();
      // The end is tested as a flag, and any other status has to be exactly BlockData, so an error
      // stops the test.
      if (context->status & analyzer::internal::SpeciesContext::EndOfInput) break;
      ASSERT_EQ(context->status, analyzer::internal::SpeciesContext::BlockData);
      firsts.push_back(context->firstBlock);
      joined += context->text;
    }
    // The joined text keeps the blank lines and carriage returns and the newline after the last
    // numbers, and leaves out the header that has no number line.
    EXPECT_EQ(joined, blocks + "\n");
    EXPECT_EQ(firsts, chunkFirsts);
  }
}

}  // namespace
