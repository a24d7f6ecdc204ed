/*
 * Feeds converted data files to the LAMMPS program itself and expects it to accept them. Each case
 * pairs a fixture and a force field class with the style commands that suit them; the converter
 * writes the data file into a temporary directory, and a short script reads it back and runs zero
 * steps. This covers whether the sections and their columns fit the styles, which text comparison
 * alone cannot show.
 */
#include <sys/wait.h>

#include "converter_support.h"

namespace s2dtest {
namespace {

// The styles have to agree with the coefficient rows the converter writes for each class. The OPLS
// set differs from this one only in its dihedral style.
const char kClassOneStyles[] =
    "bond_style harmonic\nangle_style harmonic\ndihedral_style harmonic\nimproper_style cvff\n";
const char kClassTwoStyles[] =
    "bond_style class2\nangle_style class2\ndihedral_style class2\nimproper_style class2\n";
const char kOplsStyles[] =
    "bond_style harmonic\nangle_style harmonic\ndihedral_style opls\nimproper_style cvff\n";

// Runs LAMMPS on an input script that reads `data` and runs zero steps; returns its exit code.
int RunLammps(const TempDir& dir, const std::string& name, const std::string& data,
              const std::string& setup) {
  // The setup goes before read_data because LAMMPS needs the boundary settings before the box
  // exists and the styles before it reads their coefficients.
  std::string script = "units real\natom_style full\n" + setup + "read_data " + data + "\nrun 0\n";
  writeBytes(dir / (name + ".in"), script);
  // The command changes into the temporary directory, so the script and the data file can be given
  // by bare names. Normal output and errors go to one file, which the caller prints on failure.
  std::string command = "cd '" + dir.path() + "' && '" + NIVAREL_LMP + "' -in " + name +
                        ".in -log none > " + name + ".out 2>&1";
  int status = std::system(command.c_str());
  // A run that ends by a signal has no exit code and yields -1, which the caller's comparison with
  // 0 treats as a failure.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(Struct2DataLammps, DataFilesRead) {
  struct Case {
    const char* fixture;
    const char* cls;
    const char* frc;
    std::string setup;
  };
  // Single molecules get open boundaries and a plain Coulomb cutoff. The cases with a cell are
  // periodic, as the Ewald solver needs.
  const std::string open_box = "boundary f f f\n";
  const std::string periodic = "boundary p p p\n";
  const std::vector<Case> cases = {
      {"water", "I", "cvff_test.frc", open_box + "pair_style lj/cut/coul/cut 8.0\n" + kClassOneStyles},
      {"ethane", "I", "cvff_test.frc", open_box + "pair_style lj/cut/coul/cut 8.0\n" + kClassOneStyles},
      {"benzene", "I", "cvff_test.frc", open_box + "pair_style lj/cut/coul/cut 8.0\n" + kClassOneStyles},
      {"water_box", "I", "cvff_test.frc",
       periodic + "pair_style lj/cut/coul/long 2.9\nkspace_style ewald 1.0e-4\n" + kClassOneStyles},
      {"methane_hexagonal", "I", "cvff_test.frc",
       periodic + "pair_style lj/cut/coul/long 3.0\nkspace_style ewald 1.0e-4\n" + kClassOneStyles},
      {"ethane", "O", "oplsaa_test.frc", open_box + "pair_style lj/cut/coul/cut 8.0\n" + kOplsStyles},
      {"benzene", "O", "oplsaa_test.frc", open_box + "pair_style lj/cut/coul/cut 8.0\n" + kOplsStyles},
      {"methane", "II", "pcff_test.frc", open_box + "pair_style lj/class2/coul/cut 8.0\n" + kClassTwoStyles},
      {"ethane", "II", "pcff_test.frc", open_box + "pair_style lj/class2/coul/cut 8.0\n" + kClassTwoStyles},
      {"benzene", "II", "pcff_test.frc", open_box + "pair_style lj/class2/coul/cut 8.0\n" + kClassTwoStyles},
      {"water_box", "II", "pcff_test.frc",
       periodic + "pair_style lj/class2/coul/long 2.9\nkspace_style ewald 1.0e-4\n" + kClassTwoStyles},
  };
  TempDir dir;
  int n = 0;
  for (const Case& c : cases) {
    const std::string name = "case" + std::to_string(n++);
    RunResult r = RunConverter(
        {Fixture(c.fixture), "-class", c.cls, "-frc", Fixture(c.frc), "-print", "0", "-output", dir / name});
    ASSERT_EQ(r.rc, 0) << c.fixture << " " << c.cls << "\n" << r.out << r.err;
    EXPECT_EQ(RunLammps(dir, name, name + ".data", c.setup), 0) << c.fixture << " class " << c.cls << "\n"
                                                                << readBytes(dir / (name + ".out"));
  }
}

}  // namespace
}  // namespace s2dtest
