/*
 * Holds the state of one analysis project: its file paths, simulation box, block layout, timesteps
 * and atoms. The parts are filled separately and know nothing of each other; `Simulator` ties them
 * together, resets them in `clear()` and joins the text of several of them into one report in
 * `str()`. File paths live in numbered slots, and the results directory is the base from which the
 * project's path and name are derived. Timesteps are kept twice, as a list and as an index from
 * value to position, and the two must agree.
 */
#include "analyzer/simulator.h"

#include <fmt/format.h>

#include <cmath>
#include <filesystem>

namespace fs = std::filesystem;

namespace analyzer {

// The position of a name in `kSlotNames` is also its `Slot` value, so the names must stay in the
// order of the enumerators.
FileContainer::Slot FileContainer::findSlot(std::string_view name) {
  for (std::size_t i = 0; i < kSlotNames.size(); ++i) {
    if (kSlotNames[i] == name) return static_cast<Slot>(i);
  }
  return None;
}

// `at` throws `std::out_of_range` for a slot that has no path entry.
void FileContainer::setFilePath(Slot slot, std::string path) { paths.at(slot) = std::move(path); }

bool FileContainer::setFilePath(std::string_view name, std::string path) {
  const Slot slot = findSlot(name);
  // An unknown name changes no path and is reported by the return value.
  if (slot == None) return false;
  setFilePath(slot, std::move(path));
  return true;
}

std::vector<std::pair<std::string_view, std::string_view>> FileContainer::validFiles() const {
  std::vector<std::pair<std::string_view, std::string_view>> files;
  for (std::size_t i = 0; i < paths.size(); ++i) {
    // The views point into `paths`, so they last only until a path is changed or cleared.
    if (!paths[i].empty()) files.emplace_back(kSlotNames[i], paths[i]);
  }
  return files;
}

// Looks at the species path alone: with other paths set but not this one, the container still
// counts as empty.
bool FileContainer::empty() const { return paths[Species].empty(); }

void FileContainer::clear() {
  for (auto& path : paths) path.clear();
  resultDir.clear();
}

void FileContainer::setProjectPath(std::string_view projectFile) {
  const fs::path file(projectFile);
  // Only the last extension goes: `/data/run.1.nvk` gives `/data/run.1`. `projectPath()` then
  // appends `.nvk`, whatever the extension was before.
  resultDir = (file.parent_path() / file.stem()).string();
}

std::string FileContainer::projectPath() const { return resultDir + ".nvk"; }

std::string FileContainer::projectName() const {
  // The results directory already lost the outline's extension; a dot in it belongs to the name.
  return fs::path(resultDir).filename().string();
}

std::string FileContainer::str() const {
  return fmt::format("{:<20}{}\n{:<20}{}\n{:<20}{}", "    specs_fpath  : ", paths[Species],
                     "    result_path   : ", resultDir, "    project_path  : ", projectPath());
}

void CellBox::clear() { *this = CellBox{}; }

void CellBox::wrapInPlace(Point3D& p) const {
  const std::array<std::pair<double, double>, 3> bounds{{{xlo, xhi}, {ylo, yhi}, {zlo, zhi}}};
  const std::array<double*, 3> coords{&p.x, &p.y, &p.z};
  for (std::size_t axis = 0; axis < 3; ++axis) {
    // A coordinate on an axis that is not periodic stays as it is, even outside the box.
    if (!periodic[axis]) continue;
    const auto [lo, hi] = bounds[axis];
    const double length = hi - lo;
    // The negated test also skips a length that is NaN. A length of zero would make `fmod` return
    // NaN.
    if (!(length > 0)) continue;
    double& c = *coords[axis];
    // `fmod` keeps the sign of its first argument, so a coordinate below `lo` leaves a negative
    // rest that needs one more length. With bounds 0 and 10, -3 becomes 7, 23 becomes 3 and 10
    // itself becomes 0.
    const double r = std::fmod(c - lo, length);
    c = r < 0 ? (r + length) + lo : r + lo;
  }
}

// Compares the bounds exactly, with no tolerance, so boxes that differ by a rounding error are
// different.
bool CellBox::operator==(const CellBox& other) const {
  return xlo == other.xlo && xhi == other.xhi && ylo == other.ylo && yhi == other.yhi && zlo == other.zlo &&
         zhi == other.zhi && periodic == other.periodic;
}

std::string CellBox::str() const {
  return fmt::format("{:12.9f}{:12.9f}  xlo xhi\n{:12.9f}{:12.9f}  ylo yhi\n{:12.9f}{:12.9f}  zlo zhi\n", xlo,
                     xhi, ylo, yhi, zlo, zhi);
}

std::string_view ContextBlockLayout::styleName(TrajStyle style) {
  switch (style) {
    case TrajStyle::Unscaled:
      return "Unscaled";
    case TrajStyle::Scaled:
      return "Scaled";
    case TrajStyle::Unwrapped:
      return "Unwrapped";
    case TrajStyle::ScaledUnwrapped:
      return "ScaledUnwrapped";
    case TrajStyle::Continuous:
      return "Continuous";
  }
  // Reached for a value that is none of the enumerators, such as one cast from an integer; the
  // name is then empty.
  return {};
}

void ContextBlockLayout::clear() { *this = ContextBlockLayout{}; }

namespace {
void extendRange(ContextBlockLayout::Range& range, uint32_t index, uint32_t value) {
  // A start of 0 means that no index has been taken yet, so the first one is accepted whatever its
  // size. From an empty range, indices 5, 3 and 9 give start 3 and stop 9.
  if (range.start == 0 || index < range.start) range.start = index;
  range.stop = std::max(range.stop, index);
  // The value of the latest call wins, whether or not its index moved the bounds.
  range.step = value;
}

std::string rangeText(const ContextBlockLayout::Range& range) {
  return fmt::format("[{}:{}]:{}", range.start, range.stop, range.step);
}
}  // namespace

void ContextBlockLayout::extendConnRange(uint32_t index, uint32_t value) {
  extendRange(connRange, index, value);
}

void ContextBlockLayout::extendTrajRange(uint32_t index, uint32_t value) {
  extendRange(trajRange, index, value);
}

std::string ContextBlockLayout::str() const {
  const auto& f = trajLayout.fields;
  return fmt::format("ConnsRange:{}; TrajsRange: {}; TrajLayout: {},{},{},{},{}", rangeText(connRange),
                     rangeText(trajRange), f[0], f[1], f[2], f[3], styleName(trajLayout.style));
}

uint32_t& Timesteps::emplace_back(uint32_t value) {
  values.push_back(value);
  // A repeated value overwrites its entry, so the index then holds the later position.
  index[value] = values.size() - 1;
  // The reference lasts until `values` grows again. Writing a new value through it would leave the
  // index on the old one.
  return values.back();
}

void Timesteps::ensureIndex() {
  // An index with even one entry is taken as complete, so this serves lists filled without
  // `emplace_back`.
  if (!index.empty() || values.empty()) return;
  index.reserve(values.size());
  for (std::size_t i = 0; i < values.size(); ++i) index.try_emplace(values[i], i);
}

void Timesteps::clear() {
  values.clear();
  index.clear();
}

std::string Timesteps::str() const { return fmt::format("{}", fmt::join(values, " ")); }

std::vector<const atoms::Atom*> AtomsContainer::atoms() const {
  std::vector<const atoms::Atom*> elements;
  elements.reserve(typeToAtom.size());
  // The atoms stay owned by `typeToAtom`; a type without atom data gives a null pointer.
  for (const auto& [type, atom] : typeToAtom) elements.push_back(atom.get());
  return elements;
}

bool AtomsContainer::hasElement(std::string_view symbol) const {
  for (const auto& [type, atom] : typeToAtom)
    if (atom && atom->symbol == symbol) return true;
  return false;
}

void AtomsContainer::clear() {
  idToType.clear();
  typeToAtom.clear();
  symbolToIds.clear();
}

std::string AtomsContainer::str() const {
  if (idToType.empty()) return {};
  // Counted from the atoms, not the types, so a type that no atom uses is listed below with a
  // count of 0.
  std::map<uint32_t, std::size_t> counts;
  for (const auto& [id, type] : idToType) ++counts[type];

  const auto symbolOf = [this](uint32_t type) -> std::string {
    const auto it = typeToAtom.find(type);
    return it != typeToAtom.end() && it->second ? it->second->symbol : std::string("?");
  };

  std::string text =
      fmt::format("    Total atoms: {}, Total types: {}\n   ", idToType.size(), typeToAtom.size());
  for (const auto& [type, atom] : typeToAtom) {
    const auto count = counts.find(type);
    text += fmt::format("     {}: {} (count={})\n   ", type, atom ? atom->str() : std::string("?"),
                        count == counts.end() ? 0 : count->second);
  }
  text += "Types:";

  auto run = idToType.begin();
  // Joins neighbours while the id rises by one and the type stays the same, which relies on
  // `idToType` being walked by ascending id. Ids 1 to 3 of type 1 (C) and id 4 of type 2 (H) give
  // ` 1->3:3:(1,C) 4:1:(2,H)`.
  while (run != idToType.end()) {
    auto last = run;
    auto next = std::next(run);
    while (next != idToType.end() && next->first == last->first + 1 && next->second == run->second) {
      last = next;
      ++next;
    }
    const uint32_t type = run->second;
    if (last == run) {
      text += fmt::format(" {}:1:({},{})", run->first, type, symbolOf(type));
    } else {
      text += fmt::format(" {}->{}:{}:({},{})", run->first, last->first, last->first - run->first + 1, type,
                          symbolOf(type));
    }
    run = next;
  }
  return text;
}

namespace internal {
std::string compressTimesteps(const std::vector<uint32_t>& values) {
  if (values.empty()) return {};
  if (values.size() == 1) return std::to_string(values.front());
  std::string text;
  uint32_t first = values[0];
  uint32_t last = values[1];
  std::size_t count = 2;
  // The first two values open the first run and set its step, which is why lists of zero or one
  // value return earlier.
  uint32_t step = values[1] - values[0];
  for (std::size_t i = 2; i < values.size(); ++i) {
    const uint32_t x = values[i];
    const uint32_t d = x - last;
    // A new run takes the gap leading into it as its step, and the next value joins if that gap
    // repeats. Values 0, 10, 20, 50, 80 give `0->20:3:(10) 50->80:2:(30)`.
    if (d == step) {
      ++count;
    } else {
      text += fmt::format("{}->{}:{}:({}) ", first, last, count, step);
      first = x;
      count = 1;
    }
    step = d;
    last = x;
  }
  // The last run is still open when the loop ends, so it is written here, without the trailing
  // space.
  text += fmt::format("{}->{}:{}:({})", first, last, count, step);
  return text;
}
}  // namespace internal

// The shared instance can serve one project after another, so a new field needs its reset here as
// well, or the next project would start with the old value.
void Simulator::clear() {
  atomsContainer.clear();
  cellBox.clear();
  contextLayout.clear();
  fileContainer.clear();
  projectInfo = ProjectInfo{};
  projectType = ProjectType::UnknownReaxc;
  reaxcParameters = ReaxcParameters{};
  timesteps.clear();
}

std::string Simulator::str() const {
  return fmt::format(
      "=== Simulator ===\nProjectType:\n    {}\nFiles:\n{}\nDetectedAtoms:\n{}\nTimesteps:\n    {:<20}",
      EnumIO<ProjectType>::str(projectType), fileContainer.str(), atomsContainer.str(),
      internal::compressTimesteps(timesteps.values));
}

}  // namespace analyzer
