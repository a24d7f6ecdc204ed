#pragma once
// Helpers shared by the persistence tests: temporary folders, file bytes and a
// project state prepared in a results folder.

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "analyzer/initialize.h"
#include "analyzer/options.h"
#include "analyzer/results.h"
#include "analyzer/results_file_container.h"
#include "analyzer/simulator.h"

namespace persist_test {

// A fresh folder under the system's temporary folder, removed at destruction.
class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "nivarel-persist-XXXXXX").string();
    path_ = ::mkdtemp(pattern.data());
  }
  ~TempDir() {
    std::error_code ignored;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                 ignored);
    std::filesystem::remove_all(path_, ignored);
  }
  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

inline std::string readBytes(const std::string& path) {
  std::ifstream stream(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(stream), {});
}

inline void writeBytes(const std::string& path, const std::string& bytes) {
  std::ofstream stream(path, std::ios::binary | std::ios::trunc);
  stream << bytes;
}

inline std::string hexBytes(const std::string& bytes) {
  static const char* digits = "0123456789abcdef";
  std::string text;
  for (unsigned char byte : bytes) {
    if (!text.empty()) text += ' ';
    text += digits[byte >> 4];
    text += digits[byte & 15];
  }
  return text;
}

// Clears the engine and points it at the results folder `dir` of a species project
// (the outline is `dir` + ".nvk"), with the result file paths set up.
inline void prepareProject(const std::string& dir) {
  (void)analyzer::clear();
  auto& simulator = *analyzer::Simulator::instance();
  simulator.fileContainer.resultDir = dir;
  simulator.projectType = analyzer::ProjectType::SpeciesReaxc;
  std::filesystem::create_directories(dir);
  (void)analyzer::ResultsFileContainer::instance()->initialize();
}

}  // namespace persist_test
