/*
 * Checks the LAMMPS data text that is generated from parsed contents, down to column widths, blank
 * lines and trailing labels. Tests parse a small methanol or water file, sometimes change the atom
 * type mapping, and then either ask for the whole text with a chosen set of parts or call one of
 * the internal section writers with a stream. The mapping decides the output type numbers and
 * labels, while the stored section lines supply the values. Comparing whole text needs the title
 * line removed first, because it holds the current time.
 */
#include "analyzer/formatted_text.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tools_fixtures.h"

namespace {

using analyzer::AtomItem;
using analyzer::GenerateAtomStyle;
using analyzer::GenerateDataContents;
using analyzer::GenerateFormattedTextArgs;
using Type = analyzer::GenerateDataContentType;
using ::testing::HasSubstr;
using ::testing::MatchesRegex;
using ::testing::Not;
using toolstest::fixture;
using toolstest::parsed;
using toolstest::withoutTitle;

// Every part is switched off before the listed ones are switched on, so the result does not depend
// on what a new GenerateFormattedTextArgs enables. The loop relies on the part types having the
// values 0 to 11.
GenerateFormattedTextArgs only(std::initializer_list<Type> types,
                               GenerateAtomStyle style = GenerateAtomStyle::Full) {
  GenerateFormattedTextArgs args;
  args.style = style;
  for (int type = 0; type < 12; ++type) args.enables[Type(type)] = false;
  for (const Type type : types) args.enables[type] = true;
  return args;
}

// The methanol types c, hc, o, ho with hc and ho merged into output type 2
// (labelled H(hc)) and o renumbered to 3.
void mergeHydrogens(GenerateDataContents& contents) {
  // The source items are copied before either map is replaced, since the assignments below discard
  // the entries they come from.
  auto& mapper = contents.text.mapper;
  const AtomItem c = mapper.atom_items.at(1);
  const AtomItem hc = mapper.atom_items.at(2);
  const AtomItem o = mapper.atom_items.at(3);
  const AtomItem ho = mapper.atom_items.at(4);
  // Order matters inside the merged list: hc stands first, and its row is the one later written as
  // the pair coefficients of output type 2.
  mapper.merged_items = {{1, {c}}, {2, {hc, ho}}, {3, {o}}};
  mapper.atom_items = {{1, AtomItem{1, c.mass, "c", "C"}},
                       {2, AtomItem{2, hc.mass, "hc", "H"}},
                       {3, AtomItem{3, o.mass, "o", ""}}};
}

// With no part enabled just the title and blank lines remain. The pattern has to match the
// complete text, so any stray count line or section would make it fail.
TEST(FormattedTextTest, StartsWithTheTitleAndTheTime) {
  const auto contents = parsed(fixture("methanol_class1.data"));
  EXPECT_THAT(contents.generateFormattedText(only({})),
              MatchesRegex("# Nivarel formatted lammps data file "
                           "[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}:[0-9]{3}\n\n\n\n\n"));
}

// The charge style writes id, type, charge and position. The molecule id and the image flags of
// the full style source lines are dropped, and each atom line ends with the name of its type.
TEST(FormattedTextTest, BoxMassesAndAtomsInChargeStyle) {
  const auto contents = parsed(fixture("methanol_class1.data"));
  EXPECT_EQ(withoutTitle(contents.generateFormattedText(
                only({Type::Box, Type::Masses, Type::Atoms}, GenerateAtomStyle::Charge))),
            "\n"
            "      6 atoms\n"
            "\n"
            "   4 atom types\n"
            "\n"
            "    -9.360000000    10.750000000 xlo xhi\n"
            "    -9.510000000    10.030000000 ylo yhi\n"
            "    -9.890000000     9.890000000 zlo zhi\n"
            "\n"
            "Masses\n"
            "\n"
            "     1     12.011150 # c\n"
            "     2      1.007970 # hc\n"
            "     3     15.999400 # o\n"
            "     4      1.007970 # ho\n"
            "\n"
            "Atoms # charge\n"
            "\n"
            "           1    1    0.050000         0.000000000         0.000000000         0.000000000 # c\n"
            "           2    3   -0.600000         1.430000000         0.000000000         0.000000000 # o\n"
            "           3    4    0.400000         1.750000000         0.900000000         0.000000000 # ho\n"
            "           4    2    0.050000        -0.360000000         1.030000000         0.000000000 # hc\n"
            "           5    2    0.050000        -0.360000000        -0.510000000         0.890000000 # hc\n"
            "           6    2    0.050000        -0.360000000        -0.510000000        -0.890000000 # hc\n"
            "\n");
}

// The full style keeps the molecule id and the image flags, negative ones included: the second
// atom carries 1, 0 and -1 through to the end of its line.
TEST(FormattedTextTest, FullAndAtomicStyleLines) {
  const auto contents = parsed(fixture("water_class2.data"));
  std::ostringstream full;
  analyzer::internal::generateAtomsText(GenerateAtomStyle::Full, &contents, full);
  EXPECT_THAT(
      full.str(),
      HasSubstr("Atoms # full\n\n"
                "           1       1    1   -0.820000         5.000000000         5.000000000         "
                "5.000000000    0    0    0 # o*\n"
                "           2       1    2    0.410000         5.950000000         5.000000000         "
                "5.000000000    1    0   -1 # h*\n"));
  // The atomic style leaves out the charge too, so the type is followed directly by the position.
  std::ostringstream atomic;
  analyzer::internal::generateAtomsText(GenerateAtomStyle::Atomic, &contents, atomic);
  EXPECT_THAT(atomic.str(), HasSubstr("Atoms # atomic\n\n"
                                      "           1    1         5.000000000         5.000000000         "
                                      "5.000000000 # o*\n"));
}

// Atom 3 is an ho atom of source type 4, so it is written with type 2 and the label H(hc), the
// same as the hc atoms. Type 3 has an empty fourth field in its item and is therefore labelled
// plainly as o.
TEST(FormattedTextTest, MergedTypesShareAnOutputTypeItsMassesLineAndItsLabel) {
  auto contents = parsed(fixture("methanol_class1.data"));
  mergeHydrogens(contents);
  const std::string text = withoutTitle(contents.generateFormattedText(
      only({Type::Masses, Type::PairCoeffs, Type::Atoms}, GenerateAtomStyle::Atomic)));
  EXPECT_THAT(text, HasSubstr("\n   3 atom types\n"));
  EXPECT_THAT(text, HasSubstr("Masses\n\n"
                              "     1     12.011150 # C(c)\n"
                              "     2      1.007970 # H(hc)\n"
                              "     3     15.999400 # o\n\n"));
  // Pair coefficients have one row for each output type, taken from a source row together with
  // that row's own label. Type 2 thus shows hc and not H(hc).
  EXPECT_THAT(text, HasSubstr("Pair Coeffs # lj/cut/coul/long\n\n"
                              "   1   0.1600000000   3.4745050000 # c\n"
                              "   2   0.0380000000   2.4499770000 # hc\n"
                              "   3   0.2280000000   2.8597100000 # o\n\n"));
  EXPECT_THAT(
      text,
      HasSubstr("           1    1         0.000000000         0.000000000         0.000000000 # C(c)\n"
                "           2    3         1.430000000         0.000000000         0.000000000 # o\n"
                "           3    2         1.750000000         0.900000000         0.000000000 # H(hc)\n"
                "           4    2        -0.360000000         1.030000000         0.000000000 # H(hc)\n"));
}

// The number is replaced and the blanks before it stay, so the line may become shorter: two blanks
// and 10 turn into two blanks and 9. When the source has no such line, three blanks are used.
TEST(FormattedTextTest, AtomTypesCountKeepsItsLeadingBlanks) {
  GenerateDataContents contents;
  contents.text.header_lines[0] = " 9 atoms\n";
  for (const auto& [line, types, expected] :
       {std::tuple<std::string, int, std::string>{"   4 atom types\n", 3, "   3 atom types\n"},
        {"  10 atom types\n", 9, "  9 atom types\n"},
        {"", 2, "   2 atom types\n"}}) {
    contents.text.header_lines[5] = line;
    contents.text.mapper.merged_items.clear();
    // The count is the number of entries in merged_items, so empty lists are enough here.
    for (int id = 1; id <= types; ++id) contents.text.mapper.merged_items[id] = {};
    std::ostringstream out;
    analyzer::internal::generateAtomTypesText(&contents, out);
    // The atoms count line and a blank line come before the type count in what this writer
    // produces.
    EXPECT_EQ(out.str(), " 9 atoms\n\n" + expected);
  }
}

// LAMMPS needs the number of bond types to accept Bond Coeffs, but a bonds count without a Bonds
// section would announce bonds that never come. The first is therefore written and the second left
// out.
TEST(FormattedTextTest, CoefficientsWithoutTheirTopologyGetTheTypeCountButNoTopologyCount) {
  const auto contents = parsed(fixture("methanol_class1.data"));
  const std::string text =
      withoutTitle(contents.generateFormattedText(only({Type::Atoms, Type::BondCoeffs})));
  EXPECT_THAT(text, HasSubstr("      6 atoms\n\n   4 atom types\n   3 bond types\n\n"));
  EXPECT_THAT(text, Not(HasSubstr("bonds")));
  EXPECT_THAT(text, HasSubstr("Bond Coeffs # harmonic\n\n   1   384.0000     1.4250 # c-o\n"));
  EXPECT_THAT(text, Not(HasSubstr("Bonds\n")));
}

// Topology counts come before the type counts. The file has no improper types line, so its zero
// impropers count stands without a matching type count.
TEST(FormattedTextTest, EveryWrittenSectionHasItsCountLines) {
  const auto contents = parsed(fixture("methanol_class1.data"));
  const std::string text =
      withoutTitle(contents.generateFormattedText(toolstest::allParts(GenerateAtomStyle::Full)));
  EXPECT_THAT(
      text, HasSubstr("\n      6 atoms\n\n   4 atom types\n      5 bonds\n      7 angles\n      3 dihedrals\n"
                      "      0 impropers\n   3 bond types\n   3 angle types\n   1 dihedral types\n\n"));
  // Without the Atoms section the Masses section still needs the atom types.
  const std::string masses = withoutTitle(contents.generateFormattedText(only({Type::Masses, Type::Angles})));
  // Enabling Angles without its coefficients still gives the angle types, because the rows of that
  // section refer to those type numbers.
  EXPECT_THAT(masses, HasSubstr("\n   4 atom types\n      7 angles\n   3 angle types\n\n"));
}

// The water file has neither dihedrals nor impropers. Their counts are still written, as zero, but
// no heading appears, since a heading with no rows would not be a valid section. The last line
// breaks are the blank lines that remain when nothing is written between them.
TEST(FormattedTextTest, EmptyEnabledSectionsWriteNothingAndMassesAndAtomsLeaveABlankLine) {
  const auto contents = parsed(fixture("water_class2.data"));
  EXPECT_EQ(withoutTitle(contents.generateFormattedText(
                only({Type::Dihedrals, Type::DihedralCoeffs, Type::Impropers}))),
            "\n      0 dihedrals\n      0 impropers\n\n\n\n");
}

// BondBond and BondAngle belong to the angle coefficients, so they follow that section and have no
// switch of their own. Enabling Angles and Bond Coeffs does not bring them in.
TEST(FormattedTextTest, CrossTermsAreWrittenWithTheirCoefficients) {
  const auto contents = parsed(fixture("water_class2.data"));
  const std::string with = withoutTitle(contents.generateFormattedText(only({Type::AngleCoeffs})));
  EXPECT_THAT(
      with,
      HasSubstr("Angle Coeffs # class2\n\n   1   103.7000    49.8400   -11.6000    -8.0000 # h*-o*-h*\n\n"
                "BondBond Coeffs\n\n  1    -9.5000     0.9700     0.9700 \n\n"
                "BondAngle Coeffs\n\n  1    22.3500    22.3500     0.9700     0.9700 \n\n"));
  EXPECT_THAT(with, HasSubstr("   1 angle types\n"));
  const std::string without = contents.generateFormattedText(only({Type::BondCoeffs, Type::Angles}));
  EXPECT_THAT(without, Not(HasSubstr("BondBond")));
}

// LAMMPS expects a Pair Coeffs row for every atom type. Output type 7 has no source row, so a
// section with the remaining four rows would be incomplete, and the writer leaves the whole
// section out, heading included.
TEST(FormattedTextTest, PairCoeffsAreLeftOutWhenAnOutputTypeHasNoRow) {
  auto contents = parsed(fixture("methanol_class1.data"));
  contents.text.mapper.merged_items[7] = {AtomItem{7, 1.0, "x", ""}};
  contents.text.mapper.atom_items[7] = AtomItem{7, 1.0, "x", ""};
  std::ostringstream out;
  analyzer::internal::generatePairCoeffsText(&contents, out);
  EXPECT_EQ(out.str(), "");
  EXPECT_THAT(contents.generateFormattedText(only({Type::PairCoeffs})), Not(HasSubstr("Pair Coeffs")));
}

TEST(FormattedTextTest, AnAtomsLineOutsideTheMappingIsWrittenUnchanged) {
  auto contents = parsed(fixture("water_class2.data"));
  // Type 2 is removed from both maps, so the water's hydrogen lines no longer have an output type
  // to be rewritten with.
  contents.text.mapper.merged_items.erase(2);
  contents.text.mapper.atom_items.erase(2);
  auto& atoms = contents.text.section_lines[static_cast<std::size_t>(Type::Atoms)];
  // This line names type 1, which is still mapped, so it is the missing charge and position that
  // keep it from being reformatted.
  atoms.push_back(" 4 1 1\n");
  std::ostringstream out;
  analyzer::internal::generateAtomsText(GenerateAtomStyle::Full, &contents, out);
  // Indexes 0 and 1 are the heading and the blank line and index 2 is the oxygen, so 3 and 4 are
  // the hydrogens and 5 is the line added above. They must come out next to each other and in the
  // same order.
  EXPECT_THAT(out.str(), HasSubstr("\n" + atoms[3] + atoms[4] + atoms[5]));
}

}  // namespace
