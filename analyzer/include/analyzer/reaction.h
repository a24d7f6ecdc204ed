#pragma once

#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "analyzer/analyzer_export.h"
#include "analyzer/mol.h"

namespace atoms {
struct Atom;
}

namespace analyzer {

// A reaction between molecules of two neighbouring timesteps. The molecules
// are owned by the timestep results and must outlive the reaction. Build it
// completely (id, reactants, products) before the first `equation()` call.
class ANALYZER_EXPORT Reaction {
 public:
  using MolSet = std::unordered_set<const Mol*>;

  // Bond changes between the reactant and the product side.
  struct ANALYZER_EXPORT BondsTracker {
    std::unordered_set<const Bond*> broken;
    std::unordered_set<const Bond*> formed;
    std::unordered_set<const Bond*> reactantsUnchanged;
    std::unordered_set<const Bond*> productsUnchanged;

    std::string str() const;
  };

  // (smaller atom id, larger atom id, rounded order)
  using BondKey = std::tuple<std::uint32_t, std::uint32_t, std::uint32_t>;

  Reaction() = default;
  explicit Reaction(std::uint32_t id) : id(id) {}

  Reaction& addReactant(const Mol* mol);
  Reaction& addProduct(const Mol* mol);
  Reaction& addReactants(const MolSet& mols);
  Reaction& addProducts(const MolSet& mols);

  // One side as text: counts per formula in byte order, "2O2" for two O2.
  static std::string formatEquation(const MolSet& mols, std::string_view separator);

  // "reactants -> products"; fixed by the first call.
  std::string_view equation() const;

  bool isBalanced() const;
  bool hasBalancedEquation() const;
  bool hasConsistentStructure() const;

  // Atoms of the reactant molecules.
  std::uint32_t totalAtomCount() const;

  // The part of an equation text before its first " -> ".
  static std::string_view reactantSide(std::string_view equation);
  static std::uint32_t totalAtomCount(const std::string& equation);
  static std::unordered_map<std::string, std::uint32_t> atomCounts(const std::string& equation);
  static std::vector<std::uint32_t> atomCounts(const std::string& equation,
                                               const std::vector<const atoms::Atom*>& elements);

  // Key under which a bond is matched between the two sides; false when the
  // bond lacks one of its atoms.
  static bool bondKey(const Bond& bond, BondKey& key);
  static std::uint32_t roundedOrder(float order);

  BondsTracker bondsTracker() const;

  std::string smiles() const;
  std::string smarts() const;
  std::string toSvg() const;

  std::string reactantsDisplayContent() const;
  std::string productsDisplayContent() const;

  std::string str() const;
  std::ostringstream& dump(std::ostringstream& out) const;
  std::string displayContent() const;

  std::uint32_t id = 0;
  mutable std::string equationText;
  MolSet reactants;
  MolSet products;
};

}  // namespace analyzer
