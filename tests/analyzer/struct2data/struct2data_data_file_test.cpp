/*
 * Converts small fixture structures and checks the LAMMPS data file that results: its title line,
 * its header counts, which sections appear for force field classes I, II and O, and in what order.
 * It also covers the failure when the output cannot be created. The tests run the converter
 * through shared helpers and compare the returned text row by row, so column widths and trailing
 * blanks count. The title holds the root path of the structure, so it is compared apart from the
 * body.
 */
#include "converter_support.h"

namespace s2dtest {
namespace {

using Rows = std::vector<std::string>;

// The data file without its title line, which names the root path.
std::string Body(const std::string& data) { return data.substr(data.find('\n') + 1); }

TEST(WriteDataFile, GoldenFiles) {
  struct Case {
    const char* fixture;
    const char* cls;
    const char* frc;
    const char* golden;
  };
  const Case cases[] = {
      {"water", "I", "cvff_test.frc", "water_cvff.data.golden"},
      {"methane", "II", "pcff_test.frc", "methane_pcff.data.golden"},
  };
  TempDir dir;
  for (const Case& c : cases) {
    Converted r = Convert(Fixture(c.fixture), c.cls, Fixture(c.frc), dir);
    ASSERT_EQ(r.run.rc, 0) << r.run.out;
    // The title is checked against the path of this run. The golden files hold no title line,
    // because only the converter's output goes through Body before the two are compared.
    EXPECT_EQ(
        r.data.substr(0, r.data.find('\n') + 1),
        "# LAMMPS data file. struct2data v2.1.6 / 20 Dec 2026 / CGCMM for " + Fixture(c.fixture) + "\n");
    EXPECT_EQ(Body(r.data), readBytes(Fixture(c.golden))) << c.golden;
  }
}

TEST(WriteDataFile, SectionsFollowTheClass) {
  TempDir dir;
  // Water under class I: no improper types line and no improper sections.
  Converted c = Convert(Fixture("water"), "I", Fixture("cvff_test.frc"), dir);
  // The count of impropers is written even when it is zero, but the types line is left out
  // altogether. Count tells the two apart by giving -1 for a line that is absent.
  EXPECT_EQ(Count(c.data, "impropers"), 0);
  EXPECT_EQ(Count(c.data, "improper types"), -1);
  EXPECT_EQ(c.data.find("Improper"), std::string::npos);
  EXPECT_EQ(c.data.find("Dihedral"), std::string::npos);

  // Methane under class II: no dihedral sections and none of the five dihedral cross terms.
  c = Convert(Fixture("methane"), "II", Fixture("pcff_test.frc"), dir);
  for (const char* title : {"Dihedral", "AngleAngleTorsion", "EndBondTorsion", "MiddleBondTorsion",
                            "BondBond13", "AngleTorsion"}) {
    EXPECT_EQ(c.data.find(title), std::string::npos) << title;
  }

  // Ethane under class II: two angle-angle types, written after the out-of-plane types (none here).
  c = Convert(Fixture("ethane"), "II", Fixture("pcff_test.frc"), dir);
  EXPECT_EQ(Count(c.data, "impropers"), 8);
  EXPECT_EQ(Count(c.data, "improper types"), 2);
  EXPECT_EQ(Section(c.data, "Improper Coeffs # class2"),
            (Rows{"  1     0.0000     0.0000 ", "  2     0.0000     0.0000 "}));
  // Each carbon has four neighbours, so there are four ways to pick three of them and 4 x 2 = 8
  // impropers in all. The central atom stands second among the four: row 0 is around atom 1, and
  // row 4, the first of the other carbon, is around atom 2.
  Rows impropers = Section(c.data, "Impropers");
  ASSERT_EQ(impropers.size(), 8u);
  EXPECT_EQ(impropers[0], "     1   1      2      1      3      4 ");
  EXPECT_EQ(impropers[4], "     5   1      1      2      6      7 ");

  // Benzene under class II: one out-of-plane type, then the angle-angle cross terms of the same type.
  c = Convert(Fixture("benzene"), "II", Fixture("pcff_test.frc"), dir);
  EXPECT_EQ(Count(c.data, "improper types"), 1);
  EXPECT_EQ(Section(c.data, "AngleAngle Coeffs").size(), 1u);
  const std::vector<std::string> order = {"Masses",
                                          "Pair Coeffs",
                                          "Bond Coeffs",
                                          "Angle Coeffs",
                                          "Dihedral Coeffs",
                                          "Improper Coeffs",
                                          "BondBond Coeffs",
                                          "BondAngle Coeffs",
                                          "AngleAngle Coeffs",
                                          "AngleAngleTorsion Coeffs",
                                          "EndBondTorsion Coeffs",
                                          "MiddleBondTorsion Coeffs",
                                          "BondBond13 Coeffs",
                                          "AngleTorsion Coeffs",
                                          "Atoms",
                                          "Bonds",
                                          "Angles",
                                          "Dihedrals",
                                          "Impropers"};
  size_t at = 0;
  // Each search starts just past the previous title, so a section that stands too early counts as
  // not found. The leading line break keeps "Bond Coeffs" from matching inside "BondBond Coeffs".
  for (const std::string& title : order) {
    size_t next = c.data.find("\n" + title, at);
    ASSERT_NE(next, std::string::npos) << title;
    at = next + 1;
  }

  // OPLS-AA with out-of-plane types writes the improper types line.
  c = Convert(Fixture("benzene"), "O", Fixture("oplsaa_test.frc"), dir);
  EXPECT_TRUE(HasLine(c.data, "   1 improper types"));
  EXPECT_EQ(Section(c.data, "Dihedral Coeffs # opls").size(), 3u);
}

TEST(WriteDataFile, TriclinicLine) {
  TempDir dir;
  Converted c = Convert(Fixture("methane_hexagonal"), "I", Fixture("cvff_test.frc"), dir);
  // The tilt factors belong to the header, so they must stand directly below the z bounds and
  // before the blank line that precedes Masses.
  Rows lines = Lines(c.data);
  size_t z = 0;
  while (z < lines.size() && lines[z].find("zlo zhi") == std::string::npos) ++z;
  ASSERT_LT(z + 2, lines.size());
  EXPECT_EQ(lines[z + 1], "    -4.000000000     0.000000000     0.000000000 xy xz yz");
  EXPECT_EQ(lines[z + 2], "");
  EXPECT_EQ(lines[z + 3], "Masses");
}

TEST(WriteDataFile, OutputCannotBeCreated) {
  RunResult r =
      RunConverter({Fixture("water"), "-frc", Fixture("cvff_test.frc"), "-output", "/nonexistent/dir/x"});
  EXPECT_EQ(r.rc, 62);
  EXPECT_NE(r.out.find("Cannot open /nonexistent/dir/x.data\nError writing data file, return code = 62\n"),
            std::string::npos);
  // The stored cause has the same two lines as the output, without the final line break.
  EXPECT_EQ(struct2data::failure_cause(),
            "Cannot open /nonexistent/dir/x.data\nError writing data file, return code = 62");
}

}  // namespace
}  // namespace s2dtest
