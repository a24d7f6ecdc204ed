/*
 * Turns molecules and reactions into flat lists of atoms, bonds and symbols for 2D drawing. A
 * reaction is laid out from left to right: a cursor moves past each placed molecule, plus signs
 * and an arrow fill the gaps, and finally everything shifts so that the arrow's middle lies at x =
 * 0. Atom coordinates are stored multiplied by kScale, symbol coordinates are not. The entries
 * point into the engine's objects, which must outlive them. If 2D positions are lacking, the lists
 * stay empty.
 */
#include "gui/graphics_render_data.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "gui/formatters.h"
#include "tellog/tellog.h"

namespace gui::internal {

namespace {

constexpr double kScale = 25.0;
constexpr double kMargin = 0.8;
constexpr double kGap = 1.6;

// Computes the 2D positions and checks that every atom got one; false (logged) otherwise.
bool ready2D(const analyzer::Mol* mol) {
  if (!mol->compute2DPositions().ok()) {
    LOG_ERROR("Failed: {}, return",
              fmt::format("Failed to compute 2D positions for molecule={}", mol->formula()));
    return false;
  }
  for (const auto& atom : mol->atoms) {
    if (!atom->position2D) {
      LOG_ERROR("Failed: {}, return",
                fmt::format("Atom {} has no 2D position in molecule={}", atom->id, mol->formula()));
      return false;
    }
  }
  return true;
}

// Ordering by formula and then id makes the layout independent of the set's iteration order.
std::vector<const analyzer::Mol*> sorted(const analyzer::Reaction::MolSet& mols) {
  std::vector<const analyzer::Mol*> side(mols.begin(), mols.end());
  std::sort(side.begin(), side.end(), [](const analyzer::Mol* a, const analyzer::Mol* b) {
    if (a->formula() != b->formula()) return a->formula() < b->formula();
    return a->id < b->id;
  });
  return side;
}

}  // namespace

MoleculeGraphicsRenderData::MoleculeGraphicsRenderData(const analyzer::Mol* mol) : mol(mol) {
  if (!ready2D(mol)) return;
  buildAtoms(mol);
  buildBonds(mol);
}

void MoleculeGraphicsRenderData::buildAtoms(const analyzer::Mol* mol) {
  atoms.reserve(mol->atoms.size());
  for (const auto& atom : mol->atoms) {
    atoms.push_back({atom.get(), kScale * atom->position2D->x, kScale * atom->position2D->y});
  }
}

void MoleculeGraphicsRenderData::buildBonds(const analyzer::Mol* mol) {
  bonds.reserve(mol->bonds.size());
  for (const auto& bond : mol->bonds) bonds.push_back({bond.get(), bond->atom1, bond->atom2});
}

ReactionGraphicsRenderData::ReactionGraphicsRenderData(const analyzer::Reaction* reaction)
    : reaction(reaction) {
  // Both sides are checked before anything is placed, so a failure never leaves half a reaction,
  // and placeSide() may dereference positions unchecked.
  for (const auto* side : {&reaction->reactants, &reaction->products}) {
    for (const analyzer::Mol* mol : *side) {
      if (!ready2D(mol)) return;
    }
  }
  placeSide(sorted(reaction->reactants));
  if (atoms.empty()) {
    LOG_ERROR("No valid atom positions for rxn={}", reaction->equation());
    clear();
    return;
  }
  symbols.push_back(
      {SymbolGraphicsRenderData::Arrow, cursorX_ + 0.72, baselineY_, cursorX_ + 0.72 + 1.68, baselineY_});
  cursorX_ = symbols.back().x2 + 0.72;
  placeSide(sorted(reaction->products));

  const auto arrow = std::find_if(symbols.begin(), symbols.end(),
                                  [](const auto& s) { return s.kind == SymbolGraphicsRenderData::Arrow; });
  // Atoms are already scaled and symbols are not, hence the two shifts. With the cursor at 4 the
  // arrow runs from 4.72 to 6.40, so h is 5.56: symbols move by 5.56 and atoms by 25 * 5.56 = 139.
  const double h = (arrow->x1 + arrow->x2) * 0.5;
  if (std::abs(h) > 1e-9) {
    for (auto& atom : atoms) atom.x -= kScale * h;
    for (auto& symbol : symbols) {
      symbol.x1 -= h;
      symbol.x2 -= h;
    }
  }
}

void ReactionGraphicsRenderData::clear() {
  atoms.clear();
  bonds.clear();
  symbols.clear();
}

void ReactionGraphicsRenderData::placeSide(const std::vector<const analyzer::Mol*>& side) {
  for (std::size_t index = 0; index < side.size(); ++index) {
    const analyzer::Mol* mol = side[index];
    // Without atoms the bounds below would keep their extreme start values and ruin the cursor.
    if (mol->atoms.empty()) continue;
    double minX = std::numeric_limits<double>::max(), maxX = std::numeric_limits<double>::lowest();
    double minY = minX, maxY = maxX;
    for (const auto& atom : mol->atoms) {
      minX = std::min(minX, atom->position2D->x);
      maxX = std::max(maxX, atom->position2D->x);
      minY = std::min(minY, atom->position2D->y);
      maxY = std::max(maxY, atom->position2D->y);
    }
    // The first molecule with atoms fixes the baseline for both sides; a height of 2 gives 1 + 0.8
    // = 1.8. Later molecules are centred vertically on it.
    if (!baselineSet_) {
      baselineY_ = (maxY - minY) * 0.5 + kMargin;
      baselineSet_ = true;
    }
    for (const auto& atom : mol->atoms) {
      // The molecule's left edge lands on the cursor: one spanning -1..1 with the cursor at 4
      // covers 4..6, stored as 100..150.
      atoms.push_back({atom.get(), (cursorX_ - minX + atom->position2D->x) * kScale,
                       (baselineY_ - (minY + maxY) * 0.5 + atom->position2D->y) * kScale});
    }
    for (const auto& bond : mol->bonds) bonds.push_back({bond.get(), bond->atom1, bond->atom2});
    cursorX_ += maxX - minX;
    if (index + 1 < side.size()) {
      // The plus sits in the middle of the gap, as kMargin is half of kGap. It is a single point,
      // so its second coordinates are zero.
      symbols.push_back({SymbolGraphicsRenderData::Plus, cursorX_ + kMargin, baselineY_, 0, 0});
      cursorX_ += kGap;
    }
  }
}

}  // namespace gui::internal
