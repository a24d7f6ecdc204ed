/*
 * Describes one reaction as two sets of molecule pointers and derives texts, balance checks and
 * bond changes from them. The add methods fill the two sets, and the other member methods read
 * them through helpers that reduce a whole side to a formula text, to atom totals or to a map of
 * its bonds. Bonds are compared across the sides by a key made of atom ids and rounded order, not
 * by address. The static methods work the other way and count atoms from an equation text in the
 * form that equation() writes.
 */
#include "analyzer/reaction.h"

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <map>
#include <set>

#include "analyzer/simulator.h"
#include "utils/singleton.hpp"

namespace analyzer {

namespace {

// Ascending formula text, then ascending id.
std::vector<const Mol*> sortedMolecules(const Reaction::MolSet& mols) {
  // Copying into a vector frees the output from the set's own iteration order. The id breaks ties
  // between molecules with the same formula, such as two H2, so that the SMILES and SMARTS texts
  // come out in a repeatable order.
  std::vector<const Mol*> sorted(mols.begin(), mols.end());
  std::sort(sorted.begin(), sorted.end(), [](const Mol* a, const Mol* b) {
    const std::string_view fa = a->formula();
    const std::string_view fb = b->formula();
    if (fa != fb) {
      return fa < fb;
    }
    return a->id < b->id;
  });
  return sorted;
}

// Joins the molecules of one side with '.', which separates disconnected parts in SMILES and
// SMARTS. An empty side gives an empty text.
std::string joinSide(const Reaction::MolSet& mols, bool smarts) {
  std::string text;
  bool first = true;
  for (const Mol* mol : sortedMolecules(mols)) {
    if (!first) {
      text += '.';
    }
    first = false;
    text += smarts ? mol->smarts() : mol->smiles();
  }
  return text;
}

// Elements that no molecule of the side contains get no entry, so comparing the maps of two sides
// also finds an element that occurs on one side only.
std::map<std::string, std::uint32_t> sideAtomTotals(const Reaction::MolSet& mols) {
  std::map<std::string, std::uint32_t> totals;
  for (const Mol* mol : mols) {
    for (const auto& [symbol, count] : mol->computeAtomCounts()) {
      totals[symbol] += count;
    }
  }
  return totals;
}

// Maps each bond key of one side to its bond. Null bonds and bonds without both atoms are left
// out. If two bonds of the side share a key, the later one replaces the earlier, so each key
// stands for one bond. The pointers are borrowed from the molecules, which must outlive the map.
std::map<Reaction::BondKey, const Bond*> sideBonds(const Reaction::MolSet& mols) {
  std::map<Reaction::BondKey, const Bond*> bonds;
  for (const Mol* mol : mols) {
    for (const auto& bond : mol->bonds) {
      Reaction::BondKey key;
      if (bond && Reaction::bondKey(*bond, key)) {
        bonds[key] = bond.get();
      }
    }
  }
  return bonds;
}

// Writes one formula per molecule in the set's own order, without merging equal ones as
// formatEquation does: two H2 give "H2+H2" here and "2H2" there.
std::string sideFormulas(const Reaction::MolSet& mols) {
  std::string text;
  bool first = true;
  for (const Mol* mol : mols) {
    if (!first) {
      text += '+';
    }
    first = false;
    text += mol->formula();
  }
  return text;
}

// Cuts at runs of blanks, so leading, trailing or doubled blanks give no empty tokens. The tokens
// are views into the caller's text and are valid only as long as that text is.
std::vector<std::string_view> splitWhitespace(std::string_view text) {
  std::vector<std::string_view> tokens;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t begin = text.find_first_not_of(" \t\n\r", pos);
    if (begin == std::string_view::npos) {
      break;
    }
    const std::size_t end = text.find_first_of(" \t\n\r", begin);
    tokens.push_back(
        text.substr(begin, end == std::string_view::npos ? std::string_view::npos : end - begin));
    pos = end == std::string_view::npos ? text.size() : end;
  }
  return tokens;
}

// Builds three lists, one line per molecule in the same sorted order, so that the n-th line of
// each list belongs to the same molecule. The LAMMPS data of the whole side follows.
std::string sideDisplayContent(const Reaction::MolSet& mols) {
  std::ostringstream formulas;
  std::ostringstream smiles;
  std::ostringstream smarts;
  // Collects the atoms of the whole side before formatting, so that an atom reached through
  // several molecules is written once. AtomCompare sets both the order and what counts as the same
  // atom.
  std::set<std::shared_ptr<Atom>, AtomCompare> atoms;
  for (const Mol* mol : sortedMolecules(mols)) {
    formulas << "    " << mol->formula() << '(' << mol->id << ',' << static_cast<double>(mol->mass())
             << ")\n";
    smiles << "    " << mol->smiles() << '\n';
    smarts << "    " << mol->smarts() << '\n';
    for (const auto& atom : mol->atoms) {
      atoms.insert(atom);
    }
  }
  std::string text = "Formulas:\n";
  text += formulas.str();
  text += "Smiles:\n";
  text += smiles.str();
  text += "Smarts:\n";
  text += smarts.str();
  text += "LammpsFormatData:\n";
  text += internal::formatToLammpsData(Singleton<Simulator>::instance(), atoms);
  return text;
}

}  // namespace

Reaction& Reaction::addReactant(const Mol* mol) {
  reactants.insert(mol);
  return *this;
}

Reaction& Reaction::addProduct(const Mol* mol) {
  products.insert(mol);
  return *this;
}

Reaction& Reaction::addReactants(const MolSet& mols) {
  reactants.insert(mols.begin(), mols.end());
  return *this;
}

Reaction& Reaction::addProducts(const MolSet& mols) {
  products.insert(mols.begin(), mols.end());
  return *this;
}

// Merges molecules of equal formula into one term with a leading number and leaves out a number of
// 1. The map sorts the terms by formula text, so two H2O and one H2 give "H2+2H2O" whatever the
// order of the set. Because of this fixed order, two sides can be compared as plain strings.
std::string Reaction::formatEquation(const MolSet& mols, std::string_view separator) {
  if (mols.empty()) {
    return {};
  }
  std::map<std::string, std::uint32_t> counts;
  for (const Mol* mol : mols) {
    ++counts[std::string(mol->formula())];
  }
  std::string text;
  bool first = true;
  for (const auto& [formula, count] : counts) {
    if (!first) {
      text += separator;
    }
    first = false;
    if (count != 1) {
      text += std::to_string(count);
    }
    text += formula;
  }
  return text;
}

std::string_view Reaction::equation() const {
  // The text is built on the first call and then reused, so add all molecules before calling this.
  // Empty works as the mark for "not built yet" because a built text has at least the " -> ". The
  // returned view points into this object.
  if (equationText.empty()) {
    equationText = formatEquation(reactants, "+") + " -> " + formatEquation(products, "+");
  }
  return equationText;
}

// Compares atom totals per element. 2H2+O2 -> 2H2O passes with H 4 and O 2 on both sides, although
// hasBalancedEquation() rejects it because the formulas differ.
bool Reaction::isBalanced() const { return sideAtomTotals(reactants) == sideAtomTotals(products); }

// Stricter than isBalanced(): both sides must have the same formulas in the same numbers, as when
// atoms are only exchanged between like molecules.
bool Reaction::hasBalancedEquation() const {
  return formatEquation(reactants, "+") == formatEquation(products, "+");
}

// Looks for a product with the very same atom and bond objects for each reactant. Addresses are
// compared, in list order, so equal ids or the same elements in a different order do not match.
bool Reaction::hasConsistentStructure() const {
  if (reactants.size() != products.size()) {
    return false;
  }
  for (const Mol* reactant : reactants) {
    const bool found = std::any_of(products.begin(), products.end(), [reactant](const Mol* product) {
      // The sizes must be compared first: std::equal gets no end for the product's range and would
      // read past it if the product were shorter.
      return reactant->atoms.size() == product->atoms.size() &&
             std::equal(reactant->atoms.begin(), reactant->atoms.end(), product->atoms.begin(),
                        [](const auto& a, const auto& b) { return a.get() == b.get(); }) &&
             reactant->bonds.size() == product->bonds.size() &&
             std::equal(reactant->bonds.begin(), reactant->bonds.end(), product->bonds.begin(),
                        [](const auto& a, const auto& b) { return a.get() == b.get(); });
    });
    if (!found) {
      return false;
    }
  }
  return true;
}

std::uint32_t Reaction::totalAtomCount() const {
  std::uint32_t total = 0;
  for (const Mol* mol : reactants) {
    total += static_cast<std::uint32_t>(mol->collectAtomIds().size());
  }
  return total;
}

// Looks for the arrow with its blanks, exactly as equation() writes it. Without an arrow the whole
// text counts as the reactant side. The result is a view into the argument.
std::string_view Reaction::reactantSide(std::string_view equation) {
  const std::size_t pos = equation.find(" -> ");
  return pos == std::string_view::npos ? equation : equation.substr(0, pos);
}

// Adds up the atoms of the reactant side, cut at '+'. For "2H2+O2 -> 2H2O" the pieces "2H2" and
// "O2" are passed on, each with its leading number still attached.
std::uint32_t Reaction::totalAtomCount(const std::string& equation) {
  const std::string_view side = reactantSide(equation);
  std::uint32_t total = 0;
  std::size_t pos = 0;
  // The bound includes size() because a trailing '+' puts pos exactly there. The piece is then
  // empty and is skipped, and the search finds no further '+', which ends the loop.
  while (pos <= side.size()) {
    const std::size_t end = side.find('+', pos);
    const std::string_view piece =
        side.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
    if (!piece.empty()) {
      total += Mol::totalAtomCount(std::string(piece));
    }
    if (end == std::string_view::npos) {
      break;
    }
    pos = end + 1;
  }
  return total;
}

std::unordered_map<std::string, std::uint32_t> Reaction::atomCounts(const std::string& equation) {
  std::unordered_map<std::string, std::uint32_t> counts;
  for (const std::string_view token : splitWhitespace(reactantSide(equation))) {
    for (const auto& [symbol, count] : Mol::computeAtomCountsFromFormula(std::string(token))) {
      counts[symbol] += count;
    }
  }
  return counts;
}

// Position i of the result belongs to elements[i], as each token is counted against the same list.
// The result is empty if the reactant side has no tokens.
std::vector<std::uint32_t> Reaction::atomCounts(const std::string& equation,
                                                const std::vector<const atoms::Atom*>& elements) {
  std::vector<std::uint32_t> counts;
  for (const std::string_view token : splitWhitespace(reactantSide(equation))) {
    const auto tokenCounts = Mol::computeAtomCountsFromFormula(std::string(token), elements);
    // The first token sets the length of the result. Later tokens are added position by position,
    // within the shorter of the two lengths.
    if (counts.empty()) {
      counts.assign(tokenCounts.begin(), tokenCounts.end());
      continue;
    }
    for (std::size_t i = 0; i < counts.size() && i < tokenCounts.size(); ++i) {
      counts[i] += tokenCounts[i];
    }
  }
  return counts;
}

// Turns a bond order into a whole number of at least 1. For example 0.3 gives 1, 1.4 gives 1 and
// 1.5 gives 2, since lround rounds halves away from zero. The negated comparison also sends NaN to
// 1, which a plain "order < 1" would let through to lround.
std::uint32_t Reaction::roundedOrder(float order) {
  if (!(order >= 1.0F)) {
    return 1;
  }
  return static_cast<std::uint32_t>(std::lround(order));
}

// Puts the smaller id first, so the direction in which a bond is stored does not matter: atoms 7
// and 3 with order 1.5 give the key 3, 7, 2. Returns false and leaves key untouched if an atom is
// missing.
bool Reaction::bondKey(const Bond& bond, BondKey& key) {
  if (bond.atom1 == nullptr || bond.atom2 == nullptr) {
    return false;
  }
  const std::uint32_t a = bond.atom1->id;
  const std::uint32_t b = bond.atom2->id;
  key = BondKey{std::min(a, b), std::max(a, b), roundedOrder(bond.order)};
  return true;
}

// Sorts the bonds of both sides into broken, formed and unchanged. As the rounded order is part of
// the key, a bond between the same atoms that goes from order 1 to order 2 counts as one broken
// and one formed.
Reaction::BondsTracker Reaction::bondsTracker() const {
  const auto reactantBonds = sideBonds(reactants);
  const auto productBonds = sideBonds(products);
  // A new entry starts with two null pointers, so after both loops a null marks the side on which
  // the key does not occur.
  std::map<BondKey, std::pair<const Bond*, const Bond*>> merged;
  for (const auto& [key, bond] : reactantBonds) {
    merged[key].first = bond;
  }
  for (const auto& [key, bond] : productBonds) {
    merged[key].second = bond;
  }
  BondsTracker tracker;
  for (const auto& [key, pair] : merged) {
    if (pair.first != nullptr && pair.second != nullptr) {
      // An unchanged bond is recorded with the pointer from each side, because the two sides may
      // hold different objects for the same key.
      tracker.reactantsUnchanged.insert(pair.first);
      tracker.productsUnchanged.insert(pair.second);
    } else if (pair.first != nullptr) {
      tracker.broken.insert(pair.first);
    } else {
      tracker.formed.insert(pair.second);
    }
  }
  return tracker;
}

std::string Reaction::BondsTracker::str() const {
  std::ostringstream out;
  // The width of 24 is the length of the longest label, "    ReactantsUnchanged: " with its
  // indent. The width holds for the next output only and is therefore set again for each label.
  out << std::left << std::setw(24) << "    Broken: " << broken.size() << '\n'
      << std::setw(24) << "    Formed: " << formed.size() << '\n'
      << std::setw(24) << "    ReactantsUnchanged: " << reactantsUnchanged.size() << '\n'
      << std::setw(24) << "    ProductsUnchanged: " << productsUnchanged.size();
  return out.str();
}

// Reaction SMILES puts reactants before ">>" and products after it, with no agents in between. The
// text keeps both arrows even when a side is empty.
std::string Reaction::smiles() const { return joinSide(reactants, false) + ">>" + joinSide(products, false); }

std::string Reaction::smarts() const { return joinSide(reactants, true) + ">>" + joinSide(products, true); }

std::string Reaction::toSvg() const { return {}; }

std::string Reaction::reactantsDisplayContent() const { return sideDisplayContent(reactants); }

std::string Reaction::productsDisplayContent() const { return sideDisplayContent(products); }

// Shows the merged equation and then, in parentheses, the formulas molecule by molecule, so that
// the leading numbers can be checked against the single molecules.
std::string Reaction::str() const {
  std::string text = "ID: " + std::to_string(id) + ", Equation: ";
  text += equation();
  text += '(' + sideFormulas(reactants) + "->" + sideFormulas(products) + ')';
  return text;
}

// Writes one labelled line per property and ends without a line break. Left alignment and
// boolalpha stay set on the caller's stream, while each width applies only to the label after it.
std::ostringstream& Reaction::dump(std::ostringstream& out) const {
  out << std::left << std::boolalpha;
  out << std::setw(36) << "Equation: " << equation() << '\n';
  out << std::setw(36) << "IsBalanced: " << isBalanced() << '\n';
  out << std::setw(36) << "HasBalancedEquation: " << hasBalancedEquation() << '\n';
  out << std::setw(36) << "HasConsistentStructure: " << hasConsistentStructure() << '\n';
  out << "BondsTracker:\n" << bondsTracker().str() << '\n';
  out << std::setw(36) << "Smiles: " << smiles() << '\n';
  out << std::setw(36) << "Smarts: " << smarts();
  return out;
}

std::string Reaction::displayContent() const {
  std::ostringstream out;
  dump(out);
  return out.str();
}

}  // namespace analyzer
