/*
 * Checks the coefficients the converter takes from a force field for class I, class II and
 * OPLS-AA: units and column order, reversed and wildcard matches, equivalences, and cross terms.
 * It also checks what happens when a term is not found. Without -ignore the run stops with a code
 * for that kind of term and writes no data file; with it the rows concerned are zero and the other
 * rows are unchanged, which is shown by a line-by-line comparison with the complete force field.
 * The lists from struct2data::ignored_terms and failure_cause describe the latest run, so the
 * order of runs and checks matters.
 */
#include <cstring>

#include "converter_support.h"

namespace s2dtest {
namespace {

using Rows = std::vector<std::string>;

// The lines of `data` that differ from the line in the same place of `complete`, a file of as many lines.
Rows ChangedLines(const std::string& complete, const std::string& data) {
  const Rows a = Lines(complete);
  const Rows b = Lines(data);
  // A difference in length is reported but does not stop the function, so the loop goes no further
  // than the shorter file.
  EXPECT_EQ(a.size(), b.size());
  Rows changed;
  for (size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
    // The line is taken from `data`, not from `complete`, so callers see what the row has become.
    if (a[i] != b[i]) changed.push_back(b[i]);
  }
  return changed;
}

// Whether every value of a coefficient row (the fields after its type number, up to a "#") is zero.
bool ZeroRow(const std::string& row) {
  // The type names after "#" are not numbers and have to go before the fields are converted.
  const Rows fields = Fields(row.substr(0, row.find('#')));
  // A row with nothing but its type number has no values to judge, and must not pass as a zero
  // row.
  if (fields.size() < 2) return false;
  return std::all_of(fields.begin() + 1, fields.end(),
                     [](const std::string& f) { return std::stod(f) == 0.0; });
}

TEST(GetParameters, ClassOne) {
  TempDir dir;
  Converted c = Convert(Fixture("benzene"), "I", Fixture("cvff_test.frc"), dir);
  ASSERT_EQ(c.run.rc, 0) << c.run.out;
  EXPECT_EQ(Section(c.data, "Masses"), (Rows{"   1  12.011000 # cp", "   2   1.008000 # hp"}));
  // epsilon = B^2 / 4A, sigma = (A / B)^(1/6)
  EXPECT_EQ(Section(c.data, "Pair Coeffs # lj/cut/coul/long"),
            (Rows{"   1   0.0389731533   3.8756318146 # cp", "   2   0.0380676365   2.4496084159 # hp"}));
  // cp-hp is listed as hp cp: a reversed match.
  EXPECT_EQ(Section(c.data, "Bond Coeffs # harmonic"),
            (Rows{"   1   480.0000     1.3400 # cp-cp", "   2   363.4164     1.0800 # cp-hp"}));
  // The constant is written before the angle, as for the bonds above, where the length comes last.
  EXPECT_EQ(Section(c.data, "Angle Coeffs # harmonic"),
            (Rows{"   1    90.0000   120.0000 # cp-cp-cp", "   2    37.0000   120.0000 # cp-cp-hp"}));
  // The exact cp-cp-cp-cp entry wins over the wildcard one; wildcard ends divide K by (3-1)(3-1).
  EXPECT_EQ(Section(c.data, "Dihedral Coeffs # harmonic"),
            (Rows{"  1    12.0000  -1   2 # cp-cp-cp-cp", "  2     0.7500  -1   2 # cp-cp-cp-hp",
                  "  3     0.7500  -1   2 # hp-cp-cp-hp"}));
  // Found in the order (A c C B): the type and its impropers are rearranged into that order.
  EXPECT_EQ(Section(c.data, "Improper Coeffs # cvff"), (Rows{"    1     0.3700  -1   2 # cp-cp-hp-cp"}));
  // The atoms follow the order of the type name cp-cp-hp-cp: the centre, atom 1, is second and the
  // hydrogen is third. Coefficients and topology have to be rearranged together, or the row would
  // no longer describe its atoms.
  EXPECT_EQ(Section(c.data, "Impropers")[0], "     1   1      2      1      7      6 ");
  EXPECT_EQ(c.run.err, "");

  c = Convert(Fixture("ethane"), "I", Fixture("cvff_test.frc"), dir);
  // This dihedral matches a wildcard row with K = 1.4225. Both central carbons have four
  // connections, so the divisor is (4-1)(4-1) = 9 and K becomes 0.1581.
  EXPECT_EQ(Section(c.data, "Dihedral Coeffs # harmonic"), (Rows{"  1     0.1581   1   3 # hc-c-c-hc"}));
}

TEST(GetParameters, Equivalences) {
  TempDir dir;
  // Ethane whose carbons are of type cg, which takes the bond, angle, torsion and nonbond data of c.
  std::string car = readBytes(Fixture("ethane.car"));
  std::string mdf = readBytes(Fixture("ethane.mdf"));
  for (std::string* text : {&car, &mdf}) {
    // The replacement is as long as the text it replaces, so the columns after it stay in place.
    // The result no longer contains " c ", so the search can go on from the same position.
    for (size_t at = text->find(" c "); at != std::string::npos; at = text->find(" c ", at))
      text->replace(at, 3, " cg");
  }
  writeBytes(dir / "cg.car", car);
  writeBytes(dir / "cg.mdf", mdf);
  Converted c = Convert(dir / "cg", "I", Fixture("cvff_test.frc"), dir, {"-print", "3"});
  ASSERT_EQ(c.run.rc, 0) << c.run.out;
  Converted plain = Convert(Fixture("ethane"), "I", Fixture("cvff_test.frc"), dir);
  // The type names after "#" differ between cg and c by design, so only the numbers before them
  // are compared.
  auto values = [](const Rows& rows) {
    Rows v;
    for (const std::string& row : rows) v.push_back(row.substr(0, row.find('#')));
    return v;
  };
  for (const char* section : {"Masses", "Pair Coeffs", "Bond Coeffs", "Angle Coeffs", "Dihedral Coeffs"}) {
    EXPECT_EQ(values(Section(c.data, section)), values(Section(plain.data, section))) << section;
  }
  // The values are those of c-c, but the label keeps the structure's own type name.
  EXPECT_EQ(Section(c.data, "Bond Coeffs")[0], "   1   322.7158     1.5260 # cg-cg");
  // The messages show the types before and after substitution for each kind of term. They are
  // looked for in a run with -print 3.
  EXPECT_NE(c.run.out.find(" Using equivalences for VDW cg -> c\n"), std::string::npos);
  EXPECT_NE(c.run.out.find(" Using equivalences for bond cg cg -> c c\n"), std::string::npos);
  EXPECT_NE(c.run.out.find(" Using equivalences for dihedral hc cg cg hc -> hc c c hc\n"), std::string::npos);
  EXPECT_NE(c.run.out.find("\n Atom Types, Masses and VDW Parameters\n  cg  12.0110 "), std::string::npos)
      << c.run.out;
}

TEST(GetParameters, WildcardDivisorNeverZero) {
  TempDir dir;
  // The first atom of type c has one connection, so the type's count is 1 although the ethane carbons
  // behind it have four; the wildcard divisor then stays 1 instead of 0.
  std::vector<Atom> mol = {{"C0", "R_1", -5, 0, 0, "c", "C", 0, "H0"},
                           {"H0", "R_1", -6, 0, 0, "hc", "H", 0, "C0"}};
  // A normal ethane in which both carbons have four connections, so its dihedrals need the divisor
  // for type c.
  const std::vector<Atom> ethane = {{"C1", "R_1", 0, 0, 0, "c", "C", 0, "C2 H1 H2 H3"},
                                    {"C2", "R_1", 1.54, 0, 0, "c", "C", 0, "C1 H4 H5 H6"},
                                    {"H1", "R_1", -0.4, 1, 0, "hc", "H", 0, "C1"},
                                    {"H2", "R_1", -0.4, -0.5, 0.9, "hc", "H", 0, "C1"},
                                    {"H3", "R_1", -0.4, -0.5, -0.9, "hc", "H", 0, "C1"},
                                    {"H4", "R_1", 1.9, -1, 0, "hc", "H", 0, "C2"},
                                    {"H5", "R_1", 1.9, 0.5, 0.9, "hc", "H", 0, "C2"},
                                    {"H6", "R_1", 1.9, 0.5, -0.9, "hc", "H", 0, "C2"}};
  // The order of the molecules matters: the carbon with one connection has to come first, since
  // the first atom of a type sets the count for that type.
  WriteStructure(dir / "odd", {mol, ethane});
  Converted c = Convert(dir / "odd", "I", Fixture("cvff_test.frc"), dir);
  ASSERT_EQ(c.run.rc, 0) << c.run.out;
  // With a count of 1 the divisor would be (1-1)(1-1) = 0. It stays 1, so the row keeps the full K
  // of 1.4225, where plain ethane gets 0.1581.
  EXPECT_EQ(Section(c.data, "Dihedral Coeffs # harmonic"), (Rows{"  1     1.4225   1   3 # hc-c-c-hc"}));
  // Atoms are numbered from zero here: C0 is 0, H0 is 1, and atom 2 is C1, the first carbon whose
  // four connections disagree with the count of 1.
  EXPECT_NE(c.run.err.find(" WARNING inconsistent # of connects on atom 2 type c\n"), std::string::npos);
}

TEST(GetParameters, NonPlanarPhaseGivesZeroSign) {
  TempDir dir;
  std::string frc = EditedFrc(dir, "cvff_test.frc", "1.4225      3           0.0000",
                              "1.4225      3          90.0000", "phase_cvff.frc");
  Converted c = Convert(Fixture("ethane"), "I", frc, dir);
  ASSERT_EQ(c.run.rc, 0);
  // The sign column is 1 for a phase of 0 and has no value for 90, so it is written as 0. K is
  // still divided by 9, and the run succeeds with a message instead of stopping.
  EXPECT_EQ(Section(c.data, "Dihedral Coeffs # harmonic"), (Rows{"  1     0.1581   0   3 # hc-c-c-hc"}));
  EXPECT_NE(c.run.out.find(" Non planar phi0 for hc c c hc\n"), std::string::npos);
}

TEST(GetParameters, MissingParameter) {
  TempDir dir;
  std::string frc = EditedFrc(dir, "cvff_test.frc", " 1.0   1      c     c        1.5260    322.7158\n", "",
                              "nocc_cvff.frc");
  RunResult r = RunConverter({Fixture("ethane"), "-frc", frc, "-output", dir / "out"});
  EXPECT_EQ(r.rc, 12);
  EXPECT_NE(r.out.find(
                " Unable to find bond data for c c\nError getting forcefield parameters, return code = 12\n"),
            std::string::npos)
      << r.out;
  EXPECT_FALSE(fs::exists(dir / "out.data"));

  // With -ignore only the missing term keeps zero parameters: every other type gets its own.
  const Converted complete = Convert(Fixture("ethane"), "I", Fixture("cvff_test.frc"), dir);
  // This run has to come after the one with the complete force field, because the list of ignored
  // terms checked below is that of the latest run.
  Converted c = Convert(Fixture("ethane"), "I", frc, dir, {"-ignore"});
  ASSERT_EQ(c.run.rc, 0);
  // A single changed line shows that the gap did not shift or clear the rows of other types.
  EXPECT_EQ(ChangedLines(complete.data, c.data), (Rows{"   1     0.0000     0.0000 # c-c"}));
  EXPECT_EQ(Section(c.data, "Bond Coeffs # harmonic")[1], "   2   345.0000     1.1010 # c-hc");
  EXPECT_EQ(struct2data::ignored_terms(), (Rows{"Unable to find bond data for c c"}));

  struct Case {
    const char* remove;
    int rc;
    const char* message;
  };
  // Each removed row leads to a different exit code: 10 for masses, 11 for nonbonded data, 13 for
  // angles and 16 for torsions. In the last case the wildcard row is the one ethane's dihedral
  // relies on.
  const Case cases[] = {
      {" 1.0   1    c     12.011000    C          4      sp3 carbon\n", 10, " Unable to find mass for c\n"},
      {" 1.0   1      c     1981049.2000     1125.3000\n", 11, " Unable to find vdw data for c\n"},
      {" 1.0   1      hc    c     hc      106.4000     39.5000\n", 13,
       " Unable to find angle data for hc c hc\n"},
      {" 1.0   1      *     c     c     *          1.4225      3           0.0000\n", 16,
       " Unable to find torsion data for hc c c hc\n"},
  };
  for (const Case& k : cases) {
    // The same file name is used for each case, so the previous copy is replaced before the
    // converter runs.
    frc = EditedFrc(dir, "cvff_test.frc", k.remove, "", "cut_cvff.frc");
    r = RunConverter({Fixture("ethane"), "-frc", frc, "-output", dir / "out"});
    EXPECT_EQ(r.rc, k.rc) << k.message;
    EXPECT_NE(r.out.find(k.message), std::string::npos) << r.out;
  }
  // The removed text ends at the constant and not at the end of the line, so the line itself stays
  // in the section, without the types that would make it match.
  frc = EditedFrc(dir, "cvff_test.frc", " 1.0   1      cp    cp    hp    cp         0.3700", "",
                  "nooop_cvff.frc");
  r = RunConverter({Fixture("benzene"), "-frc", frc, "-output", dir / "out"});
  EXPECT_EQ(r.rc, 22);
  // The message names the types as cp cp cp hp, the order before any match. The rearranged order
  // cp-cp-hp-cp appears only once a row has been found. Code 22 is for class I; class II uses 23
  // for the same kind of term.
  EXPECT_NE(r.out.find(" Unable to find oop data for cp cp cp hp\n"), std::string::npos);
}

TEST(GetParameters, ClassTwo) {
  TempDir dir;
  Converted c = Convert(Fixture("ethane"), "II", Fixture("pcff_test.frc"), dir);
  ASSERT_EQ(c.run.rc, 0) << c.run.out;
  EXPECT_EQ(Section(c.data, "Pair Coeffs # lj/class2/coul/long"),
            (Rows{"   1   0.0540000000   4.0100000000 # c", "   2   0.0200000000   2.9950000000 # hc"}));
  EXPECT_EQ(Section(c.data, "Bond Coeffs # class2"),
            (Rows{"   1     1.5300   299.6700  -501.7700   679.8100 # c-c",
                  "   2     1.1010   345.0000  -691.8900   844.6000 # c-hc"}));
  // Each row holds the cross constant followed by the two bond lengths it is measured from. Type 1
  // is c-c-hc, so the lengths are 1.5300 and 1.1010, the same numbers as in the bond rows above.
  EXPECT_EQ(Section(c.data, "BondBond Coeffs"),
            (Rows{"  1     3.3872     1.5300     1.1010 ", "  2     5.3316     1.1010     1.1010 "}));
  // c-c-hc is listed as hc c c: a reversed match exchanges the two constants.
  EXPECT_EQ(Section(c.data, "BondAngle Coeffs"), (Rows{"  1    20.7540    11.4210     1.5300     1.1010 ",
                                                       "  2    18.1030    18.1030     1.1010     1.1010 "}));
  EXPECT_EQ(
      Section(c.data, "EndBondTorsion Coeffs"),
      (Rows{"1     0.2486     0.2422    -0.0925     0.2486     0.2422    -0.0925     1.1010     1.1010 "}));
  // Three constants are followed by the length of the central bond, here 1.5300 for c-c.
  EXPECT_EQ(Section(c.data, "MiddleBondTorsion Coeffs"),
            (Rows{"  1   -14.8790    -3.6780    -0.2100     1.5300 "}));
  EXPECT_EQ(
      Section(c.data, "AngleTorsion Coeffs"),
      (Rows{"  1    -0.2454     0.0000    -0.1136    -0.2454     0.0000    -0.1136   110.7700   110.7700 "}));
  // The single constant is followed by the two angles of the dihedral, both c-c-hc with 110.7700.
  EXPECT_EQ(Section(c.data, "AngleAngleTorsion Coeffs"), (Rows{"  1   -12.5640   110.7700   110.7700 "}));
  // No "cp" type: no 1-3 bond-bond constant.
  EXPECT_EQ(Section(c.data, "BondBond13 Coeffs"), (Rows{"  1     0.0000     1.1010     1.1010 "}));
  // Three constants come first, then the three angles around the centre. Type 1 has one carbon and
  // two hydrogens beside its centre, hence 110.7700 twice and 107.6600 once; in type 2 all three
  // neighbours are hydrogens, so all the angles are equal.
  EXPECT_EQ(Section(c.data, "AngleAngle Coeffs"),
            (Rows{"  1    -0.4825     0.2738    -0.4825   110.7700   107.6600   110.7700 ",
                  "  2    -1.3199    -1.3199    -1.3199   107.6600   107.6600   107.6600 "}));

  c = Convert(Fixture("benzene"), "II", Fixture("pcff_test.frc"), dir);
  ASSERT_EQ(c.run.rc, 0) << c.run.out;
  // One wildcard row gives -1.1000 to all three dihedral types. Only the lengths of the outer
  // bonds differ: 1.4170 for cp-cp and 1.0982 for cp-hp.
  EXPECT_EQ(Section(c.data, "BondBond13 Coeffs"),
            (Rows{"  1    -1.1000     1.4170     1.4170 ", "  2    -1.1000     1.4170     1.0982 ",
                  "  3    -1.1000     1.0982     1.0982 "}));
  EXPECT_EQ(Section(c.data, "Improper Coeffs # class2"), (Rows{"  1     4.8912     0.0000 # cp-cp-cp-hp"}));
  // The middle constant, 1.4000, comes from a second row of the force field that lists the same
  // atoms in another order. The angles are one cp-cp-cp at 118.9000 and two cp-cp-hp at 117.9400.
  EXPECT_EQ(Section(c.data, "AngleAngle Coeffs"),
            (Rows{"  1     0.0000     1.4000     0.0000   118.9000   117.9400   117.9400 "}));
}

TEST(GetParameters, ClassTwoMissingTerms) {
  // One row taken out of the complete class II force field, or two that belong together, with the
  // effects expected in a strict run and in one with -ignore.
  struct Case {
    const char* fixture;
    const char* remove;
    int rc;
    const char* message;
    // The coefficient rows that the term's absence leaves at zero under -ignore.
    size_t zero_rows;
    // The terms -ignore lists after the message: the other types that lack the term, and the cross terms
    // that a missing bond or angle leaves unusable.
    Rows further = {};
  };
  // The number of zero rows follows from which terms need the lost one. Without c-c in ethane
  // there are four: the bond itself, bond-bond, bond-angle and middle-bond torsion. The end-bond
  // torsion is measured from the c-hc bonds and keeps its values. Without the c-c-hc angle there
  // are five: the angle, bond-angle, angle-torsion, angle-angle-torsion and angle-angle, while
  // bond-bond needs no angle and stays.
  const Case cases[] = {
      {"ethane", " 1.0   1      hc    c     c         3.3872\n", 14,
       " Unable to find bondbond data for c c hc\n", 1},
      {"ethane", " 1.0   1      hc    c     c       11.4210     20.7540\n", 15,
       " Unable to find bondangle data for c c hc\n", 1},
      {"ethane", " 1.0   1      hc    c     c     hc         0.2486", 17,
       " Unable to find endbonddihedral data for hc c c hc\n", 1},
      {"ethane", " 1.0   1      hc    c     c     hc        -14.8790", 18,
       " Unable to find midbonddihedral data for hc c c hc\n", 1},
      {"ethane", " 1.0   1      hc    c     c     hc        -0.2454", 19,
       " Unable to find angledihedral data for hc c c hc\n", 1},
      {"ethane", " 1.0   1      hc    c     c     hc         -12.5640\n", 20,
       " Unable to find angleangledihedral data for hc c c hc\n", 1},
      {"benzene", " 1.0   1      *     cp    cp    *         -1.1000\n", 21,
       " Unable to find bond13 data for cp cp cp cp\n", 3,
       {"Unable to find bond13 data for cp cp cp hp", "Unable to find bond13 data for hp cp cp hp"}},
      {"benzene", " 1.0   1      cp    cp    cp    hp         4.8912        0.0000\n", 23,
       " Unable to find oop data for cp cp cp hp\n", 1},
      {"benzene",
       " 1.0   1      cp    cp    cp    hp         0.0000\n 1.0   1      hp    cp    cp    cp         "
       "1.4000\n",
       24, " Unable to find angleangle data for cp cp cp hp\n", 1},
      {"methane", " 1.0   1      hc    c     hc    hc        -1.3199\n", 25,
       " Unable to find angleangle data for hc c hc hc\n", 1},
      // A missing bond or angle leaves every cross term measured from it at zero, found or not.
      {"ethane", " 1.0   1      c     c        1.5300    299.6700   -501.7700    679.8100\n", 12,
       " Unable to find bond data for c c\n", 4,
       {"Unable to use bondbond data for c c hc: no bond data for c c",
        "Unable to use bondangle data for c c hc: no bond data for c c",
        "Unable to use midbonddihedral data for hc c c hc: no bond data for c c"}},
      {"ethane", " 1.0   1      hc    c     c       110.7700     41.4530    -10.6040     5.1290\n", 13,
       " Unable to find angle data for c c hc\n", 5,
       {"Unable to use bondangle data for c c hc: no angle data for c c hc",
        "Unable to use angledihedral data for hc c c hc: no angle data for c c hc",
        "Unable to use angleangledihedral data for hc c c hc: no angle data for c c hc",
        "Unable to use angleangle data for c c hc hc: no angle data for c c hc"}},
      {"methane", " 1.0   1      hc    c     hc      107.6600     39.6410    -12.9210    -2.4318\n", 13,
       " Unable to find angle data for hc c hc\n", 3,
       {"Unable to use bondangle data for hc c hc: no angle data for hc c hc",
        "Unable to use angleangle data for hc c hc hc: no angle data for hc c hc"}},
  };
  TempDir dir;
  for (const Case& k : cases) {
    // Dropping the leading blank and the final line break takes two characters off the length.
    // What remains is the form used by failure_cause and ignored_terms.
    const std::string message = std::string(k.message).substr(1, std::strlen(k.message) - 2);
    std::string frc = EditedFrc(dir, "pcff_test.frc", k.remove, "", "cut_pcff.frc");
    RunResult r = RunConverter({Fixture(k.fixture), "-class", "II", "-frc", frc, "-output", dir / "out"});
    EXPECT_EQ(r.rc, k.rc) << k.message;
    EXPECT_NE(r.out.find(k.message), std::string::npos) << r.out;
    // The term that stopped the run is its cause.
    EXPECT_EQ(struct2data::failure_cause(),
              message + "\nError getting forcefield parameters, return code = " + std::to_string(k.rc));

    // With -ignore the term's rows are zero and the rest of the file is as with the complete force field.
    const Converted complete = Convert(Fixture(k.fixture), "II", Fixture("pcff_test.frc"), dir);
    // The complete run comes first, so that the list of ignored terms read below belongs to this
    // run.
    const Converted c = Convert(Fixture(k.fixture), "II", frc, dir, {"-ignore"});
    ASSERT_EQ(c.run.rc, 0) << k.message;
    EXPECT_NE(c.run.out.find(k.message), std::string::npos) << c.run.out;
    // The order counts: the term that was not found comes first, followed by the terms that fail
    // in consequence or for other types, in the order in which they are searched.
    Rows ignored{message};
    ignored.insert(ignored.end(), k.further.begin(), k.further.end());
    EXPECT_EQ(struct2data::ignored_terms(), ignored);
    for (const std::string& term : k.further) EXPECT_NE(c.run.out.find(" " + term + "\n"), std::string::npos);
    // Together the next two checks show that the expected number of rows changed and that each of
    // them became zero. A row that merely took on other values would fail the second.
    const Rows changed = ChangedLines(complete.data, c.data);
    EXPECT_EQ(changed.size(), k.zero_rows) << k.message;
    for (const std::string& row : changed) EXPECT_TRUE(ZeroRow(row)) << k.message << ": " << row;
  }
}

// A class II force field that lacks the bond-bond term of benzene's first angle type, cp cp cp.
TEST(GetParameters, IgnoreGoesOnPastAMissingTerm) {
  // Bond-bond terms are searched before several other kinds, so this gap shows whether the search
  // goes on to the terms behind it.
  TempDir dir;
  const std::string frc = Fixture("pcff_missing_bondbond.frc");
  RunResult r = RunConverter({Fixture("benzene"), "-class", "II", "-frc", frc, "-output", dir / "out"});
  EXPECT_EQ(r.rc, 14);
  EXPECT_NE(r.out.find(" Unable to find bondbond data for cp cp cp\n"
                       "Error getting forcefield parameters, return code = 14\n"),
            std::string::npos)
      << r.out;
  EXPECT_FALSE(fs::exists(dir / "out.data"));
  EXPECT_EQ(struct2data::failure_cause(),
            "Unable to find bondbond data for cp cp cp\nError getting forcefield parameters, return code = 14");
  // A strict run reports its missing term as the cause of the failure and lists nothing as
  // ignored.
  EXPECT_EQ(struct2data::ignored_terms(), Rows{});

  Converted c = Convert(Fixture("benzene"), "II", frc, dir, {"-ignore"});
  ASSERT_EQ(c.run.rc, 0) << c.run.out;
  EXPECT_NE(c.run.out.find(" Unable to find bondbond data for cp cp cp\n"), std::string::npos);
  EXPECT_NE(c.run.out.find("\nNormal program termination\n"), std::string::npos);
  EXPECT_EQ(struct2data::ignored_terms(), (Rows{"Unable to find bondbond data for cp cp cp"}));
  // The cause left by the failed run above is gone after a successful one, even though a term was
  // ignored.
  EXPECT_EQ(struct2data::failure_cause(), "");
  // The second angle type, the dihedrals and the out-of-plane keep what the force field gives them.
  EXPECT_EQ(Section(c.data, "Angle Coeffs # class2"),
            (Rows{"   1   118.9000    61.0226   -34.9931     0.0000 # cp-cp-cp",
                  "   2   117.9400    35.1558   -12.4682     0.0000 # cp-cp-hp"}));
  // The bond lengths in row 1 are zero as well, although the bond cp-cp has data: a term that is
  // not found leaves its whole row empty. Row 2 shows the usual form, with 1.4170 and 1.0982
  // behind the constant.
  EXPECT_EQ(Section(c.data, "BondBond Coeffs"),
            (Rows{"  1     0.0000     0.0000     0.0000 ", "  2     1.0795     1.4170     1.0982 "}));
  EXPECT_EQ(Section(c.data, "BondAngle Coeffs"), (Rows{"  1    28.8708    28.8708     1.4170     1.4170 ",
                                                       "  2    20.0033    24.2183     1.4170     1.0982 "}));
  EXPECT_EQ(Section(c.data, "Dihedral Coeffs # class2"),
            (Rows{"   1     0.0000     0.0000     4.5000     0.0000     0.0000     0.0000 # cp-cp-cp-cp",
                  "   2     0.0000     0.0000     4.5000     0.0000     0.0000     0.0000 # cp-cp-cp-hp",
                  "   3     0.0000     0.0000     4.5000     0.0000     0.0000     0.0000 # hp-cp-cp-hp"}));
  EXPECT_EQ(Section(c.data, "Improper Coeffs # class2"), (Rows{"  1     4.8912     0.0000 # cp-cp-cp-hp"}));
  const Converted complete = Convert(Fixture("benzene"), "II", Fixture("pcff_test.frc"), dir);
  // One differing line in the whole file confirms that nothing outside the bond-bond row was
  // affected.
  EXPECT_EQ(ChangedLines(complete.data, c.data), (Rows{"  1     0.0000     0.0000     0.0000 "}));

  // A run lists every missing term, in the order of the search; a complete one lists none.
  const std::string two =
      EditedFrc(dir, "pcff_missing_bondbond.frc",
                " 1.0   1      cp    cp    cp    hp         4.8912        0.0000\n", "", "two_pcff.frc");
  // This force field lacks two terms of different kinds, so the second is reported only if the
  // search carries on after the first.
  c = Convert(Fixture("benzene"), "II", two, dir, {"-ignore"});
  ASSERT_EQ(c.run.rc, 0);
  EXPECT_NE(c.run.out.find(" Unable to find bondbond data for cp cp cp\n"), std::string::npos);
  EXPECT_NE(c.run.out.find(" Unable to find oop data for cp cp cp hp\n"), std::string::npos);
  EXPECT_EQ(struct2data::ignored_terms(),
            (Rows{"Unable to find bondbond data for cp cp cp", "Unable to find oop data for cp cp cp hp"}));
  c = Convert(Fixture("benzene"), "II", Fixture("pcff_test.frc"), dir, {"-ignore"});
  ASSERT_EQ(c.run.rc, 0);
  // With nothing missing, -ignore has no effect on the output, and the list left by the previous
  // run is empty again.
  EXPECT_EQ(c.data, complete.data);
  EXPECT_EQ(struct2data::ignored_terms(), Rows{});
}

TEST(GetParameters, OplsAa) {
  TempDir dir;
  Converted c = Convert(Fixture("ethane"), "O", Fixture("oplsaa_test.frc"), dir);
  ASSERT_EQ(c.run.rc, 0) << c.run.out;
  // The row has four constants and no sign or multiplicity column, unlike the harmonic form of
  // class I. Here only the third constant is not zero.
  EXPECT_EQ(Section(c.data, "Dihedral Coeffs # opls"),
            (Rows{"   1     0.0000     0.0000     0.3000     0.0000 # hc-c-c-hc"}));
  c = Convert(Fixture("benzene"), "O", Fixture("oplsaa_test.frc"), dir);
  ASSERT_EQ(c.run.rc, 0) << c.run.out;
  // Out-of-plane types take the class I out-of-plane data.
  EXPECT_EQ(Count(c.data, "improper types"), 1);
  EXPECT_EQ(Section(c.data, "Improper Coeffs # cvff"), (Rows{"    1     0.3700  -1   2 # cp-cp-hp-cp"}));
}

}  // namespace
}  // namespace s2dtest
