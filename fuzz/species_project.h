#pragma once
// A fixed species project for the harnesses that need detected atoms and timesteps.

#include <cstdint>

#include "analyzer/options.h"
#include "analyzer/simulator.h"
#include "nuclid/atoms.h"

namespace fuzz {

// Types C 1, H 2, N 3, O 4 with 16 atoms each; timesteps 0 to 5000000 every 100; every block selected.
inline void setSpeciesProject() {
  using namespace analyzer;
  Simulator* simulator = Simulator::instance();
  simulator->clear();
  uint32_t type = 1;
  uint32_t id = 1;
  for (const char* symbol : {"C", "H", "N", "O"}) {
    const auto record = atoms::cloneBySymbol(symbol);
    for (int i = 0; i < 16; ++i) simulator->atomsContainer.insert(type, id++, record);
    ++type;
  }
  for (uint32_t step = 0; step <= 5000000; step += 100) simulator->timesteps.emplace_back(step);
  simulator->projectType = ProjectType::SpeciesReaxc;
  Options* options = Singleton<Options>::instance();
  options->clear();
  for (uint32_t i = 0; i < 100000; ++i) options->timestepFilter.validIndices.push_back(i);
}

}  // namespace fuzz
