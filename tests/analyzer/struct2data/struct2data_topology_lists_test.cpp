/*
 * Runs the struct2data converter on fixtures or on small structures written into a temporary
 * folder, then checks the bond, angle, dihedral, improper and type lists it builds. Convert hands
 * back the run together with the text of the data file, which Count reads for header numbers and
 * Section for the lines of one block. A return code of 0 has to be established before that text
 * means anything. The capacity test calls RunConverter directly, because there only the return
 * code and the messages matter.
 */
#include "converter_support.h"

namespace s2dtest {
namespace {

// The counts follow from the neighbours of each atom. In ethane each carbon has 4, which gives 6
// angles per carbon (12) and 3 x 3 = 9 dihedrals about the one C-C bond. In benzene each carbon
// has 3, which gives 18 angles, 6 ring bonds x 2 x 2 = 24 dihedrals and 6 impropers. Class II also
// builds impropers on atoms with four neighbours, one for each choice of three: 4 in methane, 8 in
// ethane.
TEST(MakeLists, CountsPerMolecule) {
  struct Case {
    const char* fixture;
    const char* cls;
    const char* frc;
    int atoms, bonds, angles, dihedrals, impropers;
    int atom_types, bond_types, angle_types, dihedral_types, improper_types;
  };
  // A type count of -1 goes with a list that is empty: the list's own count reads 0, but the count
  // of its types does not.
  const Case cases[] = {
      {"water", "I", "cvff_test.frc", 3, 2, 1, 0, 0, 2, 1, 1, -1, -1},
      {"methane", "I", "cvff_test.frc", 5, 4, 6, 0, 0, 2, 1, 1, -1, -1},
      {"methane", "II", "pcff_test.frc", 5, 4, 6, 0, 4, 2, 1, 1, -1, 1},
      {"ethane", "I", "cvff_test.frc", 8, 7, 12, 9, 0, 2, 2, 2, 1, -1},
      {"ethane", "II", "pcff_test.frc", 8, 7, 12, 9, 8, 2, 2, 2, 1, 2},
      {"ethane", "O", "oplsaa_test.frc", 8, 7, 12, 9, 0, 2, 2, 2, 1, -1},
      {"benzene", "I", "cvff_test.frc", 12, 12, 18, 24, 6, 2, 2, 2, 3, 1},
      {"benzene", "II", "pcff_test.frc", 12, 12, 18, 24, 6, 2, 2, 2, 3, 1},
      {"benzene", "O", "oplsaa_test.frc", 12, 12, 18, 24, 6, 2, 2, 2, 3, 1},
  };
  TempDir dir;
  for (const Case& c : cases) {
    Converted r = Convert(Fixture(c.fixture), c.cls, Fixture(c.frc), dir);
    // A failed conversion ends the whole test here, so the remaining cases do not run.
    ASSERT_EQ(r.run.rc, 0) << c.fixture << " " << c.cls << "\n" << r.run.out;
    const std::string what = std::string(c.fixture) + " class " + c.cls;
    EXPECT_EQ(Count(r.data, "atoms"), c.atoms) << what;
    EXPECT_EQ(Count(r.data, "bonds"), c.bonds) << what;
    EXPECT_EQ(Count(r.data, "angles"), c.angles) << what;
    EXPECT_EQ(Count(r.data, "dihedrals"), c.dihedrals) << what;
    EXPECT_EQ(Count(r.data, "impropers"), c.impropers) << what;
    EXPECT_EQ(Count(r.data, "atom types"), c.atom_types) << what;
    EXPECT_EQ(Count(r.data, "bond types"), c.bond_types) << what;
    EXPECT_EQ(Count(r.data, "angle types"), c.angle_types) << what;
    EXPECT_EQ(Count(r.data, "dihedral types"), c.dihedral_types) << what;
    EXPECT_EQ(Count(r.data, "improper types"), c.improper_types) << what;
    EXPECT_EQ(r.run.err, "") << what;
  }
}

TEST(MakeLists, MemberOrder) {
  TempDir dir;
  // Water listed H, O, H: the bond O-H2 has the lower atom type second, so its members are exchanged.
  WriteStructure(dir / "w", {{{"H1", "W_1", 0.96, 0, 0, "hw", "H", 0.41, "O"},
                              {"O", "W_1", 0, 0, 0, "ow", "O", -0.82, "H1 H2"},
                              {"H2", "W_1", -0.24, 0.93, 0, "hw", "H", 0.41, "O"}}});
  Converted c = Convert(dir / "w", "I", Fixture("cvff_test.frc"), dir);
  ASSERT_EQ(c.run.rc, 0) << c.run.out;
  // The columns are the bond's number, its type and its two atoms. Both bonds share type 1 because
  // after the exchange each of them reads hw-ow.
  EXPECT_EQ(Section(c.data, "Bonds"),
            (std::vector<std::string>{"     1   1      1      2", "     2   1      3      2"}));
  EXPECT_EQ(Section(c.data, "Bond Coeffs")[0], "   1   540.6336     0.9600 # hw-ow");
  // The centre atom stands in the middle. Both ends have the same type, so they stay in listing
  // order.
  EXPECT_EQ(Section(c.data, "Angles"), (std::vector<std::string>{"     1   1      1      2      3"}));

  // Ethane: the dihedrals run from the first carbon's hydrogens to the second's.
  c = Convert(Fixture("ethane"), "I", Fixture("cvff_test.frc"), dir);
  std::vector<std::string> dihedrals = Section(c.data, "Dihedrals");
  // This has to stop the test on a wrong size, since the lines below index up to element 8.
  ASSERT_EQ(dihedrals.size(), 9u);
  // The carbons are atoms 1 and 2, with hydrogens 3 to 5 on the first and 6 to 8 on the second.
  // The first and the last entry together fix the direction and both ends of the list.
  EXPECT_EQ(dihedrals[0], "     1   1      3      1      2      6");
  EXPECT_EQ(dihedrals[8], "     9   1      5      1      2      8");
}

// Around the bond C1-C2 the only further neighbour of either end is C3, so a dihedral would start
// and end on the same atom (C3-C1-C2-C3). Such a chain must not be listed.
TEST(MakeLists, ThreeRingHasNoDihedral) {
  TempDir dir;
  WriteStructure(dir / "ring", {{{"C1", "R_1", 0, 0, 0, "c", "C", 0, "C2 C3"},
                                 {"C2", "R_1", 1.5, 0, 0, "c", "C", 0, "C1 C3"},
                                 {"C3", "R_1", 0.75, 1.3, 0, "c", "C", 0, "C1 C2"}}});
  Converted c = Convert(dir / "ring", "I", Fixture("cvff_test.frc"), dir, {"-ignore"});
  ASSERT_EQ(c.run.rc, 0) << c.run.out;
  EXPECT_EQ(Count(c.data, "bonds"), 3);
  EXPECT_EQ(Count(c.data, "angles"), 3);
  EXPECT_EQ(Count(c.data, "dihedrals"), 0);
  // The search is case-sensitive: the lower-case count checked above does not match, while a
  // "Dihedrals" or "Dihedral Coeffs" section would.
  EXPECT_EQ(c.data.find("Dihedral"), std::string::npos);
}

// The centre X is written second and the other three are ordered by atom type through exchanges,
// so equal types need not keep their listing order. For "B C A" the first and third change places,
// giving A, C, B; with X as atom 1 and A to D as atoms 2 to 5 the line reads 2 1 4 3.
TEST(MakeLists, OutOfPlaneOrderFollowsAtomTypes) {
  struct Case {
    const char* connections;
    // Improper lines end with a space, unlike the bond and dihedral lines. The comparison is
    // exact, so the space must stay.
    const char* improper;
  };
  // Atom types: X 0, A 1, B and C 2 (A: potential "pa", B, C: "pb"); D is a second "pa".
  const Case cases[] = {
      {"B C A", "     1   1      2      1      4      3 "},  // types (2, 2, 1): third, second, first
      {"A B D", "     1   1      2      1      5      3 "},  // types (1, 2, 1): first, third, second
      {"A B C", "     1   1      2      1      3      4 "},
      {"C A B", "     1   1      2      1      4      3 "},
  };
  TempDir dir;
  for (const Case& k : cases) {
    // Only X's connections change between cases. In "A B D" the atom D does not name X in return,
    // yet it appears in the improper, while C names X and is left out: the list of the centre
    // decides.
    WriteStructure(dir / "oop", {{{"X", "R_1", 0, 0, 0, "px", "C", 0, k.connections},
                                  {"A", "R_1", 1, 0, 0, "pa", "H", 0, "X"},
                                  {"B", "R_1", 0, 1, 0, "pb", "H", 0, "X"},
                                  {"C", "R_1", 0, 0, 1, "pb", "H", 0, "X"},
                                  {"D", "R_1", -1, 0, 0, "pa", "H", 0, ""}}});
    Converted c = Convert(dir / "oop", "I", Fixture("cvff_test.frc"), dir, {"-ignore", "-print", "0"});
    ASSERT_EQ(c.run.rc, 0) << c.run.out;
    EXPECT_EQ(Section(c.data, "Impropers"), std::vector<std::string>{k.improper}) << k.connections;
  }
}

// C1 and C2 share the type c but have three and four hydrogens. That gives a single warning,
// naming atom 1, and the conversion still succeeds.
TEST(MakeLists, InconsistentConnectionCountWarns) {
  TempDir dir;
  WriteStructure(dir / "two", {{{"C1", "R_1", 0, 0, 0, "c", "C", 0, "H1 H2 H3"},
                                {"C2", "R_1", 3, 0, 0, "c", "C", 0, "H4 H5 H6 H7"},
                                {"H1", "R_1", 0, 1, 0, "hc", "H", 0, "C1"},
                                {"H2", "R_1", 0, -1, 0, "hc", "H", 0, "C1"},
                                {"H3", "R_1", -1, 0, 0, "hc", "H", 0, "C1"},
                                {"H4", "R_1", 3, 1, 0, "hc", "H", 0, "C2"},
                                {"H5", "R_1", 3, -1, 0, "hc", "H", 0, "C2"},
                                {"H6", "R_1", 4, 0, 0, "hc", "H", 0, "C2"},
                                {"H7", "R_1", 3, 0, 1, "hc", "H", 0, "C2"}}});
  Converted c = Convert(dir / "two", "I", Fixture("cvff_test.frc"), dir, {"-ignore"});
  ASSERT_EQ(c.run.rc, 0) << c.run.out;
  EXPECT_EQ(c.run.err, " WARNING inconsistent # of connects on atom 1 type c\n");
  // Print level 0 silences the warning for the same structure.
  c = Convert(dir / "two", "I", Fixture("cvff_test.frc"), dir, {"-ignore", "-print", "0"});
  EXPECT_EQ(c.run.err, "");
}

// A structure of `pairs` two-atom molecules, each bonding a different pair of the potential types t0 to
// t<types - 1>.
void WritePairs(const std::string& root, int pairs, int types) {
  std::vector<std::vector<Atom>> mols;
  int n = 0;
  for (int i = 0; i < types && n < pairs; ++i) {
    // Starting j at i keeps a pair from coming up again in reverse order, so 20 types offer 20 x
    // 21 / 2 = 210 different pairs, enough for the 201 needed below.
    for (int j = i; j < types && n < pairs; ++j, ++n) {
      std::string a = "t" + std::to_string(i);
      std::string b = "t" + std::to_string(j);
      mols.push_back(
          {{"A", "R_1", 3.0 * n, 0, 0, a, "C", 0, "B"}, {"B", "R_1", 3.0 * n + 1, 0, 0, b, "C", 0, "A"}});
    }
  }
  WriteStructure(root, mols);
}

TEST(MakeLists, TypeTablesHaveFixedCapacity) {
  TempDir dir;
  auto lone_atoms = [&](int n) {
    std::vector<std::vector<Atom>> mols;
    // Each atom brings a potential type of its own and has no bonds, so n atoms fill exactly n
    // entries of the atom type table and none of the bond type table.
    for (int i = 0; i < n; ++i)
      mols.push_back({{"A", "R_1", 2.0 * i, 0, 0, "p" + std::to_string(i), "C", 0, ""}});
    WriteStructure(dir / "lone", mols);
    return RunConverter(
        {dir / "lone", "-frc", Fixture("cvff_test.frc"), "-ignore", "-print", "0", "-output", dir / "out"});
  };
  RunResult r = lone_atoms(100);
  EXPECT_EQ(r.rc, 0) << r.out;
  r = lone_atoms(101);
  EXPECT_EQ(r.rc, 51);
  EXPECT_EQ(r.err, "Too many atom types (> 100) - error\n");
  EXPECT_EQ(r.out, "Error building internal coordinate lists, return code = 51\n");
  // The recorded cause joins the error text and the output line, without the final line feed.
  EXPECT_EQ(struct2data::failure_cause(),
            "Too many atom types (> 100) - error\nError building internal coordinate lists, return code = 51");

  // Twenty potential types stay far below the limit of 100 atom types, so only the bond type table
  // can overflow here.
  WritePairs(dir / "pairs", 200, 20);
  r = RunConverter(
      {dir / "pairs", "-frc", Fixture("cvff_test.frc"), "-ignore", "-print", "0", "-output", dir / "out"});
  EXPECT_EQ(r.rc, 0) << r.out;
  WritePairs(dir / "pairs", 201, 20);
  r = RunConverter(
      {dir / "pairs", "-frc", Fixture("cvff_test.frc"), "-ignore", "-print", "0", "-output", dir / "out"});
  EXPECT_EQ(r.rc, 51);
  EXPECT_EQ(r.err, "Too many bond types (> 200) - error\n");
}

}  // namespace
}  // namespace s2dtest
