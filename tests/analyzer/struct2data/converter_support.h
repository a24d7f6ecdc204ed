#pragma once

// Helpers shared by the converter tests: running the converter with captured output, temporary folders,
// generated structure files and the sections of a written data file.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "../test_files.h"
#include "analyzer/struct2data.h"

namespace s2dtest {

namespace fs = std::filesystem;

using test_files::readBytes;
using test_files::TempDir;
using test_files::writeBytes;

inline std::string Fixture(const std::string& name) {
  return std::string(NIVAREL_TEST_DATA) + "/struct2data/" + name;
}

struct RunResult {
  int rc;
  std::string out;
  std::string err;
};

inline int RunQuiet(std::vector<std::string> args) {
  std::vector<char*> argv;
  std::string program = "struct2data";
  argv.push_back(program.data());
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  return struct2data_main(static_cast<int>(argv.size()) - 1, argv.data());
}

inline RunResult RunConverter(std::vector<std::string> args) {
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  int rc = RunQuiet(std::move(args));
  RunResult r;
  r.rc = rc;
  r.out = testing::internal::GetCapturedStdout();
  r.err = testing::internal::GetCapturedStderr();
  return r;
}

inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::stringstream ss(text);
  std::string line;
  while (std::getline(ss, line)) lines.push_back(line);
  return lines;
}

inline std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields;
  std::stringstream ss(line);
  std::string f;
  while (ss >> f) fields.push_back(f);
  return fields;
}

// The rows of a data-file section: the lines after its title line and the blank line that follows it, up
// to the next blank line. Empty when the section is absent.
inline std::vector<std::string> Section(const std::string& data, const std::string& title) {
  std::vector<std::string> lines = Lines(data);
  std::vector<std::string> rows;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].rfind(title, 0) != 0) continue;
    for (size_t j = i + 2; j < lines.size() && !lines[j].empty(); ++j) rows.push_back(lines[j]);
    break;
  }
  return rows;
}

inline bool HasLine(const std::string& data, const std::string& line) {
  for (const std::string& l : Lines(data)) {
    if (l == line) return true;
  }
  return false;
}

// The number of a header count line ("   7 bonds", "   2 atom types"), or -1 when there is none.
inline int Count(const std::string& data, const std::string& what) {
  std::vector<std::string> w = Fields(what);
  for (const std::string& l : Lines(data)) {
    std::vector<std::string> f = Fields(l);
    if (f.size() == w.size() + 1 && std::equal(w.begin(), w.end(), f.begin() + 1))
      return std::atoi(f[0].c_str());
  }
  return -1;
}

struct Converted {
  RunResult run;
  std::string data;
};

// Converts the structure `root` under class `cls` with force field `frc` into `dir`/out.data.
inline Converted Convert(const std::string& root, const std::string& cls, const std::string& frc,
                         const TempDir& dir, std::vector<std::string> extra = {}) {
  std::vector<std::string> args = {root, "-class", cls, "-frc", frc, "-output", dir / "out"};
  args.insert(args.end(), extra.begin(), extra.end());
  Converted c;
  std::remove((dir / "out.data").c_str());
  c.run = RunConverter(args);
  c.data = readBytes(dir / "out.data");
  return c;
}

struct Atom {
  std::string name;
  std::string residue;  // residue name with its number, as in the .mdf label ("WAT_1")
  double x, y, z;
  std::string potential;
  std::string element;
  double q;
  std::string connections;  // the .mdf connection fields
};

// Writes `root`.car and `root`.mdf for the molecules; `cell` is the .car cell line ("PBC 10 10 10 90 90
// 90") of a periodic structure, empty for a non-periodic one.
inline void WriteStructure(const std::string& root, const std::vector<std::vector<Atom>>& molecules,
                           const std::string& cell = "") {
  std::ostringstream car;
  car << "!BIOSYM archive 3\n" << (cell.empty() ? "PBC=OFF\n" : "PBC=ON\n");
  car << "generated\n!DATE today\n";
  if (!cell.empty()) car << cell << "\n";
  std::ostringstream mdf;
  mdf << "!BIOSYM molecular_data 4\n\n#topology\n\n"
      << "@column 1 element\n@column 2 atom_type\n@column 3 charge\n@column 4 connections\n\n";
  for (const auto& mol : molecules) {
    mdf << "@molecule M\n\n";
    for (const Atom& a : mol) {
      std::string res = a.residue.substr(0, a.residue.find('_'));
      std::string num =
          a.residue.find('_') == std::string::npos ? "1" : a.residue.substr(a.residue.find('_') + 1);
      car << a.name << " " << a.x << " " << a.y << " " << a.z << " " << res << " " << num << " "
          << a.potential << " " << a.element << " " << a.q << "\n";
      mdf << a.residue << ":" << a.name << " " << a.element << " " << a.potential << " " << a.q << " "
          << a.connections << "\n";
    }
    car << "end\n";
    mdf << "\n";
  }
  car << "end\n";
  mdf << "!\n#end\n";
  writeBytes(root + ".car", car.str());
  writeBytes(root + ".mdf", mdf.str());
}

// The fixture force field `name` with `from` replaced by `to` (once), written to `dir`/`out`.
inline std::string EditedFrc(const TempDir& dir, const std::string& name, const std::string& from,
                             const std::string& to, const std::string& out) {
  std::string text = readBytes(Fixture(name));
  size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  writeBytes(dir / out, text);
  return dir / out;
}

}  // namespace s2dtest
