// State-file inputs found by fuzzing.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "analyzer/context.h"
#include "analyzer/options.h"
#include "analyzer/pb_file.h"
#include "analyzer/results_file_container.h"
#include "analyzer/simulator.h"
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
  ASSERT_EQ(analyzer::internal::writePbFile(simulator, ResultsFileContainer::instance()->dump.simulator).result,
            analyzer::internal::PbFileResult::Ok);
  ASSERT_TRUE(Context::loadSimulator().ok());
  const auto& types = analyzer::Simulator::instance()->atomsContainer.typeToAtom;
  ASSERT_EQ(types.count(1), 1U);
  EXPECT_EQ(types.at(1)->color, kColor);
}

}  // namespace
