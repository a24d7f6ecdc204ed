/*
 * Converts molecules, reactions and the simulation cell into instanced 3D shapes: spheres grouped
 * by element, cylinders grouped by bond multiplicity and state, and one cube. The molecule and
 * reaction constructors pass two gates before building. shouldCompute3D() decides whether 3D data
 * is wanted at all and otherwise sets notComputed; ensureMolecule3DReady() then demands a position
 * for each atom and otherwise leaves a reason in message. Only after both do the templated
 * builders fill the lists, so a refused molecule or reaction yields empty ones.
 */
#include "gui/opengl_render_data.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <utility>

#include "analyzer/exports.h"
#include "gui/formatters.h"
#include "gui/settings.h"
#include "tellog/tellog.h"

namespace gui::internal {

namespace {

constexpr float kPi = 3.14159265358979323846f;
// Multiple bonds are drawn with at most this many cylinders.
constexpr unsigned kMaxMultiplicity = 4;

// An empty range, with start not below stop, counts as having no trajectory.
bool hasTrajectory() {
  const auto& range = AnalyzerSimulator().contextLayout.trajRange;
  return range.start < range.stop;
}

// With a trajectory the positions are expected to exist already; without one they must be
// computed, which happens only if the user's setting allows it, and that is off by default.
bool shouldCompute3D() {
  if (hasTrajectory()) return true;
  return NivarelSettings::instance()
      .value(QStringLiteral("Setting/Enable3DComputationWithoutTrajectory"), false)
      .toBool();
}

// A null molecule is only logged and leaves message unchanged; the other failures fill it.
// Positions are computed only without a trajectory but checked in both cases, because
// buildAtomsInternal() dereferences them without a test.
bool ensureMolecule3DReady(const analyzer::Mol* mol, std::string& message) {
  if (!mol) {
    LOG_ERROR("Failed: {}, return", "Null molecule in 3D preparation");
    return false;
  }
  if (!hasTrajectory()) {
    const analyzer::Status status = mol->compute3DPositions();
    if (!status.ok()) {
      message = status.message().empty()
                    ? "compute3DPositions failed for molecule=" + std::string(mol->formula())
                    : std::string(status.message());
      return false;
    }
  }
  for (const auto& atom : mol->atoms) {
    if (!atom->position) {
      message = "atom " + std::to_string(atom->id) +
                " has no 3D position for molecule=" + std::string(mol->formula());
      return false;
    }
  }
  return true;
}

// Colour components scaled to 0..1 when given as 0..255.
template <typename Components>
void setColour(float& red, float& green, float& blue, const Components& colour) {
  if (colour.size() < 3) {
    LOG_ERROR("Failed: {}, return", "Color container size less than 3");
    red = green = blue = 1;
    return;
  }
  red = static_cast<float>(colour[0]);
  green = static_cast<float>(colour[1]);
  blue = static_cast<float>(colour[2]);
  // One component above 1 marks the whole colour as 0..255, so (255, 128, 0) becomes about (1,
  // 0.502, 0). A colour with no component above 1 is taken as already scaled.
  if (std::max({red, green, blue}) > 1) {
    red *= 0.003921569f;
    green *= 0.003921569f;
    blue *= 0.003921569f;
  }
}

QVector3D toVector(const analyzer::Point3D& p) {
  return {static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z)};
}

// 1 below order 1 or for a NaN order, the rounded order otherwise, at most kMaxMultiplicity.
unsigned multiplicity(float order) {
  // The negated comparison also catches NaN, for which order < 1 would be false.
  if (!(order >= 1)) return 1;
  // Capping before the cast keeps a huge or infinite order from overflowing the unsigned
  // conversion. Halves round up, so 1.5 gives 2, while 2.4 also gives 2.
  const float rounded = std::round(std::min(order, static_cast<float>(kMaxMultiplicity)));
  return std::clamp(static_cast<unsigned>(rounded), 1u, kMaxMultiplicity);
}

std::uint32_t atomId(const analyzer::Atom* atom) { return atom ? atom->id : 0; }

}  // namespace

template <typename Mols>
void MoleculeOpenglRenderData::buildAtomsInternal(const Mols& mols) {
  // Maps an element to its index in atomSpheres rather than to a pointer, since the list may move
  // its items as it grows. Atoms without an element share one group, recorded as number 0 with the
  // default colour and radius. sphereElements gains an entry with each group, so the two lists
  // stay parallel.
  std::map<const atoms::Atom*, qsizetype> groups;
  for (const analyzer::Mol* molecule : mols) {
    for (const auto& atom : molecule->atoms) {
      const atoms::Atom* element = atom->element;
      auto found = groups.find(element);
      if (found == groups.end()) {
        found = groups.emplace(element, atomSpheres.size()).first;
        SphereItem& group = atomSpheres.emplace_back();
        sphereElements.push_back(element ? element->number : 0);
        if (element) {
          group.config.radius = element->radius;
          setColour(group.config.red, group.config.green, group.config.blue, element->color);
        }
      }
      const QVector3D position = toVector(*atom->position);
      // The bounds enclose atom centres only; the sphere radii are not added.
      minX = std::min(minX, static_cast<double>(position.x()));
      maxX = std::max(maxX, static_cast<double>(position.x()));
      minY = std::min(minY, static_cast<double>(position.y()));
      maxY = std::max(maxY, static_cast<double>(position.y()));
      minZ = std::min(minZ, static_cast<double>(position.z()));
      maxZ = std::max(maxZ, static_cast<double>(position.z()));
      atomSpheres[found->second].instances.push_back(position);
    }
  }
}

// Appends one cylinder per bond stroke. The group map lives for a single call, so calling again,
// for another molecule or state, opens new groups behind the existing ones. Bonds that cannot be
// drawn are logged and skipped, and the rest still go in.
template <typename Bonds>
void MoleculeOpenglRenderData::buildBondsInternal(const Bonds& bonds, atoms::BondState state) {
  const float baseRadius = atoms::getBondRadius(1) * 0.95f;
  std::map<std::pair<unsigned, atoms::BondState>, qsizetype> groups;
  for (const auto& bond : bonds) {
    if (!bond || !bond->atom1 || !bond->atom2 || !bond->atom1->position || !bond->atom2->position) {
      LOG_ERROR("Failed: {}, return",
                fmt::format("Skip bond without atoms or positions between atom {} and {}",
                            bond ? atomId(bond->atom1) : 0, bond ? atomId(bond->atom2) : 0));
      continue;
    }
    const unsigned n = multiplicity(bond->order);
    auto found = groups.find({n, state});
    if (found == groups.end()) {
      found = groups.emplace(std::make_pair(n, state), bondCylinders.size()).first;
      CylinderItem& group = bondCylinders.emplace_back();
      const atoms::BondVisual visual = atoms::getBondVisual(n, state);
      if (n == 1) {
        group.config.radius = std::min(baseRadius, visual.radius);
      } else {
        // Packs n equal circles into a circle of baseRadius. Neighbours touch when r = R * sin(pi
        // / n), and R + r must equal baseRadius, which gives r = baseRadius / (1 / s + 1). The
        // factor 0.9 leaves a gap between them. For a double bond s is 1 and the divisor 2, so r
        // is 0.45 * baseRadius, unless the visual's own radius is smaller.
        const float s = std::sin(kPi / static_cast<float>(n));
        const float divisor = s > 0.1f ? 1.0f / s + 1.0f : 11.0f;
        group.config.radius = std::min(baseRadius / divisor * 0.9f, visual.radius);
      }
      setColour(group.config.red, group.config.green, group.config.blue, visual.color);
      // Pushed together with the group, so cylinderStates stays parallel to bondCylinders.
      cylinderStates.push_back(state);
    }
    CylinderItem& group = bondCylinders[found->second];

    const QVector3D p1 = toVector(*bond->atom1->position);
    const QVector3D p2 = toVector(*bond->atom2->position);
    const QVector3D d = p2 - p1;
    const float length = d.length();
    // Dividing by such a length would give unusable directions; the negated test covers NaN as
    // well. The group exists by now, so it can end up without instances.
    if (!(length > 0) || !std::isfinite(length)) {
      LOG_ERROR("Failed: {}, return",
                fmt::format("Bond has zero length between atom {} and {}", bond->atom1->id, bond->atom2->id));
      continue;
    }
    const QVector3D dir = d / length;
    // The helper axis must not run nearly parallel to the bond, or the cross product would shrink
    // towards zero. A bond along y therefore uses x instead.
    const QVector3D up = std::abs(dir.y()) < 0.9f ? QVector3D(0, 1, 0) : QVector3D(1, 0, 0);
    QVector3D a = QVector3D::crossProduct(dir, up);
    if (a.lengthSquared() < std::numeric_limits<float>::epsilon())
      a = QVector3D::crossProduct(dir, QVector3D(0, 0, 1));
    a = a.normalized();
    // a and b are unit vectors at right angles to the bond and to each other, spanning the plane
    // in which parallel strokes are spread.
    const QVector3D b = QVector3D::crossProduct(dir, a).normalized();

    // Puts the outer edge of the strokes on baseRadius: with r = 0.45 * baseRadius the axes lie
    // 0.55 * baseRadius from the bond line. A single bond stays on the line.
    const float offset = n == 1 ? 0.0f : std::max(baseRadius - group.config.radius, 0.0f);
    const float step = 2 * kPi / static_cast<float>(n);
    const float r1 = bond->atom1->element ? bond->atom1->element->radius : 0.0f;
    const float r2 = bond->atom2->element ? bond->atom2->element->radius : 0.0f;
    for (unsigned i = 0; i < n; ++i) {
      const QVector3D v = n == 1 ? QVector3D()
                                 : offset * (std::cos(static_cast<float>(i) * step) * a +
                                             std::sin(static_cast<float>(i) * step) * b);
      const float w = v.length();
      // Finds how far from the atom's centre a stroke starts. By Pythagoras, t is the depth at
      // which the stroke's edge nearest the bond line meets the sphere; up to a quarter of the
      // radius is then taken off, so the end is buried inside the sphere. With r = 0.5, w = 0 and
      // a stroke radius of 0.1, t is about 0.49 and the result 0.365. A zero atom radius starts
      // the stroke at the centre.
      auto inset = [&](float r) {
        const float s = r * r - (w - group.config.radius) * (w - group.config.radius);
        float t = s > 0 ? std::sqrt(s) : 0.0f;
        return std::max(t - std::min(0.25f * r, t), 0.0f);
      };
      group.instances.push_back({p1 + inset(r1) * dir + v, p2 - inset(r2) * dir + v});
    }
  }
}

MoleculeOpenglRenderData::MoleculeOpenglRenderData(const analyzer::Mol* mol) : mol(mol) {
  if (!shouldCompute3D()) {
    notComputed = true;
    return;
  }
  if (!ensureMolecule3DReady(mol, message)) {
    LOG_WARN("Skip molecule={} 3DRenderData: {}", mol ? mol->formula() : std::string_view(), message);
    return;
  }
  buildAtoms(mol);
  buildBondsInternal(mol->bonds, atoms::BondState::Unchanged);
}

MoleculeOpenglRenderData::MoleculeOpenglRenderData(const std::vector<const analyzer::Mol*>& mols) {
  if (!shouldCompute3D()) {
    notComputed = true;
    return;
  }
  // One molecule that is not ready empties the whole set, because nothing is built before all have
  // passed.
  for (const analyzer::Mol* each : mols) {
    if (!ensureMolecule3DReady(each, message)) {
      LOG_WARN("Skip multi-molecule 3DRenderData: {}", message);
      return;
    }
  }
  buildAtomsInternal(mols);
  for (const analyzer::Mol* each : mols) buildBondsInternal(each->bonds, atoms::BondState::Unchanged);
}

void MoleculeOpenglRenderData::buildAtoms(const analyzer::Mol* mol) {
  // Wraps the molecule in a one-element set to reuse the template that loops over molecules.
  buildAtomsInternal(std::unordered_set<const analyzer::Mol*>{mol});
}
void MoleculeOpenglRenderData::buildAtoms(const std::vector<const analyzer::Mol*>& mols) {
  buildAtomsInternal(mols);
}
void MoleculeOpenglRenderData::buildAtoms(const std::unordered_set<const analyzer::Mol*>& mols) {
  buildAtomsInternal(mols);
}
void MoleculeOpenglRenderData::buildBonds(const analyzer::Mol* mol) {
  buildBondsInternal(mol->bonds, atoms::BondState::Unchanged);
}
void MoleculeOpenglRenderData::buildBonds(const std::vector<const analyzer::Mol*>& mols) {
  for (const analyzer::Mol* each : mols) buildBondsInternal(each->bonds, atoms::BondState::Unchanged);
}

ReactionOpenglRenderData::ReactionOpenglRenderData(const analyzer::Reaction* reaction) : reaction(reaction) {
  if (!shouldCompute3D()) {
    notComputed = true;
    return;
  }
  for (const analyzer::Mol* mol : reaction->reactants) {
    if (!ensureMolecule3DReady(mol, message)) {
      LOG_WARN("Skip reaction={} reactants 3DRenderData: {}", reaction->equation(), message);
      return;
    }
  }
  for (const analyzer::Mol* mol : reaction->products) {
    if (!ensureMolecule3DReady(mol, message)) {
      LOG_WARN("Skip reaction={} products 3DRenderData: {}", reaction->equation(), message);
      return;
    }
  }
  reactants.buildAtoms(reaction->reactants);
  products.buildAtoms(reaction->products);
  const analyzer::Reaction::BondsTracker tracker = reaction->bondsTracker();
  // Broken bonds exist only before the reaction and formed ones only after it, so each goes to its
  // own side. The separate calls keep changed bonds in groups of their own, with the colour of
  // their state.
  reactants.buildBondsInternal(tracker.reactantsUnchanged, atoms::BondState::Unchanged);
  reactants.buildBondsInternal(tracker.broken, atoms::BondState::Broken);
  products.buildBondsInternal(tracker.productsUnchanged, atoms::BondState::Unchanged);
  products.buildBondsInternal(tracker.formed, atoms::BondState::Formed);
}

// The box must not be null. The cube is one white instance placed at the cell's midpoint, so x
// from -5 to 15 gives size 20 and centre 5.
CellBoxRenderData::CellBoxRenderData(const analyzer::CellBox* box) : box(box) {
  CubeItem& cube = cubes.emplace_back();
  cube.config.red = cube.config.green = cube.config.blue = 1;
  cube.config.sizeX = static_cast<float>(box->xhi - box->xlo);
  cube.config.sizeY = static_cast<float>(box->yhi - box->ylo);
  cube.config.sizeZ = static_cast<float>(box->zhi - box->zlo);
  cube.instances.push_back(QVector3D(static_cast<float>(box->xlo + (box->xhi - box->xlo) * 0.5),
                                     static_cast<float>(box->ylo + (box->yhi - box->ylo) * 0.5),
                                     static_cast<float>(box->zlo + (box->zhi - box->zlo) * 0.5)));
  const double x0 = std::min(box->xlo, box->xhi), x1 = std::max(box->xlo, box->xhi);
  const double y0 = std::min(box->ylo, box->yhi), y1 = std::max(box->ylo, box->yhi);
  const double z0 = std::min(box->zlo, box->zhi), z1 = std::max(box->zlo, box->zhi);
  center = QVector3D(static_cast<float>((x0 + x1) * 0.5), static_cast<float>((y0 + y1) * 0.5),
                     static_cast<float>((z0 + z1) * 0.5));
  // The space diagonal plus a quarter: a cell of 10 by 10 by 10 has a diagonal of about 17.32 and
  // an extent of about 21.65.
  extent = static_cast<float>(
      1.25 * std::sqrt((x1 - x0) * (x1 - x0) + (y1 - y0) * (y1 - y0) + (z1 - z0) * (z1 - z0)));
}

}  // namespace gui::internal
