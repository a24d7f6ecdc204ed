// 2D and 3D render data of molecules, reactions and the cell box.

#include <QtMath>

#include <cmath>
#include <limits>
#include <memory>

#include "analyzer/exports.h"
#include "gui/graphics_render_data.h"
#include "gui/opengl_render_data.h"
#include "gui/settings.h"
#include "gui_test.h"

using namespace gui::internal;

namespace {

// Builds small molecules, reactions and a cell box by hand and checks the drawing data made from
// them: scaled 2D atoms, symbols, 3D spheres and cylinders, and the messages for input that cannot
// be placed. molecule() turns AtomAt records into atoms, bond() joins them by id, and the render
// data constructors do the work under test. The element records, the trajectory range and the 3D
// permission are global, so init() sets them again before each test.
struct AtomAt {
  std::uint32_t id;
  double x, y, z;
};

// Element records of display radius 1 for types 1 (C) and 2 (H); atom ids 1 to 20 are C, 21 to 40 H.
void registerAtoms() {
  auto& container = AnalyzerMutableAtomsContainer();
  container.clear();
  auto carbon = std::make_shared<atoms::Atom>("C");
  auto hydrogen = std::make_shared<atoms::Atom>("H");
  // With a radius of 1 the point where a bond leaves a sphere can be worked out as sqrt(1 - r *
  // r), which the bond tests use.
  carbon->radius = hydrogen->radius = 1.0f;
  // The ids of one type share a single record, so a change to it shows in all of them. An atom id
  // outside 1 to 40 has no element here.
  for (std::uint32_t id = 1; id <= 20; ++id) container.insert(1, id, carbon);
  for (std::uint32_t id = 21; id <= 40; ++id) container.insert(2, id, hydrogen);
}

// The 2D position takes x and y of the same record. With positions set to false the atoms carry
// nothing but their id.
std::unique_ptr<analyzer::Mol> molecule(std::uint32_t id, const std::string& formula,
                                        const std::vector<AtomAt>& at, bool positions = true) {
  auto mol = std::make_unique<analyzer::Mol>(id, formula);
  for (const AtomAt& a : at) {
    auto atom = positions ? std::make_shared<analyzer::Atom>(a.id, analyzer::Point3D{a.x, a.y, a.z})
                          : std::make_shared<analyzer::Atom>(a.id);
    if (positions) atom->position2D = analyzer::Point2D{a.x, a.y};
    mol->addAtom(atom);
  }
  return mol;
}

// The pointer still belongs to the molecule. An id the molecule does not hold gives null.
analyzer::Atom* atomOf(const analyzer::Mol& mol, std::uint32_t id) {
  for (const auto& atom : mol.atoms) {
    if (atom->id == id) return atom.get();
  }
  return nullptr;
}

// Add both atoms to the molecule first: the pointers from atomOf() are stored unchecked, so an
// unknown id would leave the bond with a null end.
void bond(analyzer::Mol& mol, std::uint32_t a, std::uint32_t b, float order) {
  mol.bonds.insert(std::make_shared<analyzer::Bond>(analyzer::Bond{order, atomOf(mol, a), atomOf(mol, b)}));
}

// Cylinders are grouped by shape, so their number is the sum over the groups and not the number of
// groups.
int instances(const MoleculeOpenglRenderData& data) {
  int count = 0;
  for (const auto& group : data.bondCylinders) count += int(group.instances.size());
  return count;
}

}  // namespace

class RenderDataTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    registerAtoms();
    // An empty range means that no trajectory is loaded; 3D data then depends on the permission
    // given in the next line.
    AnalyzerMutableSimulator().contextLayout.trajRange = {};
    NivarelSettings::instance().enable3DComputationWithoutTrajectory(true);
  }

  // The scene factor is 25: x = -0.5 becomes -12.5 and y = 2.0 becomes 50. Atom 21 is added first,
  // yet atom 1 leads the drawing data, so the order follows the ids.
  void moleculeAtomsAreScaledToTheScene() {
    auto mol = molecule(1, "CH", {{21, 1.0, 2.0, 0}, {1, -0.5, 0.25, 0}});
    bond(*mol, 1, 21, 1);
    const MoleculeGraphicsRenderData data(mol.get());
    QCOMPARE(data.atoms.size(), 2u);
    QCOMPARE(data.atoms[0].atom->id, 1u);
    QCOMPARE(data.atoms[0].x, -12.5);
    QCOMPARE(data.atoms[1].y, 50.0);
    QCOMPARE(data.bonds.size(), 1u);
    QCOMPARE(data.bonds[0].atom1->id, 1u);
  }

  // The engine is to place every atom; one it left without a position empties the drawing.
  void anAtomWithoutA2DPositionEmptiesTheMolecule() {
    auto mol = molecule(1, "CH", {{1, 0, 0, 0}, {21, 1, 0, 0}});
    bond(*mol, 1, 21, 1);
    // Only one of the two atoms loses its position, so the empty result shows that no partial
    // drawing is kept.
    atomOf(*mol, 21)->position2D.reset();
    gui_test::LogCapture log;
    const MoleculeGraphicsRenderData data(mol.get());
    QVERIFY(data.atoms.empty());
    QVERIFY(data.bonds.empty());
    QVERIFY(log.contains("error|Failed: Atom 21 has no 2D position in molecule=CH, return"));
  }

  void aReactionIsLaidOutAroundItsArrow() {
    auto reactant = molecule(1, "C2", {{1, 0, 0, 0}, {2, 1, 1, 0}});
    auto product = molecule(2, "C2", {{3, 0, 0, 0}, {4, 2, 0, 0}});
    analyzer::Reaction reaction(1);
    reaction.addReactant(reactant.get()).addProduct(product.get());
    const ReactionGraphicsRenderData data(&reaction);
    QCOMPARE(data.symbols.size(), 1u);
    const auto& arrow = data.symbols[0];
    QCOMPARE(arrow.kind, std::uint8_t(SymbolGraphicsRenderData::Arrow));
    // The arrow's midpoint is the origin of the scene, whatever the widths of the two sides.
    QCOMPARE((arrow.x1 + arrow.x2) * 0.5, 0.0);
    // The factor of 25 applies here too: 0.8 * 25 = 20.
    QCOMPARE(data.atoms[0].y, 20.0);  // the first molecule's lowest atom sits at 0.8 layout units
    QCOMPARE(data.atoms.size(), 4u);
  }

  // Both products have the formula H, so the id decides: molecule 5 comes before 7 although it was
  // added later. Atom 21 belongs to molecule 5 and atom 22 to molecule 7.
  void sameFormulaProductsComeInIdOrder() {
    auto reactant = molecule(1, "C", {{1, 0, 0, 0}});
    auto later = molecule(7, "H", {{22, 0, 0, 0}});
    auto earlier = molecule(5, "H", {{21, 0, 0, 0}});
    analyzer::Reaction reaction(1);
    reaction.addReactant(reactant.get()).addProduct(later.get()).addProduct(earlier.get());
    const ReactionGraphicsRenderData data(&reaction);
    QCOMPARE(data.atoms[1].atom->id, 21u);
    QCOMPARE(data.atoms[2].atom->id, 22u);
    QCOMPARE(data.symbols.size(), 2u);  // the arrow and the plus between the products
  }

  void anEmptyLastMoleculeStillLeavesItsPlusSign() {
    auto first = molecule(1, "A", {{1, 0, 0, 0}});
    // The empty molecule is last among the reactants by formula, by id and by order of adding
    // alike.
    auto empty = molecule(2, "Z", {});
    auto product = molecule(3, "C", {{2, 0, 0, 0}});
    analyzer::Reaction reaction(1);
    reaction.addReactant(first.get()).addReactant(empty.get()).addProduct(product.get());
    const ReactionGraphicsRenderData data(&reaction);
    QCOMPARE(data.symbols.size(), 2u);
    QCOMPARE(data.symbols[0].kind, std::uint8_t(SymbolGraphicsRenderData::Plus));
    QCOMPARE(data.symbols[1].kind, std::uint8_t(SymbolGraphicsRenderData::Arrow));
  }

  // One side without atoms empties the whole drawing, the product's placed atom included.
  void reactantsWithoutAtomsGiveNothing() {
    auto empty = molecule(1, "C", {});
    auto product = molecule(2, "H", {{21, 0, 0, 0}});
    analyzer::Reaction reaction(1);
    reaction.addReactant(empty.get()).addProduct(product.get());
    gui_test::LogCapture log;
    const ReactionGraphicsRenderData data(&reaction);
    QVERIFY(data.atoms.empty() && data.bonds.empty() && data.symbols.empty());
    QVERIFY(log.contains("error|No valid atom positions for rxn=C -> H"));
  }

  void withoutTrajectoryOrPermissionNothingIsComputed() {
    NivarelSettings::instance().enable3DComputationWithoutTrajectory(false);
    auto mol = molecule(1, "C", {{1, 0, 0, 0}});
    QVERIFY(MoleculeOpenglRenderData(mol.get()).notComputed);
    // A trajectory range is enough by itself: the permission is still off when the second object
    // is built.
    AnalyzerMutableSimulator().contextLayout.trajRange = {1, 2, 0};
    const MoleculeOpenglRenderData data(mol.get());
    QVERIFY(!data.notComputed);
    QCOMPARE(data.atomSpheres.size(), 1);
  }

  // One unplaced molecule discards the spheres of the placed ones as well. The reason is kept in
  // message and also logged as a warning.
  void aMoleculeWithoutPositionsSpoilsTheList() {
    auto placed = molecule(1, "C", {{1, 1, 1, 1}});
    auto unplaced = molecule(2, "H", {{21, 0, 0, 0}}, false);
    gui_test::LogCapture log;
    const MoleculeOpenglRenderData data(std::vector<const analyzer::Mol*>{placed.get(), unplaced.get()});
    QVERIFY(data.atomSpheres.isEmpty());
    QCOMPARE(data.message, std::string("atom 21 has no 3D position for molecule=H"));
    QVERIFY(
        log.contains("warning|Skip multi-molecule 3DRenderData: atom 21 has no 3D position for molecule=H"));
  }

  void spheresAreGroupedByElementWithinBoundsFromTheOrigin() {
    auto mol = molecule(1, "C2H", {{1, 1, 2, 3}, {2, 2, 2, 3}, {21, 4, 5, 6}});
    const MoleculeOpenglRenderData data(mol.get());
    QCOMPARE(data.atomSpheres.size(), 2);
    QCOMPARE(data.atomSpheres[0].instances.size(), 2u);
    // Each sphere group has its atomic number at the same index: 6 for carbon, 1 for hydrogen.
    QCOMPARE(data.sphereElements, (std::vector<std::uint32_t>{6, 1}));
    // The smallest x of an atom is 1, but the bounds always take in the origin. The upper bound of
    // 6 is the hydrogen's centre, without its radius of 1.
    QCOMPARE(data.minX, 0.0);
    QCOMPARE(data.maxZ, 6.0);
  }

  void aSingleBondRunsFromSphereSurfaceToSphereSurface() {
    auto mol = molecule(1, "C2", {{1, 0, 0, 0}, {2, 3, 0, 0}});
    bond(*mol, 1, 2, 1);
    const MoleculeOpenglRenderData data(mol.get());
    QCOMPARE(data.bondCylinders.size(), 1);
    const float r = data.bondCylinders[0].config.radius;
    const auto& cylinder = data.bondCylinders[0].instances.at(0);
    // The rim of a cylinder of radius r meets the unit sphere sqrt(1 - r * r) from the centre, and
    // the cylinder starts 0.25 nearer to the centre than that. With r = 0.6 it would start at 0.8
    // - 0.25 = 0.55. The other end mirrors this from the atom at x = 3.
    QVERIFY(qFuzzyCompare(cylinder.start.x(), std::sqrt(1 - r * r) - 0.25f));
    QVERIFY(qFuzzyCompare(cylinder.end.x(), 3 - (std::sqrt(1 - r * r) - 0.25f)));
  }

  void multipleBondsSitOnACircleAroundTheAxis_data() {
    QTest::addColumn<float>("order");
    QTest::addColumn<int>("cylinders");
    QTest::newRow("double") << 2.0f << 2;
    QTest::newRow("triple") << 3.0f << 3;
    // Converting a float that is NaN or too large for an int is undefined in C++, so both must be
    // dealt with before the order becomes a count.
    QTest::newRow("huge order capped") << 1e9f << 4;
    QTest::newRow("nan order is single") << std::numeric_limits<float>::quiet_NaN() << 1;
  }
  void multipleBondsSitOnACircleAroundTheAxis() {
    QFETCH(float, order);
    QFETCH(int, cylinders);
    auto mol = molecule(1, "C2", {{1, 0, 0, 0}, {2, 0, 3, 0}});
    bond(*mol, 1, 2, order);
    const MoleculeOpenglRenderData data(mol.get());
    QCOMPARE(instances(data), cylinders);
    const auto& group = data.bondCylinders[0].instances;
    QVector3D sum;
    for (const auto& cylinder : group) {
      QVERIFY(qFuzzyIsNull(cylinder.start.y() - group[0].start.y()));  // offsets lie across the y-axis bond
      // The bond runs along y, so x and z are the offset from the axis. Evenly spread offsets
      // cancel out, and a single cylinder on the axis adds nothing.
      sum += QVector3D(cylinder.start.x(), 0, cylinder.start.z());
    }
    QVERIFY(sum.length() < 1e-4f);  // spread evenly around the axis
    if (cylinders == 3) {
      const QVector3D a(group[0].start.x(), 0, group[0].start.z());
      const QVector3D b(group[1].start.x(), 0, group[1].start.z());
      // Three offsets lie 120 degrees apart, and the cosine of 120 degrees is -0.5.
      QVERIFY(std::abs(QVector3D::dotProduct(a.normalized(), b.normalized()) + 0.5f) < 1e-4f);
    }
  }

  // A bond that cannot be drawn is skipped; the bonds after it are still drawn.
  void undrawableBondsAreSkipped() {
    // Atoms 1 and 2 share one place, so the bond between them has no direction. Only the bond from
    // 1 to 3 can be drawn; the third lacks its second atom, which the log gives as id 0.
    auto mol = molecule(1, "C3", {{1, 0, 0, 0}, {2, 0, 0, 0}, {3, 2, 0, 0}});
    bond(*mol, 1, 2, 1);
    bond(*mol, 1, 3, 1);
    mol->bonds.insert(std::make_shared<analyzer::Bond>(analyzer::Bond{1, atomOf(*mol, 3), nullptr}));
    gui_test::LogCapture log;
    const MoleculeOpenglRenderData data(mol.get());
    QCOMPARE(instances(data), 1);
    QVERIFY(log.contains("Bond has zero length between atom 1 and 2"));
    QVERIFY(log.contains("Skip bond without atoms or positions between atom 3 and 0"));
  }

  // Both sides use the same atom ids, and bonds are compared by them: 1-2 is on both sides and
  // unchanged, 2-3 is only in the reactant and broken, 1-3 is only in the product and formed.
  void reactionBondsAreMarkedBrokenAndFormed() {
    auto reactant = molecule(1, "C3", {{1, 0, 0, 0}, {2, 1.5, 0, 0}, {3, 3, 0, 0}});
    bond(*reactant, 1, 2, 1);
    bond(*reactant, 2, 3, 1);
    auto product = molecule(2, "C3", {{1, 0, 0, 0}, {2, 1.5, 0, 0}, {3, 0, 1.5, 0}});
    bond(*product, 1, 2, 1);
    bond(*product, 1, 3, 1);
    analyzer::Reaction reaction(1);
    reaction.addReactant(reactant.get()).addProduct(product.get());
    const ReactionOpenglRenderData data(&reaction);
    using atoms::BondState;
    QCOMPARE(data.reactants.cylinderStates,
             (std::vector<BondState>{BondState::Unchanged, BondState::Broken}));
    QCOMPARE(data.products.cylinderStates, (std::vector<BondState>{BondState::Unchanged, BondState::Formed}));
    QCOMPARE(instances(data.reactants), 2);
    // All three atoms are carbon and share one sphere group.
    QCOMPARE(data.products.atomSpheres.at(0).instances.size(), 3u);
  }

  void theCellBoxIsOneCube() {
    analyzer::CellBox box;
    box.xhi = 3;
    box.yhi = 4;
    box.zhi = 12;
    const CellBoxRenderData data(&box);
    QCOMPARE(data.cubes.size(), 1);
    QCOMPARE(data.cubes[0].config.sizeZ, 12.0f);
    QCOMPARE(data.cubes[0].instances.at(0), QVector3D(1.5f, 2, 6));
    QCOMPARE(data.center, QVector3D(1.5f, 2, 6));
    // The diagonal is sqrt(3 * 3 + 4 * 4 + 12 * 12) = 13, and the extent is 1.25 times that:
    // 16.25.
    QCOMPARE(data.extent, 16.25f);
  }
};

NIVAREL_GUI_TEST_MAIN(RenderDataTest)
#include "render_data_test.moc"
