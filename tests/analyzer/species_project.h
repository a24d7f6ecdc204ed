/*
 * Fills the process-wide Simulator and Options and empties both result stores, so that a species
 * test starts from a known project whatever ran before it. Tests call one of the two functions
 * before they parse, and a later call replaces the whole project.
 */
#pragma once
// Sets up the engine state of a small species project for the species tests.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "analyzer/options.h"
#include "analyzer/results.h"
#include "analyzer/simulator.h"
#include "nuclid/atoms.h"

namespace species_test {

struct Element {
  std::string symbol;
  std::uint32_t atoms;
};

// Types numbered 1, 2, ... in the given order; every block selected.
inline void setProject(const std::vector<Element>& elements, const std::vector<std::uint32_t>& timesteps,
                       const std::string& speciesPath = "", std::uint32_t cpuCores = 2) {
  using namespace analyzer;
  Simulator* simulator = Singleton<Simulator>::instance();
  simulator->clear();
  std::uint32_t type = 1;
  std::uint32_t id = 1;
  for (const auto& element : elements) {
    // All atoms of one element share this record.
    auto record = atoms::cloneBySymbol(element.symbol);
    for (std::uint32_t i = 0; i < element.atoms; ++i) {
      simulator->atomsContainer.insert(type, id++, record);
    }
    // insert() is what registers a type, and it is never reached for an element without atoms, so
    // the type is added by hand.
    if (element.atoms == 0) {
      simulator->atomsContainer.typeToAtom.try_emplace(type, record);
    }
    ++type;
  }
  for (const std::uint32_t value : timesteps) {
    simulator->timesteps.emplace_back(value);
  }
  simulator->fileContainer.paths[FileContainer::Species] = speciesPath;
  simulator->projectType = ProjectType::SpeciesReaxc;

  Options* options = Singleton<Options>::instance();
  options->clear();
  options->cpuCores = cpuCores;
  // The filter takes positions in the timestep list, not timestep values: for 0, 500, 1000 it
  // holds 0, 1, 2.
  std::vector<std::uint32_t> indices;
  for (std::uint32_t i = 0; i < timesteps.size(); ++i) {
    indices.push_back(i);
  }
  options->timestepFilter.validIndices = indices;

  Singleton<ResultsManager>::instance()->clear();
  Singleton<TableResults>::instance()->clear();
}

// Types C, H, O with a few atoms each.
inline void setCHOProject(const std::vector<std::uint32_t>& timesteps, const std::string& speciesPath = "",
                          std::uint32_t cpuCores = 2) {
  // Ids run on across the types: C has 1 to 4, H 5 to 12 and O 13 to 16.
  setProject({{"C", 4}, {"H", 8}, {"O", 4}}, timesteps, speciesPath, cpuCores);
}

}  // namespace species_test
