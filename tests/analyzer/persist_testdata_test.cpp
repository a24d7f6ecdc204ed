// A real species file through the driver to a saved project, opened again: every
// table, the timesteps and the atoms come back as the run built them.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "analyzer/exports.h"
#include "analyzer/initialize.h"
#include "analyzer/results.h"
#include "analyzer/simulator.h"
#include "persist_support.h"

namespace {

const std::string kSpecies = std::string(NIVAREL_SHARED_TESTDATA) + "/species/s1.species.out";

// An ASSERT here returns from this helper only, so the caller still compares the remaining tables;
// the trace names the table in each failure.
template <typename Table>
void expectSameTable(const std::shared_ptr<Table>& built, const std::shared_ptr<Table>& opened,
                     const char* name) {
  SCOPED_TRACE(name);
  ASSERT_TRUE(built);
  ASSERT_TRUE(opened);
  EXPECT_EQ(opened->headers.name, built->headers.name);
  EXPECT_EQ(opened->headers.values, built->headers.values);
  EXPECT_EQ(opened->index.name, built->index.name);
  EXPECT_EQ(opened->index.values, built->index.values);
  // Equal sizes are required before the loop indexes both tables with the same r. Comparing row by
  // row names the first differing row instead of printing the whole table.
  ASSERT_EQ(opened->rows.size(), built->rows.size());
  for (std::size_t r = 0; r < built->rows.size(); ++r)
    ASSERT_EQ(opened->rows[r], built->rows[r]) << "row " << r;
}

// The driver saves the project in a child process, while this process runs the same input for
// reference. The state is then cleared and the child's project opened, so the compared values
// cannot be leftovers in memory.
TEST(PersistTestdataTest, SpeciesRunOpensIntoTheSameTablesTimestepsAndAtoms) {
  test_files::TempDir dir;
  const std::string saved = dir / "s1";
  const std::string command = std::string(NIVAREL_BIN_DIR) + "/nivarel-analyzer --specs '" + kSpecies +
                              "' --results '" + saved + "' --atoms C H O > '" + (dir / "driver.log") +
                              "' 2>&1";
  // std::system returns a wait status, not an exit code: WEXITSTATUS is meaningful only once
  // WIFEXITED holds. On failure the driver's captured output becomes the message.
  const int raw = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << test_files::readBytes(dir / "driver.log");

  // The same run in this process, as the reference.
  std::vector<std::string> arguments = {
      "nivarel-analyzer", "--specs", kSpecies, "--results", dir / "reference", "--atoms", "C", "H", "O"};
  // argv points into the strings of arguments, so that vector must stay unchanged and alive during
  // AnalyzerInitialize.
  std::vector<char*> argv;
  for (auto& argument : arguments) argv.push_back(argument.data());
  (void)analyzer::clear();
  ASSERT_TRUE(AnalyzerInitialize(static_cast<int>(argv.size()), argv.data()).ok());
  ASSERT_TRUE(AnalyzerProcessing().ok());
  // Copying the structs shares ownership of the tables, which keeps them alive when the state is
  // cleared below.
  const analyzer::TableResults::Molecules builtMolecules = analyzer::TableResults::instance()->molecules;
  const analyzer::TableResults::Mass builtMass = analyzer::TableResults::instance()->mass;
  const std::vector<uint32_t> timesteps = analyzer::Simulator::instance()->timesteps.values;
  const auto idToType = analyzer::Simulator::instance()->atomsContainer.idToType;
  // The atoms are copied out by value, because the opened project holds its own objects and
  // pointers would never compare equal.
  std::vector<atoms::Atom> elements;
  for (const auto& [type, atom] : analyzer::Simulator::instance()->atomsContainer.typeToAtom)
    elements.push_back(*atom);
  const std::size_t steps = analyzer::ResultsManager::instance()->molecules.size();

  (void)analyzer::clear();
  analyzer::Simulator::instance()->fileContainer.setProjectPath(saved + ".nvk");
  ASSERT_TRUE(AnalyzerPreopening().ok());
  ASSERT_TRUE(AnalyzerOpening([](const analyzer::CallbackArgs&) {}).ok());

  const auto& opened = *analyzer::TableResults::instance();
  expectSameTable(builtMolecules.table, opened.molecules.table, "molecules");
  expectSameTable(builtMolecules.numberTable, opened.molecules.numberTable, "numbers");
  expectSameTable(builtMolecules.statisticsNumberTable, opened.molecules.statisticsNumberTable, "statistics");
  expectSameTable(builtMass.table, opened.mass.table, "mass");

  const auto& simulator = *analyzer::Simulator::instance();
  EXPECT_EQ(simulator.timesteps.values, timesteps);
  // Fixed counts, here and for the atoms, keep the comparison from passing on two equally empty
  // lists.
  EXPECT_EQ(simulator.timesteps.values.size(), 1001u);
  EXPECT_EQ(simulator.atomsContainer.idToType, idToType);
  EXPECT_EQ(simulator.atomsContainer.idToType.size(), 6734u);
  std::vector<atoms::Atom> openedElements;
  for (const auto& [type, atom] : simulator.atomsContainer.typeToAtom) openedElements.push_back(*atom);
  EXPECT_EQ(openedElements, elements);
  EXPECT_EQ(analyzer::ResultsManager::instance()->molecules.size(), steps);
}

}  // namespace
