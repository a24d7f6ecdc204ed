#pragma once
// A timestep's molecule runs as text ("CH4 0+2, H2O 0+1": formula, first id, count), for
// tests that compare what a step holds.

#include <string>

#include "analyzer/results.h"

namespace test_files {

inline std::string runsText(const analyzer::MolResult& step) {
  std::string text;
  for (const analyzer::MolResult::Run& run : step.runs) {
    if (!text.empty()) text += ", ";
    text += step.formulaOf(run) + " " + std::to_string(run.first) + "+" + std::to_string(run.count);
  }
  return text;
}

}  // namespace test_files
