/*
 * Checks the extraction of QEq parameters from a ReaxFF force field: finding the atom block,
 * reading one row per element, and reporting damaged input. The fixture writes a small file
 * assembled from the text pieces below, runs the extraction on it and captures the log in memory.
 * Rows gather in a contents object that is passed in by reference, so the tests also check which
 * rows remain after a failure. The last test covers the formatted text made from such rows.
 */
#include "analyzer/extract_param_qeq.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <spdlog/sinks/ostream_sink.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "analyzer/exports.h"

namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::MatchesRegex;
using Row = std::vector<std::string>;

// The lines of a ReaxFF file before its atom block, with a line that looks
// like an element line, and the three header lines that follow the block's
// first line.
const std::string kPreamble =
    "Reactive MD-force field: test\n"
    " 39       ! Number of general parameters\n"
    "C    1.0 2.0 3.0 4.0 5.0 6.0 7.0\n"
    "   50.0000 !p(boc1)\n";
// Declares two atoms, which the number of entries must match, and opens the block with four lines
// that are not entries.
const std::string kAtomsOpening =
    "  2    ! Nr of atoms; cov.r; valency;a.m;Rvdw;Evdw;gammaEEM;cov.r2;#\n"
    "            alfa;gammavdW;valency;Eunder;Eover;chiEEM;etaEEM;n.u.\n"
    "            cov r3;Elp;Heat inc.;bo131;bo132;bo133;softcut;n.u.\n"
    "            ov/un;val1;n.u.;val3,vval4\n";
// An entry takes four lines. Only three numbers are used: gamma 0.9000 from the first line, and
// chi 5.8678 and eta 7.0000 from the second.
const std::string kCarbon =
    " C    1.3825   4.0000  12.0000   1.9133   0.1853   0.9000   1.1359   4.0000\n"
    "      9.7602   2.1346   4.0000  33.2433  79.5548   5.8678   7.0000   0.0000\n"
    "      1.2104   0.0000 199.0303   8.6991  34.7289  13.3894   0.8563   0.0000\n"
    "     -2.8983   2.5000   1.0564   4.0000   2.9663   0.0000   0.0000   0.0000\n";
const std::string kHydrogen =
    " H    0.7853   1.0000   1.0080   1.5904   0.0419   1.0206  -0.1000   1.0000\n"
    "      9.3557   5.0518   1.0000   0.0000 121.1250   5.3200   6.6975   1.0000\n"
    "     -0.1000   0.0000  62.4879   1.9771   3.3517   0.7571   1.0698   0.0000\n"
    "    -15.7683   2.1488   1.0338   1.0000   2.8793   0.0000   0.0000   0.0000\n";
// Ends the atom block; entries after this line must not be read.
const std::string kBondsOpening = "  6      ! Nr of bonds; Edis1;LPpen;n.u.;pbe1;pbo5;13corr;pbo6\n";

// Cells are number, chi, doubled eta, gamma, a comment mark with its leading space, and symbol.
// Eta 7.0000 becomes `14`, while chi and gamma keep the file's own digits.
const Row kCarbonRow{"1", "5.8678", "14", "0.9000", " #", "C"};
// Eta 6.6975 doubled gives 13.395.
const Row kHydrogenRow{"2", "5.3200", "13.395", "1.0206", " #", "H"};

class ExtractParamQeqTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto sink = std::make_shared<spdlog::sinks::ostream_sink_mt>(log_);
    auto logger = std::make_shared<spdlog::logger>("qeq_test", sink);
    // Level and message only, so that expected log lines need no time stamp.
    logger->set_pattern("%l|%v");
    spdlog::set_default_logger(logger);
    // Seed and test name keep the folders of different tests apart.
    dir_ = fs::temp_directory_path() /
           ("nivarel_qeq_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // The name of a parameterized test contains a slash, so the path can have more than one level
    // to create.
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string write(const std::string& text) {
    const std::string path = (dir_ / "ffield").string();
    // Binary mode keeps carriage returns and zero bytes exactly as the test gives them.
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }

  analyzer::Status run(const std::string& path) {
    args_.force_filed_fpath = path;
    return analyzer::extractParamQeqRun(args_, contents_);
  }

  // The flush comes first so that buffered messages are in the stream when it is read.
  std::string log() {
    spdlog::default_logger()->flush();
    return log_.str();
  }

  fs::path dir_;
  std::ostringstream log_;
  analyzer::ExtractParamQeqArgs args_;
  analyzer::ExtractParamQeqContents contents_;
};

TEST_F(ExtractParamQeqTest, ReadsOneRowPerElementOfTheAtomBlock) {
  // A carbon entry stands after the bonds line and a carbon-like line before the block; neither
  // may add a row.
  const auto status = run(write(kPreamble + kAtomsOpening + kCarbon + kHydrogen + kBondsOpening + kCarbon));
  ASSERT_TRUE(status.ok()) << status.to_string();
  EXPECT_EQ(status.message(), "");
  EXPECT_THAT(contents_.param_rows, ElementsAre(kCarbonRow, kHydrogenRow));
  // Cells are joined by one space, and the mark brings its own, hence the two spaces before `#`.
  EXPECT_THAT(log(), HasSubstr("info|ForceFiled param-qeq: [1 5.8678 14 0.9000  # C]\n"
                               "info|ForceFiled param-qeq: [2 5.3200 13.395 1.0206  # H]\n"));
}

TEST_F(ExtractParamQeqTest, ReadsCrlfLinesAndSkipsBlankLinesInTheBlock) {
  // Carbon's text already ends its line, so this adds one empty line and one of blanks only.
  std::string text = kPreamble + kAtomsOpening + kCarbon + "\n   \t\n" + kHydrogen + kBondsOpening;
  std::string crlf;
  for (const char c : text) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  ASSERT_TRUE(run(write(crlf)).ok());
  EXPECT_THAT(contents_.param_rows, ElementsAre(kCarbonRow, kHydrogenRow));
}

// Published force fields word the block lines in more than one way; LAMMPS reads them all.
TEST_F(ExtractParamQeqTest, BlockLinesAreFoundInEitherWordingAndAnyCase) {
  const std::vector<std::pair<std::string, std::string>> wordings = {
      {"Number of atoms", "Number of bonds"},
      {"NR OF ATOMS", "nr of bonds"},
      {"number of Atoms", "NUMBER OF BONDS"},
  };
  for (const auto& [atoms, bonds] : wordings) {
    SCOPED_TRACE(atoms);
    std::string opening = kAtomsOpening;
    // 11 is the length of `Nr of atoms`, and of `Nr of bonds` below.
    opening.replace(opening.find("Nr of atoms"), 11, atoms);
    std::string closing = kBondsOpening;
    closing.replace(closing.find("Nr of bonds"), 11, bonds);
    const auto status = run(write(kPreamble + opening + kCarbon + kHydrogen + closing + kCarbon));
    ASSERT_TRUE(status.ok()) << status.to_string();
    EXPECT_THAT(contents_.param_rows, ElementsAre(kCarbonRow, kHydrogenRow));
  }
}

TEST_F(ExtractParamQeqTest, AnEntryWithMoreLinesKeepsItsRow) {
  // The fifth line starts with a number, so it must be taken neither for a new element nor for a
  // parameter line.
  const std::string fiveLines = kCarbon + "      0.0001   1.9255\n";
  ASSERT_TRUE(run(write(kAtomsOpening + fiveLines + kHydrogen + kBondsOpening)).ok());
  EXPECT_THAT(contents_.param_rows, ElementsAre(kCarbonRow, kHydrogenRow));
}

TEST_F(ExtractParamQeqTest, ARunReplacesTheRowsOfAnEarlierRun) {
  // A row no input here could produce, to show that old rows are dropped and not added to.
  contents_.param_rows = {{"9", "1", "1", "1", " #", "X"}};
  ASSERT_TRUE(run(write(kAtomsOpening + kCarbon + kHydrogen + kBondsOpening)).ok());
  EXPECT_THAT(contents_.param_rows, ElementsAre(kCarbonRow, kHydrogenRow));
}

struct FailureCase {
  std::string name;
  std::string text;
  std::string message;  // `{}` stands for the file's path
  // Rows read before the failure was met; they stay in the contents.
  std::vector<Row> rowsLeft;
};

class ExtractParamQeqFailureTest : public ExtractParamQeqTest,
                                   public ::testing::WithParamInterface<FailureCase> {};

TEST_P(ExtractParamQeqFailureTest, FailsWithCode23AndKeepsEarlierRows) {
  const FailureCase& c = GetParam();
  const std::string path = write(c.text);
  const auto status = run(path);
  std::string message = c.message;
  // The path is known only once the file is written, so it is filled in here; messages that quote
  // a line have no placeholder.
  if (const auto at = message.find("{}"); at != std::string::npos) message.replace(at, 2, path);
  EXPECT_EQ(status.code(), AnalyzerError_t::InvalidForceFiledContent);
  EXPECT_EQ(status.message(), message);
  EXPECT_EQ(contents_.param_rows, c.rowsLeft);
  // The failure is logged once more with its number, so log and status must carry the same text.
  EXPECT_THAT(log(), HasSubstr("error|Check failed, return [23] " + message + "\n"));
}

// Seven tokens with the symbol. Gamma, the seventh, is present, yet an element line needs at least
// eight.
const std::string kCarbonShort = " C    1.3825   4.0000  12.0000   1.9133   0.1853   0.9000\n";

// Each case damages one thing, and `rowsLeft` tells how far reading got. In the first, hydrogen
// stands before the bad carbon line and so gets number 1. Eta `inf` is refused although it parses
// as a floating-point number. The binary text is given its length of 17, because a zero byte would
// otherwise end it at once. The cut-off hydrogen entry keeps its first two lines, which hold all
// the values needed, but it yields no row because the entry is incomplete.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExtractParamQeqFailureTest,
    ::testing::Values(
        FailureCase{"ElementLineOfSevenTokens",
                    kAtomsOpening + kHydrogen + kCarbonShort + kBondsOpening,
                    "The line ` C    1.3825   4.0000  12.0000   1.9133   0.1853   0.9000` is invalid",
                    {{"1", "5.3200", "13.395", "1.0206", " #", "H"}}},
        FailureCase{"GammaNotANumber",
                    kAtomsOpening + " C    1.3825   4.0000  12.0000   1.9133   0.1853   x.9   1.1359\n",
                    "The line ` C    1.3825   4.0000  12.0000   1.9133   0.1853   x.9   1.1359` is invalid",
                    {}},
        FailureCase{"ParameterLineTooShort",
                    kAtomsOpening + kCarbon.substr(0, kCarbon.find('\n') + 1) + "  9.7 2.1\n",
                    "The line `  9.7 2.1` is invalid",
                    {}},
        FailureCase{"EtaNotANumber",
                    kAtomsOpening + kCarbon.substr(0, kCarbon.find('\n') + 1) + "  1 2 3 4 5 5.8678 inf\n",
                    "The line `  1 2 3 4 5 5.8678 inf` is invalid",
                    {}},
        FailureCase{"NoAtomBlock",
                    kPreamble + kCarbon + kBondsOpening,
                    "The force filed file `{}` not contains valid line to parse paramQeq",
                    {}},
        FailureCase{
            "EmptyFile", "", "The force filed file `{}` not contains valid line to parse paramQeq", {}},
        FailureCase{"BinaryFile",
                    std::string("\0\x01\xff\xfeNr of atoms\0\x80", 17) + "\n\x90\x91",
                    "The force filed file `{}` not contains valid line to parse paramQeq",
                    {}},
        FailureCase{"EntryCutOffByTheBondsBlock",
                    kAtomsOpening + kCarbon +
                        kHydrogen.substr(0, kHydrogen.find('\n', kHydrogen.find('\n') + 1) + 1) +
                        kBondsOpening,
                    "The force filed file `{}` ends its atom block inside the entry of `H`",
                    {kCarbonRow}},
        FailureCase{"FileEndsInsideTheBlock",
                    kAtomsOpening + kCarbon + kHydrogen,
                    "The force filed file `{}` ends inside its atom block",
                    {kCarbonRow, kHydrogenRow}},
        FailureCase{"FewerEntriesThanDeclared",
                    kAtomsOpening + kCarbon + kBondsOpening,
                    "The force filed file `{}` declares 2 atoms but holds 1 atom entries",
                    {kCarbonRow}}),
    [](const auto& info) { return info.param.name; });

// A folder exists but is not a regular file, so it counts as not found. This is found out before
// the old rows are cleared.
TEST_F(ExtractParamQeqTest, AMissingFileOrAFolderIsNotFound) {
  for (const std::string& path : {(dir_ / "absent").string(), dir_.string()}) {
    contents_.param_rows = {kCarbonRow};
    const auto status = run(path);
    EXPECT_EQ(status.code(), AnalyzerError_t::FileNotFound);
    EXPECT_EQ(status.message(), "The force filed file `" + path + "` not found");
    EXPECT_THAT(contents_.param_rows, ElementsAre(kCarbonRow)) << "rows are kept when the file is not found";
  }
}

TEST_F(ExtractParamQeqTest, AFileThatCannotBeOpenedOrReadFailsWith13) {
  // Regular files that even root cannot open, and one that opens but cannot be read.
  const std::string unopenable = "/proc/sys/vm/drop_caches";
  const std::string unreadable = "/proc/self/clear_refs";
  // Where the system has no such file, or lets it be opened, there is nothing to test.
  if (!fs::is_regular_file(unopenable) || std::ifstream(unopenable).is_open())
    GTEST_SKIP() << "no unopenable file";
  auto status = run(unopenable);
  EXPECT_EQ(status.code(), AnalyzerError_t::FileOpenFailed);
  EXPECT_EQ(status.message(), "The force filed file `" + unopenable + "` cannot be opened");

  // The first half has already been checked, so this ends the test without marking it as skipped.
  if (!fs::is_regular_file(unreadable)) return;
  status = run(unreadable);
  EXPECT_EQ(status.code(), AnalyzerError_t::FileOpenFailed);
  EXPECT_EQ(status.message(), "Reading the force filed file `" + unreadable + "` failed");
}

TEST_F(ExtractParamQeqTest, TheExportForwardsTheStatus) {
  args_.force_filed_fpath = write(kAtomsOpening + kCarbon + kHydrogen + kBondsOpening);
  EXPECT_TRUE(AnalyzerExtractParamQeqFileRun(args_, contents_).ok());
  EXPECT_THAT(contents_.param_rows, ElementsAre(kCarbonRow, kHydrogenRow));
  // A failing path shows that the export passes on the code as well as success.
  args_.force_filed_fpath = dir_.string();
  EXPECT_EQ(AnalyzerExtractParamQeqFileRun(args_, contents_).code(), AnalyzerError_t::FileNotFound);
}

TEST(ExtractParamQeqContentsTest, FormattedTextHasATitleAndOneAlignedLinePerRow) {
  analyzer::ExtractParamQeqContents contents;
  // With no rows the text is the title and an empty line; the time in the title can only be
  // matched by pattern.
  EXPECT_THAT(contents.getFormattedText(),
              MatchesRegex("# Nivarel extracted param qeq file "
                           "[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}:[0-9]{3}\n\n"));

  // The second row has wider values, to test alignment. The third has just four cells, one without
  // a number, one empty and one too large for a float.
  contents.param_rows = {kCarbonRow, {"12", "-2.7745", "1998", "0.6004", " #", "Cs"}, {"3", "x", "", "1e40"}};
  const std::string text = contents.getFormattedText();
  // Cuts off the title, whose time differs from run to run.
  const std::string body = text.substr(text.find("\n\n") + 2);
  // Numbers are right-aligned with four decimals, so `14` becomes `14.0000`. `x` and `1e40` are
  // printed as they stand, and empty or absent cells leave blanks, which keeps the columns in
  // line.
  EXPECT_EQ(body,
            "1     5.8678   14.0000    0.9000   # C\n"
            "12   -2.7745 1998.0000    0.6004   # Cs\n"
            "3          x                1e40   \n");
}

}  // namespace
