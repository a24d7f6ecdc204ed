#pragma once
// Instanced 3D drawing data: spheres per element for atoms, cylinders per
// (bond multiplicity, bond state) for bonds, one cube for the cell box.
// Built only when 3D positions exist (a trajectory) or the user allows the
// engine to compute them; complete on construction. The engine objects
// pointed at must outlive it.

#include <QList>
#include <QVector3D>

#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

#include "analyzer/mol.h"
#include "analyzer/reaction.h"
#include "analyzer/simulator.h"
#include "gui/gui_export.h"
#include "nuclid/atoms.h"

namespace gui::internal {

template <typename Config, typename Instances>
struct GeometryItem {
  Config config;
  Instances instances;
};

struct SphereConfig {
  float red = 1, green = 1, blue = 1;
  float radius = 1.0f;
  std::uint32_t segments = 48;
};

struct CylinderConfig {
  float red = 0, green = 1, blue = 0;
  float radius = 0.2f;
  std::uint32_t segments = 48;
  bool capped = true;
};

struct CubeConfig {
  float red = 1, green = 1, blue = 1;
  float sizeX = 10, sizeY = 10, sizeZ = 10;
  float lineWidth = 1.0f;
  float opacity = 1.0f;
};

struct CylinderInstance {
  QVector3D start;
  QVector3D end;
};

using SphereItem = GeometryItem<SphereConfig, std::vector<QVector3D>>;
using CylinderItem = GeometryItem<CylinderConfig, std::vector<CylinderInstance>>;
using CubeItem = GeometryItem<CubeConfig, std::vector<QVector3D>>;

class GUI_EXPORT MoleculeOpenglRenderData {
 public:
  MoleculeOpenglRenderData() = default;
  explicit MoleculeOpenglRenderData(const analyzer::Mol* mol);
  explicit MoleculeOpenglRenderData(const std::vector<const analyzer::Mol*>& mols);

  void buildAtoms(const analyzer::Mol* mol);
  void buildAtoms(const std::vector<const analyzer::Mol*>& mols);
  void buildAtoms(const std::unordered_set<const analyzer::Mol*>& mols);
  void buildBonds(const analyzer::Mol* mol);
  void buildBonds(const std::vector<const analyzer::Mol*>& mols);

  template <typename Mols>
  void buildAtomsInternal(const Mols& mols);
  // Bonds without both atoms and their 3D positions, or of zero length, are skipped (logged).
  template <typename Bonds>
  void buildBondsInternal(const Bonds& bonds, atoms::BondState state);

  const analyzer::Mol* mol = nullptr;
  QList<SphereItem> atomSpheres;
  std::vector<std::uint32_t> sphereElements;
  QList<CylinderItem> bondCylinders;
  std::vector<atoms::BondState> cylinderStates;
  double minX = 0, maxX = 0, minY = 0, maxY = 0, minZ = 0, maxZ = 0;
  bool showAtoms = true, showBonds = true, showLabels = true;
  bool notComputed = false;
  std::string message;
};

class GUI_EXPORT ReactionOpenglRenderData {
 public:
  explicit ReactionOpenglRenderData(const analyzer::Reaction* reaction);

  const analyzer::Reaction* reaction = nullptr;
  MoleculeOpenglRenderData reactants;
  MoleculeOpenglRenderData products;
  bool notComputed = false;
  std::string message;
};

class GUI_EXPORT CellBoxRenderData {
 public:
  explicit CellBoxRenderData(const analyzer::CellBox* box);

  const analyzer::CellBox* box = nullptr;
  QList<CubeItem> cubes;
  QVector3D center;
  float extent = 0;
};

}  // namespace gui::internal
