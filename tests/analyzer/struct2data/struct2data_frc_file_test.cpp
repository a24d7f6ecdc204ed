/*
 * Checks how the converter reads a force field (.frc) file: which sections and which type
 * declaration each class demands, which of two versions of a row is used, and what becomes of long
 * names, incomplete rows, unusual characters and binary input. Most tests write an altered copy of
 * a fixture force field into a temporary directory, convert a small structure with it, and compare
 * the exit code, the messages or the coefficient rows. The text from struct2data::failure_cause
 * belongs to the latest run, so it is checked before the next run starts.
 */
#include "converter_support.h"

namespace s2dtest {
namespace {

// The fixture force field without the section opened by `keyword`.
std::string WithoutSection(const TempDir& dir, const std::string& name, const std::string& keyword,
                           const std::string& out) {
  std::string text = readBytes(Fixture(name));
  // Searching for the line break together with the keyword finds it only at the start of a line.
  // Adding 1 steps over that break, so the cut begins at the "#" of the section itself.
  size_t a = text.find("\n" + keyword) + 1;
  size_t b = text.find("\n#", a);
  // The cut runs up to the "#" of the next section and includes the line break before it, so the
  // next section still starts its own line. For the last section there is no next "#", and the cut
  // runs to the end of the text.
  return EditedFrc(dir, name, text.substr(a, b == std::string::npos ? std::string::npos : b + 1 - a), "",
                   out);
}

TEST(ReadFrcFile, EverySectionOfTheClassIsRequired) {
  struct Case {
    const char* frc;
    const char* cls;
    const char* keyword;
  };
  const Case cases[] = {
      {"cvff_test.frc", "I", "#morse_bond"},
      {"cvff_test.frc", "I", "#equivalence"},
      {"cvff_test.frc", "I", "#out_of_plane"},
      {"oplsaa_test.frc", "O", "#torsion_1"},
      {"pcff_test.frc", "II", "#bond-bond_1_3"},
      {"pcff_test.frc", "II", "#angle-angle"},
      {"pcff_test.frc", "II", "#middle_bond-torsion_3"},
  };
  TempDir dir;
  for (const Case& c : cases) {
    // The altered copy gets its own name with a "cut_" prefix, built from the name of the fixture
    // it comes from.
    std::string frc = WithoutSection(dir, c.frc, c.keyword, std::string("cut_") + c.frc);
    // Methane has neither a "cp" type nor dihedrals, yet every section must be present.
    RunResult r = RunConverter({Fixture("methane"), "-class", c.cls, "-frc", frc, "-output", dir / "out"});
    EXPECT_EQ(r.rc, 1) << c.keyword;
    EXPECT_EQ(r.err, std::string(" Unable to find keyword '") + c.keyword +
                         "'\n Check consistency of forcefield name and class \n Exiting....\n");
    EXPECT_NE(r.out.find("Error reading .frc, return code = 1\n"), std::string::npos);
    // The stored cause is a tidied form of the messages: the leading and trailing blanks are gone,
    // the "Exiting...." line is dropped, and the line with the return code is added at the end.
    EXPECT_EQ(struct2data::failure_cause(), std::string("Unable to find keyword '") + c.keyword +
                                                "'\nCheck consistency of forcefield name and class\n"
                                                "Error reading .frc, return code = 1");
    // The run stops while reading the force field, before a data file is created.
    EXPECT_FALSE(fs::exists(dir / "out.data"));
  }
}

TEST(ReadFrcFile, TypeDeclarationMustFitTheClass) {
  TempDir dir;
  RunResult r =
      RunConverter({Fixture("methane"), "-class", "I", "-frc", Fixture("pcff_test.frc"), "-ignore"});
  EXPECT_EQ(r.rc, 73);
  EXPECT_NE(
      r.err.find(
          " Inconsistent data in force field file.\n Expected: 'A-B' type non-bonded data, found: r-eps\n"),
      std::string::npos);
  EXPECT_EQ(struct2data::failure_cause(),
            "Inconsistent data in force field file.\nExpected: 'A-B' type non-bonded data, found: r-eps\n"
            "Error reading .frc, return code = 73");
  r = RunConverter({Fixture("methane"), "-class", "II", "-frc", Fixture("cvff_test.frc"), "-ignore"});
  EXPECT_EQ(r.rc, 74);
  EXPECT_NE(r.err.find("Inconsistent parameter file.\n Expected: 'r-eps' type non-bonded data, found: A-B\n"),
            std::string::npos);
  EXPECT_EQ(struct2data::failure_cause(),
            "Inconsistent parameter file.\nExpected: 'r-eps' type non-bonded data, found: A-B\n"
            "Error reading .frc, return code = 74");

  // An "@type" line without a value counts as a wrong type, reported as (unknown) with code 73.
  // Without the line itself the keyword search fails instead, with code 1.
  std::string frc = EditedFrc(dir, "cvff_test.frc", "@type A-B\n", "@type\n", "cvff_untyped.frc");
  r = RunConverter({Fixture("methane"), "-frc", frc});
  EXPECT_EQ(r.rc, 73);
  EXPECT_NE(r.err.find("found: (unknown)\n"), std::string::npos);
  frc = EditedFrc(dir, "cvff_test.frc", "@type A-B\n", "", "cvff_notype.frc");
  r = RunConverter({Fixture("methane"), "-frc", frc});
  EXPECT_EQ(r.rc, 1);
  // Unlike the message for a lost section, this one has no "Exiting...." line. The comparison is
  // exact, so the difference matters here.
  EXPECT_EQ(r.err, " Unable to find keyword '@type'\n Check consistency of forcefield name and class \n");
  EXPECT_EQ(struct2data::failure_cause(),
            "Unable to find keyword '@type'\nCheck consistency of forcefield name and class\n"
            "Error reading .frc, return code = 1");
  // A file that cannot be opened has its own code, 72, so it can be told from one that opens but
  // lacks a keyword, which gives 1.
  r = RunConverter({Fixture("methane"), "-frc", dir / "missing_cvff.frc"});
  EXPECT_EQ(r.rc, 72);
  EXPECT_EQ(r.err, "Cannot open " + (dir / "missing_cvff.frc") + "\n");
  EXPECT_EQ(struct2data::failure_cause(),
            "Cannot open " + (dir / "missing_cvff.frc") + "\nError reading .frc, return code = 72");
}

TEST(ReadFrcFile, HigherVersionWins) {
  TempDir dir;
  // The fixture lists c-hc with version 1.0 and then 2.1.
  Converted c = Convert(Fixture("methane"), "I", Fixture("cvff_test.frc"), dir, {"-print", "2"});
  ASSERT_EQ(c.run.rc, 0);
  // The row with version 2.1 supplies both values, 345.0000 and 1.1010. The older row would have
  // given 340.6175 and 1.1050.
  EXPECT_EQ(Section(c.data, "Bond Coeffs"), std::vector<std::string>{"   1   345.0000     1.1010 # c-hc"});
  EXPECT_NE(c.run.err.find(" Using higher version of parameters for #quadratic_bond  c hc  version 2.10\n"),
            std::string::npos)
      << c.run.err;
  EXPECT_NE(c.run.err.find("\n Item #atom_types has 7 entries\n Item #equivalence has 7 entries\n"),
            std::string::npos);
  EXPECT_NE(c.run.err.find(" Item #quadratic_bond has 5 entries\n"), std::string::npos);

  // Listed the other way round, 2.1 stays.
  std::string frc =
      EditedFrc(dir, "cvff_test.frc", " 1.0   1      c     hc       1.1050    340.6175\n", "", "a_cvff.frc");
  std::string text = readBytes(frc);
  const std::string newer = " 2.1   2      c     hc       1.1010    345.0000\n";
  // The older row was taken out above and now goes back directly after the newer one. The set of
  // rows is the same as in the fixture and only their order differs, so a reader that simply kept
  // the last row would fail here.
  text.insert(text.find(newer) + newer.size(), " 1.0   1      c     hc       1.1050    340.6175\n");
  writeBytes(frc, text);
  c = Convert(Fixture("methane"), "I", frc, dir);
  EXPECT_EQ(Section(c.data, "Bond Coeffs"), std::vector<std::string>{"   1   345.0000     1.1010 # c-hc"});
}

TEST(ReadFrcFile, LongTypeNamesAreCut) {
  TempDir dir;
  // The added row stands in the atom types only and is cut to hcxy. Methane does not use that
  // type, so the run still succeeds and the warning is its only error output.
  std::string frc =
      EditedFrc(dir, "cvff_test.frc", " 1.0   1    hc     1.008000",
                " 1.0   1    hcxyz  1.008000    H          1      long name\n 1.0   1    hc     1.008000",
                "long_cvff.frc");
  RunResult r = RunConverter({Fixture("methane"), "-frc", frc, "-output", dir / "out"});
  EXPECT_EQ(r.rc, 0) << r.out;
  EXPECT_EQ(r.err, "Warning: type name overflow for 'hcxyz'. Truncating to 4 characters.\n");

  // A structure type of five characters matches no force-field name of four.
  WriteStructure(dir / "five", {{{"H1", "R_1", 0, 0, 0, "hcxyz", "H", 0, ""}}});
  r = RunConverter({dir / "five", "-frc", frc, "-output", dir / "out"});
  EXPECT_EQ(r.rc, 10);
  EXPECT_NE(r.out.find(" Unable to find mass for hcxyz\n"), std::string::npos);
  // With a four-character name the mass is found through the shortened row, so the run gets one
  // step further. It then stops at the nonbonded data with code 11 instead of 10, as no such row
  // was added for hcxy.
  WriteStructure(dir / "four", {{{"H1", "R_1", 0, 0, 0, "hcxy", "H", 0, ""}}});
  r = RunConverter({dir / "four", "-frc", frc, "-output", dir / "out"});
  EXPECT_EQ(r.rc, 11);
  EXPECT_NE(r.out.find(" Unable to find vdw data for hcxy\n"), std::string::npos);
}

TEST(ReadFrcFile, MissingParametersRepeatTheOnesRead) {
  TempDir dir;
  // pcff_test lists the bond-angle term of hw-ow-hw with one of its two constants.
  Converted c = Convert(Fixture("water"), "II", Fixture("pcff_test.frc"), dir);
  ASSERT_EQ(c.run.rc, 0);
  // The single constant 22.3500 fills both places. The two 0.9700 values after it are the lengths
  // of the two equal bonds.
  EXPECT_EQ(Section(c.data, "BondAngle Coeffs"),
            std::vector<std::string>{"  1    22.3500    22.3500     0.9700     0.9700 "});
}

TEST(ReadFrcFile, TextIsCleanedBeforeParsing) {
  TempDir dir;
  Converted plain = Convert(Fixture("water"), "I", Fixture("cvff_test.frc"), dir);
  ASSERT_EQ(plain.run.rc, 0);

  // Typographic spaces, a byte-order mark, accented comments and CRLF line ends.
  std::string text = readBytes(Fixture("cvff_test.frc"));
  const std::string bond = " 1.0   1      ow    hw       0.9600";
  // The literals are split after the escapes because a hexadecimal escape takes in every hex digit
  // that follows. Joined up, the "1" and the "0" of the numbers would become part of the escape
  // before them.
  text.replace(text.find(bond), bond.size(),
               " 1.0\xE2\x80\x83"
               "1\xC2\xA0\xC2\xA0"
               "ow\xE2\x80\x82hw\xE2\x80\xAF"
               "0.9600");
  text.insert(0, "\xEF\xBB\xBF");
  text.insert(text.find("#quadratic_angle"), "! r\xC3\xA9sum\xC3\xA9 \xE2\x80\x9Cnotes\xE2\x80\x9D\n");
  std::string crlf;
  for (char ch : text) crlf += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
  writeBytes(dir / "typo_cvff.frc", crlf);
  Converted c = Convert(Fixture("water"), "I", dir / "typo_cvff.frc", dir);
  ASSERT_EQ(c.run.rc, 0) << c.run.out << c.run.err;
  // The whole file is compared, title included, which works because both runs read the same
  // structure from the same path.
  EXPECT_EQ(c.data, plain.data);

  // A minus sign in place of "-".
  std::string frc = EditedFrc(dir, "cvff_test.frc", "103.7000     49.8400",
                              "103.7000     \xE2\x88\x92"
                              "49.8400",
                              "minus_cvff.frc");
  c = Convert(Fixture("water"), "I", frc, dir);
  // The force field lists the angle before the constant and the data file writes them the other
  // way round, so the negative number comes first.
  EXPECT_EQ(Section(c.data, "Angle Coeffs"),
            std::vector<std::string>{"   1   -49.8400   103.7000 # hw-ow-hw"});
}

TEST(ReadFrcFile, SectionWithoutColumnHeaderHasNoEntries) {
  TempDir dir;
  // Without its "!---" line the bond section has no entries; the next section is not read in its place.
  std::string frc = EditedFrc(dir, "cvff_test.frc", "!---- ---    ----  ----     -------    --------\n", "",
                              "nohead_cvff.frc");
  RunResult r = RunConverter({Fixture("water"), "-frc", frc, "-print", "2", "-output", dir / "out"});
  EXPECT_EQ(r.rc, 12);
  // The counts show that the empty section stays empty: the rows of #morse_bond are still counted
  // under their own name. The conversion then fails with code 12, the same as for a bond that is
  // not listed.
  EXPECT_NE(r.err.find(" Item #quadratic_bond has 0 entries\n Item #morse_bond has 2 entries\n"),
            std::string::npos);
  EXPECT_NE(r.out.find(" Unable to find bond data for ow hw\n"), std::string::npos);
}

TEST(ReadFrcFile, BinaryFileFailsClearly) {
  TempDir dir;
  std::string junk;
  // Since 131 is odd, the sequence runs through all 256 byte values before it repeats, so zero
  // bytes and line breaks are among them.
  for (int i = 0; i < 5000; ++i) junk += static_cast<char>((i * 131 + 7) % 256);
  writeBytes(dir / "junk_cvff.frc", junk);
  RunResult r = RunConverter({Fixture("water"), "-frc", dir / "junk_cvff.frc"});
  EXPECT_EQ(r.rc, 1);
  EXPECT_EQ(r.err, " Unable to find keyword '@type'\n Check consistency of forcefield name and class \n");
}

}  // namespace
}  // namespace s2dtest
