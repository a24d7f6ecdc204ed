/*
 * Drives the converter through its command line and checks option parsing, the banner, the choice
 * of the force-field file and the output name, mostly by return code and exact text. Many tests
 * give a root name that doesn't exist: options and banner are handled before the .car is opened,
 * so code 33 means that everything up to that point was accepted. Later tests run full conversions
 * to show that neither a failed run nor a parallel one affects the result of another. The last
 * test calls the UTF-8 text functions directly.
 */
#include <cstdlib>
#include <cstring>
#include <thread>

#include "converter_support.h"

namespace s2dtest {
namespace {

// Sets STRUCT2DATA_LIBRARY for one scope, or removes it when given null, and puts the former state
// back at the end. The environment belongs to the whole process, so no other thread should use it
// meanwhile.
class LibraryEnv {
 public:
  explicit LibraryEnv(const char* value) {
    const char* old = std::getenv("STRUCT2DATA_LIBRARY");
    had_ = old != nullptr;
    // Copied before the variable is changed, because setenv and unsetenv may invalidate the
    // pointer that getenv returned.
    if (had_) old_ = old;
    if (value) {
      setenv("STRUCT2DATA_LIBRARY", value, 1);
    } else {
      unsetenv("STRUCT2DATA_LIBRARY");
    }
  }
  ~LibraryEnv() {
    if (had_) {
      setenv("STRUCT2DATA_LIBRARY", old_.c_str(), 1);
    } else {
      unsetenv("STRUCT2DATA_LIBRARY");
    }
  }

 private:
  // Tells a variable that was unset from one that was set to an empty string; the two are restored
  // differently.
  bool had_ = false;
  std::string old_;
};

TEST(Struct2DataMain, UsageAndHelp) {
  RunResult r = RunConverter({});
  EXPECT_EQ(r.rc, 1);
  // Searching backwards from position 0 can match only at the start, so this is a "begins with"
  // test.
  EXPECT_EQ(r.out.rfind("usage: struct2data [-help|-h] <rootname>", 0), 0u) << r.out;

  // Help is honoured at any position, even after a root name and other options, and returns 1 just
  // as the short usage does.
  for (std::vector<std::string> args : {std::vector<std::string>{"-h"},
                                        {"-help"},
                                        {"water", "-class", "I", "-h"},
                                        {"water", "-p", "2", "-help"}}) {
    r = RunConverter(args);
    EXPECT_EQ(r.rc, 1);
    EXPECT_EQ(r.out.rfind("  USAGE: struct2data [-help] ROOTNAME", 0), 0u) << r.out;
    EXPECT_NE(r.out.find("  -- output is written to a file called ROOTNAME.data\n"), std::string::npos);
  }
}

TEST(Struct2DataMain, OptionErrors) {
  struct Case {
    std::vector<std::string> args;
    int rc;
    std::string message;
  };
  // For -class, -frc and -print a value that begins with a dash is refused as incorrect, not taken
  // as the value. -shift needs three values, so two of them count as missing arguments.
  const std::vector<Case> cases = {
      {{"-class"}, 2, "Missing argument to \"-class\" flag\n"},
      {{"-class", "-I"}, 2, "Incorrect argument to \"-class\" flag: -I\n"},
      {{"-class", "III"}, 3, "Unrecognized Forcefield class: III\n"},
      {{"-frc"}, 4, "Missing argument to \"-frc\" flag\n"},
      {{"-frc", "-x"}, 4, "Incorrect argument to \"-frc\" flag: -x\n"},
      {{"-print"}, 5, "Missing argument to \"-print\" flag\n"},
      {{"-p", "-1"}, 5, "Incorrect argument to \"-print\" flag: -1\n"},
      {{"-shift", "1", "2"}, 1, "Missing argument(s) to \"-shift\" flag\n"},
      {{"extra"}, 6, "Unrecognized option: [extra]\n"},
      {{"-x"}, 6, "Unrecognized option: [-x]\n"},
      {{"-"}, 6, "Unrecognized option: [-]\n"},
      {{"-output"}, 8, "Missing argument to \"-output\" flag\n"},
      {{"-oldstyle"}, 8, "Missing argument to \"-output\" flag\n"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"root"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    RunResult r = RunConverter(args);
    EXPECT_EQ(r.rc, c.rc) << c.message;
    // Compared as a whole: an option error stops the run before any banner is printed.
    EXPECT_EQ(r.out, c.message);
    // The stored cause is the same message without its final line end.
    EXPECT_EQ(struct2data::failure_cause() + "\n", c.message);
  }
}

// The banner line naming the force-field file, for the arguments after the root name.
std::string FrcLine(std::vector<std::string> args) {
  // The root doesn't exist, so the run ends with 33 right after the banner and the named
  // force-field file needn't exist. -ignore keeps names that don't fit the class from stopping the
  // run earlier with 7.
  std::vector<std::string> all = {"/nonexistent/root", "-ignore"};
  all.insert(all.end(), args.begin(), args.end());
  RunResult r = RunConverter(all);
  EXPECT_EQ(r.rc, 33);
  for (const std::string& line : Lines(r.out)) {
    // 23 is the length of the prefix, including its leading and trailing space.
    if (line.rfind(" Forcefield file name: ", 0) == 0) return line.substr(23);
  }
  return "";
}

TEST(Struct2DataMain, ForceFieldPath) {
  {
    // A bare name gets the library folder in front and ".frc" behind unless it already ends so. A
    // name with a slash keeps its own folder but still gets the extension. ".frc" alone counts as
    // a name and becomes ".frc.frc".
    LibraryEnv env("/ff/lib");
    EXPECT_EQ(FrcLine({}), "/ff/lib/cvff.frc");
    EXPECT_EQ(FrcLine({"-frc", "cvff"}), "/ff/lib/cvff.frc");
    EXPECT_EQ(FrcLine({"-frc", "cvff.frc"}), "/ff/lib/cvff.frc");
    EXPECT_EQ(FrcLine({"-frc", "cff91"}), "/ff/lib/cff91.frc");
    EXPECT_EQ(FrcLine({"-frc", ".frc"}), "/ff/lib/.frc.frc");
    EXPECT_EQ(FrcLine({"-frc", "cff/cff91"}), "cff/cff91.frc");
    EXPECT_EQ(FrcLine({"-frc", "./x"}), "./x.frc");
    EXPECT_EQ(FrcLine({"-frc", "/abs/pcff.frc"}), "/abs/pcff.frc");
    // A drive letter or a backslash is no folder part here.
    EXPECT_EQ(FrcLine({"-frc", "D:\\ff\\pcff.frc"}), "/ff/lib/D:\\ff\\pcff.frc");
  }
  {
    // A library path that already ends in a slash must not get a second one.
    LibraryEnv env("/ff/lib/");
    EXPECT_EQ(FrcLine({"-frc", "cvff"}), "/ff/lib/cvff.frc");
  }
  {
    // Without the variable the folder falls back to a relative path.
    LibraryEnv env(nullptr);
    EXPECT_EQ(FrcLine({}), "../frc_files/cvff.frc");
  }
}

TEST(Struct2DataMain, BannerFollowsTheOptionsOfEachRun) {
  // For -shift a leading dash is part of the number, so -2.5 is accepted, and "x", which is no
  // number, is read as 0.
  RunResult r = RunConverter(
      {"/nonexistent/root", "-c", "II", "-frc", "/x/pcff", "-nocenter", "-shift", "1", "-2.5", "x"});
  EXPECT_EQ(r.rc, 33);
  EXPECT_NE(r.out.find(" Forcefield: Class II\n"), std::string::npos);
  EXPECT_EQ(r.out.find(" Output is recentered around geometrical center\n"), std::string::npos);
  EXPECT_NE(r.out.find(" Output contains style flag hints\n"), std::string::npos);
  EXPECT_NE(r.out.find(" System translated by: 1 -2.5 0\n"), std::string::npos);

  // The same process runs again without -nocenter and -shift. Centring must be back and the shift
  // zero, so nothing of the previous run's options may remain.
  r = RunConverter({"/nonexistent/root", "-class", "II", "-frc", "/x/pcff"});
  EXPECT_NE(r.out.find(" Forcefield: Class II\n"), std::string::npos);
  EXPECT_NE(r.out.find(" Output is recentered around geometrical center\n"), std::string::npos);
  EXPECT_NE(r.out.find(" System translated by: 0 0 0\n"), std::string::npos);

  r = RunConverter({"/nonexistent/root", "-class", "O", "-frc", "/x/oplsaa", "-print", "0"});
  EXPECT_EQ(r.rc, 33);
  // Print level 0 drops the banner, but errors are still reported.
  EXPECT_EQ(r.out, "Cannot open /nonexistent/root.car\nError reading .car, return code = 33\n");
}

TEST(Struct2DataMain, ClassAndNameMustAgree) {
  struct Case {
    const char* cls;
    const char* frc;
    // True if the pair passes the check and the run goes on to the missing .car, code 33; false if
    // it stops with 7.
    bool fits;
  };
  // 1, 2 and 0 are accepted for I, II and O. The name is compared with case, so PCFF doesn't fit
  // class II although pcff does.
  const Case cases[] = {{"I", "/x/cvff", true},   {"1", "/x/clayff", true}, {"I", "/x/pcff", false},
                        {"II", "/x/pcff", true},  {"2", "/x/cff91", true},  {"II", "/x/compass", true},
                        {"II", "/x/cvff", false}, {"O", "/x/oplsaa", true}, {"0", "/x/CVFF", false},
                        {"II", "/x/PCFF", false}};
  for (const Case& c : cases) {
    RunResult r = RunConverter({"/nonexistent/root", "-class", c.cls, "-frc", c.frc});
    if (c.fits) {
      EXPECT_EQ(r.rc, 33) << c.frc;
      EXPECT_EQ(r.err, "") << c.frc;
    } else {
      EXPECT_EQ(r.rc, 7) << c.frc;
      EXPECT_EQ(r.err, " Error  - forcefield name and class appear to be inconsistent\n\n");
    }
  }

  TempDir dir;
  // The content is a usable class II force field under a name that fits no class. The first run
  // shows that the name alone decides, the second that -ignore turns the error into a warning and
  // the conversion goes through.
  fs::copy_file(Fixture("pcff_test.frc"), dir / "mine.frc");
  Converted c = Convert(Fixture("methane"), "II", dir / "mine.frc", dir);
  EXPECT_EQ(c.run.rc, 7);
  EXPECT_EQ(c.data, "");
  c = Convert(Fixture("methane"), "II", dir / "mine.frc", dir, {"-ignore"});
  EXPECT_EQ(c.run.rc, 0);
  EXPECT_EQ(c.run.err.rfind(" WARNING- forcefield name and class appear to be inconsistent\n\n", 0), 0u);
  EXPECT_EQ(Count(c.data, "atoms"), 5);
}

TEST(Struct2DataMain, OutputRoot) {
  TempDir dir;
  // Without -output the result is written next to the input, so the input is copied to keep the
  // fixture folder unchanged.
  for (const char* ext : {".car", ".mdf"})
    fs::copy_file(Fixture(std::string("water") + ext), dir / ("water" + std::string(ext)));
  RunResult r = RunConverter({dir / "water", "-frc", Fixture("cvff_test.frc")});
  EXPECT_EQ(r.rc, 0) << r.out;
  EXPECT_TRUE(fs::exists(dir / "water.data"));
  EXPECT_NE(r.out.find(" Writing LAMMPS data file " + (dir / "water") + ".data for Class I force field\n"),
            std::string::npos);
  EXPECT_NE(r.out.find("\nNormal program termination\n"), std::string::npos);

  // -oldstyle takes the next argument as the output root, as -output does, and yields the same
  // bytes as the default run.
  r = RunConverter({dir / "water", "-frc", Fixture("cvff_test.frc"), "-oldstyle", dir / "named"});
  EXPECT_EQ(r.rc, 0);
  EXPECT_TRUE(fs::exists(dir / "named.data"));
  EXPECT_EQ(readBytes(dir / "named.data"), readBytes(dir / "water.data"));

  r = RunConverter(
      {dir / "water", "-frc", Fixture("cvff_test.frc"), "-print", "0", "-output", dir / "quiet"});
  EXPECT_EQ(r.rc, 0);
  EXPECT_EQ(r.out, "");
}

TEST(Struct2DataMain, FailedRunLeavesNothingBehind) {
  TempDir dir;
  Converted first = Convert(Fixture("ethane"), "I", Fixture("cvff_test.frc"), dir);
  ASSERT_EQ(first.run.rc, 0);

  // Failures at each step, then the same run again.
  WriteStructure(dir / "mismatch",
                 {{{"C1", "X_1", 0, 0, 0, "c", "C", 0, "H1"}, {"H1", "X_1", 1, 0, 0, "hc", "H", 0, "C1"}}});
  std::string mdf = readBytes(dir / "mismatch.mdf");
  // The label in the .mdf no longer matches atom H1 of the .car, which ends the run with 48 while
  // the structure is being read.
  writeBytes(dir / "mismatch.mdf", mdf.replace(mdf.find("X_1:H1"), 6, "X_1:H9"));
  EXPECT_EQ(RunConverter({dir / "mismatch", "-frc", Fixture("cvff_test.frc")}).rc, 48);
  WriteStructure(dir / "unknown", {{{"C1", "X_1", 0, 0, 0, "zz", "C", 0, ""}}});
  EXPECT_EQ(RunConverter({dir / "unknown", "-frc", Fixture("cvff_test.frc")}).rc, 10);
  EXPECT_EQ(RunConverter({Fixture("benzene"), "-class", "II", "-frc", Fixture("cvff_test"), "-ignore"}).rc,
            74);

  Converted again = Convert(Fixture("ethane"), "I", Fixture("cvff_test.frc"), dir);
  EXPECT_EQ(again.run.rc, 0);
  // Byte equality with the first run shows that the three failures left no state that changes a
  // later conversion.
  EXPECT_EQ(again.data, first.data);
}

TEST(Struct2DataMain, ConcurrentRunsWaitForEachOther) {
  TempDir dir;
  std::vector<std::string> a = {Fixture("benzene"), "-frc",   Fixture("cvff_test.frc"), "-print", "0",
                                "-output",          dir / "a"};
  std::vector<std::string> b = {Fixture("ethane"), "-class", "II",      "-frc",   Fixture("pcff_test.frc"),
                                "-print",          "0",      "-output", dir / "b"};
  // The reference files come from single runs, before any thread starts. The two jobs differ in
  // structure, class and force field, so mixed-up state would show in the output.
  ASSERT_EQ(RunQuiet(a), 0);
  ASSERT_EQ(RunQuiet(b), 0);
  const std::string expected_a = readBytes(dir / "a.data");
  const std::string expected_b = readBytes(dir / "b.data");

  for (int round = 0; round < 5; ++round) {
    int rc_a = -1;
    int rc_b = -1;
    std::thread ta([&] { rc_a = RunQuiet(a); });
    std::thread tb([&] { rc_b = RunQuiet(b); });
    // Both joins must come before the checks: the threads write the return codes by reference, and
    // the files are complete only once they have ended.
    ta.join();
    tb.join();
    EXPECT_EQ(rc_a, 0);
    EXPECT_EQ(rc_b, 0);
    EXPECT_EQ(readBytes(dir / "a.data"), expected_a);
    EXPECT_EQ(readBytes(dir / "b.data"), expected_b);
  }
}

bool IsAscii(const std::string& s) {
  // Read as unsigned because char may be signed; a byte such as 0xE2 would then be negative and
  // never reach 0x80.
  for (unsigned char c : s) {
    if (c >= 0x80) return false;
  }
  return true;
}

TEST(Struct2DataText, Utf8Substitution) {
  struct Case {
    std::string in;
    std::string out;
  };
  // Typographic quotes, spaces, plus and minus signs have ASCII counterparts; zero-width
  // characters become a space as well. Truncated sequences are dropped, but a lead byte followed
  // by an ordinary character loses only itself, so "\xC3(" gives "(". Some literals are split so
  // that a following letter such as b isn't read as part of the hex escape.
  const std::vector<Case> cases = {
      {"\xE2\x80\x9C"
       "word"
       "\xE2\x80\x9D",
       "\"word\""},
      {"\xE2\x80\x98it\xE2\x80\x99s", "'it's"},
      {"a\xC2\xA0"
       "b\xE2\x80\xAF"
       "c\xE2\x80\x83"
       "d\xE2\x80\x8B"
       "e",
       "a b c d e"},
      {"\xE2\x81\xA0x\xE2\x81\xA3y", " x y"},
      {"\xCB\x96"
       "1 \xCB\x97"
       "2 \xE2\x81\xA4"
       "3 \xE2\x88\x92"
       "4",
       "+1 -2 +3 -4"},
      {"\xEF\xBB\xBF#atom_types", " #atom_types"},
      {"plain text", "plain text"},
      // Other characters are dropped whole, never leaving a stray continuation byte.
      {"caf\xC3\xA9!", "caf!"},
      {"x\xE4\xB8\xADy", "xy"},
      {"\xF0\x9F\x98\x80z", "z"},
      {"a\xA9\xBF"
       "b",
       "ab"},
      {"end\xC3", "end"},
      {"end\xE2\x80", "end"},
      {"\xE2\x88", ""},
      {"\xC3(", "("},
  };
  for (const Case& c : cases) {
    // The substitution works in place on a zero-terminated text, so it gets a writable copy with
    // the terminator added.
    std::vector<char> buf(c.in.begin(), c.in.end());
    buf.push_back('\0');
    EXPECT_EQ(struct2data::has_utf8(buf.data()), IsAscii(c.in) ? 0 : 1);
    struct2data::utf8_subst(buf.data());
    std::string got(buf.data());
    EXPECT_EQ(got, c.out) << c.in;
    EXPECT_TRUE(IsAscii(got));
    // The text can only shrink, and the freed bytes must be zero up to the end. "caf\xC3\xA9!"
    // takes 7 bytes with its terminator and becomes 4 characters, so bytes 4 to 6 are checked.
    for (size_t i = got.size(); i < buf.size(); ++i) EXPECT_EQ(buf[i], '\0');
  }
}

}  // namespace
}  // namespace s2dtest
