/*
 * Tests the path from converter arguments to parsed data: building the command line, running
 * struct2data, and reading the file it produces into header lines, sections, cross terms and the
 * atom type mapping. Parser tests use fixture files or small files written to a temporary folder,
 * while run tests point the shared root path at a folder with test force fields and let the
 * converter work on real structures. Both kinds capture the log, whose text is part of what is
 * checked. Several tests place an earlier value in the contents first, to show whether a run
 * replaces it or leaves it alone.
 */
#include "analyzer/generate_data_file.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <spdlog/sinks/ostream_sink.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "analyzer/exports.h"
#include "analyzer/settings.h"
#include "tools_fixtures.h"

namespace {

namespace fs = std::filesystem;
using analyzer::AtomItem;
using analyzer::GenerateDataArgs;
using analyzer::GenerateDataContents;
using Type = analyzer::GenerateDataContentType;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;
using toolstest::fixture;
using toolstest::parsed;
using toolstest::readBytes;
using toolstest::writeBytes;

// Section lines include the heading and the blank line after it, so the rows start at index 2 and
// a filled section has two lines more than it has rows. The returned reference is into the
// contents passed in, which must outlive it.
const std::vector<std::string>& lines(const GenerateDataContents& contents, Type type) {
  return contents.text.section_lines[static_cast<std::size_t>(type)];
}

// Splitting on white space lets two lines be compared by their values when their column widths
// differ.
std::vector<std::string> words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> result;
  for (std::string word; in >> word;) result.push_back(word);
  return result;
}

// Replaces the default spdlog logger before each test so that the messages land in a string. A
// derived fixture with its own SetUp has to call this one, or its log checks would see an empty
// text.
class LogCapture : public ::testing::Test {
 protected:
  void SetUp() override {
    auto sink = std::make_shared<spdlog::sinks::ostream_sink_mt>(log_);
    auto logger = std::make_shared<spdlog::logger>("generate_data_test", sink);
    // Only the level and the message are printed, with no time, so a test can compare complete log
    // lines.
    logger->set_pattern("%l|%v");
    spdlog::set_default_logger(logger);
  }
  // Returns everything logged since the test began. Nothing is cleared between calls, which is why
  // tests that loop over cases search for their message instead of comparing the whole text.
  std::string log() {
    spdlog::default_logger()->flush();
    return log_.str();
  }
  std::ostringstream log_;
};

using ParseDataFileTest = LogCapture;

TEST_F(ParseDataFileTest, ClassOneFileGivesItsCountLinesBoxSectionsAndAtomTypes) {
  const GenerateDataContents contents = parsed(fixture("methanol_class1.data"));
  const auto& header = contents.text.header_lines;
  // The ten slots are fixed: five topology counts, then five type counts in the same order. A line
  // absent from the file leaves its slot empty, as the improper types do here, so the later slots
  // never move up.
  EXPECT_THAT(header, ElementsAre("      6 atoms\n", "      5 bonds\n", "      7 angles\n",
                                  "      3 dihedrals\n", "      0 impropers\n", "   4 atom types\n",
                                  "   3 bond types\n", "   3 angle types\n", "   1 dihedral types\n", ""));
  EXPECT_THAT(lines(contents, Type::Box), ElementsAre("    -9.360000000    10.750000000 xlo xhi\n",
                                                      "    -9.510000000    10.030000000 ylo yhi\n",
                                                      "    -9.890000000     9.890000000 zlo zhi\n"));
  EXPECT_THAT(lines(contents, Type::Masses),
              ElementsAre("Masses\n", "\n", "   1  12.011150 # c\n", "   2   1.007970 # hc\n",
                          "   3  15.999400 # o\n", "   4   1.007970 # ho\n"));
  EXPECT_THAT(lines(contents, Type::DihedralCoeffs),
              ElementsAre("Dihedral Coeffs # harmonic\n", "\n", "  1     0.1667   1   3 # hc-c-o-ho\n"));
  // Eight lines are the heading, a blank line and six atoms. In the same way 5 bonds give 7 lines,
  // 7 angles give 9 and 3 dihedrals give 5.
  EXPECT_EQ(lines(contents, Type::Atoms).size(), 8u);
  EXPECT_EQ(lines(contents, Type::Atoms)[0], "Atoms # full\n");
  EXPECT_EQ(lines(contents, Type::Atoms)[2],
            "      1      1   1  0.050000     0.000000000     0.000000000     0.000000000   0   0   0 # c\n");
  EXPECT_EQ(lines(contents, Type::Bonds).size(), 7u);
  EXPECT_EQ(lines(contents, Type::Angles).size(), 9u);
  EXPECT_EQ(lines(contents, Type::Dihedrals).size(), 5u);
  // A count of zero impropers does not create a section; both improper parts stay without even a
  // heading.
  EXPECT_THAT(lines(contents, Type::ImproperCoeffs), IsEmpty());
  EXPECT_THAT(lines(contents, Type::Impropers), IsEmpty());
  EXPECT_THAT(contents.text.cross_term_lines, IsEmpty());

  const auto& mapper = contents.text.mapper;
  const std::vector<AtomItem> items{
      {1, 12.01115, "c", ""}, {2, 1.00797, "hc", ""}, {3, 15.9994, "o", ""}, {4, 1.00797, "ho", ""}};
  ASSERT_EQ(mapper.merged_items.size(), 4u);
  ASSERT_EQ(mapper.atom_items.size(), 4u);
  // Right after parsing nothing is merged, so each type is the single source of the output type
  // with its own id.
  for (const AtomItem& item : items) {
    EXPECT_THAT(mapper.merged_items.at(item.id), ElementsAre(item));
    EXPECT_EQ(mapper.atom_items.at(item.id), item);
  }
}

// The tilt line is kept as a fourth line of the box. Cross term sections are stored apart from the
// twelve regular parts, in file order, each with the coefficient part that it has to be written
// with.
TEST_F(ParseDataFileTest, ClassTwoCrossTermsAndTheTiltLineAreKept) {
  const GenerateDataContents contents = parsed(fixture("water_class2.data"));
  EXPECT_EQ(lines(contents, Type::Box).back(), "     1.500000000     0.000000000     0.000000000 xy xz yz\n");
  EXPECT_EQ(lines(contents, Type::Box).size(), 4u);
  EXPECT_THAT(lines(contents, Type::AngleCoeffs),
              ElementsAre("Angle Coeffs # class2\n", "\n",
                          "   1   103.7000    49.8400   -11.6000    -8.0000 # h*-o*-h*\n"));
  ASSERT_EQ(contents.text.cross_term_lines.size(), 2u);
  EXPECT_EQ(contents.text.cross_term_lines[0].owner, Type::AngleCoeffs);
  EXPECT_THAT(contents.text.cross_term_lines[0].lines,
              ElementsAre("BondBond Coeffs\n", "\n", "  1    -9.5000     0.9700     0.9700 \n"));
  EXPECT_EQ(contents.text.cross_term_lines[1].owner, Type::AngleCoeffs);
  EXPECT_EQ(contents.text.cross_term_lines[1].lines[0], "BondAngle Coeffs\n");
  EXPECT_EQ(lines(contents, Type::Atoms)[0], "Atoms # full\n");
}

TEST_F(ParseDataFileTest, CrlfLinesParseAsLfLines) {
  toolstest::TempDir dir("parse_crlf");
  std::string crlf;
  // Every line end gains a carriage return, and the result must parse to the same lines, each
  // ending in a plain line feed.
  for (const char c : readBytes(fixture("water_class2.data")))
    crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  writeBytes(dir / "water.data", crlf);
  const GenerateDataContents fromCrlf = parsed(dir / "water.data");
  const GenerateDataContents fromLf = parsed(fixture("water_class2.data"));
  EXPECT_EQ(fromCrlf.text.header_lines, fromLf.text.header_lines);
  EXPECT_EQ(fromCrlf.text.section_lines, fromLf.text.section_lines);
  EXPECT_EQ(fromCrlf.text.cross_term_lines.size(), 2u);
  // The type name is the last word of its line, so a carriage return left behind would show up
  // here.
  EXPECT_EQ(fromCrlf.text.mapper.atom_items.at(2).type_name, "h*");
}

// Plants header keywords and a section heading in the title and in trailing labels. A parser that
// looked for these words anywhere in a line would count atoms from the title, take a bond
// coefficient for a box line or start a second Masses section.
TEST_F(ParseDataFileTest, HeaderWordsInsideSectionsAndTheTitleStayWhereTheyAre) {
  toolstest::TempDir dir("parse_words");
  std::string text = readBytes(fixture("methanol_class1.data"));
  const auto replaceAll = [&text](const std::string& from, const std::string& to) {
    // The search goes on behind the inserted text, so a replacement that contained the searched
    // words would not be replaced again.
    for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
      text.replace(at, from.size(), to);
    }
  };
  replaceAll("/tmp/methanol", "/tmp/atoms bonds/methanol");
  // The line break is part of the search text, so only labels that are exactly hc change, and
  // longer ones such as hc-c-o keep their text for the replacement further down.
  replaceAll("# hc\n", "# atom_types\n");
  replaceAll("# c-o\n", "# bonds xlo xhi\n");
  replaceAll("# hc-c-o\n", "# Masses\n");
  writeBytes(dir / "words.data", text);

  const GenerateDataContents contents = parsed(dir / "words.data");
  EXPECT_EQ(contents.text.header_lines[0], "      6 atoms\n");
  EXPECT_EQ(contents.text.header_lines[1], "      5 bonds\n");
  EXPECT_EQ(contents.text.header_lines[5], "   4 atom types\n");
  // Three box lines show that the bond label with xlo xhi was not added to them.
  EXPECT_EQ(lines(contents, Type::Box).size(), 3u);
  EXPECT_EQ(lines(contents, Type::Masses).size(), 6u);
  EXPECT_EQ(lines(contents, Type::Masses)[3], "   2   1.007970 # atom_types\n");
  EXPECT_EQ(lines(contents, Type::PairCoeffs).size(), 6u);
  EXPECT_EQ(lines(contents, Type::BondCoeffs)[2], "   1   384.0000     1.4250 # bonds xlo xhi\n");
  EXPECT_EQ(lines(contents, Type::AngleCoeffs)[2], "   1    57.0000   109.5000 # Masses\n");
  EXPECT_EQ(lines(contents, Type::Atoms).size(), 8u);
  EXPECT_EQ(contents.text.mapper.atom_items.at(2).type_name, "atom_types");
}

// The mapping is built from Masses alone: the type named in the Atoms label does not create an
// entry. The unknown section sits between two known ones to show that its rows join neither of
// them and that parsing resumes at Bonds.
TEST_F(ParseDataFileTest, AFileWithoutMassesGivesEmptyMapsAndUnknownSectionsAreLeftOut) {
  toolstest::TempDir dir("parse_no_masses");
  writeBytes(dir / "plain.data",
             "# LAMMPS data file\n\n 2 atoms\n\n 1 atom types\n\n 0 1 xlo xhi\n 0 1 ylo yhi\n 0 1 zlo zhi\n\n"
             "Atoms # full\n\n 1 1 1 0.0 0.1 0.1 0.1 0 0 0 # c\n\n"
             "Velocities\n\n 1 0.0 0.0 0.0\n\n"
             "Bonds\n\n 1 1 1 2\n");
  const GenerateDataContents contents = parsed(dir / "plain.data");
  EXPECT_THAT(contents.text.mapper.merged_items, IsEmpty());
  EXPECT_THAT(contents.text.mapper.atom_items, IsEmpty());
  EXPECT_THAT(lines(contents, Type::Atoms),
              ElementsAre("Atoms # full\n", "\n", " 1 1 1 0.0 0.1 0.1 0.1 0 0 0 # c\n"));
  EXPECT_THAT(lines(contents, Type::Bonds), ElementsAre("Bonds\n", "\n", " 1 1 1 2\n"));
  EXPECT_THAT(log(), HasSubstr("warning|Section `Velocities` of `" + (dir / "plain.data") + "` left out"));
}

// The file is opened before anything in the contents is reset, so a caller keeps its previous data
// when the path is wrong.
TEST_F(ParseDataFileTest, AMissingFileFailsAndLeavesTheContents) {
  GenerateDataArgs args;
  args.intermediate_fpath = "/nonexistent/x_struct2data.data";
  GenerateDataContents contents;
  contents.text.header_lines[0] = "earlier";
  EXPECT_FALSE(analyzer::internal::parseStruct2dataDataFile(args, contents));
  EXPECT_EQ(contents.text.header_lines[0], "earlier");
  EXPECT_EQ(log(),
            "error|Failed: Open struct2data data file:`/nonexistent/x_struct2data.data` failed!, return\n");
}

// A Masses line needs a positive whole id, a finite mass, a separate # and one name. The cases
// break one of these at a time: a missing #, a second word, a letter or minus sign for the id, a
// comma in the number, an infinite mass, or an id too large for 32 bits. Vertical tabs are refused
// too, although the usual stream reading would skip them as white space.
TEST_F(ParseDataFileTest, AMalformedMassesLineFails) {
  toolstest::TempDir dir("parse_bad_masses");
  for (const std::string line : {" 1 12.011 c", " 1 12.011 # c extra", " x 12.011 # c", " -1 12.011 # c",
                                 " 1 12,011 # c", " 1 inf # c", " X 12.0 # c", " 99999999999 12.0 # c",
                                 " 1 12.0 : c", " 1 12.0\v# c", " 1\v 12.0 # c"}) {
    SCOPED_TRACE(line);
    writeBytes(dir / "bad.data", "# title\n 1 atom types\n\nMasses\n\n" + line + "\n");
    GenerateDataArgs args;
    args.intermediate_fpath = dir / "bad.data";
    GenerateDataContents contents;
    EXPECT_FALSE(analyzer::internal::parseStruct2dataDataFile(args, contents));
    // The rejected line is quoted in the message, so each round finds its own message in a log
    // that also holds those of earlier rounds.
    EXPECT_THAT(log(), HasSubstr("error|Failed: Masses line `" + line + "` of `" + args.intermediate_fpath +
                                 "` is not: id mass # type-name\n"));
  }
}

// The later line is dropped from both maps. If it were added to the merged list, one type would
// look like a merge of two.
TEST_F(ParseDataFileTest, ARepeatedMassesIdKeepsItsFirstLine) {
  toolstest::TempDir dir("parse_repeated");
  writeBytes(dir / "r.data", "# title\n\nMasses\n\n 1 12.0 # c\n 1 13.0 # c2\n");
  const auto contents = parsed(dir / "r.data");
  EXPECT_EQ(contents.text.mapper.atom_items.at(1).type_name, "c");
  EXPECT_EQ(contents.text.mapper.merged_items.at(1).size(), 1u);
}

// Checks the order and spelling of the arguments. The fields not set here give class I, the cvff
// force field, a zero shift and the -ignore flag. The root path is normalised on the way, so
// /data/./root/ becomes /data/root, and the output name has its extension replaced by a suffix
// that keeps the converter's file apart from the requested one.
TEST(BuildCommandArgsTest, ArgumentsFollowTheConverterCommandLine) {
  auto& paths = analyzer::Settings::instance()->paths;
  const std::string earlier = paths.rootPath;
  paths.rootPath = "/data/./root/";

  GenerateDataArgs args;
  args.input_fpath = "/w/water";
  args.output_fpath = "/w/water.data";
  ASSERT_TRUE(args.initialize());
  EXPECT_THAT(analyzer::internal::buildStruct2dataCommandArgs(args),
              ElementsAre("/w/water", "-class", "I", "-frc", "/data/root/frc_files/cvff.frc", "-shift", "0",
                          "0", "0", "-ignore", "-print", "0", "-output", "/w/water_struct2data"));

  // These shifts are exact in binary floating point, so their text is free of rounding digits:
  // 0.25, -1 and 2.
  args.shift = {0.25f, -1.0f, 2.0f};
  args.ignore_error = false;
  args.class_type = "II";
  args.force_filed = "pcff";
  // Turning ignore_error off removes the -ignore flag completely; no value takes its place, so the
  // later arguments move up by one.
  EXPECT_THAT(analyzer::internal::buildStruct2dataCommandArgs(args),
              ElementsAre("/w/water", "-class", "II", "-frc", "/data/root/frc_files/pcff.frc", "-shift",
                          "0.25", "-1", "2", "-print", "0", "-output", "/w/water_struct2data"));
  paths.rootPath = earlier;
}

// The name is joined to the force field folder, so it must name a file directly inside it. Dots
// within a name and blanks are allowed.
TEST(ForceFiledNameTest, OnlyPlainFileNamesAreForceFieldNames) {
  for (const std::string name : {"cvff", "pcff.v2", "a..b", "my force field"}) {
    EXPECT_TRUE(analyzer::internal::isForceFiledName(name)) << name;
  }
  // The last name is built with an explicit length to keep its null character. Without the length
  // it would end at cv, which is an acceptable name.
  for (const std::string& name : std::vector<std::string>{"", ".", "..", "../cvff", "sub/cvff", "/etc/cvff",
                                                          std::string("cv\0ff", 5)}) {
    EXPECT_FALSE(analyzer::internal::isForceFiledName(name)) << name;
  }
}

class GenerateDataFileRunTest : public LogCapture {
 protected:
  void SetUp() override {
    // The log has to be redirected first, so that messages from the run under test are captured.
    LogCapture::SetUp();
    auto& paths = analyzer::Settings::instance()->paths;
    earlierRoot_ = paths.rootPath;
    paths.rootPath = dir_.path();
    fs::create_directories(dir_ / "frc_files");
    fs::copy_file(std::string(NIVAREL_TEST_DATA) + "/struct2data/cvff_test.frc",
                  dir_ / "frc_files/cvff_test.frc");
    fs::copy_file(std::string(NIVAREL_TEST_DATA) + "/struct2data/pcff_test.frc",
                  dir_ / "frc_files/pcff_test.frc");
    fs::copy_file(std::string(NIVAREL_TEST_DATA) + "/struct2data/pcff_missing_bondbond.frc",
                  dir_ / "frc_files/pcff_missing_bondbond.frc");
    args_.input_fpath = std::string(NIVAREL_TEST_DATA) + "/struct2data/ethane";
    args_.output_fpath = dir_ / "ethane.data";
    args_.force_filed = "cvff_test";
    // Strict by default, so a missing force field term fails a test unless that test asks for it
    // to be ignored.
    args_.ignore_error = false;
  }
  // The root path lives in a process-wide object and points into a folder that goes away with this
  // fixture, so later tests need the old value back.
  void TearDown() override { analyzer::Settings::instance()->paths.rootPath = earlierRoot_; }

  toolstest::TempDir dir_{"generate_run"};
  std::string earlierRoot_;
  GenerateDataArgs args_;
  GenerateDataContents contents_;
};

TEST_F(GenerateDataFileRunTest, RunsTheConverterAndParsesItsFile) {
  // Ethane gives no improper types line, so the parser has nothing to write into slot 9. The old
  // text disappears only if the run clears the earlier contents.
  contents_.text.header_lines[9] = "earlier";
  // This test enters through the exported function, where the others call the one in the analyzer
  // namespace.
  const auto status = AnalyzerGenerateDataFileRun(args_, contents_);
  ASSERT_TRUE(status.ok()) << status.to_string() << log();
  EXPECT_EQ(status.message(), "");
  // The run fills both paths in the arguments, derived from the output path without its extension:
  // ethane.data gives ethane_struct2data.data and ethaneimage.flag. The flag file must be gone
  // when the run ends.
  EXPECT_EQ(args_.intermediate_fpath, dir_ / "ethane_struct2data.data");
  EXPECT_EQ(args_.image_flag_fpath, dir_ / "ethaneimage.flag");
  EXPECT_FALSE(fs::exists(args_.image_flag_fpath));

  // The intermediate file stays on disk, so parsing it again shows that the contents came from
  // that file and were not altered afterwards.
  const GenerateDataContents fromFile = parsed(args_.intermediate_fpath);
  EXPECT_EQ(contents_.text.header_lines, fromFile.text.header_lines);
  EXPECT_EQ(contents_.text.section_lines, fromFile.text.section_lines);
  EXPECT_EQ(contents_.text.header_lines[0], "      8 atoms\n");
  EXPECT_EQ(contents_.text.header_lines[9], "");
  EXPECT_EQ(contents_.text.mapper.atom_items.size(), 2u);
  EXPECT_EQ(contents_.text.mapper.atom_items.at(2).type_name, "hc");
  EXPECT_THAT(contents_.ignored_terms, IsEmpty());
  // The three messages must follow one another directly: converter finished, intermediate file
  // produced, data parsed.
  EXPECT_THAT(log(), HasSubstr("info|struct2data generate `" + args_.intermediate_fpath +
                               "` successfully\n"
                               "info|struct2data intermediate data produced at '" +
                               args_.intermediate_fpath +
                               "'\n"
                               "info|struct2data data parsed; formatted output ready for '" +
                               args_.output_fpath + "'\n"));
}

// The formatted text of every part, parsed again, gives back the converter's
// count lines, sections and atom types; the Masses and Atoms lines keep their values.
TEST_F(GenerateDataFileRunTest, FormattedTextOfAConverterRunParsesBackToTheSameParts) {
  for (const auto& [input, classType, forceField] :
       {std::tuple<std::string, std::string, std::string>{"benzene", "I", "cvff_test"},
        {"benzene", "II", "pcff_test"},
        {"water_box", "I", "cvff_test"}}) {
    SCOPED_TRACE(input + " class " + classType);
    args_.input_fpath = std::string(NIVAREL_TEST_DATA) + "/struct2data/" + input;
    args_.output_fpath = dir_ / (input + classType + ".data");
    args_.class_type = classType;
    args_.force_filed = forceField;
    const auto status = analyzer::generateDataFileRun(args_, contents_);
    ASSERT_TRUE(status.ok()) << status.to_string();

    writeBytes(dir_ / "formatted.data",
               contents_.generateFormattedText(toolstest::allParts(analyzer::GenerateAtomStyle::Full)));
    const GenerateDataContents again = parsed(dir_ / "formatted.data");
    EXPECT_EQ(again.text.header_lines, contents_.text.header_lines);
    for (int type = 0; type < 12; ++type) {
      // These two parts are laid out anew by the formatter, so their lines differ in width from
      // the converter's. Masses are covered by comparing the atom types, and Atoms by comparing
      // words.
      if (Type(type) == Type::Atoms || Type(type) == Type::Masses) continue;
      EXPECT_EQ(again.text.section_lines[type], contents_.text.section_lines[type]) << type;
    }
    EXPECT_EQ(again.text.mapper.atom_items, contents_.text.mapper.atom_items);
    // The sizes must match before the loop, because it uses one index for both lists.
    ASSERT_EQ(again.text.cross_term_lines.size(), contents_.text.cross_term_lines.size());
    for (std::size_t index = 0; index < again.text.cross_term_lines.size(); ++index) {
      EXPECT_EQ(again.text.cross_term_lines[index].lines, contents_.text.cross_term_lines[index].lines);
      EXPECT_EQ(again.text.cross_term_lines[index].owner, contents_.text.cross_term_lines[index].owner);
    }
    const auto& atoms = lines(contents_, Type::Atoms);
    const auto& atomsAgain = lines(again, Type::Atoms);
    ASSERT_EQ(atomsAgain.size(), atoms.size());
    // The heading and the blank line are skipped, and every row must keep its values in the same
    // order.
    for (std::size_t index = 2; index < atoms.size(); ++index) {
      EXPECT_EQ(words(atomsAgain[index]), words(atoms[index]));
    }
  }
  EXPECT_EQ(contents_.text.cross_term_lines.size(), 0u) << "the last run is of class I";
}

// A run that succeeds only because a missing term was ignored says which; the next complete run says none.
TEST_F(GenerateDataFileRunTest, IgnoredTermsReachTheContents) {
  // Benzene needs a bondbond term that this force field lacks. With ignore_error on, the run
  // succeeds and reports the term in ignored_terms and as a warning.
  args_.input_fpath = std::string(NIVAREL_TEST_DATA) + "/struct2data/benzene";
  args_.class_type = "II";
  args_.force_filed = "pcff_missing_bondbond";
  args_.ignore_error = true;
  // The converter prints to standard output as well. Capturing it keeps that text out of the test
  // report, and the captured string is not used.
  testing::internal::CaptureStdout();
  auto status = analyzer::generateDataFileRun(args_, contents_);
  testing::internal::GetCapturedStdout();
  ASSERT_TRUE(status.ok()) << status.to_string();
  EXPECT_THAT(contents_.ignored_terms, ElementsAre("Unable to find bondbond data for cp cp cp"));
  EXPECT_THAT(log(), HasSubstr("warning|struct2data left a missing term at zero, as errors are ignored: "
                               "Unable to find bondbond data for cp cp cp\n"));
  // Ignoring the term costs its coefficient and not the topology: the 18 angles are still there.
  EXPECT_EQ(contents_.text.header_lines[2], "     18 angles\n");

  // The contents object is reused on purpose, as a list that was only appended to would still name
  // the term of the first run.
  args_.force_filed = "pcff_test";
  status = analyzer::generateDataFileRun(args_, contents_);
  ASSERT_TRUE(status.ok()) << status.to_string();
  EXPECT_THAT(contents_.ignored_terms, IsEmpty());
}

// Each case changes one argument and expects the matching code and message. Nothing may happen
// before the check: the contents keep their earlier text and no intermediate file appears.
TEST_F(GenerateDataFileRunTest, RefusedArgumentsDoNotStartTheConverter) {
  struct Case {
    std::string name;
    std::function<void(GenerateDataArgs&)> change;
    AnalyzerError_t code;
    std::string message;
  };
  // The parent folder case leads back to a force field that exists, so it is refused for the form
  // of its name and not because a file could not be opened. Empty paths fail in the
  // initialisation, ahead of the name and shift checks, and give the general error code.
  const std::vector<Case> cases{
      {"empty output", [](auto& a) { a.output_fpath.clear(); }, AnalyzerError_t::NoExpectedError,
       "Initialize generate data args failed"},
      {"empty input", [](auto& a) { a.input_fpath.clear(); }, AnalyzerError_t::NoExpectedError,
       "Initialize generate data args failed"},
      {"parent folder", [](auto& a) { a.force_filed = "../frc_files/cvff_test"; },
       AnalyzerError_t::InvalidFilePath,
       "The force filed `../frc_files/cvff_test` is not a file name in the force filed folder"},
      {"absolute path", [](auto& a) { a.force_filed = "/etc/passwd"; }, AnalyzerError_t::InvalidFilePath,
       "The force filed `/etc/passwd` is not a file name in the force filed folder"},
      {"dot dot", [](auto& a) { a.force_filed = ".."; }, AnalyzerError_t::InvalidFilePath,
       "The force filed `..` is not a file name in the force filed folder"},
      {"short shift",
       [](auto& a) {
         // A shift has one value for each axis, so two values are reported together with the
         // number found.
         a.shift = {1.0f, 2.0f};
       },
       AnalyzerError_t::InvalidValue, "The shift of generate data args needs 3 values, it has 2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case starts from a copy, so a change made for one does not carry over to the next.
    GenerateDataArgs args = args_;
    c.change(args);
    contents_.text.header_lines[0] = "earlier";
    const auto status = analyzer::generateDataFileRun(args, contents_);
    EXPECT_EQ(status.code(), c.code);
    EXPECT_EQ(status.message(), c.message);
    EXPECT_EQ(contents_.text.header_lines[0], "earlier");
    // The converter would have created this file, so its absence shows that it was not started.
    EXPECT_FALSE(fs::exists(dir_ / "ethane_struct2data.data"));
    EXPECT_THAT(log(), HasSubstr("error|Check failed, return " + status.to_string() + "\n"));
  }
}

// The arguments pass the checks here, and the failure comes from the converter, which finds no
// .car file for the given input. The contents must still be untouched.
TEST_F(GenerateDataFileRunTest, AFailingConverterGivesCode16) {
  args_.input_fpath = dir_ / "absent";
  contents_.text.header_lines[0] = "earlier";
  // Both output streams are captured to keep the expected failure out of the test report; the
  // cause is checked through the status and the log instead.
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  const auto status = analyzer::generateDataFileRun(args_, contents_);
  testing::internal::GetCapturedStdout();
  testing::internal::GetCapturedStderr();
  // The converter's own words follow the failure, in the status and in the log.
  const std::string cause =
      "Cannot open " + (dir_ / "absent.car") + "\nError reading .car, return code = 33";
  EXPECT_EQ(status.code(), AnalyzerError_t::GenerateStruct2dataDataFailed);
  EXPECT_EQ(status.message(), "Call struct2data to generate data file failed\n" + cause);
  EXPECT_EQ(contents_.text.header_lines[0], "earlier");
  // The whole log is compared, so exactly two entries are allowed: the converter's cause by
  // itself, then the status, whose text puts the code in brackets before the message and repeats
  // the cause.
  EXPECT_EQ(log(), "error|Failed: " + cause +
                       ", return\n"
                       "error|Check failed, return [16] Call struct2data to generate data file failed\n" +
                       cause + "\n");
}

}  // namespace
