#pragma once
// libnuclid: the periodic table of the 118 chemical elements, their records, bond sizes and colours.
// Every lookup works from the built-in table until `depository::load` replaces it with the records of an
// "atoms.pb" data file. Lookups may run on any thread; records returned by reference stay valid for the
// life of the process, also across a later load.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "nuclid/nuclid_export.h"

namespace atoms {

// One element record. A default-constructed record is the placeholder "X" that stands for no element.
class NUCLID_EXPORT Atom {
 public:
  Atom() = default;
  // The record of the element with this symbol; the placeholder, carrying `symbol`, when no element has it.
  // Check the symbol with `validSymbol` first.
  explicit Atom(std::string_view symbol);

  // A one-line text of the whole record, for log messages.
  [[nodiscard]] std::string str() const;

  bool operator==(const Atom&) const = default;

  std::uint32_t number = 0;  // atomic number; 0 for the placeholder
  std::string symbol = "X";
  float mass = 0.0f;  // standard atomic weight; mass number of the longest-lived isotope where there is none
  std::string name = "Xc";
  std::vector<std::int32_t> color = {0, 0, 0};  // red, green, blue, each 0 to 255
  float radius = 0.0f;             // display radius in angstrom (the single-bond covalent radius)
  std::int32_t valenceLimit = -1;  // usual number of bonds; -1 for no limit
};

// Whether `symbol` is the symbol of a known element, exactly as written ("Cl", not "cl" or "CL").
NUCLID_EXPORT bool validSymbol(std::string_view symbol);

// The element symbol a user's token names, ignoring surrounding blanks and letter case ("cl", " CL " ->
// "Cl"); empty when the token names no element.
NUCLID_EXPORT std::string canonicalizeSymbol(std::string_view token);

// The stored record of the element; the placeholder record when no element has this symbol.
NUCLID_EXPORT const Atom& atomBySymbol(std::string_view symbol);

// A new copy of the element's record for the caller to change; never empty. An unknown symbol gives the
// placeholder carrying that symbol.
NUCLID_EXPORT std::shared_ptr<Atom> cloneBySymbol(std::string_view symbol);

// How a bond drawn in a reaction changed: kept, broken by it or formed by it.
enum class BondState : std::int32_t {
  Unchanged = 0,
  Broken = 1,
  Formed = 2,
};

// How to draw a bond: cylinder radius in angstrom and colour as red, green, blue, each 0 to 255.
struct BondVisual {
  float radius = 0.0f;
  std::array<std::int32_t, 3> color = {0, 0, 0};
};

// The cylinder radius of a bond of this order (orders below 1 count as single bonds).
NUCLID_EXPORT float getBondRadius(unsigned order);

// Radius and colour of a bond of this order in this state; an unknown state draws as unchanged.
NUCLID_EXPORT BondVisual getBondVisual(unsigned order, BondState state);

namespace depository {

// Stores the path of the "atoms.pb" data file that `load` reads; false for an empty path, which keeps the
// stored one. The file need not exist yet.
NUCLID_EXPORT bool setProtobufPath(std::string_view path);

// The stored data file path; empty until one is set.
NUCLID_EXPORT std::string getProtobufPath();

// Reads an "atoms.pb" data file (an empty `path` means the stored one) and makes its records the table.
// False when the file is missing, unreadable, cut short or holds a bad record; the table is then unchanged
// and the reason is logged.
NUCLID_EXPORT bool load(std::string_view path);

}  // namespace depository

}  // namespace atoms
