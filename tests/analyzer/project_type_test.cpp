/*
 * Checks that ProjectType names convert exactly both ways, with nullopt for an unmatched text and
 * an empty string for an unnamed value.
 */
#include "analyzer/project_type.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using analyzer::ProjectType;

TEST(ProjectTypeTest, NameLookups) {
  EXPECT_EQ(EnumIO<ProjectType>::tryFrom("SpeciesReaxc"), ProjectType::SpeciesReaxc);
  EXPECT_EQ(EnumIO<ProjectType>::tryFrom("BondsReaxc"), ProjectType::BondsReaxc);
  // Different case, a shortened name and a trailing space all miss.
  for (const char* text : {"speciesreaxc", "", "Species", "UnknownReaxc "}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(EnumIO<ProjectType>::tryFrom(text), std::nullopt);
  }
  EXPECT_EQ(EnumIO<ProjectType>::str(ProjectType::UnknownReaxc), "UnknownReaxc");
  EXPECT_EQ(EnumIO<ProjectType>::str(static_cast<ProjectType>(3)), "");
  EXPECT_EQ(sizeof(ProjectType), 1u);
}

}  // namespace
