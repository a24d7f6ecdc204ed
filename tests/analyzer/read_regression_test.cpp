// Species-file scan inputs found by fuzzing.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "analyzer/read.h"
#include "analyzer/simulator.h"

namespace analyzer {
namespace {

namespace fs = std::filesystem;

// The Simulator is shared by the whole process, so it is cleared before and after each test. The
// process id in the folder name keeps parallel test processes apart.
class ScanRegressionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Simulator::instance()->clear();
    dir_ = fs::temp_directory_path() / ("nivarel_scan_regression_" + std::to_string(getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override {
    Simulator::instance()->clear();
    fs::remove_all(dir_);
  }

  std::string write(const std::string& text) {
    const std::string path = (dir_ / "species.out").string();
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // scan opens the file.
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }

  fs::path dir_;
};

// A short first block that claimed hundreds of millions of atoms filled the
// registry until memory ran out.
TEST_F(ScanRegressionTest, RefusesAFirstBlockOfMoreThanTenMillionAtoms) {
  // The limit is on atoms, summed column by column. The second case is one over it; in the third
  // H2O brings 9,000,000 and fits, then CH4 adds 1,500,000 and is the species named.
  const struct {
    const char* text;
    const char* species;
  } cases[] = {
      {"# a b c H\n0 1 1 400000000\n", "H"},
      {"# a b c H\n0 1 1 10000001\n", "H"},
      {"# a b c H2O CH4\n0 2 2 3000000 300000\n", "CH4"},
  };
  for (const auto& c : cases) {
    Simulator::instance()->clear();
    const std::string path = write(c.text);
    const Status status = internal::scanSpeciesFile(path);
    EXPECT_EQ(status.code(), AnalyzerError_t::InvalidSpeciesContent) << c.text;
    EXPECT_EQ(status.message(), std::string("Too many atoms at species `") + c.species + "` (block 1, column " +
                                    (std::string(c.species) == "H" ? "4" : "5") + ") in file `" + path + "`");
    // A refused block leaves no atoms behind.
    EXPECT_TRUE(Simulator::instance()->atomsContainer.idToType.empty()) << c.text;
  }
}

}  // namespace
}  // namespace analyzer
