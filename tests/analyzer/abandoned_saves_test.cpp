// Staging files that a save killed before it ended leaves behind: a sweep removes them, never
// the staging file of a save that runs (in this process or another), never a final file; the
// project's sweep runs when its folder is opened or run into, and the refusal of a project
// whose outline holds only its frame names its folder; a saved project's refusal is the check's own.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "analyzer/exports.h"
#include "analyzer/outline.h"
#include "analyzer/results.h"
#include "analyzer/simulator.h"
#include "analyzer/staged_file.h"
#include "persist_support.h"

using analyzer::internal::StagedFile;
using test_files::readBytes;
using test_files::writeBytes;

namespace {

// Sorted, because a directory iterator gives its entries in no set order and callers compare whole
// lists.
std::vector<std::string> names(const std::string& folder) {
  std::vector<std::string> list;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    list.push_back(entry.path().filename());
  std::sort(list.begin(), list.end());
  return list;
}

// A save in a child process that is killed while it writes: its staging file stays behind.
std::string killedSave(const std::string& target, const std::string& bytes) {
  // The child sends its staging path through this pipe only after writing the bytes, so the kill
  // can't come before the file is there.
  int channel[2];
  if (::pipe(channel) != 0) return {};
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(channel[0]);
    // Created after the fork, so the save belongs to the child. SIGKILL runs no destructors, which
    // is why the staging file outlives it.
    StagedFile staged(target);
    writeBytes(staged.stagingPath(), bytes);
    const std::string path = staged.stagingPath() + "\n";
    (void)!::write(channel[1], path.data(), path.size());
    ::pause();
    ::_exit(0);
  }
  ::close(channel[1]);
  // Read byte by byte up to the newline. The parent has closed its own write end, so a child that
  // dies early ends the loop through end of file instead of blocking it.
  std::string path;
  char c = 0;
  while (::read(channel[0], &c, 1) == 1 && c != '\n') path += c;
  ::close(channel[0]);
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  // The child is already reaped here, so the caller gets the path of a save whose process has
  // surely ended.
  return path;
}

// A save in a child process that runs until the returned pipe is closed.
struct RunningSave {
  // The -1 values mean "not started": when a pipe can't be made, the destructor has nothing to
  // close or wait for, and `staging` stays empty.
  pid_t pid = -1;
  int release = -1;
  std::string staging;

  explicit RunningSave(const std::string& target) {
    int ready[2];
    int hold[2];
    if (::pipe(ready) != 0 || ::pipe(hold) != 0) return;
    pid = ::fork();
    if (pid == 0) {
      ::close(ready[0]);
      ::close(hold[1]);
      StagedFile staged(target);
      writeBytes(staged.stagingPath(), "writing");
      const std::string path = staged.stagingPath() + "\n";
      (void)!::write(ready[1], path.data(), path.size());
      // Blocks until the parent closes its end of `hold`. The child closed its own copy of that
      // end above; otherwise it would keep the pipe open itself and this read would never end.
      char c = 0;
      (void)!::read(hold[0], &c, 1);
      ::_exit(0);
    }
    ::close(ready[1]);
    ::close(hold[0]);
    // The write end is kept as the handle that holds the child alive; closing it is the signal to
    // finish.
    release = hold[1];
    char c = 0;
    while (::read(ready[0], &c, 1) == 1 && c != '\n') staging += c;
    ::close(ready[0]);
  }
  ~RunningSave() {
    // Close first, then wait. In the other order the child would wait for the pipe to close while
    // the parent waited for the child.
    if (release >= 0) ::close(release);
    if (pid > 0) ::waitpid(pid, nullptr, 0);
  }
};

// Puts four saves in one folder, two killed, one running in a child and one running in this
// process, next to files that merely resemble staging files.
TEST(AbandonedSavesTest, OnlyTheStagingFilesOfSavesThatEndedGo) {
  test_files::TempDir dir;
  writeBytes(dir / "molecules.dp", "final");
  const std::string killed = killedSave(dir / "molecules.dp", std::string(4096, 'x'));
  ASSERT_TRUE(std::filesystem::exists(killed));
  const std::string killedCsv = killedSave(dir / "molecules.csv", "half");
  RunningSave other(dir / "numbers.dp");
  ASSERT_TRUE(std::filesystem::exists(other.staging));
  StagedFile own(dir / "mass.dp");
  writeBytes(own.stagingPath(), "writing");
  // Names a save never gives, and a folder with a staging name.
  for (const char* name :
       {"notes.tmp", ".notes.tmp", ".a.12.tmp", ".a.1-x.tmp", ".a.1-2.tmp.bak", "a.1-2.tmp"})
    writeBytes(dir / name, "user");
  std::filesystem::create_directory(dir / ".b.3-4.tmp");

  // The second argument narrows the sweep to the staging files of one final name, so the killed
  // save of molecules.dp is still there for the unrestricted sweep that follows.
  std::vector<std::string> removed = StagedFile::removeAbandoned(dir.path(), "molecules.csv");
  EXPECT_EQ(removed, std::vector<std::string>{killedCsv});
  removed = StagedFile::removeAbandoned(dir.path());
  EXPECT_EQ(removed, std::vector<std::string>{killed});

  EXPECT_EQ(readBytes(dir / "molecules.dp"), "final");
  EXPECT_EQ(readBytes(other.staging), "writing");
  EXPECT_EQ(readBytes(own.stagingPath()), "writing");
  // Ten entries: molecules.dp, the two staging files still in use, the six user files and the
  // folder with a staging name.
  EXPECT_EQ(names(dir.path()).size(), 10u);
  // The save in this process must still be able to finish after two sweeps of its folder.
  EXPECT_TRUE(own.commit());
  EXPECT_EQ(readBytes(dir / "mass.dp"), "writing");
}

// The sweep falls between the start of the save and its first byte, so a save that has written
// nothing yet must count as running too. The last check shows that the commit leaves only the
// final name.
TEST(AbandonedSavesTest, ASaveStillWritesWhatItStagedAfterASweep) {
  test_files::TempDir dir;
  StagedFile staged(dir / "context.dp");
  EXPECT_TRUE(StagedFile::removeAbandoned(dir.path()).empty());
  writeBytes(staged.stagingPath(), "complete");
  ASSERT_TRUE(staged.commit());
  EXPECT_EQ(readBytes(dir / "context.dp"), "complete");
  EXPECT_EQ(names(dir.path()), std::vector<std::string>{"context.dp"});
}

// A folder that isn't there gives an empty list, not an exception.
TEST(AbandonedSavesTest, AMissingFolderRemovesNothing) {
  test_files::TempDir dir;
  EXPECT_TRUE(StagedFile::removeAbandoned(dir / "none").empty());
}

// Works on a project named "burn" in a temporary folder. Its staging files can lie in two places:
// the item folders inside the results folder, and the folder around it, where the outline is.
class AbandonedProjectSavesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    results_ = dir_ / "burn";
    persist_test::prepareProject(results_);
    // The helpers write straight into these item folders, so they have to exist before a test
    // begins.
    for (const char* item : {"dump", "molecules", "mass"})
      std::filesystem::create_directories(results_ + "/" + item);
  }

  // The outline is a sibling of the results folder, not a file inside it.
  std::string outline() const { return results_ + ".nvk"; }

  // What a save killed while it wrote the molecules table leaves: the outline's frame and two staging files.
  std::vector<std::string> leaveAKilledSave() {
    // The frame has to be written before the killed saves, because writing it sweeps the project's
    // folders and would remove the very files this helper is meant to leave.
    EXPECT_TRUE(analyzer::Outline::writeProjectFrameWork().ok());
    return {killedSave(results_ + "/molecules/molecules.dp", std::string(1 << 16, '7')),
            killedSave(outline(), "<Project>")};
  }

  // A saved species project: every table file, the outline with its contents.
  void saveAProject() {
    auto& tables = *analyzer::TableResults::instance();
    tables.molecules.table = std::make_shared<analyzer::UIntTable>();
    tables.molecules.numberTable = std::make_shared<analyzer::UIntTable>();
    tables.molecules.statisticsNumberTable = std::make_shared<analyzer::StringTable>();
    tables.mass.table = std::make_shared<analyzer::FloatTable>();
    // Empty files are enough here: the refusals expected below name a missing file, item or type
    // and say nothing about contents.
    for (const char* file :
         {"dump/simulator.dp", "dump/options.dp", "dump/context.dp", "molecules/molecules.dp",
          "molecules/numbers.dp", "molecules/statistics_number.dp", "mass/mass.dp"})
      writeBytes(results_ + "/" + file, "");
    ASSERT_TRUE(analyzer::Outline::writeProjectFrameWork().ok());
    ASSERT_TRUE(analyzer::Outline::writeProjectContents().ok());
  }

  // Replaces the first match only. The assertion makes a changed outline wording fail here,
  // instead of leaving the project undamaged and the test misleading.
  void replaceInOutline(const std::string& from, const std::string& to) {
    std::string text = readBytes(outline());
    const std::size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    writeBytes(outline(), text.replace(at, from.size(), to));
  }

  test_files::TempDir dir_;
  std::string results_;
};

TEST_F(AbandonedProjectSavesTest, OpeningRemovesThemAndNamesTheUnfinishedProjectsFolder) {
  const std::vector<std::string> left = leaveAKilledSave();
  // This name has the staging shape and lies beside the outline, but it belongs to another
  // outline. The file under notes tests the same limit for a folder that is not one of the
  // project's items.
  writeBytes(dir_ / ".other.nvk.1-1.tmp", "another project's");
  std::filesystem::create_directories(results_ + "/notes");
  writeBytes(results_ + "/notes/.mine.1-1.tmp", "the user's");
  for (const std::string& path : left) ASSERT_TRUE(std::filesystem::exists(path)) << path;
  const std::string frame = readBytes(outline());

  // One call does both jobs under test: it sweeps the project's staging files and then refuses the
  // project because its listed items don't exist.
  const analyzer::Status status = AnalyzerPreopening();
  EXPECT_EQ(status.code(), AnalyzerError_t::ProjectIncomplete);
  EXPECT_EQ(status.message(),
            "Outline items:\n\tdump/context\n\tdump/options\n\tdump/simulator\n\tmolecules/molecules\n"
            "\tmolecules/numbers\n\tmolecules/statistics_number\ndo not exist\n"
            "The unfinished project is in the folder " +
                results_ + " (its run was stopped, or it still runs in another window)");
  for (const std::string& path : left) EXPECT_FALSE(std::filesystem::exists(path)) << path;
  // The outline's staging file is gone, yet the outline itself must keep its bytes.
  EXPECT_EQ(readBytes(outline()), frame);
  EXPECT_EQ(readBytes(dir_ / ".other.nvk.1-1.tmp"), "another project's");
  EXPECT_EQ(readBytes(results_ + "/notes/.mine.1-1.tmp"), "the user's");
}

// A project whose save ended is refused as the check words it: nothing calls it unfinished.
TEST_F(AbandonedProjectSavesTest, ASavedProjectThatLostSomethingIsRefusedAsItStands) {
  // Each case pairs one kind of damage with the full message it must give. The messages are
  // compared for equality, so an added sentence about an unfinished project would fail the test.
  const struct {
    const char* name;
    std::function<void()> damage;
    std::string message;
  } cases[] = {
      {"a table file is gone", [&] { std::filesystem::remove(results_ + "/molecules/numbers.dp"); },
       "File " + results_ + "/molecules/numbers.dp not found"},
      {"an item is no longer listed",
       [&] { replaceInOutline("<molecules>molecules numbers statistics_number</molecules>", ""); },
       "Outline items:\n\tmolecules/molecules\n\tmolecules/numbers\n\tmolecules/statistics_number\ndo not "
       "exist"},
      {"the type is unknown", [&] { replaceInOutline("SpeciesReaxc", "Species"); },
       "Outline " + outline() + " incomplete"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The project is rebuilt in every round, since damage from the round before would otherwise
    // remain.
    persist_test::prepareProject(results_);
    saveAProject();
    c.damage();
    // Comes after `saveAProject`, whose frame write would have swept this file away before the
    // opening under test.
    const std::string killed = killedSave(results_ + "/mass/mass.dp", "half");
    const analyzer::Status status = AnalyzerPreopening();
    EXPECT_EQ(status.code(), AnalyzerError_t::ProjectIncomplete);
    EXPECT_EQ(status.message(), c.message);
    EXPECT_FALSE(std::filesystem::exists(killed)) << "the sweep still runs";
  }
}

TEST_F(AbandonedProjectSavesTest, ARunIntoTheFolderRemovesThem) {
  const std::vector<std::string> left = leaveAKilledSave();
  // Started after the killed saves, in a folder the run sweeps, to show that the sweep tells a
  // living save from a dead one.
  RunningSave other(results_ + "/mass/mass.dp");
  ASSERT_TRUE(analyzer::Outline::writeProjectFrameWork().ok());
  for (const std::string& path : left) EXPECT_FALSE(std::filesystem::exists(path)) << path;
  EXPECT_EQ(readBytes(other.staging), "writing");
}

// With no outline at all there is no frame to judge by, so the message stays the plain "not found"
// one without the folder hint.
TEST_F(AbandonedProjectSavesTest, OtherRefusalsAreUnchanged) {
  const analyzer::Status status = AnalyzerPreopening();
  EXPECT_EQ(status.code(), AnalyzerError_t::FileNotFound);
  EXPECT_EQ(status.message(), "Outline file " + outline() + " not found");
}

}  // namespace
