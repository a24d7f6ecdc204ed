/*
 * Runs the qeq parameter extraction on force field files from the shared test data and compares
 * the rows it returns, field by field, with expected values. Each test goes through extract, and
 * the second one also feeds its rows back into a fresh contents object to check the aligned text
 * made from them.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analyzer/extract_param_qeq.h"

namespace {

using Row = std::vector<std::string>;
using ::testing::ElementsAre;

// A failed run is reported with its status text but does not stop the test, so the caller's
// comparison then fails as well on whatever rows were returned.
std::vector<Row> extract(const std::string& name) {
  analyzer::ExtractParamQeqArgs args;
  args.force_filed_fpath = std::string(NIVAREL_SHARED_TESTDATA) + "/ffield/" + name;
  analyzer::ExtractParamQeqContents contents;
  const auto status = analyzer::extractParamQeqRun(args, contents);
  EXPECT_TRUE(status.ok()) << status.to_string();
  return contents.param_rows;
}

// A CRLF file whose header lines after "Nr of atoms" hold words such as "alfa;gamma(w);Val(angle)".
TEST(ExtractParamQeqTestdataTest, CarbonHydrogenOxygenForceField) {
  EXPECT_THAT(extract("ffield.reax.cho"), ElementsAre(Row{"1", "5.8678", "14", "0.9000", " #", "C"},
                                                      Row{"2", "5.3200", "14.8732", "1.0206", " #", "H"},
                                                      Row{"3", "8.5000", "17.9978", "1.0503", " #", "O"}));
}

// Four elements, the last the dummy element X with an eta of 999, and comment texts of their own.
TEST(ExtractParamQeqTestdataTest, IodineLeadCaesiumForceFieldWithADummyElement) {
  const auto rows = extract("IPbCs.ff");
  EXPECT_THAT(rows, ElementsAre(Row{"1", "9.8607", "12.5556", "0.8009", " #", "I"},
                                Row{"2", "4.7057", "10.0156", "0.3236", " #", "Pb"},
                                Row{"3", "-2.7745", "17.615", "0.6004", " #", "Cs"},
                                Row{"4", "8.5000", "1998", "0.0100", " #", "X"}));

  // A new contents object holding just the rows shows that the text depends on param_rows and not
  // on an earlier run.
  analyzer::ExtractParamQeqContents contents;
  contents.param_rows = rows;
  const std::string text = contents.getFormattedText();
  // The comparison starts after the first blank line, which ends the heading. Numbers are
  // rewritten with four decimals here, so the row values 17.615 and 1998 appear as 17.6150 and
  // 1998.0000.
  EXPECT_EQ(text.substr(text.find("\n\n") + 2),
            "1     9.8607   12.5556    0.8009   # I\n"
            "2     4.7057   10.0156    0.3236   # Pb\n"
            "3    -2.7745   17.6150    0.6004   # Cs\n"
            "4     8.5000 1998.0000    0.0100   # X\n");
}

}  // namespace
