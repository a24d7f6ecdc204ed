// The bundled example's project files, byte for byte, as a run writes them and as opening
// the project and saving it again writes them.

#include <fmt/format.h>

#include <numeric>
#include <utility>
#include <vector>

#include "project_bytes.h"

namespace {

// Built from a compile-time path to the source tree, so the tests do not depend on the directory
// they are started from.
const std::string kSpecies = std::string(NIVAREL_SOURCE_DIR) + "/examples/cellulose.species.out";

// The keys must match project_bytes::kFiles exactly: hashes() makes one entry for each listed
// file, and map equality compares keys as well as digests. A path added to kFiles needs a digest
// here and in the growing run's map.
const project_bytes::Hashes kExpected = {
    {"dump/context.dp", "0897601445f9ac7b39fc819bb54cd5b36dc8274e65e92dd1bca4d7bd16decc4b"},
    {"molecules/molecules.dp", "fd3b1b61c02b6378445b6f141661955c9fe65e5936c6042ca536cddb7e2524ff"},
    {"molecules/numbers.dp", "bba6f94cfbb22bbac96f314c463be507f5ee757c5a524923cb89ec3d26798587"},
    {"molecules/statistics_number.dp", "5067e22b295496a372f02d2aa105e363d9b21aab9743e0a096fa25a74ab81668"},
    {"mass/mass.dp", "9f52d5d90bce084ddf001929f33e55adf8b28d25bd54530bbf06d3a96a637240"},
};

// One expected map serves both worker counts, so output that follows thread scheduling shows up as
// a changed digest. Each count gets its own result folder, and run() puts its log beside that
// folder, not in it.
TEST(ProjectBytesTest, ExampleRunWritesTheSameBytesWithAnyWorkerCount) {
  test_files::TempDir dir;
  for (int cpu : {1, 3}) {
    SCOPED_TRACE(cpu);
    const std::string folder = dir / ("cellulose" + std::to_string(cpu));
    project_bytes::run(kSpecies, folder, cpu);
    EXPECT_EQ(project_bytes::hashes(folder), kExpected);
  }
}

// 600 blocks of a few hundred molecules in which every block brings four new formulas and meets
// some earlier ones again: a molecules table of 600 x 2,397 cells and a context that are written
// in many pieces.
std::string growingSpecies() {
  // Pads to at least 11 characters after one space. A longer formula widens its column, and the
  // leading space still separates it from the one before.
  const auto cell = [](const auto& value) { return fmt::format(" {:>11}", value); };
  // The hydrogen count n + 1 makes every n a different formula, although carbon and oxygen repeat.
  // For example n = 4 gives C14H5O5.
  const auto formula = [](int n) { return fmt::format("C{}H{}O{}", 10 + n % 90, n + 1, 1 + n % 7); };
  const char* const common[] = {"CH4", "H2O", "CO2", "H2", "CO", "C2H4", "HO", "C", "H", "O"};
  std::string text;
  for (int block = 0; block < 600; ++block) {
    std::vector<std::pair<std::string, int>> species;
    if (block == 0) {
      // The atom registry is built from the first block alone, so this block lists the atoms
      // singly: 12,000 of them.
      species = {{"C", 3000}, {"H", 6000}, {"O", 3000}};
    } else {
      // Counts run from 50 to 349; block 1 gives CH4 50 + 7 = 57.
      for (int k = 0; k < 10; ++k) species.emplace_back(common[k], 50 + (block * 7 + k * 13) % 300);
      // Block 1 takes formula numbers 4 to 7, block 2 takes 8 to 11, so no two blocks share a new
      // formula.
      for (int k = 0; k < 4; ++k) species.emplace_back(formula(4 * block + k), 1 + (4 * block + k) % 3);
      // Meets one formula again from 1, 3, 8 and 21 blocks back, with back % 4 choosing which of
      // that block's four. Block 4 gets number 13 from block 3 and number 7 from block 1; the
      // guard drops block 0, which has no such formulas.
      for (int back : {1, 3, 8, 21})
        if (block - back >= 1) species.emplace_back(formula(4 * (block - back) + back % 4), 1);
    }
    text += "#  Timestep    No_Moles    No_Specs";
    for (const auto& [name, count] : species) text += cell(name);
    // No_Moles has to equal the sum of the counts, or the species stage rejects the block.
    const int molecules = std::accumulate(species.begin(), species.end(), 0,
                                          [](int sum, const auto& s) { return sum + s.second; });
    text += fmt::format("\n{:>11}", block * 10) + cell(molecules) + cell(species.size());
    for (const auto& [name, count] : species) text += cell(count);
    text += '\n';
  }
  return text;
}

// The digests belong to the exact text growingSpecies() returns, so a change to its arithmetic or
// padding changes the expected values too.
TEST(ProjectBytesTest, GrowingRunWritesTheSameBytesWithAnyWorkerCount) {
  const project_bytes::Hashes expected = {
      {"dump/context.dp", "fc2e1b81f49cb74b03f5dd40240682d4c1e48e0e5348966aab9de15c6fe9b0c8"},
      {"molecules/molecules.dp", "9556290d19594d8e13f5c18da8c9d55fcad33b4514dca99d6edecb24c9fd9739"},
      {"molecules/numbers.dp", "4eb352981c293841cd22670b7c4bffe1f2c18e9443457b63d15c7fe4bd1ede3f"},
      {"molecules/statistics_number.dp", "7ffbbe9cc0b7068fe874bfe91d448afad935d866813678e328d0343ab6cadea3"},
      {"mass/mass.dp", "ebdd41ef3f491899f85c151d1b2f42e8e1115e40c4194d49d99a2731f8ac1a52"},
  };
  test_files::TempDir dir;
  const std::string species = dir / "growing.species.out";
  test_files::writeBytes(species, growingSpecies());
  for (int cpu : {1, 2, 8}) {
    SCOPED_TRACE(cpu);
    const std::string folder = dir / ("growing" + std::to_string(cpu));
    project_bytes::run(species, folder, cpu);
    EXPECT_EQ(project_bytes::hashes(folder), expected);
  }
}

// openAndSave() clears the analyzer state before it opens the project, so the copy comes from what
// was saved. Matching kExpected shows that loading and dumping lose nothing in these five files.
TEST(ProjectBytesTest, ExampleOpenedAndSavedAgainKeepsEveryByte) {
  test_files::TempDir dir;
  project_bytes::run(kSpecies, dir / "cellulose", 2);
  project_bytes::openAndSave(dir / "cellulose", dir / "copy");
  EXPECT_EQ(project_bytes::hashes(dir / "copy"), kExpected);
}

}  // namespace
