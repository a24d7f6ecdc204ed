#pragma once
// Helpers of the data-file tool tests: the hand-written converter data files
// under tests/data/tools_data and their parse.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "analyzer/generate_data_file.h"
#include "analyzer/tool_records.h"
#include "test_files.h"

namespace toolstest {

namespace fs = std::filesystem;

using test_files::readBytes;
using test_files::TempDir;
using test_files::writeBytes;

inline std::string fixture(const std::string& name) {
  return std::string(NIVAREL_TEST_DATA) + "/tools_data/" + name;
}

// The contents parsed from the data file at `path`.
inline analyzer::GenerateDataContents parsed(const std::string& path) {
  analyzer::GenerateDataArgs args;
  args.intermediate_fpath = path;
  analyzer::GenerateDataContents contents;
  EXPECT_TRUE(analyzer::internal::parseStruct2dataDataFile(args, contents)) << path;
  return contents;
}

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
