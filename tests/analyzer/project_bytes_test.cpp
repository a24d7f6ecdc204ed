// The bundled example's project files, byte for byte, as a run writes them and as opening
// the project and saving it again writes them.

#include "project_bytes.h"

namespace {

const std::string kSpecies = std::string(NIVAREL_SOURCE_DIR) + "/examples/cellulose.species.out";

const project_bytes::Hashes kExpected = {
    {"dump/context.dp", "0897601445f9ac7b39fc819bb54cd5b36dc8274e65e92dd1bca4d7bd16decc4b"},
    {"molecules/molecules.dp", "fd3b1b61c02b6378445b6f141661955c9fe65e5936c6042ca536cddb7e2524ff"},
    {"molecules/numbers.dp", "bba6f94cfbb22bbac96f314c463be507f5ee757c5a524923cb89ec3d26798587"},
    {"molecules/statistics_number.dp", "5067e22b295496a372f02d2aa105e363d9b21aab9743e0a096fa25a74ab81668"},
    {"mass/mass.dp", "9f52d5d90bce084ddf001929f33e55adf8b28d25bd54530bbf06d3a96a637240"},
};

TEST(ProjectBytesTest, ExampleRunWritesTheSameBytesWithAnyWorkerCount) {
  test_files::TempDir dir;
  for (int cpu : {1, 3}) {
    SCOPED_TRACE(cpu);
    const std::string folder = dir / ("cellulose" + std::to_string(cpu));
    project_bytes::run(kSpecies, folder, cpu);
    EXPECT_EQ(project_bytes::hashes(folder), kExpected);
  }
}

TEST(ProjectBytesTest, ExampleOpenedAndSavedAgainKeepsEveryByte) {
  test_files::TempDir dir;
  project_bytes::run(kSpecies, dir / "cellulose", 2);
  project_bytes::openAndSave(dir / "cellulose", dir / "copy");
  EXPECT_EQ(project_bytes::hashes(dir / "copy"), kExpected);
}

}  // namespace
