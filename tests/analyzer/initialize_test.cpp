/*
 * Drives project initialisation end to end on real files and checks the returned status, the
 * prepared global state and what is left on disk. The fixture clears the shared Simulator and
 * Options objects and moves into a fresh temporary folder. A test then either fills those objects
 * with configure() and calls initialize(), or passes command-line arguments through run(). Since
 * that state is process-wide, tests usually call clear() between two runs. Opening a saved project
 * and the exported wrappers are covered at the end.
 */
#include "analyzer/initialize.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <future>
#include <optional>
#include <string>
#include <vector>

#include "analyzer/exports.h"
#include "analyzer/global_thread_pool.h"
#include "analyzer/mol.h"
#include "analyzer/options.h"
#include "analyzer/preprocessing.h"
#include "analyzer/results_file_container.h"
#include "analyzer/simulator.h"
#include "simulator.pb.h"
#include "test_files.h"

namespace analyzer {
namespace {

namespace fs = std::filesystem;

const std::string kSmall =
    NIVAREL_TEST_DATA "/species/small.species.out";  // C 6, H 22, O 2; timesteps 0 100 200

class InitializeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(clear().ok());
    previous_ = fs::current_path();
    // Process id and test name keep the folders apart when several test processes run at once.
    dir_ = fs::temp_directory_path() / ("nivarel_init_" + std::to_string(getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
    // Relative arguments such as ch.out and the default ./untitled resolve against the current
    // directory, so it has to be the temporary folder.
    fs::current_path(dir_);
  }
  void TearDown() override {
    // Leave the folder before deleting it, or the process would be left with a current directory
    // that no longer exists.
    fs::current_path(previous_);
    fs::remove_all(dir_);
    (void)clear();
  }

  static Simulator& simulator() { return *Simulator::instance(); }
  static Options& options() { return *Options::instance(); }

  std::string path(const std::string& name) const { return (dir_ / name).string(); }

  std::string write(const std::string& name, const std::string& text) const {
    // The temporary stream is closed at the end of this statement, so the text is written out
    // before the path is returned.
    std::ofstream(path(name)) << text;
    return path(name);
  }

  // A species project over `species` with the given user symbols as types 1, 2, ...
  void configure(const std::string& species, std::initializer_list<const char*> symbols) {
    simulator().projectType = ProjectType::SpeciesReaxc;
    simulator().fileContainer.setFilePath(FileContainer::Species, species);
    simulator().fileContainer.resultDir = path("burn.v2");
    uint32_t type = 1;
    for (const char* symbol : symbols) options().userAtoms.try_emplace(type++, atoms::Atom(symbol));
  }

  static Status run(std::vector<std::string> args) {
    // The program name goes in before the pointers are taken, because inserting can move the
    // strings and leave earlier pointers dangling.
    args.insert(args.begin(), "nivarel-analyzer");
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    // The closing null is not counted: for --specs ch.out, argc is 3 and argv has 4 entries.
    argv.push_back(nullptr);
    return initialize(static_cast<int>(args.size()), argv.data());
  }

  fs::path previous_;
  fs::path dir_;
};

TEST_F(InitializeTest, PreparesASpeciesProject) {
  configure(kSmall, {"C", "H", "O"});
  const Status status = initialize();
  ASSERT_TRUE(status.ok()) << status.to_string();

  // The name is the last part of the results path, whole: .v2 is not cut off as an extension.
  EXPECT_EQ(simulator().projectInfo.name, "burn.v2");
  for (const char* folder : {"dump", "molecules", "mass"})
    EXPECT_TRUE(fs::is_directory(path("burn.v2/") + folder));
  EXPECT_EQ(ResultsFileContainer::instance()->dump.simulator, path("burn.v2/dump/simulator.dp"));
  EXPECT_EQ(simulator().timesteps.values, (std::vector<uint32_t>{0, 100, 200}));
  // The test set neither bound, so they are expected to end up as the first and last timestep of
  // the species data.
  EXPECT_EQ(options().timestepFilter.start, 0U);
  EXPECT_EQ(options().timestepFilter.stop, 200U);
  EXPECT_EQ(options().timestepFilter.validIndices, (std::vector<uint32_t>{0, 1, 2}));
  // 6 C + 22 H + 2 O = 30 atoms, each with its own id.
  EXPECT_EQ(simulator().atomsContainer.idToType.size(), 30U);
  EXPECT_EQ(simulator().atomsContainer.typeToAtom.at(3)->symbol, "O");
}

TEST_F(InitializeTest, AppliesTheTimestepFilter) {
  configure(kSmall, {"C", "H", "O"});
  options().timestepFilter.start = 100;
  const Status status = initialize();
  ASSERT_TRUE(status.ok()) << status.to_string();
  EXPECT_EQ(simulator().timesteps.values, (std::vector<uint32_t>{100, 200}));
  // Indices count positions in the unfiltered data, so dropping timestep 0 leaves 1 and 2 rather
  // than 0 and 1.
  EXPECT_EQ(options().timestepFilter.validIndices, (std::vector<uint32_t>{1, 2}));

  ASSERT_TRUE(clear().ok());
  configure(kSmall, {"C", "H", "O"});
  // The species data has 0, 100 and 200. A start of 150 is refused, not moved on to 200, and the
  // status carries no text.
  options().timestepFilter.start = 150;
  const Status refused = initialize();
  EXPECT_EQ(refused.code(), AnalyzerError_t::FilterTimestepsFailed);
  EXPECT_EQ(refused.to_string(), "[14]");
}

// A run that fails in its species stage leaves its simulator and options dumps on the pool; the
// clear that comes next (opening another project) must not pull the state from under them.
TEST_F(InitializeTest, ClearWaitsForTheDumpsARunLeftQueued) {
  configure(kSmall, {"C", "H", "O"});
  ASSERT_TRUE(initialize().ok());
  GlobalThreadPool* pool = GlobalThreadPool::instance();
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  std::vector<std::future<void>> blockers;
  // One blocker per thread occupies the whole pool, so the dumps queued by prevprocessing() cannot
  // start until release is set.
  for (std::uint64_t i = 0; i < pool->threadCount(); ++i)
    blockers.push_back(pool->submit([released] { released.wait(); }));
  ASSERT_TRUE(prevprocessing().ok());

  // clear() is expected to block, so it runs on a thread of its own; as a pool task it would only
  // queue behind the blockers.
  std::future<Status> cleared = std::async(std::launch::async, [] { return clear(); });
  // The outcome is recorded here but checked only after the release, so that the pool and clear()
  // can finish either way.
  const bool clearedWhileQueued = cleared.wait_for(std::chrono::milliseconds(200)) == std::future_status::ready;
  release.set_value();
  for (auto& blocker : blockers) blocker.get();
  ASSERT_TRUE(cleared.get().ok());
  EXPECT_FALSE(clearedWhileQueued);

  ipb::Simulator stored;
  // The dump must hold the state from before the clear: the name and 3 timesteps are in the file,
  // although the live timesteps are empty by now.
  ASSERT_TRUE(stored.ParseFromString(test_files::readBytes(path("burn.v2/dump/simulator.dp"))));
  EXPECT_EQ(stored.project_info().project_name(), "burn.v2");
  EXPECT_EQ(stored.timesteps_size(), 3);
  EXPECT_TRUE(simulator().timesteps.empty());
}

TEST_F(InitializeTest, UserAtomsReplaceTheDetectedRecordOfTheirSymbol) {
  // The user lists H before C; the scan numbers C as type 1.
  simulator().projectType = ProjectType::SpeciesReaxc;
  simulator().fileContainer.setFilePath(FileContainer::Species, write("ch.out", "# T M S CH4\n0 1 1 1\n"));
  simulator().fileContainer.resultDir = path("proj");
  atoms::Atom hydrogen("H");
  hydrogen.mass = 2.014F;  // deuterium
  atoms::Atom carbon("C");
  carbon.mass = 13.003F;
  options().userAtoms.try_emplace(1, hydrogen);
  options().userAtoms.try_emplace(2, carbon);

  const Status status = initialize();
  ASSERT_TRUE(status.ok()) << status.to_string();
  const AtomsContainer& registry = simulator().atomsContainer;
  // Records are matched by symbol, not by user type number: carbon was entered as 2 but lands on
  // scanned type 1.
  EXPECT_EQ(*registry.typeToAtom.at(1), carbon);
  EXPECT_EQ(*registry.typeToAtom.at(2), hydrogen);
  EXPECT_EQ(registry.symbolToIds.at("C"), std::vector<uint32_t>{1});
  EXPECT_EQ(Mol::canonicalize("H4C"), "CH4");
  const Mol methane(0, "CH4");
  EXPECT_EQ(methane.atomCount("C"), 1U);
  // 13.003 + 4 * 2.014 = 21.059, so the mass comes from the user's records and not from the
  // library ones.
  EXPECT_FLOAT_EQ(methane.mass(), 13.003F + 4 * 2.014F);
}

TEST_F(InitializeTest, ADetectedElementNoUserTypeNamesKeepsItsLibraryRecord) {
  // "C C" against C and H: the counts agree, both user records go to carbon, hydrogen stays as scanned.
  atoms::Atom heavy("C");
  heavy.mass = 14;
  configure(write("ch.out", "# T M S CH4\n0 1 1 1\n"), {"C"});
  options().userAtoms.try_emplace(2, heavy);
  const Status status = initialize();
  ASSERT_TRUE(status.ok()) << status.to_string();
  // Carbon was entered twice, as type 1 with its library mass and as type 2 with mass 14; the
  // later record wins.
  EXPECT_EQ(*simulator().atomsContainer.typeToAtom.at(1), heavy);
  EXPECT_EQ(*simulator().atomsContainer.typeToAtom.at(2), atoms::atomBySymbol("H"));
}

TEST_F(InitializeTest, AtomTypeMismatches) {
  // Two symbols stand against three detected elements, and the message lists the count and the
  // symbols of both sides.
  configure(kSmall, {"C", "H"});
  Status status = initialize();
  EXPECT_EQ(status.code(), AnalyzerError_t::AtomsNumberMismatched);
  EXPECT_EQ(status.message(), "Atoms number mismatched: detected(3:C H O) vs defined(2:C H)");

  ASSERT_TRUE(clear().ok());
  // The counts agree at 3, but N is not among the detected C, H and O, which gives another code
  // and no text.
  configure(kSmall, {"C", "H", "N"});
  status = initialize();
  EXPECT_EQ(status.code(), AnalyzerError_t::NoExpectedError);
  EXPECT_EQ(status.to_string(), "[36]");

  // A first block whose counts are all 0 registers no type at all.
  ASSERT_TRUE(clear().ok());
  configure(write("zero.out", "# T M S H2O\n0 0 0 0\n"), {"H", "O"});
  status = initialize();
  EXPECT_EQ(status.code(), AnalyzerError_t::AtomsNumberMismatched);
  EXPECT_EQ(status.message(), "Atoms number mismatched: detected(0:) vs defined(2:H O)");
}

TEST_F(InitializeTest, PreprocessingChecks) {
  struct Case {
    const char* name;
    // Runs after clear() and configure(), so a case only has to spoil one thing in a project that
    // is otherwise valid.
    std::function<void()> setUp;
    AnalyzerError_t code;
    std::string message;
    bool permissionsEnforced = false;  // root's too
  };
  const std::string missing = path("missing.out");
  // A plain file where a folder is needed makes directory creation fail even for root, unlike
  // permission bits.
  const std::string blocker = write("blocker", "a plain file");
  const std::string readOnly = path("read-only");
  fs::create_directory(readOnly);
  // Read and execute only: the folder can be entered and listed, but an ordinary user can create
  // nothing in it.
  fs::permissions(readOnly, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
  const Case cases[] = {
      {"unknown type", [] { Simulator::instance()->projectType = ProjectType::UnknownReaxc; },
       AnalyzerError_t::NoExpectedProjectType, ""},
      {"missing species file",
       [&] { Simulator::instance()->fileContainer.setFilePath(FileContainer::Species, missing); },
       AnalyzerError_t::InvalidSpeciesFilePath, "Invalid species file `" + missing + "`"},
      {"species path is a folder",
       [&] { Simulator::instance()->fileContainer.setFilePath(FileContainer::Species, dir_.string()); },
       AnalyzerError_t::InvalidSpeciesFilePath, "Invalid species file `" + dir_.string() + "`"},
      {"missing bonds file",
       [&] {
         Simulator::instance()->projectType = ProjectType::BondsReaxc;
         Simulator::instance()->fileContainer.setFilePath(FileContainer::Bonds, missing);
       },
       AnalyzerError_t::InvalidBondsFilePath, "Invalid bonds file `" + missing + "`"},
      {"missing image file",
       [&] {
         Simulator::instance()->projectType = ProjectType::BondsReaxc;
         // The bonds path has to pass its own check before the missing image file is reported, so
         // an existing file is used here.
         Simulator::instance()->fileContainer.setFilePath(FileContainer::Bonds, kSmall);
         Simulator::instance()->fileContainer.setFilePath(FileContainer::Image, missing);
       },
       AnalyzerError_t::InvalidImageFlagsFilePath, "Invalid atom image flags file `" + missing + "`"},
      {"no user atoms", [] { Options::instance()->userAtoms.clear(); }, AnalyzerError_t::NotDefinedAtoms, ""},
      {"no results dir", [] { Simulator::instance()->fileContainer.resultDir.clear(); },
       AnalyzerError_t::InvalidFilePath, "The results dir is empty"},
      {"results dir below a file",
       [&] { Simulator::instance()->fileContainer.resultDir = blocker + "/proj"; },
       AnalyzerError_t::NoExpectedError, "Create results dir `" + blocker + "/proj` failed: Not a directory"},
      {"results dir in a read-only folder",
       [&] { Simulator::instance()->fileContainer.resultDir = readOnly + "/proj"; },
       AnalyzerError_t::NoExpectedError,
       "Create results dir `" + readOnly + "/proj` failed: Permission denied", true},
      {"results dir is a file", [&] { Simulator::instance()->fileContainer.resultDir = blocker; },
       AnalyzerError_t::NoExpectedError,
       "Initialize results files container `" + blocker + "` failed: Not a directory"},
      {"results dir is read-only", [&] { Simulator::instance()->fileContainer.resultDir = readOnly; },
       AnalyzerError_t::NoExpectedError,
       "Initialize results files container `" + readOnly + "` failed: Permission denied", true},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(clear().ok());
    configure(kSmall, {"C", "H", "O"});
    c.setUp();
    std::optional<test_files::PermissionsEnforced> enforced;
    // Root normally bypasses permission bits, so the read-only cases need this guard to fail as
    // expected; it is held only around initialize().
    if (c.permissionsEnforced) enforced.emplace();
    const Status status = initialize();
    enforced.reset();
    EXPECT_EQ(status.code(), c.code) << c.name;
    EXPECT_EQ(status.message(), c.message) << c.name;
  }
  fs::permissions(readOnly, fs::perms::owner_all, fs::perm_options::add);
  EXPECT_TRUE(fs::is_empty(readOnly));
}

TEST_F(InitializeTest, BondsProjectsArePreparedThenRefused) {
  configure(kSmall, {"C", "H", "O"});
  simulator().projectType = ProjectType::BondsReaxc;
  // An existing file gets the project past the path checks, so the refusal below concerns the
  // project type itself.
  simulator().fileContainer.setFilePath(FileContainer::Bonds, kSmall);
  const Status status = initialize();
  EXPECT_EQ(status.code(), AnalyzerError_t::NoExpectedProjectType);
  EXPECT_EQ(status.message(), "");
  EXPECT_FALSE(fs::exists(path("burn.v2")));
  EXPECT_TRUE(simulator().timesteps.empty());
}

// A failed initialisation left an empty results folder behind.
TEST_F(InitializeTest, AFailedInitialisationLeavesNothingNew) {
  struct Case {
    const char* name;
    std::string species;
    std::initializer_list<const char*> symbols;
    AnalyzerError_t code;
  };
  // The cases fail for different reasons: the path, the file contents, a formula with an unclosed
  // bracket, and the atom match. The binary text is given its length of 14 because it contains
  // zero bytes, at which a plain C string would end. Its first byte is a separate literal since
  // the E of ELF is a hex digit and would be read as part of the escape.
  const Case cases[] = {
      {"missing species file", path("missing.out"), {"C", "H", "O"}, AnalyzerError_t::InvalidSpeciesFilePath},
      {"binary species file",
       write("binary.out", std::string("\x7f"
                                       "ELF\x02\x01\x01\0\0\n\x03\0>\0",
                                       14)),
       {"C", "H", "O"},
       AnalyzerError_t::InvalidSpeciesContent},
      {"bad formula",
       write("bad.out", "# T M S Ca(OH2\n0 1 1 1\n"),
       {"C", "H", "O"},
       AnalyzerError_t::InvalidSpeciesContent},
      {"atoms mismatched", kSmall, {"C", "H"}, AnalyzerError_t::AtomsNumberMismatched},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(clear().ok());
    configure(c.species, c.symbols);
    // None of runs, runs/burn and runs/burn/v2 exists yet, so checking the topmost one also
    // catches parent folders left behind.
    simulator().fileContainer.resultDir = path("runs/burn/v2");
    const Status status = initialize();
    EXPECT_EQ(status.code(), c.code);
    EXPECT_FALSE(fs::exists(path("runs")));
  }
}

TEST_F(InitializeTest, AFailedInitialisationLeavesAnExistingResultsFolderAsItWas) {
  fs::create_directories(path("burn.v2/mass"));
  write("burn.v2/notes.txt", "kept");
  write("burn.v2/mass/mass.dp", "old table");
  // The first block is valid and the second is garbage, so a check of the opening lines alone
  // would not catch it.
  configure(write("bad.out", "# T M S H2\n0 1 1 1\n# T\n\x01\x02 1\n"), {"H"});
  const Status status = initialize();
  EXPECT_EQ(status.code(), AnalyzerError_t::InvalidSpeciesContent);
  std::vector<std::string> left;
  for (const auto& entry : fs::recursive_directory_iterator(path("burn.v2")))
    left.push_back(fs::relative(entry.path(), path("burn.v2")).string());
  // Directory iteration has no fixed order, so sort before comparing.
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"mass", "mass/mass.dp", "notes.txt"}));
  std::string table;
  // A kept file name is not enough: the old contents must not have been truncated or rewritten.
  std::getline(std::ifstream(path("burn.v2/mass/mass.dp")), table);
  EXPECT_EQ(table, "old table");
}

TEST_F(InitializeTest, CommandLineInfersASpeciesProjectWithDefaultAtoms) {
  write("ch.out", "# T M S CH4 H2\n0 2 2 1 1\n10 2 2 1 1\n");
  const Status status = run({"--specs", "ch.out", "--results", "out/run"});
  ASSERT_TRUE(status.ok()) << status.to_string();
  EXPECT_EQ(simulator().projectType, ProjectType::SpeciesReaxc);
  EXPECT_EQ(simulator().fileContainer.specsPath(), path("ch.out"));
  EXPECT_EQ(simulator().fileContainer.resultDir, path("out/run"));
  EXPECT_EQ(simulator().projectInfo.name, "run");
  // Without --atoms the user atoms are taken from the elements in the species file, here C as 1
  // and H as 2.
  ASSERT_EQ(options().userAtoms.size(), 2U);
  EXPECT_EQ(options().userAtoms.atoms.at(1).symbol, "C");
  EXPECT_EQ(options().userAtoms.atoms.at(2).symbol, "H");
  EXPECT_EQ(simulator().timesteps.values, (std::vector<uint32_t>{0}));
}

TEST_F(InitializeTest, CommandLineDefaultsTheResultsFolder) {
  write("ch.out", "# T M S CH4\n0 1 1 1\n");
  // Blanks around a number are ignored: a space, 8 and a tab give 8. --specs-file and --cpu-cores
  // are longer spellings of --specs and --cpu.
  const Status status = run({"--type", "SpeciesReaxc", "--specs-file", "ch.out", "--cpu-cores", " 8\t"});
  ASSERT_TRUE(status.ok()) << status.to_string();
  // No --results was given, so the folder falls back to untitled under the current directory.
  EXPECT_EQ(fs::path(simulator().fileContainer.resultDir), fs::absolute("./untitled"));
  EXPECT_EQ(simulator().projectInfo.name, "untitled");
  EXPECT_TRUE(fs::is_directory(path("untitled/dump")));
  EXPECT_EQ(options().cpuCores, 8U);
}

TEST_F(InitializeTest, CommandLineTypeAndInference) {
  write("ch.out", "# T M S CH4\n0 1 1 1\n");
  // With both files given and no --type, the bonds file decides the project type, and the refused
  // run leaves no folder b.
  Status status = run({"--bonds", "ch.out", "--specs", "ch.out", "--results", "b"});
  EXPECT_EQ(simulator().projectType, ProjectType::BondsReaxc);
  EXPECT_EQ(status.code(), AnalyzerError_t::NoExpectedProjectType);
  EXPECT_FALSE(fs::exists(path("b")));

  ASSERT_TRUE(clear().ok());
  // The value bonds does not select a bonds project here; the type follows from the species file
  // that was given.
  status = run({"--type", "bonds", "--specs", "ch.out", "--results", "s"});
  EXPECT_TRUE(status.ok()) << status.to_string();
  EXPECT_EQ(simulator().projectType, ProjectType::SpeciesReaxc);

  ASSERT_TRUE(clear().ok());
  status = run({"--results", "s"});
  EXPECT_EQ(status.code(), AnalyzerError_t::NoExpectedProjectType);
  EXPECT_EQ(simulator().projectType, ProjectType::UnknownReaxc);
}

TEST_F(InitializeTest, CommandLineAtomsAndValues) {
  // The symbol list ends at the next option, and lower case is accepted: c, h, o become types 1 to
  // 3.
  Status status = run({"--atoms", "c", "h", "o", "--cpu", "4", "--specs", kSmall, "--results", "r"});
  ASSERT_TRUE(status.ok()) << status.to_string();
  ASSERT_EQ(options().userAtoms.size(), 3U);
  EXPECT_EQ(options().userAtoms.atoms.at(3).symbol, "O");
  EXPECT_EQ(options().cpuCores, 4U);

  ASSERT_TRUE(clear().ok());
  // An empty symbol list refuses the command line, and the 4 after --cpu is not applied either.
  status = run({"--atoms", "--cpu", "4"});
  EXPECT_EQ(status.code(), AnalyzerError_t::UnknownInputArgument);
  EXPECT_EQ(status.message(), "");
  EXPECT_EQ(options().cpuCores, Options::defaultCpuCores());

  ASSERT_TRUE(clear().ok());
  // C is valid and comes before the bad symbol, but it must not stay behind on its own.
  status = run({"--atoms", "C", "Xx", "--specs", kSmall});
  EXPECT_EQ(status.code(), AnalyzerError_t::InvalidAtomSymbol);
  EXPECT_EQ(status.message(), "Invalid atom symbol: Xx");
  EXPECT_TRUE(options().userAtoms.empty());

  ASSERT_TRUE(clear().ok());
  // 0 is raised to 1 core. With the trailing --specs ignored there is no input file, hence no
  // project type.
  status = run({"--cpu", "0", "--results", "r", "--specs"});
  EXPECT_EQ(options().cpuCores, 1U);
  EXPECT_TRUE(simulator().fileContainer.specsPath().empty());  // an option without a value is ignored
  EXPECT_EQ(status.code(), AnalyzerError_t::NoExpectedProjectType);

  ASSERT_TRUE(clear().ok());
  status = run({"--specs", kSmall, "--frobnicate"});
  EXPECT_EQ(status.code(), AnalyzerError_t::UnknownInputArgument);
  EXPECT_EQ(status.to_string(), "[56]");
}

TEST_F(InitializeTest, CommandLineRefusesBadCpuCounts) {
  // The list covers signed numbers, letters, trailing text, an empty value, a fraction and numbers
  // that are too large: 2147483648 is one more than a 32-bit signed integer can hold.
  for (const char* value : {"-2", "abc", "4x", "", "+3", "1.5", "99999999999", "2147483648"}) {
    ASSERT_TRUE(clear().ok());
    const uint32_t before = options().cpuCores;
    const Status status = run({"--cpu", value, "--specs", kSmall});
    EXPECT_EQ(status.code(), AnalyzerError_t::UnknownInputArgument) << value;
    EXPECT_EQ(status.message(), std::string("Invalid value `") + value +
                                    "` of --cpu: expected a whole number of CPU cores (0 or more)");
    // A refused value must leave the previous count in place.
    EXPECT_EQ(options().cpuCores, before);
  }
  ASSERT_TRUE(clear().ok());
  const Status status =
      run({"--cpu-cores", "-0", "--specs", kSmall, "--results", "r", "--atoms", "C", "H", "O"});
  // -0 counts as zero, so it is accepted and raised to 1, unlike -2 above.
  EXPECT_TRUE(status.ok()) << status.to_string();
  EXPECT_EQ(options().cpuCores, 1U);
}

TEST_F(InitializeTest, Opening) {
  simulator().projectType = ProjectType::SpeciesReaxc;
  simulator().fileContainer.setProjectPath(path("saved.nvk"));
  Status status = internal::initializeOpening();
  EXPECT_EQ(status.code(), AnalyzerError_t::FileNotFound);
  EXPECT_EQ(status.message(), "Project path `" + path("saved.nvk") + "` not found");

  // The project path is still set from above; only the file was missing. Its results folder is the
  // path without the extension, so saved.nvk leads to saved/mass/mass.dp.
  write("saved.nvk", "<xml/>");
  status = internal::initializeOpening();
  ASSERT_TRUE(status.ok()) << status.to_string();
  EXPECT_EQ(ResultsFileContainer::instance()->mass.table, path("saved/mass/mass.dp"));

  write("blocked.nvk", "<xml/>");
  // A plain file takes the name of the folder that blocked.nvk needs.
  write("blocked", "a plain file");
  simulator().fileContainer.setProjectPath(path("blocked.nvk"));
  status = internal::initializeOpening();
  EXPECT_EQ(status.code(), AnalyzerError_t::InvalidProjectDirectoryPath);
  EXPECT_EQ(status.message(), "Initialize results file container failed.");
}

TEST_F(InitializeTest, ClearReturnsEverythingToDefaults) {
  configure(kSmall, {"C", "H", "O"});
  // An unusual value, so that the check after the clear shows a real return to the default.
  options().cpuCores = 77;
  ASSERT_TRUE(initialize().ok());
  Settings::instance()->dumpReadableResults = true;
  const Status status = AnalyzerClear();
  EXPECT_TRUE(status.ok());
  EXPECT_EQ(AnalyzerProjectType(), ProjectType::UnknownReaxc);
  EXPECT_TRUE(AnalyzerTimesteps().empty());
  EXPECT_TRUE(AnalyzerAtomsContainer().typeToAtom.empty());
  EXPECT_TRUE(AnalyzerFileContainer().resultDir.empty());
  EXPECT_TRUE(AnalyzerUserAtoms().empty());
  EXPECT_EQ(AnalyzerOptions().cpuCores, Options::defaultCpuCores());
  EXPECT_TRUE(ResultsFileContainer::instance()->dump.simulator.empty());
  EXPECT_TRUE(AnalyzerSettings().dumpReadableResults);  // settings stay
  // The clear does not touch the settings, so the flag is put back by hand, or later tests in the
  // same process would inherit it.
  Settings::instance()->dumpReadableResults = false;
}

TEST_F(InitializeTest, ExportsForwardToInitialisation) {
  configure(kSmall, {"C", "H", "O"});
  EXPECT_TRUE(AnalyzerInitialize().ok());
  ASSERT_TRUE(AnalyzerClear().ok());
  // argv needs writable characters, which string literals do not give, so the arguments live in
  // local strings.
  std::string program = "nivarel-analyzer";
  std::string option = "--frobnicate";
  char* argv[] = {program.data(), option.data(), nullptr};
  // Getting the code for an unknown option back shows that the wrapper passes argc and argv on.
  EXPECT_EQ(AnalyzerInitialize(2, argv).code(), AnalyzerError_t::UnknownInputArgument);
}

}  // namespace
}  // namespace analyzer
