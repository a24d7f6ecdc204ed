/*
 * Answers element lookups and bond drawing questions. Symbol lookups go through
 * nuclid::currentTable(), so they follow the latest loaded table, and a miss gives a null pointer
 * inside that turns into a placeholder, an empty string or false here. Bond sizes and colours are
 * fixed in the code and do not depend on the table.
 */
#include "nuclid/atoms.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <cctype>

#include "registry.h"

namespace atoms {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  return text;
}

}  // namespace

Atom::Atom(std::string_view symbol) {
  if (const auto* found = nuclid::currentTable().find(symbol)) {
    *this = *found;
  } else {
    // Only the symbol changes; the other fields keep their placeholder defaults, so number stays
    // 0.
    this->symbol = std::string(symbol);
  }
}

std::string Atom::str() const {
  return fmt::format("Atom(number={}, symbol={}, name={}, mass={}, color=[{}], radius={}, valenceLimit={})",
                     number, symbol, name, mass, fmt::join(color, ", "), radius, valenceLimit);
}

bool validSymbol(std::string_view symbol) { return nuclid::currentTable().find(symbol) != nullptr; }

std::string canonicalizeSymbol(std::string_view token) {
  const auto text = trimmed(token);
  if (text.empty() || text.size() > 3) return {};
  std::string symbol;
  for (const char c : text) {
    const auto u = static_cast<unsigned char>(c);
    // The range check comes first so that the locale-dependent isalpha cannot accept bytes outside
    // ASCII.
    if (u >= 0x80 || !std::isalpha(u)) return {};
    // The first letter is raised and the rest lowered: " cL " is trimmed to "cL" and becomes "Cl",
    // which must still be in the current table.
    symbol.push_back(static_cast<char>(symbol.empty() ? std::toupper(u) : std::tolower(u)));
  }
  return validSymbol(symbol) ? symbol : std::string();
}

const Atom& atomBySymbol(std::string_view symbol) {
  const auto* found = nuclid::currentTable().find(symbol);
  // The reference outlives a later load because replaced tables are kept.
  return found ? *found : nuclid::placeholder();
}

std::shared_ptr<Atom> cloneBySymbol(std::string_view symbol) { return std::make_shared<Atom>(symbol); }

float getBondRadius(unsigned order) {
  switch (order) {
    case 0:
    case 1:
      return 0.15f;
    case 2:
      return 0.13f;
    case 3:
      return 0.11f;
    default:
      return 0.10f;
  }
}

BondVisual getBondVisual(unsigned order, BondState state) {
  BondVisual visual;
  visual.radius = getBondRadius(order);
  switch (state) {
    case BondState::Broken:
      visual.color = {230, 50, 50};
      break;
    case BondState::Formed:
      visual.color = {50, 200, 80};
      break;
    case BondState::Unchanged:
    default:
      visual.color = {170, 170, 170};
      break;
  }
  return visual;
}

}  // namespace atoms
