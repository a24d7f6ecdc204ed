#pragma once
// The molecule model: molecules built from a formula (species projects) or from
// atoms (stored projects), the formula rules shared by the whole engine and the
// molecule's text forms.
//
// Formulas are read by one group-aware parser everywhere: element symbols (a
// capital letter and its lowercase letters) with optional counts, groups in
// parentheses with optional multipliers ("Ca(OH)2" is Ca 1, O 2, H 2); other
// characters are skipped. An unbalanced parenthesis throws std::invalid_argument
// and a count beyond 32 bits throws std::out_of_range.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "analyzer/analyzer_export.h"
#include "analyzer/simulator.h"
#include "analyzer/status.h"
#include "nuclid/atoms.h"

namespace analyzer {

class Bond;

// A position in a molecule's 2D drawing, in layout units.
struct Point2D {
  double x = 0;
  double y = 0;
};

// An atom of the simulation, bound to the element record of its type in the simulator.
class ANALYZER_EXPORT Atom {
 public:
  // Throws std::out_of_range when the id or its type is not registered in the simulator.
  explicit Atom(uint32_t id);
  Atom(uint32_t id, const Point3D& position);

  // The atom's type in the simulator; throws std::out_of_range when the id is not registered.
  uint32_t type() const;

  uint32_t id = 0;
  std::vector<Bond*> bonds;
  std::unique_ptr<Point3D> position;
  // Set by Mol::compute2DPositions(); empty until then.
  std::optional<Point2D> position2D;
  const atoms::Atom* element = nullptr;
};

struct Bond {
  float order = 0;
  Atom* atom1 = nullptr;
  Atom* atom2 = nullptr;
};

struct AtomCompare {
  bool operator()(const std::shared_ptr<Atom>& a, const std::shared_ptr<Atom>& b) const {
    return a->id < b->id;
  }
};

struct BondCompare {
  bool operator()(const std::shared_ptr<Bond>& a, const std::shared_ptr<Bond>& b) const {
    return std::less<const Bond*>{}(a.get(), b.get());
  }
};

class ANALYZER_EXPORT Mol {
 public:
  using AtomSet = std::set<std::shared_ptr<Atom>, AtomCompare>;
  using BondSet = std::set<std::shared_ptr<Bond>, BondCompare>;
  using Counts = std::unordered_map<std::string, uint32_t>;
  using OrderedCounts = std::vector<std::pair<std::string, uint32_t>>;
  using Elements = std::vector<const atoms::Atom*>;

  explicit Mol(uint32_t id);
  // The formula text is stored as given; callers pass canonical text.
  Mol(uint32_t id, std::string formula);

  // The held atom of that id when there is one, else the added atom.
  Atom* addAtom(const std::shared_ptr<Atom>& atom);
  // Bonds are not kept in this build; always false.
  bool addBond(Atom* atom1, Atom* atom2, const std::shared_ptr<Bond>& bond);
  void editFinish();
  const Mol* addPred(const Mol* mol);
  const Mol* addSucc(const Mol* mol);

  std::set<uint32_t> collectAtomIds() const;
  bool containsAtom(uint32_t id) const;

  // The cached formula; built from the atoms in the project's element order when empty.
  std::string_view formula() const;

  // The formula in the project's element order, a count only from 2 on, non-project symbols dropped.
  static std::string canonicalize(const std::string& text);
  // The element counts of a formula (the same counts as computeAtomCountsFromFormula).
  static Counts parseAtomCountsWithRegex(const std::string& text);
  // Each symbol of the formula once, with its total count, in order of first appearance.
  static OrderedCounts computeOrderedAtomCountsFromFormula(const std::string& text);
  static Counts computeAtomCountsFromFormula(const std::string& text);
  // One count per given element, 0 for an element the formula lacks.
  static std::vector<uint32_t> computeAtomCountsFromFormula(const std::string& text,
                                                            const Elements& elements);
  // The number of atoms the formula names, over all its symbols.
  static uint32_t totalAtomCount(const std::string& text);

  Counts computeAtomCounts() const;
  std::vector<uint32_t> computeAtomCounts(const Elements& elements) const;
  uint32_t atomCount(const std::string& symbol) const;
  // The molecular mass from the atoms' elements, or from the formula and the simulator's element records.
  float mass() const;

  std::string smiles() const { return {}; }
  std::string smarts() const { return {}; }
  std::string toSvg() const { return {}; }
  Status compute2DPositions() const { return {}; }
  Status compute3DPositions() const { return {}; }
  std::map<std::string, unsigned> bondsNumber() const { return {}; }
  std::map<std::string, unsigned> fragmentsNumber() const { return {}; }
  std::map<std::string, unsigned> functionalGroupsNumber() const { return {}; }
  std::string bondsNumberString() const;
  std::string fragmentsNumberString() const;
  std::string functionalGroupsNumberString() const;

  // Text forms.
  std::string lammpsDataFormatString() const;
  std::string bondsString() const;
  std::string str() const;
  std::ostringstream& dump(std::ostringstream& out) const;
  std::string displayContent() const;
  void print() const;

  uint32_t id = 0;
  mutable std::string formulaText;
  AtomSet atoms;
  BondSet bonds;
  std::unordered_set<const Mol*> preds;
  std::unordered_set<const Mol*> succs;
};

namespace internal {
// An aligned "name: count" listing, one entry per line, no line feed at the end.
ANALYZER_EXPORT std::string formatStringMap(const std::map<std::string, unsigned>& map, unsigned width);
// The LAMMPS-style data text of a set of atoms in the simulator's box and types.
ANALYZER_EXPORT std::string formatToLammpsData(const Simulator* simulator, const Mol::AtomSet& atoms);
}  // namespace internal

}  // namespace analyzer
