// State-file inputs found by fuzzing.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "analyzer/context.h"
#include "analyzer/options.h"
#include "analyzer/pb_file.h"
#include "analyzer/results.h"
#include "analyzer/results_file_container.h"
#include "analyzer/simulator.h"
#include "context.pb.h"
#include "options.pb.h"
#include "persist_support.h"
#include "simulator.pb.h"

namespace {

using analyzer::ResultsFileContainer;
using analyzer::internal::Context;

constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

template <typename PbAtom>
void setColor(PbAtom* atom) {
  atom->set_symbol("C");
  for (const float component : {2.16544e9f, -3e9f, std::nanf(""), 255.9f, -1.5f}) atom->add_color(component);
}

const std::vector<int32_t> kColor{kMax, kMin, 0, 255, -1};

class ContextRegressionTest : public ::testing::Test {
 protected:
  void SetUp() override { persist_test::prepareProject(dir_.path() + "/burn"); }
  void TearDown() override { (void)analyzer::clear(); }

  persist_test::TempDir dir_;
};

// An element colour beyond the 32-bit range (or NaN) was converted to an integer
// with undefined behaviour; it now saturates (NaN reads as 0).
TEST_F(ContextRegressionTest, ElementColourOutOfRangeSaturates) {
  ipb::Options options;
  options.mutable_user_atoms()->add_atom_types(1);
  setColor(options.mutable_user_atoms()->add_atoms());
  ASSERT_EQ(analyzer::internal::writePbFile(options, ResultsFileContainer::instance()->dump.options).result,
            analyzer::internal::PbFileResult::Ok);
  ASSERT_TRUE(Context::loadOptions().ok());
  const auto& userAtoms = analyzer::Options::instance()->userAtoms;
  const auto* carbon = userAtoms.get("C");
  ASSERT_NE(carbon, nullptr);
  EXPECT_EQ(carbon->color, kColor);

  ipb::Simulator simulator;
  auto* type = simulator.mutable_atoms_container()->add_type_atoms();
  type->set_atom_type(1);
  setColor(type->mutable_atom());
  ASSERT_EQ(
      analyzer::internal::writePbFile(simulator, ResultsFileContainer::instance()->dump.simulator).result,
      analyzer::internal::PbFileResult::Ok);
  ASSERT_TRUE(Context::loadSimulator().ok());
  const auto& types = analyzer::Simulator::instance()->atomsContainer.typeToAtom;
  ASSERT_EQ(types.count(1), 1U);
  EXPECT_EQ(types.at(1)->color, kColor);
}

// A species step read by hand skipped what protobuf's parser refuses (field number 0, groups nested
// deeper than protobuf reads, a molecule running past its step, damaged atoms, bonds and links, a
// replaced formula that is not UTF-8), so a file protobuf does not read loaded: now the step is damaged
// and nothing loads, while what protobuf reads still loads.
TEST_F(ContextRegressionTest, SpeciesStepFieldsThatProtobufRefusesFailTheLoad) {
  analyzer::Simulator::instance()->timesteps.emplace_back(0);
  // A length-delimited field of `tag`: the tag, the length as a varint, the bytes.
  const auto field = [](char tag, const std::string& bytes) {
    std::string out(1, tag);
    for (std::size_t n = bytes.size();; n >>= 7) {
      out += static_cast<char>(n >= 0x80 ? (n & 0x7F) | 0x80 : n);
      if (n < 0x80) break;
    }
    return out + bytes;
  };
  // Step 0: molecule 1 of CH4, with `inMolecule` inside the molecule and `inStep` after it.
  const auto file = [&](const std::string& inMolecule, const std::string& inStep) {
    const std::string molecule = std::string("\x08\x01\x12\x03") + "CH4" + inMolecule;
    return field('\x12', field('\x0a', molecule) + inStep);
  };
  // Unknown groups of field 9 nested `depth` deep.
  const auto groups = [](int depth) {
    std::string bytes;
    for (int i = 0; i < depth; ++i) bytes += '\x4b';
    for (int i = 0; i < depth; ++i) bytes += '\x4c';
    return bytes;
  };
  struct Case {
    const char* name;
    std::string bytes;
    std::string why;  // empty: the file loads
  };
  const Case cases[] = {
      {"field 0 in a step", file("", std::string("\x02\x00", 2)), "a timestep is damaged"},
      {"field 0 in a molecule", file(std::string("\x02\x00", 2), ""), "a molecule is damaged"},
      {"groups nested as deep as protobuf reads, in a step", file("", groups(99)), ""},
      {"groups nested deeper, in a step", file("", groups(100)), "a timestep is damaged"},
      {"groups nested as deep as protobuf reads, in a molecule", file(groups(98), ""), ""},
      {"groups nested deeper, in a molecule", file(groups(99), ""), "a molecule is damaged"},
      {"a molecule longer than its step", field('\x12', std::string("\x0a\x10\x08\x01", 4)),
       "a timestep is damaged"},
      {"atoms and bonds as protobuf reads them",
       file(field('\x1a', "\x08\x05") + field('\x22', "\x08\x05"), ""), ""},
      {"an atom that is damaged", file(field('\x1a', "\x08"), ""), "a molecule is damaged"},
      {"a bond that is damaged", file(field('\x22', std::string("\x1d\x00\x00", 3)), ""),
       "a molecule is damaged"},
      {"groups nested as deep as protobuf reads, in an atom", file(field('\x1a', groups(97)), ""), ""},
      {"groups nested deeper, in an atom", file(field('\x1a', groups(98)), ""), "a molecule is damaged"},
      {"links as protobuf reads them", file(field('\x2a', "\x01\x81\x01") + "\x30\x07", ""), ""},
      {"a link cut off in its varint", file(field('\x32', "\x01\x81"), ""), "a molecule is damaged"},
      {"a formula that is not UTF-8 replaced by one that is", file("\x12\x01\xff\x12\x01H", ""),
       "the formula of molecule 1 is not UTF-8"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(ipb::Contexts().ParseFromString(c.bytes), c.why.empty()) << "as protobuf reads it";
    analyzer::ResultsManager::instance()->clear();
    const std::string& path = ResultsFileContainer::instance()->dump.context;
    test_files::writeBytes(path, c.bytes);
    const analyzer::Status status = Context::loadContext();
    if (c.why.empty()) {
      EXPECT_TRUE(status.ok()) << status.to_string();
      continue;
    }
    EXPECT_EQ(status.code(), AnalyzerError_t::ParsePbFileFailed);
    EXPECT_EQ(status.message(), "Parse context.dp `" + path + "` failed: step 0: " + c.why);
    EXPECT_TRUE(analyzer::ResultsManager::instance()->molecules.empty());
  }
}

}  // namespace
