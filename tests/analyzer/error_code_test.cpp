/*
 * Checks the table that links analyzer error codes to their names, in both directions, and the
 * helpers built on it. Codes run from 0 to 61 with a gap at 41. A code without a row gives a null
 * name, while formatting turns the same code into `Unknown(n)`, so text output never depends on
 * the null pointer.
 */
#include "analyzer/error_code.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "analyzer/exports.h"

namespace {

// The cast lets tests pass numbers that have no enumerator, such as 41 or 62.
AnalyzerError_t code(std::uint32_t value) { return static_cast<AnalyzerError_t>(value); }

TEST(ErrorCodeTest, NamesOfTheTable) {
  struct Case {
    std::uint32_t code;
    const char* name;
  };
  // Spellings are compared letter by letter, so correcting a name in the table breaks this test
  // and anything that looks codes up by name.
  const Case cases[] = {
      {0, "Success"},         {1, "AtomsNumberMismatched"},      {12, "FileNotFound"},
      {23, "InvalidForceFiledContent"}, {38, "NoInitialzed"},    {40, "NotDetectedAtoms"},
      {42, "ParseForceFiledFailed"},    {59, "WriteOutlineFrameWorkFailed"}, {60, "RuntimeFailed"},
      {61, "UnknownError"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    ASSERT_NE(analyzer::getErrorName(code(c.code)), nullptr);
    EXPECT_STREQ(analyzer::getErrorName(code(c.code)), c.name);
    EXPECT_STREQ(AnalyzerErrorName(code(c.code)), c.name);
  }
}

TEST(ErrorCodeTest, CodesWithoutRowHaveNoName) {
  // The gap, the first number past the end, a distant one and the largest 32-bit value.
  for (const std::uint32_t value : {41u, 62u, 1000u, static_cast<std::uint32_t>(-1)}) {
    SCOPED_TRACE(value);
    EXPECT_EQ(analyzer::getErrorName(code(value)), nullptr);
    EXPECT_EQ(AnalyzerErrorName(code(value)), nullptr);
  }
}

TEST(ErrorCodeTest, EveryNamedCodeHasOneDistinctName) {
  std::set<std::string> names;
  for (std::uint32_t value = 0; value <= 61; ++value) {
    if (value == 41) continue;
    const char* name = analyzer::getErrorName(code(value));
    ASSERT_NE(name, nullptr) << value;
    EXPECT_TRUE(names.insert(name).second) << name;
    // The name must also lead back to its code, which needs names to be unique.
    EXPECT_EQ(EnumIO<AnalyzerError_t>::tryFrom(name), code(value));
  }
  // 0 to 61 are 62 numbers; without 41 there remain 61 names.
  EXPECT_EQ(names.size(), 61u);
}

TEST(ErrorCodeTest, FirstError) {
  using analyzer::getFirstError;
  EXPECT_EQ(getFirstError({}), AnalyzerError_t::Success);
  const std::vector<AnalyzerError_t> successes{AnalyzerError_t::Success, AnalyzerError_t::Success};
  EXPECT_EQ(getFirstError(successes), AnalyzerError_t::Success);
  const std::vector<AnalyzerError_t> mixed{AnalyzerError_t::Success, AnalyzerError_t::FileNotFound,
                                           AnalyzerError_t::InvalidSpeciesContent};
  // The earliest failure in the list wins, and successes before it are passed over.
  EXPECT_EQ(getFirstError(mixed), AnalyzerError_t::FileNotFound);
}

TEST(ErrorCodeTest, FormatsAsNameOrUnknown) {
  EXPECT_EQ(fmt::format("{}", AnalyzerError_t::FileNotFound), "FileNotFound");
  // Width and alignment apply to the finished text: `Success` has 7 characters and gets 3 spaces,
  // `Unknown(62)` has 11 and gets 1 in a width of 12.
  EXPECT_EQ(fmt::format("[{:<10}]", AnalyzerError_t::Success), "[Success   ]");
  EXPECT_EQ(fmt::format("{}", code(41)), "Unknown(41)");
  EXPECT_EQ(fmt::format("{:>12}", code(62)), " Unknown(62)");
}

}  // namespace
