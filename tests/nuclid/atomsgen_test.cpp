/*
 * Runs the atoms generator as a separate process and judges it by its exit code and the file it
 * leaves: 0 with a file identical to the build's own, 2 for a wrong number of arguments, 1 when
 * the output cannot be written. Scratch folders carry the process id.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

const std::string kTool = NIVAREL_BIN_DIR "/nuclid-atomsgen";

std::string readAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

int run(const std::string& arguments) {
  // The result is a wait status, not an exit code; -1 marks a tool that did not exit normally.
  const int status = std::system((kTool + arguments + " 2>/dev/null").c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(AtomsGen, WritesTheBuildsDataFileIntoNewFolders) {
  const auto dir = fs::temp_directory_path() / ("nuclid_atomsgen_test_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  const auto out = dir / "data" / "atoms" / "atoms.pb";
  ASSERT_EQ(run(" '" + out.string() + "'"), 0);
  EXPECT_EQ(readAll(out), readAll(NIVAREL_BUILD_DATA "/atoms/atoms.pb"));
  EXPECT_FALSE(fs::exists(dir / "data" / "atoms" / "atoms.pb.partial"));
  fs::remove_all(dir);
}

TEST(AtomsGen, RejectsAWrongCommandLine) {
  EXPECT_EQ(run(""), 2);
  EXPECT_EQ(run(" a b"), 2);
}

TEST(AtomsGen, FailsWhereItCannotWrite) {
  const auto dir = fs::temp_directory_path() / ("nuclid_atomsgen_blocked_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  // A regular file where a folder is needed blocks even a privileged user.
  std::ofstream(dir / "file") << "x";
  EXPECT_EQ(run(" '" + (dir / "file" / "atoms.pb").string() + "'"), 1);
  fs::remove_all(dir);
}

}  // namespace
