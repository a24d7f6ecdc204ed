/*
 * Runs the converter on small .car/.mdf structures and checks the LAMMPS data file, the return
 * code and the messages that come out. Most tests write or pick a structure, run it in a temporary
 * folder and then parse the data text back into numbers, through AtomRows for the atom section and
 * BoxLine for the box bounds. The first tests cover box, centring, wrapping, shifting and tilt,
 * the next ones the charges and connections of the .mdf. The last ones feed in broken or absent
 * files, where the return code tells which step gave up.
 */
#include <cmath>

#include "converter_support.h"

namespace s2dtest {
namespace {

// One parsed row of the "Atoms # full" section, with the members in the column order of the file:
// three integers, the charge, three coordinates, three image flags.
struct AtomRow {
  int id, molecule, type;
  double q, x[3];
  int image[3];
};

// Splits each row by position, so a row needs at least ten fields; a trailing comment such as "#
// ow" comes after them and is ignored. Rows keep the order of the file, which lets the tests
// address atoms by index. Text that is no number makes std::stoi or std::stod throw, which fails
// the test.
std::vector<AtomRow> AtomRows(const std::string& data) {
  std::vector<AtomRow> rows;
  for (const std::string& line : Section(data, "Atoms # full")) {
    std::vector<std::string> f = Fields(line);
    AtomRow r{};
    r.id = std::stoi(f[0]);
    r.molecule = std::stoi(f[1]);
    r.type = std::stoi(f[2]);
    r.q = std::stod(f[3]);
    for (int d = 0; d < 3; ++d) r.x[d] = std::stod(f[4 + d]);
    for (int d = 0; d < 3; ++d) r.image[d] = std::stoi(f[7 + d]);
    rows.push_back(r);
  }
  return rows;
}

// lo and hi of the box line ending in `label` ("xlo xhi").
std::pair<double, double> BoxLine(const std::string& data, const std::string& label) {
  for (const std::string& line : Lines(data)) {
    // The size test comes first because the subtraction is unsigned: a line shorter than the label
    // would otherwise give a huge offset and compare would throw.
    if (line.size() > label.size() && line.compare(line.size() - label.size(), label.size(), label) == 0) {
      std::vector<std::string> f = Fields(line);
      return {std::stod(f[0]), std::stod(f[1])};
    }
  }
  // NAN compares unequal to everything, so a box line that is absent fails the caller's
  // expectation instead of passing as some default number.
  return {NAN, NAN};
}

TEST(ReadCarFile, NonPeriodicBoxSurroundsTheAtoms) {
  TempDir dir;
  Converted c = Convert(Fixture("water"), "I", Fixture("cvff_test.frc"), dir);
  ASSERT_EQ(c.run.rc, 0) << c.run.out;
  // The box is the extent of the atoms plus 0.5 on each side. In x the atoms span -0.24 to 0.9572,
  // which gives -0.74 to 1.4572. The molecule is flat in z, so there the padding alone makes a box
  // of thickness 1.
  EXPECT_DOUBLE_EQ(BoxLine(c.data, "xlo xhi").first, -0.24 - 0.5);
  EXPECT_DOUBLE_EQ(BoxLine(c.data, "xlo xhi").second, 0.9572 + 0.5);
  EXPECT_DOUBLE_EQ(BoxLine(c.data, "ylo yhi").first, -0.5);
  EXPECT_DOUBLE_EQ(BoxLine(c.data, "ylo yhi").second, 0.9266 + 0.5);
  EXPECT_DOUBLE_EQ(BoxLine(c.data, "zlo zhi").first, -0.5);
  EXPECT_DOUBLE_EQ(BoxLine(c.data, "zlo zhi").second, 0.5);
  std::vector<AtomRow> atoms = AtomRows(c.data);
  // A fatal check, because the rows are indexed below.
  ASSERT_EQ(atoms.size(), 3u);
  for (const AtomRow& a : atoms) {
    // The bitwise or is zero only if all three flags are zero; a sum could cancel out, for example
    // 1 and -1.
    EXPECT_EQ(a.image[0] | a.image[1] | a.image[2], 0);
    EXPECT_EQ(a.molecule, 1);
  }
  EXPECT_DOUBLE_EQ(atoms[0].q, -0.82);
  EXPECT_DOUBLE_EQ(atoms[1].x[0], 0.9572);
}

TEST(ReadCarFile, PeriodicBoxCentresAndWraps) {
  TempDir dir;
  Converted c = Convert(Fixture("water_box"), "I", Fixture("cvff_test.frc"), dir, {"-print", "2"});
  ASSERT_EQ(c.run.rc, 0) << c.run.out;
  // The mean x of the six atoms, 11.0344 / 6 = 1.83907. By default the box of edge 6 is centred
  // there, so it runs from -1.16093 to 4.83907. All six x values lie inside, and the image flags
  // stay zero.
  const double cx = (0.0 + 0.9572 - 0.24 + 3.2 + 4.1572 + 2.96) / 6;
  EXPECT_NEAR(BoxLine(c.data, "xlo xhi").first, cx - 3.0, 1e-9);
  EXPECT_NEAR(BoxLine(c.data, "xlo xhi").second, cx + 3.0, 1e-9);
  // The tilt line belongs to skewed cells; a rectangular one must not have it.
  EXPECT_EQ(c.data.find("xy xz yz"), std::string::npos);
  for (const AtomRow& a : AtomRows(c.data)) EXPECT_EQ(a.image[0] | a.image[1] | a.image[2], 0);
  EXPECT_NE(c.run.out.find("   There are 6 atoms in 2 molecules in this file\n"), std::string::npos);
  EXPECT_NE(c.run.out.find("   The total charge in the system is   0.000.\n"), std::string::npos);
  std::vector<AtomRow> atoms = AtomRows(c.data);
  // Indexes 0 and 3 are the first atoms of the two waters, three atoms each.
  EXPECT_EQ(atoms[0].molecule, 1);
  EXPECT_EQ(atoms[3].molecule, 2);

  // Centred on the origin the second water lies beyond +x and +y: moved back with image flags.
  c = Convert(Fixture("water_box"), "I", Fixture("cvff_test.frc"), dir, {"-nocenter", "-print", "2"});
  ASSERT_EQ(c.run.rc, 0);
  // With -nocenter the same cell is centred on the origin and spans -3 to 3, whatever the atoms'
  // mean is.
  EXPECT_DOUBLE_EQ(BoxLine(c.data, "xlo xhi").first, -3.0);
  EXPECT_DOUBLE_EQ(BoxLine(c.data, "xlo xhi").second, 3.0);
  atoms = AtomRows(c.data);
  // One row per atom, one column per axis. An atom at 3.2 is past the upper bound 3, so it is
  // written as 3.2 - 6 = -2.8 with flag 1. The last atom has x = 2.96, still inside, so only its y
  // is wrapped. Atoms of one molecule can therefore carry different flags.
  const int expected[6][3] = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {1, 1, 0}, {1, 1, 0}, {0, 1, 0}};
  for (int i = 0; i < 6; ++i) {
    for (int d = 0; d < 3; ++d) EXPECT_EQ(atoms[i].image[d], expected[i][d]) << i;
  }
  EXPECT_NEAR(atoms[3].x[0], 3.2 - 6.0, 1e-9);
  EXPECT_NEAR(atoms[3].x[1], 3.2 - 6.0, 1e-9);
  EXPECT_NEAR(atoms[5].x[0], 2.96, 1e-9);
  // The message counts atoms, not flags: three atoms are wrapped although five single flags are
  // set.
  EXPECT_NE(c.run.out.find("   3 of 6 atoms with nonzero image flags\n\n"), std::string::npos);
  // Pins the exact column widths and the nine decimals, which the numeric checks above can't see.
  EXPECT_NE(c.data.find("  -2.800000000    -2.800000000     0.000000000   1   1   0 # ow\n"),
            std::string::npos)
      << c.data;
}

// Compares a plain run with a shifted one rather than with fixed numbers, so the same checks serve
// a non-periodic, a periodic and a hexagonal structure, each with and without centring.
TEST(ReadCarFile, ShiftMovesAtomsAndBox) {
  TempDir dir;
  for (const char* fixture : {"water", "water_box", "methane_hexagonal"}) {
    for (const char* centre : {"", "-nocenter"}) {
      std::vector<std::string> extra;
      // The empty string stands for the default, centred run. It must not be passed on, since it
      // would reach the converter as an argument of its own.
      if (*centre) extra.push_back(centre);
      Converted plain = Convert(Fixture(fixture), "I", Fixture("cvff_test.frc"), dir, extra);
      // Added only after the plain run, so the two runs differ in nothing but the shift.
      extra.insert(extra.end(), {"-shift", "1", "0", "0"});
      Converted shifted = Convert(Fixture(fixture), "I", Fixture("cvff_test.frc"), dir, extra);
      ASSERT_EQ(plain.run.rc, 0);
      ASSERT_EQ(shifted.run.rc, 0);
      EXPECT_NEAR(BoxLine(shifted.data, "xlo xhi").first, BoxLine(plain.data, "xlo xhi").first + 1, 1e-9);
      EXPECT_NEAR(BoxLine(shifted.data, "xlo xhi").second, BoxLine(plain.data, "xlo xhi").second + 1, 1e-9);
      EXPECT_NEAR(BoxLine(shifted.data, "ylo yhi").first, BoxLine(plain.data, "ylo yhi").first, 1e-9);
      std::vector<AtomRow> a = AtomRows(plain.data);
      std::vector<AtomRow> b = AtomRows(shifted.data);
      ASSERT_EQ(a.size(), b.size());
      for (size_t i = 0; i < a.size(); ++i) {
        // Both coordinates are rounded to nine decimals in the file, so their difference can be
        // off by about 1e-9; the tolerance of 1e-8 leaves room for that.
        EXPECT_NEAR(b[i].x[0], a[i].x[0] + 1, 1e-8) << fixture << centre << i;
        EXPECT_NEAR(b[i].x[1], a[i].x[1], 1e-8);
        // Box and atoms move together, so no atom crosses a boundary because of the shift.
        EXPECT_EQ(b[i].image[0], a[i].image[0]);
      }
    }
  }
}

TEST(ReadCarFile, TriclinicCell) {
  TempDir dir;
  Converted c = Convert(Fixture("methane_hexagonal"), "I", Fixture("cvff_test.frc"), dir);
  ASSERT_EQ(c.run.rc, 0) << c.run.out;
  std::vector<std::string> lines = Lines(c.data);
  size_t z = 0;
  while (z < lines.size() && lines[z].find("zlo zhi") == std::string::npos) ++z;
  // Covers two failures at once: no "zlo zhi" line, where z equals the number of lines, and one
  // with nothing after it. The tilt factors are expected on the very next line.
  ASSERT_LT(z + 1, lines.size());
  std::vector<std::string> tilt = Fields(lines[z + 1]);
  ASSERT_EQ(tilt.size(), 6u);
  // Fields 3 to 5 are the labels xy, xz and yz; joined, they are checked in one comparison.
  EXPECT_EQ(tilt[3] + tilt[4] + tilt[5], "xyxzyz");
  // The second cell edge is 8 long at 120 degrees to the first, so its x part is 8 * cos(120) =
  // -4.
  EXPECT_NEAR(std::stod(tilt[0]), 8.0 * std::cos(120.0 * M_PI / 180.0), 1e-9);
  EXPECT_NEAR(std::stod(tilt[1]), 0.0, 1e-9);
  EXPECT_NEAR(std::stod(tilt[2]), 0.0, 1e-9);
  auto y = BoxLine(c.data, "ylo yhi");
  // The y extent is what remains of that edge: sqrt(8 * 8 - 4 * 4) = 6.928, not 8. With xz and yz
  // zero, the third edge keeps its full length of 9 in z.
  EXPECT_NEAR(y.second - y.first, std::sqrt(64.0 - 16.0), 1e-9);
  auto zz = BoxLine(c.data, "zlo zhi");
  EXPECT_NEAR(zz.second - zz.first, 9.0, 1e-9);
}

TEST(ReadMdfFile, ResiduesAndConnections) {
  TempDir dir;
  Converted one = Convert(Fixture("ethane"), "I", Fixture("cvff_test.frc"), dir);
  Converted split = Convert(Fixture("ethane_residues"), "I", Fixture("cvff_test.frc"), dir);
  ASSERT_EQ(one.run.rc, 0);
  ASSERT_EQ(split.run.rc, 0) << split.run.out;
  // Dividing the molecule into residues must not change its topology, so each count is compared
  // with that of the undivided ethane.
  for (const char* what : {"atoms", "bonds", "angles", "dihedrals", "impropers", "bond types", "angle types",
                           "dihedral types"}) {
    EXPECT_EQ(Count(split.data, what), Count(one.data, what)) << what;
  }
  // C1 (atom 1) and C2 (atom 5, in the second residue) are bonded.
  EXPECT_TRUE(HasLine(split.data, "     1   1      1      5")) << split.data;
  EXPECT_EQ(split.run.err, "");
}

TEST(ReadMdfFile, ChargesComeFromTheMdf) {
  TempDir dir;
  WriteStructure(dir / "w", {{{"O", "W_1", 0, 0, 0, "ow", "O", -0.5, "H1 H2"},
                              {"H1", "W_1", 0.96, 0, 0, "hw", "H", 0.25, "O"},
                              {"H2", "W_1", -0.24, 0.93, 0, "hw", "H", 0.25, "O"}}});
  std::string car = readBytes(dir / "w.car");
  // The .car now says -9.0 while the .mdf keeps -0.5, so the result shows which one was used. The
  // new text has the same four characters in length, which leaves the rest of the line in place.
  writeBytes(dir / "w.car", car.replace(car.find("-0.5"), 4, "-9.0"));
  Converted c = Convert(dir / "w", "I", Fixture("cvff_test.frc"), dir);
  ASSERT_EQ(c.run.rc, 0) << c.run.out;
  EXPECT_DOUBLE_EQ(AtomRows(c.data)[0].q, -0.5);
}

TEST(ReadMdfFile, AtMostEightConnections) {
  TempDir dir;
  // The central atom names nine neighbours, one more than is kept.
  std::vector<Atom> mol = {{"X", "R_1", 0, 0, 0, "c", "C", 0, "H1 H2 H3 H4 H5 H6 H7 H8 H9"}};
  for (int i = 1; i <= 9; ++i)
    mol.push_back({"H" + std::to_string(i), "R_1", 0.1 * i, 1, 0, "hc", "H", 0, "X"});
  WriteStructure(dir / "nine", {mol});
  Converted c = Convert(dir / "nine", "I", Fixture("cvff_test.frc"), dir, {"-ignore"});
  ASSERT_EQ(c.run.rc, 0) << c.run.out;
  EXPECT_EQ(Count(c.data, "bonds"), 8);
  // Eight neighbours around one centre form 8 * 7 / 2 = 28 angles; nine would give 36.
  EXPECT_EQ(Count(c.data, "angles"), 28);
}

// Three codes separate the failures: 45 for a bare name not found in the atom's own residue, 46
// for a known residue without that atom, 47 for an unknown residue. The expected messages also
// show a name being completed before the lookup: R_2:O9/2.0 becomes R_2:O9%000#1/2.0. Atoms and
// connections are counted from 0.
TEST(ReadMdfFile, ConnectionFailures) {
  struct Case {
    std::string c1_connections;
    int rc;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"C9", 45,
       "Unable to resolve atom number of atom 0 conn 0 string R_1:C9\n Something is wrong in the MDF file\n"},
      {"R_2:O1 R_2:O9/2.0", 46,
       "Unable to resolve atom number of atom 0 conn 1 string R_2:O9%000#1/2.0\n Something is wrong in the "
       "MDF file\n"},
      {"R_3:O1/2.0", 47,
       "Unable to find residue associated with conn 0 R_3:O1%000#1/2.0 on atom 0\n Something is wrong in the "
       "MDF "
       "file\n"},
      {"R_2:O1%0-10#1/1.5", 0, ""},
      {"R_2:O1#2", 46, "Struct2Data is not equipped to handle symmetry operations\n"},
  };
  TempDir dir;
  for (const Case& c : cases) {
    WriteStructure(dir / "conn", {{{"C1", "R_1", 0, 0, 0, "c", "C", 0, c.c1_connections},
                                   {"O1", "R_2", 1.2, 0, 0, "ow", "O", 0, "R_1:C1"}}});
    RunResult r =
        RunConverter({dir / "conn", "-frc", Fixture("cvff_test.frc"), "-ignore", "-output", dir / "out"});
    EXPECT_EQ(r.rc, c.rc) << c.c1_connections << r.out;
    // The successful case has an empty message, which is found in any output, so for that case the
    // return code is the real check.
    EXPECT_NE(r.out.find(c.message), std::string::npos) << r.out;
    if (c.rc) {
      EXPECT_NE(r.out.find("Error reading .mdf, return code = " + std::to_string(c.rc)), std::string::npos);
    }
  }
}

TEST(StructureFiles, MalformedInputFailsClearly) {
  const std::string long16(16, 'n');
  const std::string long_line(300, 'x');
  struct Case {
    const char* what;
    std::vector<Atom> atoms;
    std::string car_edit;  // appended to the .car's atom line of the first atom
    std::string mdf_edit;  // replaces the .mdf label of the first atom
    // 34 comes from reading the .car, 45, 48 and 49 from the .mdf.
    int rc;
    std::string message;  // on standard error or standard output
  };
  const std::vector<Case> cases = {
      {"atom name of 16 characters",
       {{long16, "R_1", 0, 0, 0, "c", "C", 0, ""}},
       "",
       "",
       34,
       "Atom name " + long16 + " on line 5 of "},
      {"potential of 6 characters",
       {{"C1", "R_1", 0, 0, 0, "cccccc", "C", 0, ""}},
       "",
       "",
       34,
       "Potential type cccccc on line 5 of "},
      {"element of 6 characters",
       {{"C1", "R_1", 0, 0, 0, "c", "Cccccc", 0, ""}},
       "",
       "",
       34,
       "Element Cccccc on line 5 of "},
      {"car line of 300 characters",
       {{"C1", "R_1", 0, 0, 0, "c", "C", 0, ""}},
       " " + long_line,
       "",
       34,
       "Line 5 of "},
      {"car coordinate that is no number", {{"C1", "R_1", 0, 0, 0, "c", "C", 0, ""}}, "", "", 34, ""},
      {"residue of 16 characters",
       {{"C1", long16 + "_1", 0, 0, 0, "c", "C", 0, ""}},
       "",
       "",
       49,
       "Residue name " + long16 + "_1 on line "},
      {"mdf label without colon",
       {{"C1", "R_1", 0, 0, 0, "c", "C", 0, ""}},
       "",
       "C1",
       49,
       "Atom label C1 on line "},
      {"mdf name unlike the car",
       {{"C1", "R_1", 0, 0, 0, "c", "C", 0, ""}},
       "",
       "R_1:C2",
       48,
       "Names C1 from .car file and C2 from .mdf file do not match\ncounter = 0\nProgram Terminating\n"},
      {"mdf line of 300 characters",
       {{"C1", "R_1", 0, 0, 0, "c", "C", 0, long_line}},
       "",
       "",
       49,
       " is longer than 255 characters\n"},
      {"connection of 100 characters",
       {{"C1", "R_1", 0, 0, 0, "c", "C", 0, std::string(100, 'q')}},
       "",
       "",
       45,
       "tempname overrun R_1:" + std::string(59, 'q') +
           "%000#1/1.0. truncating to R_1:" + std::string(59, 'q') + "\n"},
  };
  TempDir dir;
  for (const Case& c : cases) {
    WriteStructure(dir / "bad", {c.atoms});
    if (!c.car_edit.empty()) {
      std::string car = readBytes(dir / "bad.car");
      // Finds the end of the first atom's line, so that the extra text lengthens this line and
      // doesn't start a new one.
      size_t eol = car.find('\n', car.find(c.atoms[0].name + " "));
      writeBytes(dir / "bad.car", car.insert(eol, c.car_edit));
    }
    // This edit is chosen by the text of the case, so renaming the case means changing this string
    // too; otherwise the file stays valid and the expected 34 doesn't come.
    if (std::string(c.what) == "car coordinate that is no number") {
      std::string car = readBytes(dir / "bad.car");
      writeBytes(dir / "bad.car", car.replace(car.find("C1 0"), 4, "C1 zero"));
    }
    if (!c.mdf_edit.empty()) {
      std::string mdf = readBytes(dir / "bad.mdf");
      // Works only for cases whose first atom is C1 in R_1. For another label find returns npos
      // and replace throws.
      writeBytes(dir / "bad.mdf", mdf.replace(mdf.find("R_1:C1"), 6, c.mdf_edit));
    }
    RunResult r =
        RunConverter({dir / "bad", "-frc", Fixture("cvff_test.frc"), "-ignore", "-output", dir / "out"});
    EXPECT_EQ(r.rc, c.rc) << c.what << "\n" << r.out << r.err;
    EXPECT_NE((r.err + r.out).find(c.message), std::string::npos) << c.what << "\n" << r.out << r.err;
    // A failed run must not leave an output file. The folder is shared by the cases, so one left
    // behind would also fail those after it.
    EXPECT_FALSE(fs::exists(dir / "out.data")) << c.what;
  }
}

TEST(StructureFiles, MissingOrMismatchedFiles) {
  TempDir dir;
  WriteStructure(dir / "s", {{{"C1", "R_1", 0, 0, 0, "c", "C", 0, ""}}});

  // More atoms in the .mdf than in the .car.
  std::string mdf = readBytes(dir / "s.mdf");
  // Replacing zero characters inserts a second atom line before the first one, while the .car
  // still has one atom.
  writeBytes(dir / "more.mdf", mdf.replace(mdf.find("R_1:C1"), 0, "R_1:C1 C c 0\n"));
  fs::copy_file(dir / "s.car", dir / "more.car");
  RunResult r = RunConverter({dir / "more", "-frc", Fixture("cvff_test.frc"), "-ignore"});
  EXPECT_EQ(r.rc, 48);
  EXPECT_NE(r.err.find("more.mdf lists more atoms than the .car file (1); line "), std::string::npos)
      << r.err;

  // No charge column declared.
  mdf = readBytes(dir / "s.mdf");
  // The new column name merely begins with "charge"; the whole name has to match for the column to
  // count.
  writeBytes(dir / "nocharge.mdf", mdf.replace(mdf.find("@column 3 charge"), 16, "@column 3 charge_group"));
  fs::copy_file(dir / "s.car", dir / "nocharge.car");
  r = RunConverter({dir / "nocharge", "-frc", Fixture("cvff_test.frc")});
  EXPECT_EQ(r.rc, 42);
  EXPECT_NE(r.out.find("Unable to process molecule without knowing charge\nand connections columns\n"),
            std::string::npos);

  // No .mdf, no .car, no molecule.
  fs::copy_file(dir / "s.car", dir / "caronly.car");
  r = RunConverter({dir / "caronly", "-frc", Fixture("cvff_test.frc")});
  EXPECT_EQ(r.rc, 41);
  EXPECT_NE(r.out.find("Cannot open " + (dir / "caronly.mdf") + "\nError reading .mdf, return code = 41\n"),
            std::string::npos);
  r = RunConverter({dir / "none", "-frc", Fixture("cvff_test.frc")});
  EXPECT_EQ(r.rc, 33);
  writeBytes(dir / "empty.car", "!BIOSYM archive 3\nPBC=OFF\nt\nd\nend\n");
  r = RunConverter({dir / "empty", "-frc", Fixture("cvff_test.frc")});
  EXPECT_EQ(r.rc, 32);
  EXPECT_EQ(r.err, "No molecules in system");
  // The caller is told the cause: the messages of the failure, a line each.
  EXPECT_EQ(struct2data::failure_cause(), "No molecules in system\nError reading .car, return code = 32");
  // The string is split after \x7f because a hex escape takes in every hex digit that follows, and
  // the E of ELF is one.
  const char binary[] =
      "\x7f"
      "ELF\0\x01\n\xff\xfe\nx\ny\n\x01\x02\x03 \xff\nend\nend\n";
  // The length is given because the data has a zero byte inside, where a plain C string would end;
  // the minus one leaves out the closing zero.
  writeBytes(dir / "binary.car", std::string(binary, sizeof(binary) - 1));
  r = RunConverter({dir / "binary", "-frc", Fixture("cvff_test.frc")});
  EXPECT_EQ(r.rc, 34);
  EXPECT_EQ(struct2data::failure_cause(), Lines(r.err).at(0) + "\nError reading .car, return code = 34");

  // CRLF line ends read as plain ones.
  std::string car = readBytes(Fixture("water.car"));
  std::string crlf_car, crlf_mdf;
  for (char ch : car) crlf_car += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
  for (char ch : readBytes(Fixture("water.mdf")))
    crlf_mdf += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
  writeBytes(dir / "crlf.car", crlf_car);
  writeBytes(dir / "crlf.mdf", crlf_mdf);
  Converted a = Convert(dir / "crlf", "I", Fixture("cvff_test.frc"), dir);
  EXPECT_EQ(a.run.rc, 0) << a.run.out << a.run.err;
  // The run before this pair failed, so this also shows that a successful run clears the stored
  // cause.
  EXPECT_EQ(struct2data::failure_cause(), "");
  Converted b = Convert(Fixture("water"), "I", Fixture("cvff_test.frc"), dir);
  // Compared from the first line end onward, so the first lines may differ. If either output were
  // empty, substr would throw rather than let two empty texts pass as equal.
  EXPECT_EQ(a.data.substr(a.data.find('\n')), b.data.substr(b.data.find('\n')));
}

}  // namespace
}  // namespace s2dtest
