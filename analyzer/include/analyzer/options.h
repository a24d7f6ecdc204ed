#pragma once
// What the user chose for an analysis: the timestep selection, the temperature
// ramp, the phase partition, the user-defined atom types and the worker count.
// One process-wide instance, `Singleton<Options>::instance()`.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "analyzer/analyzer_export.h"
#include "analyzer/simulator.h"
#include "nuclid/atoms.h"
#include "utils/singleton.hpp"

namespace analyzer {

// Which timesteps to analyse: a range of timestep values and a stride in positions.
class ANALYZER_EXPORT TimestepFilter {
 public:
  void clear();

  // True when the position is not among the valid indices (so an empty selection skips all).
  bool shouldSkip(uint32_t index) const;

  void sortValidIndices();
  void assignValidIndices(std::vector<uint32_t> indices);
  void addValidIndex(uint32_t index);

  // Keeps only the selected timesteps in `timesteps` and yields their former positions in
  // `indices`; false, with nothing changed, when start or stop is not listed or they are reversed.
  bool applyFilter(Timesteps& timesteps, std::vector<uint32_t>& indices) const;

  std::string str() const;

  uint32_t start = 0;  // timestep value; 0 is the first timestep
  uint32_t stop = 0;   // timestep value; 0 is the last timestep
  uint32_t step = 1;   // stride in positions; 0 counts as 1
  std::vector<uint32_t> validIndices;
};

class ANALYZER_EXPORT Temperature {
 public:
  void clear();
  // The temperature step over `n` intervals; a step that is not positive counts as 1.
  float delta(uint64_t n) const;
  std::string str() const;

  float initial = 0;
  float terminal = 0;
};

// Carbon numbers that split molecules into gas (< liquidFrom), liquid and solid (>= solidFrom).
class ANALYZER_EXPORT PhasePartition {
 public:
  void clear();
  std::string str() const;

  uint32_t liquidFrom = 5;
  uint32_t solidFrom = 41;
};

// The atom types the user defined, with their element records.
class ANALYZER_EXPORT UserAtoms {
 public:
  struct TransparentHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
  };
  struct TransparentEqual {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const { return a == b; }
  };

  using Map = std::map<uint32_t, atoms::Atom>;
  using iterator = Map::iterator;
  using const_iterator = Map::const_iterator;

  // The type carrying the symbol (the cached one when still valid, else the lowest), or end.
  iterator findBySymbol(std::string_view symbol);
  const_iterator findBySymbol(std::string_view symbol) const;

  atoms::Atom* get(std::string_view symbol);
  const atoms::Atom* get(std::string_view symbol) const;
  bool contains(std::string_view symbol) const;

  // Inserts when the type is absent; either way the symbol cache points at the resulting type.
  std::pair<iterator, bool> try_emplace(uint32_t type, atoms::Atom atom);
  std::pair<iterator, bool> insert(const std::pair<const uint32_t, atoms::Atom>& entry);
  std::pair<iterator, bool> insert(std::pair<const uint32_t, atoms::Atom>&& entry);
  void refreshSymbolIndex(const_iterator position) const;

  void clear();
  void swap(UserAtoms& other) noexcept;

  bool empty() const { return atoms.empty(); }
  std::size_t size() const { return atoms.size(); }
  iterator begin() { return atoms.begin(); }
  iterator end() { return atoms.end(); }
  const_iterator begin() const { return atoms.begin(); }
  const_iterator end() const { return atoms.end(); }

  std::string str() const;

  Map atoms;
  mutable std::unordered_map<std::string, uint32_t, TransparentHash, TransparentEqual> symbolIndex;

 private:
  const_iterator lookup(std::string_view symbol) const;
};

class ANALYZER_EXPORT Options : public Singleton<Options> {
 public:
  Options();
  ~Options() override = default;

  // The hardware thread count minus one, at least 1.
  static uint32_t defaultCpuCores();

  void clear();
  std::string str() const;

  UserAtoms& mutableUserAtoms() { return userAtoms; }

  TimestepFilter timestepFilter;
  Temperature temperature;
  PhasePartition phasePartition;
  UserAtoms userAtoms;
  uint32_t cpuCores;
};

}  // namespace analyzer
