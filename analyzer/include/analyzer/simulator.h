#pragma once
// The description of the simulation a project analyses: input files, results
// folder, detected atoms, cell box and timesteps. One process-wide instance,
// `Singleton<Simulator>::instance()`; the GUI reaches it through the exports.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "analyzer/analyzer_export.h"
#include "analyzer/project_type.h"
#include "nuclid/atoms.h"
#include "tellog/tellog.h"
#include "utils/singleton.hpp"

namespace analyzer {

// The paths of a project: its input files and its results directory.
class ANALYZER_EXPORT FileContainer {
 public:
  enum Slot : uint8_t { Species = 0, Bonds = 1, Trajs = 2, Image = 3, None = 4 };

  static constexpr std::array<std::string_view, 4> kSlotNames{"species", "bonds", "trajs", "image"};

  // `None` for anything but the exact slot names.
  static Slot findSlot(std::string_view name);

  void setFilePath(Slot slot, std::string path);
  // False, and nothing changed, when `name` is no slot name.
  bool setFilePath(std::string_view name, std::string path);

  // (slot name, path) for every slot with a path, in slot order; valid while the container is unchanged.
  std::vector<std::pair<std::string_view, std::string_view>> validFiles() const;

  // True when no species file is set.
  bool empty() const;
  void clear();

  // Sets the results directory from a project (outline) file path: its parent joined with its stem.
  void setProjectPath(std::string_view projectFile);
  // The outline file: the results directory with ".nvk" appended.
  std::string projectPath() const;
  // The results directory's own name.
  std::string projectName() const;

  const std::string& specsPath() const { return paths[Species]; }
  const std::string& bondsPath() const { return paths[Bonds]; }
  const std::string& trajsPath() const { return paths[Trajs]; }
  const std::string& imagePath() const { return paths[Image]; }

  std::string str() const;

  std::array<std::string, 4> paths;
  std::string resultDir;
};

struct Point3D {
  double x = 0;
  double y = 0;
  double z = 0;
};

class ANALYZER_EXPORT CellBox {
 public:
  void clear();

  // Moves a position into the box along the periodic axes that have a positive length.
  void wrapInPlace(Point3D& p) const;

  bool operator==(const CellBox& other) const;
  bool operator!=(const CellBox& other) const { return !(*this == other); }

  std::string str() const;

  double xlo = 0;
  double xhi = 0;
  double ylo = 0;
  double yhi = 0;
  double zlo = 0;
  double zhi = 0;
  std::array<bool, 3> periodic{true, true, true};
};

// Layout numbers stored with a project and reloaded; nothing computes them.
class ANALYZER_EXPORT ContextBlockLayout {
 public:
  enum class TrajStyle : uint8_t {
    Unscaled = 0,
    Scaled = 1,
    Unwrapped = 2,
    ScaledUnwrapped = 3,
    Continuous = 4
  };

  struct Range {
    uint32_t start = 0;
    uint32_t stop = 0;
    uint32_t step = 0;
  };

  struct TrajLayout {
    std::array<uint32_t, 4> fields{};
    TrajStyle style = TrajStyle::Continuous;
  };

  static std::string_view styleName(TrajStyle style);

  void clear();
  void extendConnRange(uint32_t index, uint32_t value);
  void extendTrajRange(uint32_t index, uint32_t value);
  std::string str() const;

  Range connRange;
  Range trajRange;
  TrajLayout trajLayout;
};

struct ProjectInfo {
  std::string name = "untitled";
};

struct ReaxcParameters {
  float value = 0;
};

// The timestep values of the species file in file order, with a value -> position index.
class ANALYZER_EXPORT Timesteps {
 public:
  using value_type = uint32_t;
  using const_iterator = std::vector<uint32_t>::const_iterator;

  // Appends and maps the value to the new last position.
  uint32_t& emplace_back(uint32_t value);

  // Rebuilds an empty index from the values, each value mapped to its first position.
  void ensureIndex();

  void clear();

  std::size_t size() const { return values.size(); }
  bool empty() const { return values.empty(); }
  uint32_t operator[](std::size_t position) const { return values[position]; }
  uint32_t front() const { return values.front(); }
  uint32_t back() const { return values.back(); }
  const_iterator begin() const { return values.begin(); }
  const_iterator end() const { return values.end(); }

  // The values in decimal separated by one blank.
  std::string str() const;

  std::vector<uint32_t> values;
  std::unordered_map<uint32_t, std::size_t> index;
};

// The atoms detected in the species file: ids, their types and the element record of each type.
class ANALYZER_EXPORT AtomsContainer {
 public:
  // Registers one atom; type, id and element must be set (a programming error otherwise).
  void insert(uint32_t type, uint32_t id, const std::shared_ptr<atoms::Atom>& atom) {
    if (type == 0 || id == 0 || !atom) {
      LOG_ERROR("Failed: {}", "");
      std::abort();
    }
    idToType.try_emplace(id, type);
    typeToAtom.try_emplace(type, atom);
    symbolToIds[atom->symbol].push_back(id);
  }

  // One element record per type, in ascending type order: the project's element order.
  std::vector<const atoms::Atom*> atoms() const;

  // Whether the element record of some type has `symbol` (a project with carbon has a mass table).
  bool hasElement(std::string_view symbol) const;

  void clear();
  std::string str() const;

  std::map<uint32_t, uint32_t> idToType;
  std::map<uint32_t, std::shared_ptr<atoms::Atom>> typeToAtom;
  std::map<std::string, std::vector<uint32_t>> symbolToIds;
};

class ANALYZER_EXPORT Simulator : public Singleton<Simulator> {
 public:
  ~Simulator() override = default;

  void clear();
  std::string str() const;

  AtomsContainer atomsContainer;
  CellBox cellBox;
  ContextBlockLayout contextLayout;
  FileContainer fileContainer;
  ProjectInfo projectInfo;
  ProjectType projectType = ProjectType::UnknownReaxc;
  ReaxcParameters reaxcParameters;
  Timesteps timesteps;
};

namespace internal {
// "first->last:count:(step)" runs of the timestep values, as the simulator text shows them.
ANALYZER_EXPORT std::string compressTimesteps(const std::vector<uint32_t>& values);
}  // namespace internal

}  // namespace analyzer
