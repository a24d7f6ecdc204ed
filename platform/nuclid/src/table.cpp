/*
 * Holds element records with an index by symbol, and the rules that loaded records must meet. A
 * table is filled in its constructor, either from the built-in facts through builtinRecords() or
 * from decoded records that went through checkRecords() first. The constructor itself checks
 * nothing, so new sources of records need that check before it.
 */
#include "table.h"

#include <fmt/format.h>

#include <cmath>
#include <set>
#include <utility>

#include "elements.h"

namespace nuclid {

// The index stores positions in records_, so the records must not be reordered or removed
// afterwards.
Table::Table(std::vector<atoms::Atom> records) : records_(std::move(records)) {
  for (std::size_t i = 0; i < records_.size(); ++i) bySymbol_.emplace(records_[i].symbol, i);
}

std::vector<atoms::Atom> Table::builtinRecords() {
  std::vector<atoms::Atom> records;
  records.reserve(builtinElements().size());
  for (const auto& facts : builtinElements()) {
    atoms::Atom atom;
    atom.number = facts.number;
    atom.symbol = facts.symbol;
    atom.mass = facts.mass;
    atom.name = facts.name;
    // Splits 0xRRGGBB into its bytes: 0xFF8000 gives 255, 128, 0.
    atom.color = {static_cast<std::int32_t>((facts.rgb >> 16) & 0xFF),
                  static_cast<std::int32_t>((facts.rgb >> 8) & 0xFF),
                  static_cast<std::int32_t>(facts.rgb & 0xFF)};
    atom.radius = facts.radius;
    atom.valenceLimit = facts.valence;
    records.push_back(std::move(atom));
  }
  return records;
}

const atoms::Atom* Table::find(std::string_view symbol) const {
  const auto it = bySymbol_.find(symbol);
  return it == bySymbol_.end() ? nullptr : &records_[it->second];
}

// One capital followed by at most two small ASCII letters: "Cl" passes, while "CL" fails at its
// second letter.
bool symbolShaped(std::string_view text) {
  if (text.empty() || text.size() > 3) return false;
  if (text[0] < 'A' || text[0] > 'Z') return false;
  for (std::size_t i = 1; i < text.size(); ++i) {
    if (text[i] < 'a' || text[i] > 'z') return false;
  }
  return true;
}

// Returns the first fault found, or an empty string when the records are sound. Gaps in the atomic
// numbers and any order are accepted.
std::string checkRecords(const std::vector<atoms::Atom>& records) {
  if (records.empty()) return "no elements";
  std::set<std::uint32_t> numbers;
  std::set<std::string> symbols;
  for (std::size_t i = 0; i < records.size(); ++i) {
    const auto& atom = records[i];
    // Positions count from 1, so the fault in records[0] reads "element 1".
    const auto fault = [&](std::string_view what) { return fmt::format("element {}: {}", i + 1, what); };
    if (atom.number == 0) return fault("atomic number 0");
    // "X" has the right shape but is reserved for the placeholder.
    if (!symbolShaped(atom.symbol) || atom.symbol == "X") return fault("bad symbol");
    if (atom.name.empty()) return fault("empty name");
    // NaN compares false with 0, so the comparison alone would let it through.
    if (!std::isfinite(atom.mass) || atom.mass <= 0.0f) return fault("mass not positive");
    if (atom.color.size() != 3) return fault("colour without exactly three components");
    for (const auto c : atom.color) {
      if (c < 0 || c > 255) return fault("colour component outside 0 to 255");
    }
    if (!std::isfinite(atom.radius) || atom.radius <= 0.0f) return fault("radius not positive");
    if (atom.valenceLimit < -1) return fault("valence limit below -1");
    if (!numbers.insert(atom.number).second)
      return fault(fmt::format("atomic number {} repeated", atom.number));
    if (!symbols.insert(atom.symbol).second) return fault(fmt::format("symbol {} repeated", atom.symbol));
  }
  return {};
}

}  // namespace nuclid
