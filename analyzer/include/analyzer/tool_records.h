#pragma once
// The records that the tool panels own and pass by reference to the engine's
// two tools: the LAMMPS data-file generation (GenerateData*) and the QEq
// parameter extraction (ExtractParamQeq*). The engine fills them in place and
// keeps no reference to them after a call.

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "analyzer/analyzer_export.h"

namespace analyzer {

// Inputs of the data-file tool.
struct ANALYZER_EXPORT GenerateDataArgs {
  // Common path of the .car and .mdf files, without extension.
  std::string input_fpath;
  // Path of the formatted data file that the tool panel writes.
  std::string output_fpath;
  // Path of the data file the converter writes; set by initialize().
  std::string intermediate_fpath;
  // Set by initialize(); the engine neither reads nor writes this file.
  std::string image_flag_fpath;
  // Force-field class passed to the converter: "I", "II" or "O".
  std::string class_type{"I"};
  // Stem of a force-field file in the force-field folder (a file name, never a path).
  std::string force_filed{"cvff"};
  // Translation of the structure: x, y, z.
  std::vector<float> shift{0.0f, 0.0f, 0.0f};
  // Lets the converter go on past its consistency errors.
  bool ignore_error = true;

  // Checks that the input root and the output path are set and derives the
  // intermediate and image-flag paths from the output path. False, changing
  // nothing, when either is empty.
  bool initialize();

  // "I", "II", "O".
  static std::vector<std::string> getSupportedClassTypes();
  // The sorted stems of the ".frc" entries of the force-field folder; empty
  // when the folder is missing or cannot be listed.
  static std::vector<std::string> getSupportedForceFileds();
  // The force-field file that `force_filed` names in the force-field folder.
  std::string getForceFiledFilesPath() const;
};

// The parts of a LAMMPS data file; the value is the index of the part's line
// list in GenerateDataText::section_lines.
enum class GenerateDataContentType : std::uint8_t {
  Box = 0,
  Masses = 1,
  PairCoeffs = 2,
  BondCoeffs = 3,
  AngleCoeffs = 4,
  DihedralCoeffs = 5,
  ImproperCoeffs = 6,
  Atoms = 7,
  Bonds = 8,
  Angles = 9,
  Dihedrals = 10,
  Impropers = 11,
};

inline constexpr std::size_t kGenerateDataContentTypeCount = 12;

// Style of the formatted Atoms section.
enum class GenerateAtomStyle : std::uint8_t {
  Full = 0,
  Charge = 1,
  Atomic = 2,
};

// The choices for one formatted text.
struct ANALYZER_EXPORT GenerateFormattedTextArgs {
  GenerateAtomStyle style = GenerateAtomStyle::Full;
  // The parts to write; a part absent from the map is not written.
  std::unordered_map<GenerateDataContentType, bool> enables;
};

// True iff `args` enables `type`.
ANALYZER_EXPORT bool checkEnable(const GenerateFormattedTextArgs& args, GenerateDataContentType&& type);

// One atom type of the structure.
struct ANALYZER_EXPORT AtomItem {
  // Atom-type number.
  std::uint32_t id = 0;
  double mass = 0.0;
  // Force-field atom-type name (the comment of the converter's Masses line).
  std::string type_name;
  // Element symbol the user may give to the type; empty after parsing.
  std::string symbol;

  // How atoms of this type are labelled: "symbol(type_name)", or the type name without a symbol.
  std::string label() const;
  // The Masses line of the type, without a line feed.
  std::string str() const;

  bool operator==(const AtomItem&) const = default;
};

// Mapping of the converter's atom types onto the types of the formatted file.
struct ANALYZER_EXPORT AtomItemsMapper {
  // Output type id to the parsed atom types merged into it.
  std::map<std::uint32_t, std::vector<AtomItem>> merged_items;
  // Output type id to the item that gives its Masses line and its atoms' label.
  std::map<std::uint32_t, AtomItem> atom_items;

  // A diagnostic text of both maps.
  std::string str() const;
};

// One class II cross-term coefficient section ("BondBond Coeffs" and the
// like): its lines, title first, and the coefficient part it is written with.
struct ANALYZER_EXPORT GenerateDataCrossTerms {
  GenerateDataContentType owner = GenerateDataContentType::AngleCoeffs;
  std::vector<std::string> lines;
};

// The converter's data file cut into its parts. Every stored line ends with a
// line feed; a section list holds its title, a line that is a single line
// feed, then the section's lines.
struct ANALYZER_EXPORT GenerateDataText {
  // The count lines: 0 atoms, 1 bonds, 2 angles, 3 dihedrals, 4 impropers,
  // 5 atom types, 6 bond types, 7 angle types, 8 dihedral types,
  // 9 improper types; empty when the file had none.
  std::array<std::string, 10> header_lines;
  // Indexed by GenerateDataContentType; empty when the part was not in the file.
  std::array<std::vector<std::string>, kGenerateDataContentTypeCount> section_lines;
  AtomItemsMapper mapper;
  // The class II cross-term sections in file order.
  std::vector<GenerateDataCrossTerms> cross_term_lines;

  std::string str() const;
};

// Result of the data-file tool.
struct ANALYZER_EXPORT GenerateDataContents {
  GenerateDataText text;
  // The converter's messages of the force-field terms it did not find and, as errors were ignored,
  // wrote with zero parameters ("Unable to find bondbond data for hpan c ct"); empty when none was
  // missing.
  std::vector<std::string> ignored_terms;

  static inline const std::vector<std::string> NAMES{"Pairs", "Bonds", "Angles", "Dihedrals", "Impropers"};

  // The text of a LAMMPS data file with the parts `args` enables, the Atoms
  // section in its style and the atom types as `text.mapper` maps them.
  std::string generateFormattedText(const GenerateFormattedTextArgs& args) const;
};

// Inputs of the QEq tool.
struct ANALYZER_EXPORT ExtractParamQeqArgs {
  // The ReaxFF force-field file to read.
  std::string force_filed_fpath;
  // Where the tool panel writes the parameter file; the engine does not use it.
  std::string output_fpath;
};

// Result of the QEq tool.
struct ANALYZER_EXPORT ExtractParamQeqContents {
  // One row per element: number, chi, eta, gamma, " #", symbol.
  std::vector<std::vector<std::string>> param_rows;

  // The text of the QEq parameter file.
  std::string getFormattedText() const;
};

}  // namespace analyzer
