#pragma once

#include <cstdint>
#include <span>

namespace nuclid {

// The facts of one element as the built-in table gives them.
struct ElementFacts {
  std::uint32_t number;
  const char* symbol;
  const char* name;
  float mass;            // standard atomic weight, or the mass number of the longest-lived isotope
  std::uint32_t rgb;     // 0xRRGGBB
  float radius;          // single-bond covalent radius in angstrom
  std::int32_t valence;  // usual valence; -1 where none is fixed
};

// The 118 elements in order of atomic number.
std::span<const ElementFacts> builtinElements();

}  // namespace nuclid
