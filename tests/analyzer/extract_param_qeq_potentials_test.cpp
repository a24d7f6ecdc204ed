/*
 * Runs the QEq parameter extraction on the ReaxFF force fields installed with LAMMPS and compares
 * each row with values from a second, simpler reader in this file. That reader shares no code with
 * the tool, so a parsing mistake in one shows up as a difference. Without the installed files the
 * test is skipped.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "analyzer/extract_param_qeq.h"

namespace {

namespace fs = std::filesystem;

// The ReaxFF force fields of Debian's lammps-data package.
const fs::path kPotentials = "/usr/share/lammps/potentials";

// The number on the "Nr of atoms" line and the (symbol, chi, eta) of each
// element entry, read here independently of the tool.
struct Expected {
  std::size_t declared = 0;
  std::vector<std::vector<std::string>> entries;
};

// Splits at spaces, tabs and carriage returns. The space added to the line ends its last token,
// which would otherwise be lost.
std::vector<std::string> tokens(const std::string& line) {
  std::vector<std::string> result;
  std::string token;
  for (const char c : line + ' ') {
    if (c == ' ' || c == '\t' || c == '\r') {
      if (!token.empty()) result.push_back(token);
      token.clear();
    } else {
      token += c;
    }
  }
  return result;
}

// Skips to the atom count, then collects entries up to the bonds line. An element line is held in
// `previous` until the next line supplies the other values.
Expected expectedOf(const fs::path& path) {
  Expected expected;
  std::ifstream file(path);
  std::string line;
  while (std::getline(file, line) && line.find("Nr of atoms") == std::string::npos) {
  }
  expected.declared = std::stoul(tokens(line).at(0));
  std::vector<std::string> previous;
  while (std::getline(file, line) && line.find("Nr of bonds") == std::string::npos) {
    const auto words = tokens(line);
    if (!previous.empty()) {
      // Counted from 0, chi and eta are words 5 and 6 of the second line, and gamma is word 6 of
      // the element line. Clearing `previous` afterwards makes the entry's remaining lines pass
      // by, since they start with numbers.
      expected.entries.push_back({previous.at(0), words.at(5), words.at(6), previous.at(6)});
      previous.clear();
    } else if (!words.empty() && std::isalpha(static_cast<unsigned char>(words[0][0])) && words.size() >= 8 &&
               std::isdigit(static_cast<unsigned char>(words[1].back()))) {
      previous = words;
    }
  }
  return expected;
}

TEST(ExtractParamQeqPotentialsTest, EveryReaxffForceFieldOfLammpsGivesOneRowPerDeclaredElement) {
  std::vector<fs::path> files;
  if (fs::is_directory(kPotentials)) {
    for (const auto& entry : fs::directory_iterator(kPotentials)) {
      const std::string name = entry.path().filename().string();
      // rfind with position 0 matches only at the start of the name.
      if (name.rfind("ffield.reax.", 0) == 0 || name.rfind("ffield.ci-reax.", 0) == 0)
        files.push_back(entry.path());
    }
  }
  if (files.empty()) GTEST_SKIP() << "lammps-data's ReaxFF force fields are not installed";

  for (const auto& path : files) {
    SCOPED_TRACE(path.string());
    analyzer::ExtractParamQeqArgs args;
    args.force_filed_fpath = path.string();
    analyzer::ExtractParamQeqContents contents;
    const auto status = analyzer::extractParamQeqRun(args, contents);
    ASSERT_TRUE(status.ok()) << status.to_string();

    const Expected expected = expectedOf(path);
    // Both readers are held to the declared count, which also keeps the indexing below in range.
    ASSERT_EQ(contents.param_rows.size(), expected.declared);
    ASSERT_EQ(expected.entries.size(), expected.declared);
    for (std::size_t index = 0; index < expected.declared; ++index) {
      const auto& row = contents.param_rows[index];
      const auto& entry = expected.entries[index];
      EXPECT_EQ(row[0], std::to_string(index + 1));
      EXPECT_EQ(row[5], entry[0]);
      EXPECT_EQ(row[1], entry[1]);
      // The tool writes eta doubled and in its own number format, so values are compared here and
      // not text.
      EXPECT_FLOAT_EQ(std::stof(row[2]), 2.0f * std::stof(entry[2]));
      EXPECT_EQ(row[3], entry[3]);
    }
  }
}

}  // namespace
