// Species block parser inputs found by fuzzing.

#include <gtest/gtest.h>

#include "analyzer/species_search.h"
#include "species_project.h"

namespace {

using analyzer::MolResult;
using analyzer::internal::SpeciesContext;
using analyzer::internal::SpeciesSearch;

// A block that counted hundreds of millions of molecules made them all until
// memory ran out; no block can count more molecules than the project has atoms.
TEST(SpeciesSearchRegressionTest, RefusesMoreMoleculesThanTheProjectHasAtoms) {
    species_test::setCHOProject({0});  // 16 atoms
    const struct {
        const char* header;
        const char* numbers;
        const char* message;
    } cases[] = {
        {"# a b c H", "0 400000000 1 400000000", "the block counts 400000000 or more molecules"},
        {"# a b c H2O CH4", "0 17 2 10 7", "the block counts 17 or more molecules"},
        {"# a b c H2O CH4 HO", "0 17 3 16 1 4294967295", "the block counts 17 or more molecules"},
    };
    for (const auto& c : cases) {
        auto context = std::make_shared<SpeciesContext>();
        context->status = SpeciesContext::BlockData;
        context->lines = {c.header, c.numbers};
        auto result = std::make_shared<MolResult>();
        const auto parsed = SpeciesSearch(context, result).run();
        ASSERT_FALSE(parsed.ok()) << c.numbers;
        EXPECT_EQ(parsed.status().code(), AnalyzerError_t::InvalidSpeciesContent);
        EXPECT_EQ(parsed.status().message(), std::string("Timestep 0: ") + c.message +
                                                 ", more than the 16 atoms of the project\n" + c.header + "\n" +
                                                 c.numbers);
        EXPECT_EQ(result->status, SpeciesContext::NothingToParse);
    }
    // As many molecules as atoms is a consistent block.
    auto context = std::make_shared<SpeciesContext>();
    context->status = SpeciesContext::BlockData;
    context->lines = {"# a b c H2 O2", "0 16 2 8 8"};
    EXPECT_TRUE(SpeciesSearch(context, std::make_shared<MolResult>()).run().ok());
}

}  // namespace
