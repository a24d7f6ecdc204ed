#pragma once
// Flat 2D drawing data of a molecule or a reaction for a graphics scene: atoms
// as points in scene units (layout units x 25), bonds as atom pairs, and the
// reaction's plus signs and arrow in layout units. Complete on construction;
// the engine objects pointed at must outlive it.

#include <cstdint>
#include <vector>

#include "analyzer/mol.h"
#include "analyzer/reaction.h"
#include "gui/gui_export.h"

namespace gui::internal {

struct AtomGraphicsRenderData {
  const analyzer::Atom* atom = nullptr;
  double x = 0;
  double y = 0;
};

struct BondGraphicsRenderData {
  const analyzer::Bond* bond = nullptr;
  const analyzer::Atom* atom1 = nullptr;
  const analyzer::Atom* atom2 = nullptr;
};

struct SymbolGraphicsRenderData {
  enum Kind : std::uint8_t { Plus = 0, Arrow = 1 };
  // A plus sign is centred at (x1, y1); the arrow runs from (x1, y1) to (x2, y2).
  std::uint8_t kind = Plus;
  double x1 = 0;
  double y1 = 0;
  double x2 = 0;
  double y2 = 0;
};

// When the molecule's 2D positions cannot be computed, or an atom lacks one, both lists stay empty (logged).
class GUI_EXPORT MoleculeGraphicsRenderData {
 public:
  explicit MoleculeGraphicsRenderData(const analyzer::Mol* mol);

  void buildAtoms(const analyzer::Mol* mol);
  void buildBonds(const analyzer::Mol* mol);

  const analyzer::Mol* mol = nullptr;
  std::vector<AtomGraphicsRenderData> atoms;
  std::vector<BondGraphicsRenderData> bonds;
};

// Reactants in a row on the left, the arrow centred at x = 0, products on the right.
class GUI_EXPORT ReactionGraphicsRenderData {
 public:
  explicit ReactionGraphicsRenderData(const analyzer::Reaction* reaction);

  const analyzer::Reaction* reaction = nullptr;
  std::vector<AtomGraphicsRenderData> atoms;
  std::vector<BondGraphicsRenderData> bonds;
  std::vector<SymbolGraphicsRenderData> symbols;

 private:
  void placeSide(const std::vector<const analyzer::Mol*>& side);
  void clear();

  double cursorX_ = 0.8;
  bool baselineSet_ = false;
  double baselineY_ = 0;
};

}  // namespace gui::internal
