/*
 * Tests how `Context` saves the simulator, the options and the molecule and reaction results to
 * protobuf files and reads them back. Most tests fill the process-wide singletons, dump them,
 * clear them and load again, or write a protobuf message by hand and load that. The failure tests
 * share two rules: a failed dump leaves the last good file and no staging file, and a failed load
 * leaves the results as they were. A context load also depends on the simulator's project type,
 * atoms and timesteps, so tests set these up first.
 */
#include "analyzer/context.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "analyzer/mol.h"
#include "analyzer/options.h"
#include "analyzer/pb_file.h"
#include "analyzer/reaction.h"
#include "analyzer/results.h"
#include "analyzer/results_file_container.h"
#include "analyzer/simulator.h"
#include "context.pb.h"
#include "mol_runs.h"
#include "options.pb.h"
#include "persist_support.h"
#include "simulator.pb.h"

using analyzer::Options;
using analyzer::ResultsFileContainer;
using analyzer::ResultsManager;
using analyzer::Simulator;
using analyzer::internal::Context;
using test_files::hexBytes;
using test_files::readBytes;
using test_files::writeBytes;

using test_files::runsText;

namespace {

// The paths come from the results file singleton, so they are meaningful only after `SetUp` has
// prepared the project.
class ContextTest : public ::testing::Test {
 protected:
  void SetUp() override { persist_test::prepareProject(dir_ / "burn"); }

  const std::string& simulatorPath() const { return ResultsFileContainer::instance()->dump.simulator; }
  const std::string& optionsPath() const { return ResultsFileContainer::instance()->dump.options; }
  const std::string& contextPath() const { return ResultsFileContainer::instance()->dump.context; }

  test_files::TempDir dir_;
};

// Compares against fixed bytes, because a round trip alone would not notice a format change made
// in both the writer and the reader.
TEST_F(ContextTest, ClearedSimulatorIsWrittenAsTheGoldenBytes) {
  Simulator::instance()->clear();
  ASSERT_TRUE(Context::dumpSimulator().ok());
  EXPECT_EQ(
      hexBytes(readBytes(simulatorPath())),
      "0a 18 0a 08 75 6e 74 69 74 6c 65 64 12 0c 55 6e 6b 6e 6f 77 6e 52 65 61 78 63 12 00 1a 00 22 00 2a 08 "
      "0a 00 12 00 1a 02 28 04 3a 00");
}

TEST_F(ContextTest, ResetOptionsAreWrittenAsTheGoldenBytes) {
  auto& options = *Options::instance();
  options.clear();
  // Set by hand, so the expected bytes don't depend on the core count that `clear` leaves.
  options.cpuCores = 7;
  ASSERT_TRUE(Context::dumpOptions().ok());
  EXPECT_EQ(hexBytes(readBytes(optionsPath())), "0a 04 08 05 10 29 10 07 1a 00");

  // A filter adds bytes at the end and leaves those before it unchanged.
  options.timestepFilter.assignValidIndices({0, 2, 4});
  ASSERT_TRUE(Context::dumpOptions().ok());
  EXPECT_EQ(hexBytes(readBytes(optionsPath())), "0a 04 08 05 10 29 10 07 1a 00 22 05 22 03 00 02 04");

  options.timestepFilter.assignValidIndices({});
  options.temperature.initial = 300;
  options.temperature.terminal = 3000;
  ASSERT_TRUE(Context::dumpOptions().ok());
  // Only the temperature's own bytes are searched for, so this check doesn't depend on what
  // surrounds them.
  EXPECT_NE(hexBytes(readBytes(optionsPath())).find("1a 0a 0d 00 00 96 43 15 00 80 3b 45"),
            std::string::npos);
}

TEST_F(ContextTest, SimulatorRoundTripsThroughItsFile) {
  auto& simulator = *Simulator::instance();
  simulator.projectInfo.name = "burn";
  simulator.fileContainer.paths[analyzer::FileContainer::Species] = "/runs/burn.species.out";
  auto carbon = std::make_shared<atoms::Atom>("C");
  carbon->valenceLimit = -1;
  carbon->color = {255, 128, 0};
  // The arguments are type, then id: type 1 holds atoms 1 and 2, and type 2 holds atom 3. This
  // gives the three ids, two types and per-symbol id lists checked after the load.
  simulator.atomsContainer.insert(1, 1, carbon);
  simulator.atomsContainer.insert(1, 2, carbon);
  simulator.atomsContainer.insert(2, 3, std::make_shared<atoms::Atom>("H"));
  simulator.cellBox.xhi = 0.1;
  simulator.cellBox.periodic = {false, true, false};
  // The repeated 10 is kept in `values`, while `index` points to its last position: 10 maps to 2
  // and 20 to 1.
  for (uint32_t value : {10u, 20u, 10u}) simulator.timesteps.emplace_back(value);
  simulator.contextLayout.extendConnRange(5, 7);
  ASSERT_TRUE(Context::dumpSimulator().ok());

  // A copy, since `clear` comes before the comparison.
  const std::string savedDir = simulator.fileContainer.resultDir;
  simulator.clear();
  // Differs from the dumped flags on purpose. The load leaves these values in place, which shows
  // that the file doesn't carry periodicity.
  simulator.cellBox.periodic = {true, false, true};
  ASSERT_TRUE(Context::loadSimulator().ok());

  EXPECT_EQ(simulator.projectType, analyzer::ProjectType::SpeciesReaxc);
  EXPECT_EQ(simulator.projectInfo.name, "burn");
  EXPECT_EQ(simulator.fileContainer.specsPath(), "/runs/burn.species.out");
  EXPECT_EQ(simulator.fileContainer.resultDir, savedDir);
  EXPECT_EQ(simulator.atomsContainer.idToType.size(), 3u);
  ASSERT_EQ(simulator.atomsContainer.typeToAtom.size(), 2u);
  EXPECT_EQ(*simulator.atomsContainer.typeToAtom.at(1), *carbon);
  EXPECT_EQ((simulator.atomsContainer.symbolToIds.at("C")), (std::vector<uint32_t>{1, 2}));
  EXPECT_EQ((simulator.atomsContainer.symbolToIds.at("H")), (std::vector<uint32_t>{3}));
  // The box edge is stored as a 32-bit float, so 0.1 comes back as the nearest float and not as
  // the double that was set.
  EXPECT_DOUBLE_EQ(simulator.cellBox.xhi, 0.10000000149011612);
  EXPECT_EQ(simulator.cellBox.periodic, (std::array<bool, 3>{true, false, true}));
  EXPECT_EQ(simulator.timesteps.values, (std::vector<uint32_t>{10, 20, 10}));
  EXPECT_EQ(simulator.timesteps.index.at(10), 2u);
  EXPECT_EQ(simulator.timesteps.index.at(20), 1u);
  EXPECT_EQ(simulator.contextLayout.str(),
            "ConnsRange:[5:5]:7; TrajsRange: [0:0]:0; TrajLayout: 0,0,0,0,Continuous");
}

TEST_F(ContextTest, OptionsLoadRulesForCoresAndMissingRecords) {
  ipb::Options message;
  // Unsorted and with a duplicate: 4, 0, 4, 2 must load as 0, 2, 4.
  message.mutable_timestep()->add_valid_indices(4);
  message.mutable_timestep()->add_valid_indices(0);
  message.mutable_timestep()->add_valid_indices(4);
  message.mutable_timestep()->add_valid_indices(2);
  auto* users = message.mutable_user_atoms();
  // Three types for two atoms. They are paired by position, so type 2 gets H, and type 3, which
  // has no partner, is dropped.
  for (uint32_t type : {1u, 2u, 3u}) users->add_atom_types(type);
  users->add_atoms()->set_symbol("C");
  users->add_atoms()->set_symbol("H");
  ASSERT_EQ(analyzer::internal::writePbFile(message, optionsPath()).result,
            analyzer::internal::PbFileResult::Ok);

  ASSERT_TRUE(Context::loadOptions().ok());
  const auto& options = *Options::instance();
  // The message sets no core count, and the load turns that into 1 rather than 0.
  EXPECT_EQ(options.cpuCores, 1u);
  EXPECT_EQ(options.phasePartition.liquidFrom, 0u);
  EXPECT_EQ(options.phasePartition.solidFrom, 0u);
  EXPECT_EQ(options.timestepFilter.validIndices, (std::vector<uint32_t>{0, 2, 4}));
  ASSERT_EQ(options.userAtoms.size(), 2u);
  EXPECT_EQ(options.userAtoms.atoms.at(2).symbol, "H");
}

TEST_F(ContextTest, DamagedStateFilesFailWithTheirPathAndChangeNothing) {
  struct Case {
    std::string name;
    std::string bytes;
  };
  // This message parses well, yet it gives atom 1 the type 9, which has no type record. Only a
  // check after parsing can refuse it.
  ipb::Simulator orphan;
  auto* entry = orphan.mutable_atoms_container()->add_id_types();
  entry->set_atom_id(1);
  entry->set_atom_type(9);
  const std::vector<Case> cases = {
      {"empty", ""},
      {"truncated", std::string("\x0a\x18\x0a\x08unti", 8)},
      {"garbage", std::string("\xff\xff\xff\xff", 4)},
      {"orphan atom type", orphan.SerializeAsString()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    writeBytes(simulatorPath(), c.bytes);
    // Set anew for each case: a loader that filled the simulator while still reading would
    // overwrite this name before it failed.
    Simulator::instance()->projectInfo.name = "kept";
    const analyzer::Status status = Context::loadSimulator();
    EXPECT_EQ(status.code(), AnalyzerError_t::ParsePbFileFailed);
    EXPECT_NE(status.message().find("Parse simulator.dp `" + simulatorPath() + "` failed"),
              std::string::npos);
    EXPECT_EQ(Simulator::instance()->projectInfo.name, "kept");
  }
  // Protobuf reads zero bytes as a message with no fields set, so the loader has to refuse an
  // empty file itself.
  writeBytes(optionsPath(), "");
  EXPECT_EQ(Context::loadOptions().code(), AnalyzerError_t::ParsePbFileFailed);
}

// Nothing has been dumped yet, so each of the three loads must report the missing file with its
// own code instead of a parse failure.
TEST_F(ContextTest, MissingFilesFailWithFileNotFound) {
  const analyzer::Status status = Context::loadSimulator();
  EXPECT_EQ(status.code(), AnalyzerError_t::FileNotFound);
  EXPECT_EQ(status.message(), "File simulator.dp `" + simulatorPath() + "` not found");
  EXPECT_EQ(Context::loadOptions().code(), AnalyzerError_t::FileNotFound);
  EXPECT_EQ(Context::loadContext().code(), AnalyzerError_t::FileNotFound);
}

// A disk that fills up during the dump, and a folder the dump cannot write into.
TEST_F(ContextTest, FailedDumpKeepsTheLastGoodFile) {
  ASSERT_TRUE(Context::dumpSimulator().ok());
  const std::string good = readBytes(simulatorPath());
  const auto dumpDir = std::filesystem::path(simulatorPath()).parent_path();
  // Makes the next dump differ from the good file, so an overwrite would show in the byte
  // comparison.
  Simulator::instance()->projectInfo.name = "changed";
  analyzer::Status status;
  {
    // The limit ends with this block, because the steps after it write files again.
    test_files::FileSizeLimit full(1);
    status = Context::dumpSimulator();
  }
  EXPECT_EQ(status.code(), AnalyzerError_t::SerializePbFileFailed);
  EXPECT_EQ(status.message(), "Serialize simulator.dp `" + simulatorPath() + "` failed: File too large");
  EXPECT_EQ(readBytes(simulatorPath()), good);
  EXPECT_EQ(test_files::entryCount(dumpDir), 1u) << "the staging file is removed";

  // The folder's place taken by a file: nothing can be created in it, not even by root.
  const auto aside = dumpDir.string() + ".aside";
  std::filesystem::rename(dumpDir, aside);
  writeBytes(dumpDir.string(), "not a folder");
  status = Context::dumpSimulator();
  // The folder is put back before the checks, since the last of them reads the good file through
  // its usual path.
  std::filesystem::remove(dumpDir);
  std::filesystem::rename(aside, dumpDir);
  EXPECT_EQ(status.code(), AnalyzerError_t::FileOpenFailed);
  EXPECT_EQ(status.message(), "Open simulator.dp `" + simulatorPath() + "` failed");
  EXPECT_EQ(readBytes(simulatorPath()), good);
}

TEST_F(ContextTest, TooLargeMessageIsRefusedWithoutTouchingTheFile) {
  writeBytes(simulatorPath(), "old");
  ipb::Simulator message;
  message.mutable_project_info()->set_project_name(std::string(64, 'x'));
  // The third argument is the size limit. A 64-character name can't fit in 16 bytes, so the write
  // is refused, and `bytes` reports the size that was too large.
  const auto outcome = analyzer::internal::writePbFile(message, simulatorPath(), 16);
  EXPECT_EQ(outcome.result, analyzer::internal::PbFileResult::TooLarge);
  EXPECT_GT(outcome.bytes, 16u);
  EXPECT_EQ(readBytes(simulatorPath()), "old");
  EXPECT_EQ(test_files::entryCount(std::filesystem::path(simulatorPath()).parent_path()), 1u);
}

// The file is written a step at a time: only a single step above the message limit fails.
TEST_F(ContextTest, OnlyAStepAboveTheMessageLimitFailsWithSerializeAndSaysSo) {
  // Each of these steps takes about 15 bytes, while the 50 together take several hundred: the file
  // exceeds the limit of 100 set below, but no single step does.
  auto& molecules = ResultsManager::instance()->molecules;
  for (uint32_t i = 0; i < 50; ++i)
    molecules.emplace_back()->append(std::make_shared<analyzer::Mol>(i, "C6H10O5"));
  ASSERT_TRUE(Context::dumpContext().ok());
  const std::string good = readBytes(contextPath());
  ASSERT_GT(good.size(), 100u);

  // A reference to the process-wide limit. It is restored before the first expectation that
  // follows, so later code never runs with the small value.
  auto& limit = analyzer::internal::pbMessageLimit();
  const std::size_t saved = limit;
  limit = 100;
  const analyzer::Status whole = Context::dumpContext();
  auto* large = molecules.emplace_back();
  // Mirrors the large step as a protobuf message, only to work out the size that the error text
  // must name.
  ipb::TimestepMolResult step;
  for (uint32_t i = 0; i < 20; ++i) {
    large->append(std::make_shared<analyzer::Mol>(i, "C6H10O5"));
    auto* molecule = step.add_molecules();
    molecule->set_mol_id(i);
    molecule->set_formula("C6H10O5");
  }
  const analyzer::Status status = Context::dumpContext();
  limit = saved;

  EXPECT_TRUE(whole.ok()) << whole.to_string();
  EXPECT_EQ(status.code(), AnalyzerError_t::SerializePbFileFailed);
  // Twenty molecules of about 13 bytes make a step of some 260 bytes. Its length then needs two
  // varint bytes, and the tag one more, which gives the 3.
  EXPECT_EQ(status.message(),
            fmt::format("Serialize context.dp `{}` failed: {} bytes exceed the {}-byte limit of one "
                        "protobuf message",
                        contextPath(), step.ByteSizeLong() + 3, 100));  // with its tag and length
  EXPECT_EQ(readBytes(contextPath()), good);
}

TEST_F(ContextTest, SpeciesContextRoundTripsStepsIdsAndFormulas) {
  auto& simulator = *Simulator::instance();
  // One timestep for each step added below, because a load refuses a file whose step count
  // differs.
  for (uint32_t value : {0u, 10u, 20u}) simulator.timesteps.emplace_back(value);
  auto& molecules = ResultsManager::instance()->molecules;
  auto* first = molecules.emplace_back();
  first->append(std::make_shared<analyzer::Mol>(0, "CH4"));
  first->append(std::make_shared<analyzer::Mol>(1, "CH4"));
  first->append(std::make_shared<analyzer::Mol>(0, "H2O"));
  // A step without molecules must still take its place in the file. The file stores no step
  // numbers, so dropping it would move the third step to position 1.
  molecules.emplace_back()->timestep = 1;
  molecules.emplace_back()->append(std::make_shared<analyzer::Mol>(7, "CO2"));
  ASSERT_TRUE(Context::dumpContext().ok());

  ResultsManager::instance()->clear();
  ASSERT_TRUE(Context::loadContext().ok());
  ASSERT_EQ(molecules.size(), 3u);
  EXPECT_EQ(molecules[0]->timestep, 0u);
  EXPECT_EQ(molecules[1]->timestep, 1u);
  EXPECT_EQ(molecules[2]->timestep, 2u);
  // Reads as formula, first id and count: the two CH4 molecules with ids 0 and 1 form one run, and
  // H2O starts its own.
  EXPECT_EQ(runsText(*molecules[0]), "CH4 0+2, H2O 0+1");
  EXPECT_TRUE(molecules[1]->empty());
  EXPECT_EQ(runsText(*molecules[2]), "CO2 7+1");
}

// Ids on both sides of every varint size, runs of one formula, formulas short and long and empty,
// in steps enough to be written in several pieces: the file holds the bytes protobuf writes.
TEST_F(ContextTest, SpeciesContextIsTheBytesProtobufWrites) {
  // Each base after 0 lies just below a power of 128, where a varint grows by a byte. The 40 ids
  // from 120 reach 159 and so cross 128; the other bases cross 16384, 2097152 and 268435456 in the
  // same way.
  const uint32_t bases[] = {0, 120, 16370, 2097140, 268435440};
  auto& molecules = ResultsManager::instance()->molecules;
  for (uint32_t s = 0; s < 600; ++s) {
    auto* step = molecules.emplace_back();
    const uint32_t base = bases[s % std::size(bases)];
    for (uint32_t k = 0; k < 40; ++k) step->append(std::make_shared<analyzer::Mol>(base + k, "CH4"));
    for (uint32_t k = 0; k < 3; ++k)
      step->append(std::make_shared<analyzer::Mol>(base + 50 + k, "C120H244O61N10S3"));
    // Gives every step a formula of its own, from C1H2 in step 0 to C600H1200 in step 599, among
    // formulas that all steps share.
    step->append(std::make_shared<analyzer::Mol>(base + 60, fmt::format("C{}H{}", s + 1, 2 * s + 2)));
    // The same formula as the first 40 molecules, but id 45 doesn't follow on from 39, so it can't
    // join their run.
    step->append(std::make_shared<analyzer::Mol>(base + 45, "CH4"));
    if (s % 7 == 0) step->append(std::make_shared<analyzer::Mol>(base + 70, ""));
  }
  ipb::Contexts expected;
  // The field named `spare` carries the project type.
  expected.set_spare(static_cast<uint32_t>(analyzer::ProjectType::SpeciesReaxc));
  for (const auto& step : molecules) {
    ipb::TimestepMolResult* stored = expected.add_mol_results();
    // `walk` visits the molecules one by one, so the expected message has an entry per id even
    // where the results hold a run.
    step->walk([&](analyzer::Mol* mol) {
      ipb::Molecule* molecule = stored->add_molecules();
      molecule->set_mol_id(mol->id);
      molecule->set_formula(std::string(mol->formula()));
    });
  }
  ASSERT_TRUE(Context::dumpContext().ok());
  EXPECT_EQ(readBytes(contextPath()), expected.SerializeAsString());
}

// Ids do not wrap: the largest id and 0 of one formula are two runs, whether the step was built
// molecule by molecule or read from a file, and the file is the bytes protobuf writes.
TEST_F(ContextTest, IdsAtTheLargestIdAndZeroRoundTripAsTheBytesProtobufWrites) {
  struct Case {
    std::string name;
    std::vector<std::pair<uint32_t, std::string>> molecules;  // in file order
    std::string runs;
  };
  // In 32 bits, 0xFFFFFFFF + 1 is 0, so a plain "last id plus one" test would join the largest id
  // and 0. The run 4294967293+3 ends exactly at 4294967295, and the 0 after it has to start a new
  // run.
  const std::vector<Case> cases = {
      {"the largest id, then 0 and 1",
       {{0xFFFFFFFF, "CH4"}, {0, "CH4"}, {1, "CH4"}},
       "CH4 4294967295+1, CH4 0+2"},
      {"a run up to the largest id, then 0",
       {{0xFFFFFFFD, "H2O"}, {0xFFFFFFFE, "H2O"}, {0xFFFFFFFF, "H2O"}, {0, "H2O"}},
       "H2O 4294967293+3, H2O 0+1"},
      {"the largest id alone, then 0 without a formula", {{0xFFFFFFFF, ""}, {0, ""}}, " 4294967295+1,  0+1"},
  };
  // One timestep serves all cases: each file has one step, and only the results are cleared
  // between rounds.
  Simulator::instance()->timesteps.emplace_back(0);
  auto& molecules = ResultsManager::instance()->molecules;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ipb::Contexts expected;
    expected.set_spare(static_cast<uint32_t>(analyzer::ProjectType::SpeciesReaxc));
    ipb::TimestepMolResult* stored = expected.add_mol_results();
    for (const auto& [id, formula] : c.molecules) {
      ipb::Molecule* molecule = stored->add_molecules();
      molecule->set_mol_id(id);
      molecule->set_formula(formula);
    }
    // Used twice: as the output expected from a dump, and as the input of the load in the second
    // half.
    const std::string bytes = expected.SerializeAsString();

    ResultsManager::instance()->clear();
    auto* built = molecules.emplace_back();
    for (const auto& [id, formula] : c.molecules) built->append(std::make_shared<analyzer::Mol>(id, formula));
    EXPECT_EQ(runsText(*built), c.runs);
    analyzer::Status status = Context::dumpContext();
    ASSERT_TRUE(status.ok()) << status.to_string();
    EXPECT_EQ(hexBytes(readBytes(contextPath())), hexBytes(bytes)) << "built molecule by molecule";

    // The second way to the same runs: they now come from the loader and not from `append`, and
    // must split at the same place and dump to the same bytes.
    ResultsManager::instance()->clear();
    writeBytes(contextPath(), bytes);
    status = Context::loadContext();
    ASSERT_TRUE(status.ok()) << status.to_string();
    ASSERT_EQ(molecules.size(), 1u);
    EXPECT_EQ(runsText(*molecules[0]), c.runs);
    status = Context::dumpContext();
    ASSERT_TRUE(status.ok()) << status.to_string();
    EXPECT_EQ(hexBytes(readBytes(contextPath())), hexBytes(bytes)) << "read from protobuf's bytes";
  }
}

// A step whose bytes come out shorter than they were sized (a run made by hand to run past the largest
// id) fails the dump, wherever it stands among the steps, and the last good file stays.
TEST_F(ContextTest, AStepWrittenShortOfItsSizeFailsTheDumpAndKeepsTheLastGoodFile) {
  auto& molecules = ResultsManager::instance()->molecules;
  // Enough steps that the first, a middle and the last one stand far apart in the file.
  for (uint32_t s = 0; s < 3000; ++s)
    molecules.emplace_back()->append(std::make_shared<analyzer::Mol>(s, "CH4"));
  ASSERT_TRUE(Context::dumpContext().ok());
  const std::string good = readBytes(contextPath());
  const auto dumpDir = std::filesystem::path(contextPath()).parent_path();
  for (const std::size_t broken : {std::size_t{0}, std::size_t{1500}, std::size_t{2999}}) {
    SCOPED_TRACE(broken);
    analyzer::MolResult& step = *molecules[broken];
    const analyzer::MolResult::Run kept = step.runs.front();
    // A run of 2 starting at the largest id: its second id has no 32-bit value, so fewer bytes are
    // written than were counted.
    step.runs.front() = analyzer::MolResult::Run{kept.formula, 2, 0xFFFFFFFF};
    const analyzer::Status status = Context::dumpContext();
    // Restored right after the dump, so each round has exactly one broken step and the final dump
    // can match the good file again.
    step.runs.front() = kept;
    EXPECT_EQ(status.code(), AnalyzerError_t::SerializePbFileFailed);
    EXPECT_EQ(status.message(), "Serialize context.dp `" + contextPath() + "` failed");
    EXPECT_EQ(readBytes(contextPath()), good);
    EXPECT_EQ(test_files::entryCount(dumpDir), 1u) << "the staging file is removed";
  }
  // The failed dumps must leave no state behind that spoils a later one.
  ASSERT_TRUE(Context::dumpContext().ok());
  EXPECT_EQ(readBytes(contextPath()), good);
}

TEST_F(ContextTest, ContextThatDoesNotMatchTheProjectFailsAndAddsNothing) {
  auto& simulator = *Simulator::instance();
  for (uint32_t value : {0u, 10u}) simulator.timesteps.emplace_back(value);
  struct Case {
    std::string name;
    ipb::Contexts message;
  };
  std::vector<Case> cases(2);
  cases[0].name = "project type 2";
  // This case has the right number of steps, two, so that the project type is the only mismatch.
  cases[0].message.set_spare(2);
  cases[0].message.add_mol_results();
  cases[0].message.add_mol_results();
  cases[1].name = "one step for two timesteps";
  cases[1].message.add_mol_results();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    writeBytes(contextPath(), c.message.SerializeAsString());
    const analyzer::Status status = Context::loadContext();
    EXPECT_EQ(status.code(), AnalyzerError_t::ParsePbFileFailed);
    EXPECT_NE(status.message().find("Parse context.dp `" + contextPath() + "` failed"), std::string::npos);
    // Checked in every case, since a loader that added steps before comparing the counts would
    // leave some here.
    EXPECT_TRUE(ResultsManager::instance()->molecules.empty());
  }
}

// A formula that is not UTF-8 fails the load as protobuf's parser fails it, in whichever step and batch of
// steps it stands; nothing of the file is loaded.
TEST_F(ContextTest, FormulaThatIsNotUtf8FailsTheLoadAndAddsNothing) {
  // The byte 0xC3 opens a two-byte UTF-8 sequence and needs a continuation byte after it; the "("
  // is not one.
  const std::string bad = "C\xc3(H4";
  struct Case {
    std::string name;
    uint32_t steps;
    uint32_t badStep;
  };
  // In the last case 299 good steps precede the bad one, so earlier batches may already have been
  // read when the fault is found, and they must still not appear in the results.
  const Case cases[] = {{"alone in the only step", 1, 0},
                        {"after good formulas, in the last of three steps", 3, 2},
                        {"in a later batch of steps than the first", 300, 299}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResultsManager::instance()->clear();
    // The timesteps are refilled to match each case's step count; otherwise the load would fail
    // for a different reason.
    Simulator::instance()->timesteps.clear();
    ipb::Contexts message;
    for (uint32_t s = 0; s < c.steps; ++s) {
      Simulator::instance()->timesteps.emplace_back(10 * s);
      ipb::TimestepMolResult* step = message.add_mol_results();
      for (uint32_t id : {1u, 2u}) {
        ipb::Molecule* molecule = step->add_molecules();
        molecule->set_mol_id(id);
        molecule->set_formula("CH4");
      }
      // Every step gets two good molecules; only the bad step goes on to a third, with id 7, which
      // the error message must name together with the step.
      if (s != c.badStep) continue;
      ipb::Molecule* molecule = step->add_molecules();
      molecule->set_mol_id(7);
      molecule->set_formula(bad);
    }
    const std::string bytes = message.SerializeAsString();
    ASSERT_FALSE(ipb::Contexts().ParseFromString(bytes)) << "protobuf refuses it";
    writeBytes(contextPath(), bytes);
    const analyzer::Status status = Context::loadContext();
    EXPECT_EQ(status.code(), AnalyzerError_t::ParsePbFileFailed);
    EXPECT_EQ(status.message(),
              fmt::format("Parse context.dp `{}` failed: step {}: the formula of molecule 7 is not UTF-8",
                          contextPath(), c.badStep));
    EXPECT_TRUE(ResultsManager::instance()->molecules.empty());
    // The formula store is a second place where a failed load could leave traces, so it is checked
    // apart from the molecules.
    uint32_t number = 0;
    EXPECT_FALSE(ResultsManager::instance()->formulas->find(bad, number));
  }
}

// Two bonds-based steps: molecule 1 (atoms 1, 2) becomes molecule 2 (atoms 1, 2) through reaction 5.
ipb::Contexts bondsContext() {
  ipb::Contexts message;
  message.set_spare(1);
  for (uint32_t step = 0; step < 2; ++step) {
    ipb::Molecule* molecule = message.add_mol_results()->add_molecules();
    // Step 0 holds molecule 1 and step 1 holds molecule 2, both made of the same two atoms.
    molecule->set_mol_id(step + 1);
    molecule->add_atoms()->set_atom_id(1);
    molecule->add_atoms()->set_atom_id(2);
    ipb::MBond* bond = molecule->add_bonds();
    bond->set_atom1(1);
    bond->set_atom2(2);
    bond->set_order(1.0f);
    // The link is stored from both ends: molecule 1 names its successor 2, and molecule 2 its
    // predecessor 1.
    if (step == 0) molecule->add_succ_ids(2);
    if (step == 1) molecule->add_pred_ids(1);
  }
  // One reaction record for two steps, since reactions lie between neighbouring steps.
  ipb::Reaction* reaction = message.add_rct_results()->add_reactions();
  reaction->set_rxn_id(5);
  reaction->add_reactant_ids(1);
  reaction->add_product_ids(2);
  return message;
}

TEST_F(ContextTest, BondsContextRebuildsMoleculesAndReactions) {
  auto& simulator = *Simulator::instance();
  simulator.projectType = analyzer::ProjectType::BondsReaxc;
  // The file names atoms by id only, so they must be in the simulator before the load can resolve
  // them.
  simulator.atomsContainer.insert(1, 1, std::make_shared<atoms::Atom>("C"));
  simulator.atomsContainer.insert(2, 2, std::make_shared<atoms::Atom>("O"));
  writeBytes(contextPath(), bondsContext().SerializeAsString());
  ASSERT_TRUE(Context::loadContext().ok());
  const auto& results = *ResultsManager::instance();
  ASSERT_EQ(results.molecules.size(), 2u);
  ASSERT_EQ(results.reactions.size(), 1u);
  EXPECT_EQ(results.reactions[0]->timestep, 0u);
  std::vector<analyzer::Reaction*> reactions;
  results.reactions[0]->walk([&](analyzer::Reaction* reaction) { reactions.push_back(reaction); });
  ASSERT_EQ(reactions.size(), 1u);
  EXPECT_EQ(reactions[0]->id, 5u);
  ASSERT_EQ(reactions[0]->reactants.size(), 1u);
  // The file's reactant and product ids have become pointers to molecules, through which the ids
  // are read here.
  EXPECT_EQ((*reactions[0]->reactants.begin())->id, 1u);
  EXPECT_EQ((*reactions[0]->products.begin())->id, 2u);
}

TEST_F(ContextTest, BondsContextNamingMissingIdsFailsWithItsPath) {
  auto& simulator = *Simulator::instance();
  simulator.projectType = analyzer::ProjectType::BondsReaxc;
  simulator.atomsContainer.insert(1, 1, std::make_shared<atoms::Atom>("C"));
  simulator.atomsContainer.insert(2, 2, std::make_shared<atoms::Atom>("O"));
  struct Case {
    std::string name;
    std::function<void(ipb::Contexts&)> damage;
    std::string why;
  };
  const std::vector<Case> cases = {
      {"unknown product",
       [](ipb::Contexts& m) { m.mutable_rct_results(0)->mutable_reactions(0)->set_product_ids(0, 99); },
       "reaction 5 names product 99"},
      {"unknown successor",
       [](ipb::Contexts& m) { m.mutable_mol_results(0)->mutable_molecules(0)->set_succ_ids(0, 7); },
       "molecule 1 names successor 7"},
      {"unknown atom",
       [](ipb::Contexts& m) {
         // This is the molecule of step 1, so the message names molecule 2, not 1.
         m.mutable_mol_results(1)->mutable_molecules(0)->mutable_atoms(0)->set_atom_id(50);
       },
       "molecule 2 holds atom 50"},
      {"bond to a missing atom",
       [](ipb::Contexts& m) {
         // Molecule 1 lists atoms 1 and 2, so a bond to 9 leads outside it.
         m.mutable_mol_results(0)->mutable_molecules(0)->mutable_bonds(0)->set_atom2(9);
       },
       "molecule 1 has a bond 1-9"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh message for each round, so that every case has just one wrong id.
    ipb::Contexts message = bondsContext();
    c.damage(message);
    writeBytes(contextPath(), message.SerializeAsString());
    const analyzer::Status status = Context::loadContext();
    EXPECT_EQ(status.code(), AnalyzerError_t::ParsePbFileFailed);
    EXPECT_NE(status.message().find("Parse context.dp `" + contextPath() + "` failed: " + c.why),
              std::string::npos)
        << status.message();
    // Both lists must be empty, even in the first case, where the molecules are sound and only a
    // reaction names a missing one.
    EXPECT_TRUE(ResultsManager::instance()->molecules.empty());
    EXPECT_TRUE(ResultsManager::instance()->reactions.empty());
  }
}

TEST_F(ContextTest, AppendedStepsFollowTheCompleteDump) {
  auto& simulator = *Simulator::instance();
  // All three timesteps are registered up front: the complete dump writes one step and the two
  // appends add the rest, and the load needs the counts to agree.
  for (uint32_t value : {0u, 10u, 20u}) simulator.timesteps.emplace_back(value);
  auto& molecules = ResultsManager::instance()->molecules;
  molecules.emplace_back()->append(std::make_shared<analyzer::Mol>(0, "CH4"));
  ASSERT_TRUE(Context::dumpContext().ok());
  // This step is never added to the results manager; it is passed by pointer, and the same object
  // is written twice.
  analyzer::MolResult step;
  step.append(std::make_shared<analyzer::Mol>(3, "H2"));
  // Protobuf reads further entries of a repeated field from the end of a file as more elements, so
  // a step can be appended without rewriting those before it.
  ASSERT_TRUE(Context::dumpOneStepContext(&step).ok());
  ASSERT_TRUE(Context::dumpOneStepContext(&step).ok());

  ResultsManager::instance()->clear();
  ASSERT_TRUE(Context::loadContext().ok());
  ASSERT_EQ(molecules.size(), 3u);
  EXPECT_EQ(runsText(*molecules[0]), "CH4 0+1");
  EXPECT_EQ(runsText(*molecules[1]), "H2 3+1");
  EXPECT_EQ(runsText(*molecules[2]), "H2 3+1");
}

}  // namespace
