/*
 * Pins the item names, the tables under each item and the "item/table" strings built from them.
 * The vectors are compared element by element, so a changed order fails as well.
 */
#include "analyzer/results_items.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using analyzer::ResultsItems;
using Names = std::vector<std::string>;

TEST(ResultsItemsTest, ItemWordsAndTables) {
  EXPECT_EQ(ResultsItems::dump.name, "dump");
  EXPECT_EQ(ResultsItems::dump.tables, (Names{"context", "options", "simulator"}));
  EXPECT_EQ(ResultsItems::mass.tables, (Names{"mass"}));
  EXPECT_EQ(ResultsItems::statistics.tables, (Names{"bonds", "fragments", "functional_groups"}));
}

TEST(ResultsItemsTest, ItemNameLists) {
  EXPECT_EQ(ResultsItems::getAllSpeciesItemNames(),
            (Names{"dump/context", "dump/options", "dump/simulator", "molecules/molecules", "molecules/numbers",
                   "molecules/statistics_number", "mass/mass"}));
  // The bonds list holds just the items a bonds project adds; the dump, molecules and mass entries
  // are not repeated in it.
  EXPECT_EQ(ResultsItems::getAllBondsItemNames(),
            (Names{"reactions/reactions", "reactions/numbers", "reactions/statistics_number", "statistics/bonds",
                   "statistics/fragments", "statistics/functional_groups"}));
}

}  // namespace
