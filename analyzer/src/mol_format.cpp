/*
 * Renders molecules as text for logs, displays and LAMMPS data files. The smaller string methods
 * each build one section and dump() joins them; displayContent() and print() reuse its output.
 * Species projects get just the formula and mass from dump(), while other types add bonds,
 * fragments, groups and coordinates.
 */
#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <set>

#include "analyzer/mol.h"
#include "tellog/tellog.h"

namespace analyzer {

namespace internal {

std::string formatStringMap(const std::map<std::string, unsigned>& map, unsigned width) {
  if (map.empty()) return {};
  // A first pass finds the longest key so that the counts line up in one column.
  std::size_t keyWidth = 0;
  for (const auto& [key, count] : map) keyWidth = std::max(keyWidth, key.size());
  // Room for the colon and space added to each key: a longest key of `C-H` gives a column of 5.
  keyWidth += 2;
  std::string text;
  for (const auto& [key, count] : map) {
    if (!text.empty()) text += '\n';
    text += fmt::format("        {:<{}}{:>{}}", key + ": ", keyWidth, count, width);
  }
  return text;
}

std::string formatToLammpsData(const Simulator* simulator, const Mol::AtomSet& atoms) {
  std::set<std::string_view> symbols;
  for (const auto& atom : atoms) symbols.insert(atom->element->symbol);

  const CellBox& box = simulator->cellBox;
  std::string text =
      fmt::format("# data file for lammps\n\n{} atoms\n\n{} atom types\n\n", atoms.size(), symbols.size());
  text += fmt::format("{:12.6f}{:12.6f}  xlo xhi\n{:12.6f}{:12.6f}  ylo yhi\n{:12.6f}{:12.6f}  zlo zhi\n",
                      box.xlo, box.xhi, box.ylo, box.yhi, box.zlo, box.zhi);
  text += "\nMasses\n";
  std::size_t position = 0;
  for (const auto& [type, element] : simulator->atomsContainer.typeToAtom) {
    text += fmt::format("  {:2}{:12.6f} # {}\n", ++position, element->mass, element->symbol);
  }
  text += "\nAtoms  # Charge\n";
  bool first = true;
  for (const auto& atom : atoms) {
    // The break goes before each atom except the first, so the text ends without a newline.
    if (!first) text += '\n';
    first = false;
    text += fmt::format("  {:6}{:4}", atom->id, atom->type());
    // Atoms built without coordinates have no position; they get `null` in columns of the same
    // width, which keeps the rows aligned.
    if (atom->position) {
      text +=
          fmt::format("{:12.6f}{:12.6f}{:12.6f}", atom->position->x, atom->position->y, atom->position->z);
    } else {
      text += fmt::format("{:>12}{:>12}{:>12}", "null", "null", "null");
    }
    text += fmt::format("  # {}", atom->element->symbol);
  }
  return text;
}

}  // namespace internal

std::string Mol::bondsNumberString() const { return internal::formatStringMap(bondsNumber(), 6); }

std::string Mol::fragmentsNumberString() const { return internal::formatStringMap(fragmentsNumber(), 6); }

std::string Mol::functionalGroupsNumberString() const {
  return internal::formatStringMap(functionalGroupsNumber(), 6);
}

std::string Mol::lammpsDataFormatString() const {
  return internal::formatToLammpsData(Simulator::instance(), atoms);
}

std::string Mol::bondsString() const {
  std::string text;
  for (const auto& bond : bonds) {
    const float order = bond->order;
    // Orders below 1 are shown as 1, and so is NaN, for which the comparison is false. An order of
    // 0.4 gives 1, and 1.6 gives 2.
    unsigned rounded = 1;
    if (order >= 1.0F) {
      // The upper bound is tested before converting, because casting a value too large for
      // unsigned is undefined.
      rounded = order >= 4294967295.0F ? 4294967295U : static_cast<unsigned>(std::lround(order));
    }
    // A missing end atom is written as id 0. A bond of order 1.6 between atoms 3 and 7 reads
    // `3-7-2(1.600000);`, with the exact order beside the rounded one.
    text += fmt::format("{}-{}-{}({});", bond->atom1 ? bond->atom1->id : 0, bond->atom2 ? bond->atom2->id : 0,
                        rounded, fmt::format("{:f}", order));
  }
  return text;
}

std::string Mol::str() const {
  std::string text = fmt::format("Formula: {}\n", formula());
  if (Simulator::instance()->projectType != ProjectType::SpeciesReaxc) {
    text += fmt::format("Smiles: {}\nSmarts: {}\nBonds:", smiles(), smarts());
  }
  return text;
}

std::ostringstream& Mol::dump(std::ostringstream& out) const {
  // std::left stays in force on the caller's stream after the return, whereas setw covers a single
  // insertion and is therefore repeated for each label.
  out << std::left << std::setw(12) << "Formula: " << formula() << "\n";
  out << std::setw(12) << "Mass: " << static_cast<double>(mass());
  // For species projects the text ends right after the mass, with no closing newline.
  if (Simulator::instance()->projectType != ProjectType::SpeciesReaxc) {
    out << "\nStatistics:\n";
    out << "    Bonds:\n" << bondsNumberString() << "\n";
    out << "    FragmentsNumber:\n" << fragmentsNumberString() << "\n";
    out << "    FunctionalGroupsNumber:\n" << functionalGroupsNumberString() << "\n";
    out << std::setw(12) << "Smiles: " << smiles() << "\n";
    out << std::setw(12) << "Smarts: " << smarts() << "\n";
    out << "Connects:\n" << bondsString() << "\n";
    out << "\nLammpsFormatData:\n" << internal::formatToLammpsData(Simulator::instance(), atoms);
  }
  return out;
}

// Uses a stream of its own, so the formatting flags set by dump() reach no other output.
std::string Mol::displayContent() const {
  std::ostringstream out;
  dump(out);
  return out.str();
}

void Mol::print() const { LOG_INFO("{}", displayContent()); }

}  // namespace analyzer
