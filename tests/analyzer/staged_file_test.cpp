/*
 * Checks that a file is replaced as a whole or not at all: the new content goes to a separate
 * staging path and reaches the target only through commit(). Without a successful commit the old
 * target stays and the staging file is gone.
 */
#include "analyzer/staged_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "test_files.h"

using analyzer::internal::StagedFile;
using test_files::readBytes;
using test_files::writeBytes;

namespace {

// Counts directory entries, so a staging file left behind shows up as a second one.
std::size_t entries(const std::string& dir) {
  return static_cast<std::size_t>(
      std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()));
}

TEST(StagedFileTest, CommitReplacesTheTarget) {
  test_files::TempDir dir;
  writeBytes(dir / "table.dp", "old");
  {
    StagedFile staged(dir / "table.dp");
    // Staging in the target's own folder keeps both on one filesystem, which a rename requires.
    EXPECT_EQ(std::filesystem::path(staged.stagingPath()).parent_path(), std::filesystem::path(dir.path()));
    writeBytes(staged.stagingPath(), "new");
    EXPECT_EQ(readBytes(dir / "table.dp"), "old");
    EXPECT_TRUE(staged.commit());
  }
  EXPECT_EQ(readBytes(dir / "table.dp"), "new");
  EXPECT_EQ(entries(dir.path()), 1u);
}

TEST(StagedFileTest, AnUnfinishedWriteLeavesTheTargetAndNoStagingFile) {
  test_files::TempDir dir;
  writeBytes(dir / "table.dp", "old");
  {
    StagedFile staged(dir / "table.dp");
    writeBytes(staged.stagingPath(), "half");
  }
  EXPECT_EQ(readBytes(dir / "table.dp"), "old");
  EXPECT_EQ(entries(dir.path()), 1u);
}

TEST(StagedFileTest, CommitOverAFolderFailsAndCleansUp) {
  test_files::TempDir dir;
  std::filesystem::create_directories(dir / "table.dp/inside");
  StagedFile staged(dir / "table.dp");
  writeBytes(staged.stagingPath(), "new");
  EXPECT_FALSE(staged.commit());
  EXPECT_TRUE(std::filesystem::is_directory(dir / "table.dp"));
  // staged is still alive here, so the failed commit() itself has removed the staging file, not
  // the destructor.
  EXPECT_EQ(entries(dir.path()), 1u);
}

TEST(StagedFileTest, TwoWritersOfOneTargetStageApart) {
  test_files::TempDir dir;
  StagedFile first(dir / "a.csv");
  StagedFile second(dir / "a.csv");
  EXPECT_NE(first.stagingPath(), second.stagingPath());
}

}  // namespace
