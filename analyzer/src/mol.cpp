/*
 * Turns chemical formulas into element counts and derives a molecule's formula, counts and mass. A
 * molecule can be described by its atoms or by formula text alone; counts and mass prefer the
 * atoms and parse the text only when there are none. Element records come from the Simulator's
 * atom registry, which must be filled before atoms are built or masses requested. Malformed or
 * oversized formulas throw.
 */
#include "analyzer/mol.h"

#include <fmt/format.h>

#include <cctype>
#include <limits>
#include <stdexcept>

namespace analyzer {

namespace {

// Sums are kept in 64 bits and compared with this limit, so an overflow is noticed before the
// result is narrowed to 32 bits.
constexpr uint64_t kMaxCount = std::numeric_limits<uint32_t>::max();

// One level of the formula parser: symbols in order of first appearance with their totals.
class Group {
 public:
  void add(std::string_view symbol, uint64_t count, std::string_view formula) {
    // The index maps a symbol to its place in entries_, so a repeated one adds to its first entry:
    // `CH3CH3` yields C 2, H 6.
    auto [it, inserted] = index_.try_emplace(std::string(symbol), entries_.size());
    if (inserted) entries_.emplace_back(it->first, 0);
    uint64_t& total = entries_[it->second].second;
    // Cannot wrap: `count` is at most kMaxCount squared and the old total at most kMaxCount, which
    // together stay below 2^64.
    total += count;
    if (total > kMaxCount)
      throw std::out_of_range(fmt::format("Count out of range in formula `{}`", formula));
  }

  const std::vector<std::pair<std::string, uint64_t>>& entries() const { return entries_; }

 private:
  std::vector<std::pair<std::string, uint64_t>> entries_;
  std::unordered_map<std::string, std::size_t> index_;
};

// Plain ASCII ranges, independent of the locale and defined for negative char values, unlike their
// cctype counterparts.
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isUpper(char c) { return c >= 'A' && c <= 'Z'; }
bool isLower(char c) { return c >= 'a' && c <= 'z'; }

// Reads the digits at `pos` (advancing it); `fallback` when there are none.
uint64_t readCount(std::string_view text, std::size_t& pos, uint64_t fallback) {
  if (pos >= text.size() || !isDigit(text[pos])) return fallback;
  uint64_t value = 0;
  while (pos < text.size() && isDigit(text[pos])) {
    value = value * 10 + static_cast<uint64_t>(text[pos] - '0');
    // Testing after each digit keeps the value small enough for the next multiplication by ten,
    // however long the number is.
    if (value > kMaxCount) throw std::out_of_range(fmt::format("Count out of range in formula `{}`", text));
    ++pos;
  }
  return value;
}

Mol::OrderedCounts parseFormula(std::string_view text) {
  // The bottom group collects the whole formula and each open parenthesis adds one above it. In
  // `Ca(OH)2` the inner group holds O 1, H 1; closing it multiplies by 2 and merges into the
  // bottom, giving Ca 1, O 2, H 2.
  std::vector<Group> stack(1);
  std::size_t pos = 0;
  while (pos < text.size()) {
    const char c = text[pos];
    if (c == '(') {
      stack.emplace_back();
      ++pos;
    } else if (c == ')') {
      if (stack.size() == 1) {
        throw std::invalid_argument(fmt::format("Unbalanced parenthesis in formula `{}`", text));
      }
      ++pos;
      const uint64_t multiplier = readCount(text, pos, 1);
      // Moved out before the pop, which would destroy it, so that stack.back() is then the
      // enclosing group.
      Group inner = std::move(stack.back());
      stack.pop_back();
      for (const auto& [symbol, count] : inner.entries()) stack.back().add(symbol, count * multiplier, text);
    } else if (isUpper(c)) {
      // One capital plus all lower-case letters after it form a symbol, so `Cl` is one element and
      // `CO` is two. No check is made that the element exists.
      const std::size_t begin = pos++;
      while (pos < text.size() && isLower(text[pos])) ++pos;
      const std::string_view symbol = text.substr(begin, pos - begin);
      stack.back().add(symbol, readCount(text, pos, 1), text);
    } else {
      // Other characters are skipped, including a leading number: `2H2O` counts as H 2, O 1.
      ++pos;
    }
  }
  if (stack.size() != 1)
    throw std::invalid_argument(fmt::format("Unbalanced parenthesis in formula `{}`", text));

  // Each total passed the limit in add(), so the narrowing below loses nothing.
  Mol::OrderedCounts counts;
  counts.reserve(stack.front().entries().size());
  for (const auto& [symbol, count] : stack.front().entries())
    counts.emplace_back(symbol, static_cast<uint32_t>(count));
  return counts;
}

const AtomsContainer& detectedAtoms() { return Simulator::instance()->atomsContainer; }

// The count of each of `elements` in `counts`, in the order of `elements`.
std::vector<uint32_t> countsOf(const Mol::Counts& counts, const Mol::Elements& elements) {
  std::vector<uint32_t> result;
  result.reserve(elements.size());
  for (const atoms::Atom* element : elements) {
    // An absent element yields 0 instead of being left out, which keeps the result aligned with
    // `elements`.
    const auto it = counts.find(element->symbol);
    result.push_back(it == counts.end() ? 0 : it->second);
  }
  return result;
}

}  // namespace

Atom::Atom(uint32_t id) : id(id) {
  const auto& container = detectedAtoms();
  // at() throws for an id or type the registry does not know. The pointer is borrowed from the
  // registry and does not keep the record alive.
  element = container.typeToAtom.at(container.idToType.at(id)).get();
}

Atom::Atom(uint32_t id, const Point3D& position) : Atom(id) {
  this->position = std::make_unique<Point3D>(position);
}

uint32_t Atom::type() const { return detectedAtoms().idToType.at(id); }

Mol::Mol(uint32_t id) : id(id) {}

Mol::Mol(uint32_t id, std::string formula) : id(id), formulaText(std::move(formula)) {}

// Returns the atom held by the set, which is the earlier one, not the argument, when an equivalent
// atom is already present.
Atom* Mol::addAtom(const std::shared_ptr<Atom>& atom) {
  const auto [it, inserted] = atoms.insert(atom);
  return it->get();
}

// This and the next three methods record nothing: addBond reports false, and addPred and addSucc
// hand back their argument.
bool Mol::addBond(Atom* /*atom1*/, Atom* /*atom2*/, const std::shared_ptr<Bond>& /*bond*/) { return false; }

void Mol::editFinish() {}

const Mol* Mol::addPred(const Mol* mol) { return mol; }

const Mol* Mol::addSucc(const Mol* mol) { return mol; }

std::set<uint32_t> Mol::collectAtomIds() const {
  std::set<uint32_t> ids;
  for (const auto& atom : atoms) ids.insert(atom->id);
  return ids;
}

bool Mol::containsAtom(uint32_t atomId) const {
  for (const auto& atom : atoms) {
    if (atom->id == atomId) return true;
  }
  return false;
}

std::string_view Mol::formula() const {
  // The text is built on the first call and then reused. addAtom does not reset it, so atoms must
  // be complete before the formula is first read.
  if (!formulaText.empty() || atoms.empty()) return formulaText;
  std::unordered_map<const atoms::Atom*, uint32_t> counts(atoms.size());
  for (const auto& atom : atoms) ++counts[atom->element];
  formulaText.reserve(4 * counts.size());
  // Symbols follow the registry's order, not that of the atoms, and a count of 1 is left out: one
  // C and four H give `CH4` when C comes first.
  for (const atoms::Atom* element : detectedAtoms().atoms()) {
    const auto it = counts.find(element);
    if (it == counts.end()) continue;
    formulaText += element->symbol;
    if (it->second != 1) formulaText += std::to_string(it->second);
  }
  return formulaText;
}

std::string Mol::canonicalize(const std::string& text) {
  const Counts counts = computeAtomCountsFromFormula(text);
  if (counts.empty()) return {};
  std::string canonical;
  // Rewrites the formula in order of type number, so with C as type 1 and H as type 2 `H4C`
  // becomes `CH4`. Symbols that are not registered are dropped.
  for (const auto& [type, element] : detectedAtoms().typeToAtom) {
    const auto it = counts.find(element->symbol);
    if (it == counts.end()) continue;
    canonical += element->symbol;
    if (it->second >= 2) canonical += std::to_string(it->second);
  }
  return canonical;
}

// Uses the same hand-written parser as the other methods; no regular expression is involved.
Mol::Counts Mol::parseAtomCountsWithRegex(const std::string& text) {
  return computeAtomCountsFromFormula(text);
}

Mol::OrderedCounts Mol::computeOrderedAtomCountsFromFormula(const std::string& text) {
  return parseFormula(text);
}

Mol::Counts Mol::computeAtomCountsFromFormula(const std::string& text) {
  const OrderedCounts ordered = parseFormula(text);
  // The parser lists each symbol once, so the conversion loses only the order.
  return Counts(ordered.begin(), ordered.end());
}

std::vector<uint32_t> Mol::computeAtomCountsFromFormula(const std::string& text, const Elements& elements) {
  return countsOf(computeAtomCountsFromFormula(text), elements);
}

uint32_t Mol::totalAtomCount(const std::string& text) {
  // Every single count fits in 32 bits, but their sum may not.
  uint64_t total = 0;
  for (const auto& [symbol, count] : parseFormula(text)) total += count;
  if (total > kMaxCount) throw std::out_of_range(fmt::format("Count out of range in formula `{}`", text));
  return static_cast<uint32_t>(total);
}

Mol::Counts Mol::computeAtomCounts() const {
  if (atoms.empty()) return computeAtomCountsFromFormula(formulaText);
  Counts counts;
  for (const auto& atom : atoms) ++counts[atom->element->symbol];
  return counts;
}

std::vector<uint32_t> Mol::computeAtomCounts(const Elements& elements) const {
  return countsOf(computeAtomCounts(), elements);
}

uint32_t Mol::atomCount(const std::string& symbol) const {
  const Counts counts = computeAtomCounts();
  const auto it = counts.find(symbol);
  return it == counts.end() ? 0 : it->second;
}

float Mol::mass() const {
  float total = 0;
  if (!atoms.empty()) {
    for (const auto& atom : atoms) total += atom->element->mass;
    return total;
  }
  if (formulaText.empty()) return 0;
  const auto& container = detectedAtoms();
  for (const auto& [symbol, count] : computeAtomCountsFromFormula(formulaText)) {
    const auto ids = container.symbolToIds.find(symbol);
    // A symbol without detected atoms adds no mass, so the total can cover just part of the
    // formula.
    if (ids == container.symbolToIds.end() || ids->second.empty()) continue;
    // The set sorts the types, so a symbol shared by several types takes the mass of the
    // lowest-numbered one.
    std::set<uint32_t> types;
    for (uint32_t atomId : ids->second) types.insert(container.idToType.at(atomId));
    total += static_cast<float>(count) * container.typeToAtom.at(*types.begin())->mass;
  }
  return total;
}

}  // namespace analyzer
