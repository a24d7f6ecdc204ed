/*
 * Holds a matching pair of ethane texts, coordinates and connections, and the helpers that prepare
 * a converter run. The converter's settings are variables in namespace struct2data that outlive a
 * run, so startRun() has to come before each one or values from the last remain.
 * writeScratchText() puts input text into the same scratch folder that startRun() names.
 */
#pragma once
// Runs the converter's readers on files in the harness's scratch folder.

#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "struct2data/state.h"

namespace fuzz {

// A small non-periodic ethane structure with its connections.
inline constexpr std::string_view kEthaneCar =
    "!BIOSYM archive 3\n"
    "PBC=OFF\n"
    "fuzz structure ethane\n"
    "!DATE Sun Dec 20 12:00:00 2026\n"
    "C1        0.000000000     0.000000000     0.000000000 ETH  1      c       C  -0.180\n"
    "C2        1.540000000     0.000000000     0.000000000 ETH  1      c       C  -0.180\n"
    "H1       -0.363000000     1.027000000     0.000000000 ETH  1      hc      H   0.060\n"
    "H2       -0.363000000    -0.513000000     0.889000000 ETH  1      hc      H   0.060\n"
    "H3       -0.363000000    -0.513000000    -0.889000000 ETH  1      hc      H   0.060\n"
    "H4        1.903000000    -1.027000000     0.000000000 ETH  1      hc      H   0.060\n"
    "H5        1.903000000     0.513000000     0.889000000 ETH  1      hc      H   0.060\n"
    "H6        1.903000000     0.513000000    -0.889000000 ETH  1      hc      H   0.060\n"
    "end\n"
    "end\n";

// Describes the same eight atoms as kEthaneCar, in the same order: "ETH_1:C1" joins the ETH, 1 and
// C1 of a .car row. Each bond is listed from both ends, so C1 names H1 and H1 names C1; a change
// to an atom here needs its counterpart in the other text.
inline constexpr std::string_view kEthaneMdf =
    "!BIOSYM molecular_data 4\n"
    "\n"
    "#topology\n"
    "\n"
    "@column 1 element\n"
    "@column 2 atom_type\n"
    "@column 3 charge_group\n"
    "@column 4 isotope\n"
    "@column 5 formal_charge\n"
    "@column 6 charge\n"
    "@column 7 switching_atom\n"
    "@column 8 oop_flag\n"
    "@column 9 chirality_flag\n"
    "@column 10 occupancy\n"
    "@column 11 xray_temp_factor\n"
    "@column 12 connections\n"
    "\n"
    "@molecule Molecule1\n"
    "\n"
    "ETH_1:C1  C  c   ?  0  0  -0.1800 0 0 8 1.0000  0.0000 C2 H1 H2 H3\n"
    "ETH_1:C2  C  c   ?  0  0  -0.1800 0 0 8 1.0000  0.0000 C1 H4 H5 H6\n"
    "ETH_1:H1  H  hc  ?  0  0   0.0600 0 0 8 1.0000  0.0000 C1\n"
    "ETH_1:H2  H  hc  ?  0  0   0.0600 0 0 8 1.0000  0.0000 C1\n"
    "ETH_1:H3  H  hc  ?  0  0   0.0600 0 0 8 1.0000  0.0000 C1\n"
    "ETH_1:H4  H  hc  ?  0  0   0.0600 0 0 8 1.0000  0.0000 C2\n"
    "ETH_1:H5  H  hc  ?  0  0   0.0600 0 0 8 1.0000  0.0000 C2\n"
    "ETH_1:H6  H  hc  ?  0  0   0.0600 0 0 8 1.0000  0.0000 C2\n"
    "\n"
    "#end\n";

// Separates the .car part from the .mdf part of a combined input.
inline constexpr std::string_view kMdfSeparator = "\n@@mdf@@\n";

inline void writeScratchText(const std::string& name, std::string_view text) {
  // A view need not end in a zero byte, so the length is passed with the pointer.
  writeScratch(name, reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

// Clears the converter's run state and points it at "<scratch>/input" with printing off.
inline void startRun() {
  // The clear comes first so that the options set below stand, whatever it resets.
  struct2data::ClearRunData();
  struct2data::rootname = scratchDir() + "/input";
  // Copies the path just set, so this has to stay below the rootname assignment.
  struct2data::outputroot = struct2data::rootname;
  struct2data::pflag = 0;
  struct2data::iflag = 0;
  struct2data::centerflag = 1;
  struct2data::hintflag = 1;
  struct2data::forcefield = struct2data::FF_TYPE_COMMON | struct2data::FF_TYPE_CLASS1;
  for (double& s : struct2data::shift) s = 0.0;
}

}  // namespace fuzz
