/*
 * Exercises scanSpeciesFile(), which reads a species file once to collect its timesteps and to
 * build the atom registry from the first block. Each test writes a small file, scans it, and reads
 * the outcome from the shared Simulator through timesteps() and registry(). That Simulator has to
 * be cleared before each further scan in the same test, as the loops over cases do. The failure
 * tests pin the error code together with the whole message, including the line, or the block and
 * column, that it points to.
 */
#include "analyzer/read.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "analyzer/simulator.h"

namespace analyzer {
namespace {

namespace fs = std::filesystem;

// The folder name joins the process id and the test name, so tests running at the same time do not
// overwrite each other's species.out.
class ScanTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Simulator::instance()->clear();
    dir_ = fs::temp_directory_path() / ("nivarel_scan_" + std::to_string(getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
  }
  void TearDown() override {
    Simulator::instance()->clear();
    fs::remove_all(dir_);
  }

  // Replaces the same file on each call. The temporary stream is closed when its statement ends,
  // so a scan started afterwards sees the full text.
  std::string write(const std::string& text) {
    const std::string path = (dir_ / "species.out").string();
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }

  // This and registry() return references into the live Simulator, so what they show changes with
  // the next clear() or scan.
  static const Timesteps& timesteps() { return Simulator::instance()->timesteps; }
  static const AtomsContainer& registry() { return Simulator::instance()->atomsContainer; }

  fs::path dir_;
};

TEST_F(ScanTest, WorkedExample) {
  const Status status = internal::scanSpeciesFile(NIVAREL_TEST_DATA "/species/small.species.out");
  ASSERT_TRUE(status.ok()) << status.to_string();
  EXPECT_EQ(timesteps().values, (std::vector<uint32_t>{0, 100, 200}));
  // The index maps a timestep value back to its position in the list.
  EXPECT_EQ(timesteps().index.at(200), 2U);
  const AtomsContainer& atoms = registry();
  // Ids start at 1 and run on through the types in symbol order: 6 C take 1 to 6, 22 H take 7 to
  // 28, and 2 O take 29 and 30. The text form prints each type as first->last:count:(type,symbol).
  EXPECT_EQ(atoms.idToType.size(), 30U);
  ASSERT_EQ(atoms.typeToAtom.size(), 3U);
  EXPECT_EQ(atoms.typeToAtom.at(1)->symbol, "C");
  EXPECT_EQ(atoms.typeToAtom.at(2)->symbol, "H");
  EXPECT_EQ(atoms.typeToAtom.at(3)->symbol, "O");
  EXPECT_EQ(atoms.symbolToIds.at("C").size(), 6U);
  EXPECT_EQ(atoms.symbolToIds.at("H").front(), 7U);
  EXPECT_EQ(atoms.symbolToIds.at("H").back(), 28U);
  EXPECT_EQ(atoms.symbolToIds.at("O"), (std::vector<uint32_t>{29, 30}));
  EXPECT_TRUE(atoms.str().ends_with("Types: 1->6:6:(1,C) 7->28:22:(2,H) 29->30:2:(3,O)"));
}

TEST_F(ScanTest, BlankLinesIndentationAndCrlfAreIgnored) {
  const std::string path = write(
      "\r\n   \n  # Timestep No_Moles No_Specs   CO2\tH2\r\n\n\t 5 3 2 1 2 \r\n \r\n# x\r\n10 0 0\r\n\n");
  const Status status = internal::scanSpeciesFile(path);
  ASSERT_TRUE(status.ok()) << status.to_string();
  EXPECT_EQ(timesteps().values, (std::vector<uint32_t>{5, 10}));
  EXPECT_EQ(registry().symbolToIds.at("C").size(), 1U);
  EXPECT_EQ(registry().symbolToIds.at("O").size(), 2U);
  EXPECT_EQ(registry().symbolToIds.at("H").size(), 4U);
}

TEST_F(ScanTest, FormulasInAnyOrderAndRunTogetherColumns) {
  // Wide names run into the previous column; only whitespace splits.
  const std::string path = write(
      "# Timestep No_Moles No_Specs  C29H46O27 C100H154O101 OH2 HC\n"
      "0 4 4 1 1 1 1\n");
  const Status status = internal::scanSpeciesFile(path);
  ASSERT_TRUE(status.ok()) << status.to_string();
  // 29 + 100 + 1, as the HC column has one carbon and OH2 none.
  EXPECT_EQ(registry().symbolToIds.at("C").size(), 130U);
  EXPECT_EQ(registry().symbolToIds.at("H").size(), 46U + 154 + 2 + 1);
  EXPECT_EQ(registry().symbolToIds.at("O").size(), 27U + 101 + 1);
}

TEST_F(ScanTest, GroupsInFormulasAreResolved) {
  // Two Ca(OH)2 bring 2 Ca, 4 O and 4 H, and the water adds 2 H and 1 O. Ca becomes type 1 because
  // its symbol sorts before H and O.
  const Status status = internal::scanSpeciesFile(write("# T M S Ca(OH)2 H2O\n0 3 2 2 1\n"));
  ASSERT_TRUE(status.ok()) << status.to_string();
  EXPECT_EQ(registry().typeToAtom.at(1)->symbol, "Ca");
  EXPECT_EQ(registry().symbolToIds.at("Ca").size(), 2U);
  EXPECT_EQ(registry().symbolToIds.at("H").size(), 6U);
  EXPECT_EQ(registry().symbolToIds.at("O").size(), 5U);
}

TEST_F(ScanTest, RepeatedTimestepsAreKeptInFileOrder) {
  // The values are neither sorted nor merged, because positions in this list stand for blocks of
  // the file. Later blocks may have a bare timestep, since the scan takes nothing else from them.
  const Status status = internal::scanSpeciesFile(write("# T M S H2\n20 1 1 1\n# T\n10\n# T\n20 1 1 1\n"));
  ASSERT_TRUE(status.ok()) << status.to_string();
  EXPECT_EQ(timesteps().values, (std::vector<uint32_t>{20, 10, 20}));
}

TEST_F(ScanTest, LaterHeaderLinesAreNotRead) {
  // The second header has an unknown element and open parentheses, which would fail if it were
  // parsed.
  const Status status = internal::scanSpeciesFile(write("# T M S H2\n0 1 1 1\n# T M S Xx((\n5 1\n"));
  ASSERT_TRUE(status.ok()) << status.to_string();
  EXPECT_EQ(timesteps().values, (std::vector<uint32_t>{0, 5}));
}

TEST_F(ScanTest, ZeroCountsLeaveGapsInTheTypes) {
  // Types are numbered from the symbols in the header, not from the atoms found, so H stays type 2
  // with C and O absent. Atom ids still start at 1.
  const Status status = internal::scanSpeciesFile(write("# T M S CO H2\n0 2 1 0 2\n"));
  ASSERT_TRUE(status.ok()) << status.to_string();
  // C, H, O in symbol order: only H (type 2) has atoms
  EXPECT_EQ(registry().typeToAtom.count(1), 0U);
  EXPECT_EQ(registry().typeToAtom.at(2)->symbol, "H");
  EXPECT_EQ(registry().typeToAtom.count(3), 0U);
  EXPECT_EQ(registry().idToType.at(1), 2U);

  Simulator::instance()->clear();
  // A first block whose counts are all zero is accepted and leaves an empty registry.
  ASSERT_TRUE(internal::scanSpeciesFile(write("# T M S CO\n0 0 0 0\n")).ok());
  EXPECT_TRUE(registry().idToType.empty());
  EXPECT_TRUE(registry().typeToAtom.empty());
}

TEST_F(ScanTest, MissingAndUnreadableFiles) {
  const std::string missing = (dir_ / "missing.out").string();
  Status status = internal::scanSpeciesFile(missing);
  EXPECT_EQ(status.code(), AnalyzerError_t::FileNotFound);
  EXPECT_EQ(status.message(), "File " + missing + " not exists");

  // A folder exists, so it passes the check for a missing file and fails when it is opened for
  // reading.
  status = internal::scanSpeciesFile(dir_.string());
  EXPECT_EQ(status.code(), AnalyzerError_t::FileOpenFailed);
  EXPECT_EQ(status.message(), "Open species file " + dir_.string() + " failed");
}

TEST_F(ScanTest, FilesWithoutNumberLines) {
  // An empty file, one of blank lines and one with a header alone end in the same error, because
  // none of them gives a timestep.
  for (const char* text : {"", "\n  \n\t\n", "# Timestep No_Moles No_Specs H2O\n"}) {
    Simulator::instance()->clear();
    const std::string path = write(text);
    const Status status = internal::scanSpeciesFile(path);
    EXPECT_EQ(status.code(), AnalyzerError_t::InvalidSpeciesFilePath) << text;
    EXPECT_EQ(status.message(), "Not timesteps found in species file `" + path + "`");
  }
}

TEST_F(ScanTest, BadTimestepsNameTheLine) {
  struct Case {
    const char* text;
    const char* line;
  };
  // A timestep must be plain digits that fit in 32 bits: signs and exponents are refused, and
  // 4294967296 is one above the largest value. The tab in a later block comes back as a visible \t
  // in the message.
  const Case cases[] = {
      {"# T M S H2\n-5 1 1 1\n", "-5 1 1 1"},
      {"# T M S H2\n1e3 1 1 1\n", "1e3 1 1 1"},
      {"# T M S H2\n12a 1 1 1\n", "12a 1 1 1"},
      {"# T M S H2\n+5 1 1 1\n", "+5 1 1 1"},
      {"# T M S H2\n4294967296 1 1 1\n", "4294967296 1 1 1"},
      {"# T M S H2\n0 1 1 1\n# T\n10\t1 1 1\n", "10\\t1 1 1"},
      // a block without its number line: the next header is read as one
      {"# T M S H2\n0 1 1 1\n# T M S H2\n# T M S H2\n20 1 1 1\n", "# T M S H2"},
  };
  for (const Case& c : cases) {
    Simulator::instance()->clear();
    const std::string path = write(c.text);
    const Status status = internal::scanSpeciesFile(path);
    EXPECT_EQ(status.code(), AnalyzerError_t::InvalidSpeciesContent) << c.text;
    EXPECT_EQ(status.message(), std::string("Invalid line `") + c.line + "` in file `" + path + "`");
  }
}

// A binary file printed its control bytes into the log.
TEST_F(ScanTest, ARejectedBinaryLineIsEscapedAndCut) {
  // The filler is joined as a separate string because 'A' is a hex digit and would be read as part
  // of the \xff escape if it followed in the same literal.
  const std::string path = write("# T M S H2\n0 1 1 1\n# T\nx\x01\x7f\xff" + std::string(100, 'A') + " 1\n");
  const Status status = internal::scanSpeciesFile(path);
  EXPECT_EQ(status.code(), AnalyzerError_t::InvalidSpeciesContent);
  EXPECT_EQ(status.message(),
            "Invalid line `x\\x01\\x7F\\xFF" + std::string(76, 'A') + "...` in file `" + path + "`");
}

TEST_F(ScanTest, FirstBlockShapeErrors) {
  // Four species but three counts. The message repeats both lines, with the '#' taken off the
  // header.
  Status status = internal::scanSpeciesFile(write("# T M S H2O CH4 CO CO2\n0 6 4 1 2 3\n"));
  EXPECT_EQ(status.code(), AnalyzerError_t::InvalidSpeciesContent);
  EXPECT_EQ(status.message(), "Invalid line:\nT M S H2O CH4 CO CO2\n0 6 4 1 2 3");
  // The timestep is stored before the first block's columns are checked, so it remains after this
  // failure while the registry stays empty.
  EXPECT_EQ(timesteps().values, std::vector<uint32_t>{0});
  EXPECT_TRUE(registry().idToType.empty());

  Simulator::instance()->clear();
  status = internal::scanSpeciesFile(write("# Timestep No_Moles No_Specs\n0 0 0\n"));
  EXPECT_EQ(status.code(), AnalyzerError_t::InvalidSpeciesContent);
  EXPECT_EQ(status.message(), "Invalid line:\nTimestep No_Moles No_Specs");

  Simulator::instance()->clear();
  // Neither name contains anything that reads as an element symbol, which is a different error
  // from an unknown element such as Xx.
  const std::string path = write("# T M S xyz 42\n0 2 2 1 1\n");
  status = internal::scanSpeciesFile(path);
  EXPECT_EQ(status.code(), AnalyzerError_t::NotDetectedAtoms);
  EXPECT_EQ(status.message(), "Not detected atoms in `" + path + "`");
}

TEST_F(ScanTest, BadFormulasAndCountsNameBlockAndColumn) {
  struct Case {
    const char* text;
    std::string message;
  };
  // Columns count from 1 and include the three leading ones, so the first species is column 4. The
  // count in C4294967296 does not fit in 32 bits, while C100000 is a valid formula whose 50,000
  // molecules would need 5,000,000,000 atoms.
  const Case cases[] = {
      {"# T M S H2O Xx2\n0 2 2 1 1\n", "Unknown element `Xx` in species `Xx2` (block 1, column 5)"},
      {"# T M S H2O CH4\n0 2 2 1 x\n", "Invalid count `x` of species `CH4` (block 1, column 5)"},
      {"# T M S H2O CH4\n0 2 2 -1 1\n", "Invalid count `-1` of species `H2O` (block 1, column 4)"},
      {"# T M S H2O CH4\n0 2 2 1 99999999999\n",
       "Invalid count `99999999999` of species `CH4` (block 1, column 5)"},
      {"# T M S Ca(OH2\n0 1 1 1\n",
       "Invalid species `Ca(OH2` (block 1, column 4) in file `{}`: Unbalanced parenthesis in formula "
       "`Ca(OH2`"},
      {"# T M S C4294967296\n0 1 1 1\n",
       "Invalid species `C4294967296` (block 1, column 4) in file `{}`: Count out of range in formula "
       "`C4294967296`"},
      {"# T M S C100000 H2\n0 2 2 50000 1\n", "Too many atoms at species `C100000` (block 1, column 4)"},
  };
  for (const Case& c : cases) {
    Simulator::instance()->clear();
    const std::string path = write(c.text);
    const Status status = internal::scanSpeciesFile(path);
    EXPECT_EQ(status.code(), AnalyzerError_t::InvalidSpeciesContent) << c.text;
    std::string expected = c.message;
    // Messages with "{}" name the file in the middle, before the parser's own text; the others end
    // with it.
    if (const auto at = expected.find("{}"); at != std::string::npos) {
      expected.replace(at, 2, path);
    } else {
      expected += " in file `" + path + "`";
    }
    EXPECT_EQ(status.message(), expected);
    // Nothing is registered even when an earlier column was valid, as H2O is in the first case.
    EXPECT_TRUE(registry().idToType.empty()) << c.text;
  }
}

TEST_F(ScanTest, ColumnsWithoutElementsNeedNoCount) {
  // 42 contributes no atoms, so its count is not parsed and the word junk does no harm. The two
  // ids come from the single H2.
  const Status status = internal::scanSpeciesFile(write("# T M S 42 H2\n0 2 2 junk 1\n"));
  ASSERT_TRUE(status.ok()) << status.to_string();
  EXPECT_EQ(registry().idToType.size(), 2U);
}

// A short first block that claimed hundreds of millions of atoms filled the
// registry until memory ran out.
TEST_F(ScanTest, RefusesAFirstBlockOfMoreThanTenMillionAtoms) {
  // A count at fault here is well formed and fits in 32 bits; the total of atoms is what exceeds
  // the limit. The first two cases fail on a single column, the third on the running sum:
  // 3,000,000 * 3 + 300,000 * 5 = 10,500,000.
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
    // The total is checked before any atom is registered, so a refused file leaves an empty
    // registry.
    EXPECT_TRUE(Simulator::instance()->atomsContainer.idToType.empty()) << c.text;
  }
}

}  // namespace
}  // namespace analyzer
