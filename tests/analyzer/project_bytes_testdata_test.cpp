// The real species file's project files, byte for byte, as a run writes them and as opening
// the project and saving it again writes them.

#include "project_bytes.h"

namespace {

const std::string kSpecies = std::string(NIVAREL_SHARED_TESTDATA) + "/species/s1.species.out";

const project_bytes::Hashes kExpected = {
    {"dump/context.dp", "2a2bf929f147cb8828fc228eaba8fdfac260e1e818a31cc9877c80156f04eb51"},
    {"molecules/molecules.dp", "2c6fce9a7dd70cb55ca7f081906667b824f2150cc6306804ac51d2daccab0315"},
    {"molecules/numbers.dp", "e2ffef471e5d91835771dd9b074eda2f1d5897c4aeab4fcf90cac8c167c63684"},
    {"molecules/statistics_number.dp", "0d9ade38e705c210a66091985b79ae7495791a87a46196792cfd18c243951062"},
    {"mass/mass.dp", "b2ebf0d4daaa365931b3b76ce83cf241362e98e0022748cedd41c959cf177e52"},
};

TEST(ProjectBytesTestdataTest, RunAndReopenedSaveWriteTheSameBytes) {
  test_files::TempDir dir;
  project_bytes::run(kSpecies, dir / "s1", 4);
  EXPECT_EQ(project_bytes::hashes(dir / "s1"), kExpected);
  project_bytes::openAndSave(dir / "s1", dir / "copy");
  EXPECT_EQ(project_bytes::hashes(dir / "copy"), kExpected);
}

}  // namespace
