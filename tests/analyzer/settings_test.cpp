/*
 * Checks that the analyzer root path is accepted only when it names an existing directory, and
 * that frcFilesPath() is computed from the current root as a cleaned path ending in a slash.
 */
#include "analyzer/settings.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace analyzer {
namespace {

namespace fs = std::filesystem;

TEST(SettingsTest, RootPathMustBeADirectory) {
  // The process id keeps test runs going on at the same time out of each other's folder.
  const fs::path dir = fs::temp_directory_path() / ("nivarel_settings_" + std::to_string(getpid()));
  fs::create_directories(dir);
  const std::string file = (dir / "plain").string();
  std::ofstream(file) << "x";

  Settings* settings = Settings::instance();
  EXPECT_FALSE(settings->dumpReadableResults);
  ASSERT_TRUE(settings->paths.setRootPath(dir.string()).ok());
  EXPECT_EQ(settings->paths.rootPath, dir.string());
  EXPECT_EQ(settings->paths.frcFilesPath(), (dir / "frc_files").string() + "/");

  const BoolStatus status = settings->paths.setRootPath(file);
  EXPECT_FALSE(status.ok());
  EXPECT_EQ(status.message(), "Analyzer root path " + file + " is not a valid directory");
  // A refused path must leave the last accepted root in place.
  EXPECT_EQ(settings->paths.rootPath, dir.string());
  EXPECT_FALSE(settings->paths.setRootPath((dir / "missing").string()).ok());
  fs::remove_all(dir);
}

TEST(SettingsTest, FrcFolderOfAnUncleanRoot) {
  // A Paths built directly takes any rootPath without the directory check, so the folder need not
  // exist.
  Settings::Paths paths;
  paths.rootPath = "/app/./data/";
  EXPECT_EQ(paths.frcFilesPath(), "/app/data/frc_files/");
}

}  // namespace
}  // namespace analyzer
