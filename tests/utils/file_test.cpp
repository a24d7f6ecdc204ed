/*
 * Checks directory creation and the file queries against a real temporary folder. The fixture
 * gives each test a fresh root and removes it afterwards. Creation reports a file system error by
 * throwing, while the queries answer false for the same kind of path.
 */
#include "utils/file.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "utils/os.hpp"

namespace fs = std::filesystem;

namespace {

class FileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running at the same time out of each other's folders.
    root_ = fs::temp_directory_path() / ("nivarel_file_test_" + std::to_string(::getpid()));
    fs::remove_all(root_);
    fs::create_directories(root_);
  }
  void TearDown() override {
    // Owner rights are added back first, since a folder without them could not be emptied.
    fs::permissions(root_, fs::perms::owner_all, fs::perm_options::add);
    fs::remove_all(root_);
  }
  fs::path root_;
};

TEST_F(FileTest, CreatesMissingParents) {
  const std::string path = root_.string() + os::SEP + "a" + os::SEP + "b" + os::SEP + "c";
  EXPECT_TRUE(file::mkdirs(path));
  EXPECT_TRUE(fs::is_directory(path));
  EXPECT_TRUE(file::mkdirs(path));  // already there
}

TEST_F(FileTest, AnythingExistingCountsAsDone) {
  const fs::path plain = root_ / "mass";
  // The temporary stream closes at the end of the statement, so the file is complete before the
  // next call.
  std::ofstream(plain) << "x";
  EXPECT_TRUE(file::mkdirs(plain.string()));
  EXPECT_TRUE(fs::is_regular_file(plain));
}

TEST_F(FileTest, FileSystemErrorBecomesException) {
  const fs::path plain = root_ / "plain";
  std::ofstream(plain) << "x";
  // A regular file can't be a parent folder, so creating "below" under it fails.
  EXPECT_THROW(file::mkdirs((plain / "below").string()), Exception);
}

TEST_F(FileTest, RegularFileAndExistenceTestsNeverThrow) {
  const fs::path plain = root_ / "plain";
  std::ofstream(plain) << "x";
  // Looking up a path beneath a regular file is an error for the system, yet both queries must
  // turn it into false.
  const std::string below = (plain / "below").string();
  const struct {
    std::string path;
    bool regular;
    bool exists;
  } cases[] = {
      {plain.string(), true, true},
      {root_.string(), false, true},
      {(root_ / "absent").string(), false, false},
      {below, false, false},
      {"", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(file::isRegularFile(c.path), c.regular);
    EXPECT_EQ(file::exists(c.path), c.exists);
  }
}

TEST(OsTest, SeparatorIsSlash) { EXPECT_EQ(os::SEP, "/"); }

}  // namespace
