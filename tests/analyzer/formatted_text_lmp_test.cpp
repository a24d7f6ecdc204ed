// The formatted data text read back by LAMMPS's read_data.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "analyzer/generate_data_file.h"
#include "analyzer/settings.h"
#include "tools_fixtures.h"

namespace {

using analyzer::AtomItem;
using analyzer::GenerateAtomStyle;
using analyzer::GenerateDataContents;
using analyzer::GenerateFormattedTextArgs;
using Type = analyzer::GenerateDataContentType;
using ::testing::HasSubstr;
using toolstest::fixture;
using toolstest::parsed;
using toolstest::readBytes;
using toolstest::writeBytes;

// LAMMPS needs the styles defined before read_data meets a coefficient section, so these lines go
// ahead of it in the input script. They have to match the kind of coefficients in the file:
// harmonic ones take two values for a bond, while the class2 styles below expect longer rows and
// cross terms.
const std::string kClassOneStyles =
    "pair_style lj/cut/coul/long 10.0\n"
    "bond_style harmonic\nangle_style harmonic\ndihedral_style harmonic\nimproper_style cvff\n";
const std::string kClassTwoStyles =
    "pair_style lj/class2/coul/long 10.0\n"
    "bond_style class2\nangle_style class2\ndihedral_style class2\nimproper_style class2\n";

// What a run of lmp leaves behind: rc is the value returned by std::system, zero on success, and
// screen is the program's output, which the tests print when a run fails.
struct LmpRun {
  int rc;
  std::string screen;
};

// Runs lmp on `text` written as a data file, read with `atomStyle` after `styles`.
LmpRun readData(const std::string& name, const std::string& text, const std::string& atomStyle,
                const std::string& styles) {
  // The folder belongs to this call, so the screen text has to be read into the result before the
  // function returns.
  toolstest::TempDir dir("lmp_" + name);
  writeBytes(dir / "formatted.data", text);
  writeBytes(dir / "in.read",
            "units real\natom_style " + atomStyle + "\n" + styles + "read_data formatted.data\n");
  // The command changes into the folder first, because both the script name and the data file name
  // inside the script are relative. The screen output goes to a file that is read back below, and
  // no log file is written.
  const std::string command = "cd '" + dir.path() + "' && '" + NIVAREL_LMP +
                              "' -in in.read -log none -nocite -screen screen.txt > /dev/null 2>&1";
  LmpRun run;
  run.rc = std::system(command.c_str());
  run.screen = readBytes(dir / "screen.txt");
  return run;
}

// Enables the listed parts and leaves the others as a new GenerateFormattedTextArgs has them.
GenerateFormattedTextArgs only(std::initializer_list<Type> types, GenerateAtomStyle style) {
  GenerateFormattedTextArgs args;
  args.style = style;
  for (const Type type : types) args.enables[type] = true;
  return args;
}

// The atom and dihedral counts are looked for in the LAMMPS output as well, since a zero exit code
// alone would not show that these sections were read with the expected number of entries.
TEST(FormattedTextLmpTest, EveryPartOfAClassOneFile) {
  const auto contents = parsed(fixture("methanol_class1.data"));
  const auto run =
      readData("all", contents.generateFormattedText(toolstest::allParts(GenerateAtomStyle::Full)), "full",
               kClassOneStyles);
  ASSERT_EQ(run.rc, 0) << run.screen;
  EXPECT_THAT(run.screen, HasSubstr("6 atoms"));
  EXPECT_THAT(run.screen, HasSubstr("3 dihedrals"));
}

// Four atom types become three here, so the count line, Masses, Pair Coeffs and the types in Atoms
// must all agree on the new numbering, or LAMMPS stops with an error.
TEST(FormattedTextLmpTest, MergedAtomTypes) {
  auto contents = parsed(fixture("methanol_class1.data"));
  auto& mapper = contents.text.mapper;
  const AtomItem c = mapper.atom_items.at(1), hc = mapper.atom_items.at(2), o = mapper.atom_items.at(3),
                 ho = mapper.atom_items.at(4);
  // The two maps share their keys, the output type ids. merged_items lists the source types behind
  // each id and atom_items holds the one item that describes it, so both are replaced together.
  mapper.merged_items = {{1, {c}}, {2, {hc, ho}}, {3, {o}}};
  mapper.atom_items = {{1, AtomItem{1, c.mass, "c", "C"}}, {2, AtomItem{2, hc.mass, "hc", "H"}}, {3, o}};
  mapper.atom_items[3].id = 3;
  const auto run =
      readData("merged", contents.generateFormattedText(toolstest::allParts(GenerateAtomStyle::Full)), "full",
               kClassOneStyles);
  ASSERT_EQ(run.rc, 0) << run.screen;
  EXPECT_THAT(run.screen, HasSubstr("6 atoms"));
}

// Angle coefficients are written without the Angles section, and the dihedral parts are left out
// completely. LAMMPS accepts the coefficients only when the header gives a number of angle types,
// even though no angles follow.
TEST(FormattedTextLmpTest, CoefficientsWithoutTheirTopology) {
  const auto contents = parsed(fixture("methanol_class1.data"));
  const auto text =
      contents.generateFormattedText(only({Type::Box, Type::Masses, Type::PairCoeffs, Type::BondCoeffs,
                                           Type::AngleCoeffs, Type::Atoms, Type::Bonds},
                                          GenerateAtomStyle::Full));
  const auto run = readData("coefficients", text, "full", kClassOneStyles);
  ASSERT_EQ(run.rc, 0) << run.screen << text;
}

// These atom styles have no molecules or bonds, so only the box, masses, atoms and, for charge,
// the pair coefficients are written. The pair style is the single style the first run needs.
TEST(FormattedTextLmpTest, ChargeAndAtomicStyles) {
  const auto contents = parsed(fixture("methanol_class1.data"));
  auto run =
      readData("charge",
               contents.generateFormattedText(
                   only({Type::Box, Type::Masses, Type::PairCoeffs, Type::Atoms}, GenerateAtomStyle::Charge)),
               "charge", "pair_style lj/cut/coul/long 10.0\n");
  ASSERT_EQ(run.rc, 0) << run.screen;
  // Without a Pair Coeffs section there is nothing that needs a style, so the styles text is
  // empty.
  run = readData(
      "atomic",
      contents.generateFormattedText(only({Type::Box, Type::Masses, Type::Atoms}, GenerateAtomStyle::Atomic)),
      "atomic", "");
  ASSERT_EQ(run.rc, 0) << run.screen;
  EXPECT_THAT(run.screen, HasSubstr("6 atoms"));
}

// LAMMPS reports a triclinic box only if it has read the tilt line, so the text searched for shows
// that the line survived the formatting.
TEST(FormattedTextLmpTest, ClassTwoFileWithCrossTermsAndATiltedBox) {
  const auto contents = parsed(fixture("water_class2.data"));
  const auto run =
      readData("class2", contents.generateFormattedText(toolstest::allParts(GenerateAtomStyle::Full)), "full",
               kClassTwoStyles);
  ASSERT_EQ(run.rc, 0) << run.screen;
  EXPECT_THAT(run.screen, HasSubstr("triclinic box"));
}

// Converter, parse and formatted text together, on a structure with impropers.
TEST(FormattedTextLmpTest, ConverterOutputRoundTrip) {
  // This folder takes the place of the root path, with the force field files in the frc_files
  // subfolder where the converter run looks for them.
  toolstest::TempDir dir("lmp_round_trip");
  std::filesystem::create_directories(dir / "frc_files");
  std::filesystem::copy_file(std::string(NIVAREL_TEST_DATA) + "/struct2data/cvff_test.frc",
                             dir / "frc_files/cvff_test.frc");
  std::filesystem::copy_file(std::string(NIVAREL_TEST_DATA) + "/struct2data/pcff_test.frc",
                             dir / "frc_files/pcff_test.frc");
  // Settings is one object for the whole process, so the earlier root path is remembered and put
  // back at the end for the tests that follow.
  auto& paths = analyzer::Settings::instance()->paths;
  const std::string earlier = paths.rootPath;
  paths.rootPath = dir.path();

  // The same structure is converted with both classes. Each force field is paired with the styles
  // that match its class, as a class II file read with harmonic styles would be refused.
  for (const auto& [classType, forceField, styles] :
       {std::tuple<std::string, std::string, std::string>{"I", "cvff_test", kClassOneStyles},
        {"II", "pcff_test", kClassTwoStyles}}) {
    SCOPED_TRACE(classType);
    analyzer::GenerateDataArgs args;
    args.input_fpath = std::string(NIVAREL_TEST_DATA) + "/struct2data/benzene";
    args.output_fpath = dir / ("benzene" + classType + ".data");
    args.class_type = classType;
    args.force_filed = forceField;
    // With errors not ignored, a term missing from the force field fails the conversion instead of
    // reaching LAMMPS as a zero coefficient.
    args.ignore_error = false;
    GenerateDataContents contents;
    const auto status = analyzer::generateDataFileRun(args, contents);
    ASSERT_TRUE(status.ok()) << status.to_string();

    const std::string text = contents.generateFormattedText(toolstest::allParts(GenerateAtomStyle::Full));
    const auto run = readData("round_trip" + classType, text, "full", styles);
    // The formatted text is printed after the LAMMPS output on failure, because the data file
    // itself is gone once readData has returned.
    ASSERT_EQ(run.rc, 0) << run.screen << text;
    EXPECT_THAT(run.screen, HasSubstr("12 atoms"));
    EXPECT_THAT(run.screen, HasSubstr("6 impropers"));
  }
  paths.rootPath = earlier;
}

}  // namespace
