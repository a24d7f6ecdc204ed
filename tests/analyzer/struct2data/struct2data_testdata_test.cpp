#include <algorithm>
#include <cmath>

#include "converter_support.h"

namespace s2dtest {
namespace {

std::string Shared(const std::string& name) { return std::string(NIVAREL_SHARED_TESTDATA) + "/" + name; }

TEST(Struct2DataTestdata, HexagonalBoronNitride) {
  TempDir dir;
  Converted c = Convert(Shared("carmdf/h-BN-Dummy"), "I", Fixture("hbn_cvff.frc"), dir, {"-print", "2"});
  ASSERT_EQ(c.run.rc, 0) << c.run.out << c.run.err;
  EXPECT_NE(c.run.out.find("   There are 12 atoms in 1 molecules in this file\n"), std::string::npos);
  EXPECT_EQ(Count(c.data, "atoms"), 12);
  // Each boron bonds to the same nitrogen in three periodic images ("N2", "N2%010#1", "N2%-100#1").
  EXPECT_EQ(Count(c.data, "bonds"), 14);
  EXPECT_EQ(Count(c.data, "angles"), 40);
  EXPECT_EQ(Count(c.data, "dihedrals"), 24);
  EXPECT_EQ(Count(c.data, "impropers"), 0);
  EXPECT_EQ(Count(c.data, "atom types"), 4);
  EXPECT_EQ(Section(c.data, "Masses"),
            (std::vector<std::string>{"   1  10.811000 # bbn", "   2  14.006700 # nbn",
                                      "   3   1.008000 # nbe", "   4   1.008000 # bbe"}));
  // nbe and bbe take their nonbond data from "h" by equivalence.
  EXPECT_EQ(Section(c.data, "Pair Coeffs")[2], "   3   0.0380676365   2.4496084159 # nbe");
  EXPECT_EQ(Section(c.data, "Dihedral Coeffs"),
            std::vector<std::string>{"  1     0.0625  -1   2 # bbe-bbn-nbn-nbe"});
  std::vector<std::string> bonds = Section(c.data, "Bonds");
  EXPECT_EQ(std::count(bonds.begin(), bonds.end(), "     1   1      1      4"), 1);
  EXPECT_EQ(std::count_if(bonds.begin(), bonds.end(),
                          [](const std::string& b) { return b.substr(6) == "   1      1      4"; }),
            3);
  // The hexagonal cell: a = b = 2.5124, gamma = 120.
  std::vector<std::string> lines = Lines(c.data);
  auto tilt = std::find_if(lines.begin(), lines.end(),
                           [](const std::string& l) { return l.find("xy xz yz") != std::string::npos; });
  ASSERT_NE(tilt, lines.end());
  EXPECT_NEAR(std::stod(Fields(*tilt)[0]), 2.5124 * std::cos(120.0 * M_PI / 180.0), 1e-9);
  EXPECT_EQ(Section(c.data, "Atoms # full").size(), 12u);
}

TEST(Struct2DataTestdata, CarWithoutMdf) {
  RunResult r = RunConverter({Shared("carmdf/CH4_O2"), "-frc", Fixture("cvff_test.frc"), "-print", "2"});
  EXPECT_EQ(r.rc, 41);
  EXPECT_NE(r.out.find("   There are 90 atoms in 30 molecules in this file\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Cannot open " + Shared("carmdf/CH4_O2.mdf") + "\n"), std::string::npos);
}

// The two small force fields list their entries without version and reference columns and declare the
// nonbond type indented inside a section, so the class I reader turns them down.
TEST(Struct2DataTestdata, ForceFieldsWithoutDeclaration) {
  for (const char* frc : {"frc/molsaic_ff_minimal_cvff.frc", "frc/molsaic_mxn_demo_minimal.frc"}) {
    RunResult r = RunConverter({Fixture("water"), "-frc", Shared(frc), "-ignore", "-print", "0"});
    EXPECT_EQ(r.rc, 1) << frc;
    EXPECT_NE(
        r.err.find(" Unable to find keyword '@type'\n Check consistency of forcefield name and class \n"),
        std::string::npos)
        << r.err;
    EXPECT_EQ(r.out, "Error reading .frc, return code = 1\n");
  }
}

}  // namespace
}  // namespace s2dtest
