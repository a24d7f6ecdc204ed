#pragma once
// The run stage of the command-line driver and the builder of the four species
// tables (molecules, molecules number, molecules statistics and mass).

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "analyzer/analyzer_export.h"
#include "analyzer/mol.h"
#include "analyzer/results.h"
#include "analyzer/status.h"

namespace analyzer {

// Runs the species stage for the project in the simulator (species projects only).
ANALYZER_EXPORT Status processing();

namespace internal {

// Sorts formulas by their per-element atom counts (the project's element
// order), lexicographically ascending or descending.
template <typename Molecule, typename Key>
void sortByAtomsNumber(std::vector<Key>& formulas, const std::vector<const atoms::Atom*>& atoms,
                       bool ascending) {
  std::vector<std::pair<std::vector<std::uint32_t>, Key>> keyed;
  keyed.reserve(formulas.size());
  for (auto& formula : formulas) {
    keyed.emplace_back(Molecule::computeAtomCountsFromFormula(formula, atoms), std::move(formula));
  }
  std::sort(keyed.begin(), keyed.end(), [ascending](const auto& a, const auto& b) {
    return ascending ? a.first < b.first : b.first < a.first;
  });
  for (std::size_t i = 0; i < keyed.size(); ++i) {
    formulas[i] = std::move(keyed[i].second);
  }
}

// Builds the species tables from the molecule results into TableResults.
class ANALYZER_EXPORT ResultsProcessing {
 public:
  // `formulas`: the distinct formulas of the results, in any order. With
  // `ignoreFailures` the statuses of the three derived tables are not looked at.
  static Status processMolecules(std::vector<std::string> formulas, bool ignoreFailures);

  // Sorts `formulas` and moves them into the new molecules table as its headers.
  static StatusOr<const UIntTable*> generateMoleculesTable(std::vector<std::string>& formulas);

  static Status generateMoleculesNumberTable(const UIntTable* molecules);
  static Status generateMoleculesStatisticsNumberTable(const UIntTable* molecules);
  // No table (and success) when the project has no carbon.
  static Status generateMassTable(const UIntTable* molecules);
};

}  // namespace internal

}  // namespace analyzer
