#pragma once
// Helpers of the data-file tool tests: the hand-written converter data files
// under tests/data/tools_data and their parse.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "analyzer/generate_data_file.h"
#include "analyzer/tool_records.h"

namespace toolstest {

namespace fs = std::filesystem;

inline std::string fixture(const std::string& name) {
  return std::string(NIVAREL_TEST_DATA) + "/tools_data/" + name;
}

inline std::string readText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

inline void writeText(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// The contents parsed from the data file at `path`.
inline analyzer::GenerateDataContents parsed(const std::string& path) {
  analyzer::GenerateDataArgs args;
  args.intermediate_fpath = path;
  analyzer::GenerateDataContents contents;
  EXPECT_TRUE(analyzer::internal::parseStruct2dataDataFile(args, contents)) << path;
  return contents;
}

// A folder under the temporary folder, removed with the object.
class TempDir {
 public:
  explicit TempDir(const std::string& name) : path_(fs::temp_directory_path() / ("nivarel_tools_" + name)) {
    fs::remove_all(path_);
    fs::create_directories(path_);
  }
  ~TempDir() {
    std::error_code error;
    fs::remove_all(path_, error);
  }
  std::string operator/(const std::string& name) const { return (path_ / name).string(); }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// Every part enabled.
inline analyzer::GenerateFormattedTextArgs allParts(analyzer::GenerateAtomStyle style) {
  analyzer::GenerateFormattedTextArgs args;
  args.style = style;
  for (int type = 0; type < 12; ++type) args.enables[analyzer::GenerateDataContentType(type)] = true;
  return args;
}

// The formatted text without its first line (which carries the time).
inline std::string withoutTitle(const std::string& text) { return text.substr(text.find('\n') + 1); }

}  // namespace toolstest
