/*
 * Checks how the result tables are written to protobuf files, with optional CSV copies, and read
 * back. The fixture fills the shared TableResults; Tables::dump queues one task per file on the
 * global thread pool, and Tables::load restores the tables from the .dp files. With false, dump
 * waits for its tasks and reports their failure; with true it returns with the tasks still
 * pending, and the test must call waitDone before it looks at the files.
 */
#include "analyzer/tables.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "analyzer/database.h"
#include "analyzer/global_thread_pool.h"
#include "analyzer/results.h"
#include "analyzer/results_file_container.h"
#include "analyzer/settings.h"
#include "analyzer/simulator.h"
#include "database.pb.h"
#include "persist_support.h"

using analyzer::ResultsFileContainer;
using analyzer::TableResults;
using analyzer::internal::DatabaseTable;
using analyzer::internal::Tables;
using test_files::readBytes;
using test_files::writeBytes;

namespace {

// Settings, thread pool, simulator and tables are process-wide and outlive a test. There is no
// TearDown, so SetUp has to put back whatever a previous test may have changed.
class TablesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    results_ = dir_ / "burn";
    persist_test::prepareProject(results_);
    // Some tests switch the CSV copies on, and the task counts and file checks of the others
    // depend on their being off.
    analyzer::Settings::instance()->dumpReadableResults = false;
    // Tasks left over from an earlier test would distort the pendingCount checks.
    analyzer::GlobalThreadPool::instance()->clearPending();
    auto& simulator = *analyzer::Simulator::instance();
    // The carbon atom is what brings the mass table into dump and load; with hydrogen alone it is
    // left out.
    simulator.atomsContainer.insert(1, 1, std::make_shared<atoms::Atom>("C"));
    simulator.atomsContainer.insert(2, 2, std::make_shared<atoms::Atom>("H"));

    auto& tables = *TableResults::instance();
    tables.molecules.table = std::make_shared<analyzer::UIntTable>();
    tables.molecules.table->index.name = "Timesteps";
    tables.molecules.table->headers.values = {"CH4", "H2"};
    tables.molecules.table->index.values = {0, 10};
    tables.molecules.table->rows = {{3, 1}, {2, 4}};
    tables.molecules.numberTable = std::make_shared<analyzer::UIntTable>();
    tables.molecules.numberTable->headers.values = {"Timesteps", "Number"};
    tables.molecules.numberTable->index.values = {0, 1};
    tables.molecules.numberTable->rows = {{0, 4}, {10, 6}};
    // This table has no index, so its CSV copy starts straight with the first header. The blanks
    // in " x " show how cells with outer spaces are treated: quoted in the CSV, but trimmed after
    // a load from the .dp file.
    tables.molecules.statisticsNumberTable = std::make_shared<analyzer::StringTable>();
    tables.molecules.statisticsNumberTable->headers.values = {"Formula", "Number"};
    tables.molecules.statisticsNumberTable->rows = {{"CH4", "5"}, {"H2", "5"}, {"", " x "}};
    tables.mass.table = std::make_shared<analyzer::FloatTable>();
    tables.mass.table->headers.values = {"Gas", "Liquid"};
    tables.mass.table->index.values = {0, 10};
    // The values cover both notations of the stored text: 0.1 stays decimal, while 0.00001 and
    // 100000 become "1e-05" and "1e+05".
    tables.mass.table->rows = {{0.1f, 1e-05f}, {100000.0f, -3.0f}};
  }

  std::string file(const std::string& name) const { return results_ + "/" + name; }

  test_files::TempDir dir_;
  std::string results_;
};

TEST_F(TablesTest, TablesRoundTripCellByCell) {
  ASSERT_TRUE(Tables::dump(false).ok());
  EXPECT_EQ(analyzer::GlobalThreadPool::instance()->pendingCount(), 0u);
  EXPECT_FALSE(std::filesystem::exists(file("molecules/molecules.csv")));

  // The file is parsed directly, because a round trip alone would not show that cells are stored
  // as text.
  ipb::Table stored;
  ASSERT_TRUE(stored.ParseFromString(readBytes(file("mass/mass.dp"))));
  ASSERT_EQ(stored.rows_size(), 2);
  EXPECT_EQ(stored.rows(0).values(0), "0.1");
  EXPECT_EQ(stored.rows(0).values(1), "1e-05");
  EXPECT_EQ(stored.rows(1).values(0), "1e+05");

  auto& tables = *TableResults::instance();
  // These shared pointers keep the original tables alive across clear(), so the loaded ones can be
  // compared with them.
  const auto molecules = tables.molecules.table;
  const auto numbers = tables.molecules.numberTable;
  const auto statistics = tables.molecules.statisticsNumberTable;
  const auto mass = tables.mass.table;
  tables.clear();
  ASSERT_TRUE(Tables::load(false).ok());
  EXPECT_EQ(tables.molecules.table->rows, molecules->rows);
  EXPECT_EQ(tables.molecules.table->headers.values, molecules->headers.values);
  EXPECT_EQ(tables.molecules.table->index.values, molecules->index.values);
  EXPECT_EQ(tables.molecules.table->index.name, "Timesteps");
  EXPECT_EQ(tables.molecules.numberTable->rows, numbers->rows);
  EXPECT_TRUE(tables.molecules.statisticsNumberTable->index.values.empty());
  EXPECT_EQ(tables.molecules.statisticsNumberTable->rows,
            (std::vector<std::vector<std::string>>{{"CH4", "5"}, {"H2", "5"}, {"", "x"}}));
  EXPECT_EQ(tables.mass.table->rows, mass->rows);
}

TEST_F(TablesTest, ReadableResultsAddACsvCopyOfEachTable) {
  analyzer::Settings::instance()->dumpReadableResults = true;
  ASSERT_TRUE(Tables::dump(true).ok());
  // Four tables with two files each make eight tasks.
  EXPECT_EQ(analyzer::GlobalThreadPool::instance()->pendingCount(), 8u);
  // The files may be read only after this wait, since dump(true) does not wait for them.
  for (const auto& status : analyzer::GlobalThreadPool::instance()->waitDone()) EXPECT_TRUE(status.ok());
  // The name of the index becomes the first header cell, and each index value leads its row.
  EXPECT_EQ(readBytes(file("molecules/molecules.csv")), "Timesteps,CH4,H2\n0,3,1\n10,2,4\n");
  EXPECT_EQ(readBytes(file("molecules/statistics_number.csv")), "Formula,Number\nCH4,5\nH2,5\n,\" x \"\n");
  EXPECT_TRUE(std::filesystem::exists(file("mass/mass.csv")));
}

// Two tasks fail, and the status returned belongs to the one queued first, whichever finishes
// first. A failure does not stop the rest: molecules.dp before it and mass.csv after it are both
// written.
TEST_F(TablesTest, WaitedDumpReturnsTheFirstFailureInQueueOrder) {
  analyzer::Settings::instance()->dumpReadableResults = true;
  // The CSV copy of the molecules table (queued second) and the mass table (queued seventh) cannot be
  // written.
  std::filesystem::create_directory(file("molecules/molecules.csv"));
  // A folder in place of the target cannot be opened for writing, and the entry x inside keeps it
  // from being removed as an empty folder.
  std::filesystem::create_directories(file("mass/mass.dp/x"));
  const analyzer::Status status = Tables::dump(false);
  EXPECT_EQ(status.code(), AnalyzerError_t::WriteFileFailed);
  EXPECT_EQ(status.message(), "Dump table " + file("molecules/molecules.csv") + " failed");
  EXPECT_TRUE(std::filesystem::exists(file("molecules/molecules.dp")));
  EXPECT_TRUE(std::filesystem::exists(file("mass/mass.csv")));
  EXPECT_EQ(analyzer::GlobalThreadPool::instance()->pendingCount(), 0u);
}

// A null table that is due to be dumped is an error, not something to skip, and the tables queued
// after it are still written.
TEST_F(TablesTest, MissingTableFailsItsDumpTask) {
  TableResults::instance()->molecules.numberTable.reset();
  const analyzer::Status status = Tables::dump(false);
  EXPECT_EQ(status.code(), AnalyzerError_t::DumpTablesFailed);
  EXPECT_EQ(status.message(),
            "Dump table " + file("molecules/numbers.dp") + " failed: the table does not exist");
  EXPECT_TRUE(std::filesystem::exists(file("mass/mass.dp")));
}

// Without carbon the null mass table causes no failure, because no task is made for it. The three
// molecule tables remain, one task each as CSV copies are off.
TEST_F(TablesTest, ProjectWithoutCarbonHasNoMassTask) {
  auto& simulator = *analyzer::Simulator::instance();
  simulator.atomsContainer.clear();
  simulator.atomsContainer.insert(1, 1, std::make_shared<atoms::Atom>("H"));
  TableResults::instance()->mass.table.reset();
  ASSERT_TRUE(Tables::dump(true).ok());
  EXPECT_EQ(analyzer::GlobalThreadPool::instance()->pendingCount(), 3u);
  (void)analyzer::GlobalThreadPool::instance()->waitDone();
  EXPECT_FALSE(std::filesystem::exists(file("mass/mass.dp")));
  TableResults::instance()->clear();
  // The load succeeds although mass.dp does not exist, so the file is not even asked for.
  EXPECT_TRUE(Tables::load(false).ok());
  EXPECT_FALSE(TableResults::instance()->mass.table);
}

// Loading goes on past the missing file and reports it at the end: both the molecules table and
// the mass table are there.
TEST_F(TablesTest, MissingTableFileFailsAndTheOthersLoad) {
  ASSERT_TRUE(Tables::dump(false).ok());
  std::filesystem::remove(file("molecules/numbers.dp"));
  TableResults::instance()->clear();
  const analyzer::Status status = Tables::load(false);
  EXPECT_EQ(status.code(), AnalyzerError_t::FileNotFound);
  EXPECT_EQ(status.message(), "Database " + file("molecules/numbers.dp") + " not found");
  EXPECT_TRUE(TableResults::instance()->molecules.table);
  EXPECT_TRUE(TableResults::instance()->mass.table);
}

// Covers bytes that protobuf cannot parse, and two well-formed messages whose text does not fit an
// unsigned table: the index label "-1" and the cell "x". All three must give the same error code.
TEST_F(TablesTest, DamagedDatabaseFilesFailWithParsePbFileFailed) {
  const std::string path = file("molecules/molecules.dp");
  ipb::Table badLabel;
  badLabel.add_indices("-1");
  ipb::Table badCell;
  badCell.add_rows()->add_values("x");
  for (const std::string& bytes :
       {std::string("\x12\x05\x31", 3), badLabel.SerializeAsString(), badCell.SerializeAsString()}) {
    writeBytes(path, bytes);
    std::shared_ptr<analyzer::UIntTable> table;
    const analyzer::Status status = DatabaseTable::load(table, path);
    EXPECT_EQ(status.code(), AnalyzerError_t::ParsePbFileFailed);
    EXPECT_NE(status.message().find("Parse database " + path + " failed"), std::string::npos);
  }
}

// Loading into an existing table keeps the object, so other holders of the pointer see the new
// data. The old row of three cells must be replaced, not added to.
TEST_F(TablesTest, LoadRefillsTheSameTableObject) {
  ASSERT_TRUE(Tables::dump(false).ok());
  auto table = std::make_shared<analyzer::UIntTable>();
  table->rows = {{9, 9, 9}};
  const auto* object = table.get();
  ASSERT_TRUE(DatabaseTable::load(table, file("molecules/molecules.dp")).ok());
  EXPECT_EQ(table.get(), object);
  EXPECT_EQ(table->rows, (std::vector<std::vector<uint32_t>>{{3, 1}, {2, 4}}));
}

}  // namespace
