/*
 * Holds the settings of an analysis and the rules that turn them into concrete choices: which
 * timesteps are kept, how large a temperature step is, which atom a symbol stands for and how many
 * cores are used. `Options` owns the other types and resets or prints them as one. The atom table
 * keeps a second map from symbol to type. That map is no more than a hint: a lookup checks it
 * against the atoms and repairs it when the two disagree.
 */
#include "analyzer/options.h"

#include <fmt/format.h>

#include <algorithm>
#include <limits>
#include <thread>

#include "tellog/tellog.h"

namespace analyzer {

void TimestepFilter::clear() { *this = TimestepFilter{}; }

// Needs `validIndices` sorted, which the methods below keep up. An empty list skips every index.
bool TimestepFilter::shouldSkip(uint32_t index) const {
  return !std::binary_search(validIndices.begin(), validIndices.end(), index);
}

void TimestepFilter::sortValidIndices() {
  std::sort(validIndices.begin(), validIndices.end());
  validIndices.erase(std::unique(validIndices.begin(), validIndices.end()), validIndices.end());
}

void TimestepFilter::assignValidIndices(std::vector<uint32_t> indices) {
  validIndices = std::move(indices);
  sortValidIndices();
}

// Inserts at the lower bound, so the list stays sorted and free of duplicates without a new sort.
void TimestepFilter::addValidIndex(uint32_t index) {
  const auto at = std::lower_bound(validIndices.begin(), validIndices.end(), index);
  if (at != validIndices.end() && *at == index) return;
  validIndices.insert(at, index);
}

// Cuts `timesteps` down to the chosen range and puts the old position of each kept one in
// `indices`. `start` and `stop` are timestep values, not positions, and 0 leaves that end open.
// With values 0, 10, 20, 30, 40, start 10, stop 40 and step 2, the loop takes positions 1 and 3,
// then 4 is added as the end, so `indices` is 1, 3, 4. A false return comes before `indices` is
// touched.
bool TimestepFilter::applyFilter(Timesteps& timesteps, std::vector<uint32_t>& indices) const {
  const std::size_t n = timesteps.size();
  if (n == 0) {
    indices.clear();
    return true;
  }
  timesteps.ensureIndex();
  const auto positionOf = [&](uint32_t value) -> std::size_t {
    const auto it = timesteps.index.find(value);
    // `n` stands for "not found", which the range checks below turn into an error.
    return it == timesteps.index.end() ? n : it->second;
  };
  const std::size_t startIdx = start == 0 ? 0 : positionOf(start);
  const std::size_t stopIdx = stop == 0 ? n - 1 : positionOf(stop);
  if (startIdx >= n) {
    LOG_ERROR("Failed: {}, return",
              fmt::format("invalid timestep start_idx={} >= timesteps.size={}", startIdx, n));
    return false;
  }
  if (stopIdx >= n) {
    LOG_ERROR("Failed: {}, return",
              fmt::format("invalid timestep stop_idx={} >= timesteps.size={}", stopIdx, n));
    return false;
  }
  if (startIdx > stopIdx) {
    LOG_ERROR("Failed: {}, return",
              fmt::format("invalid timestep range: start_idx={} > stop_idx={}", startIdx, stopIdx));
    return false;
  }

  const std::size_t stride = step == 0 ? 1 : step;
  indices.clear();
  // The values are moved out before the clear, because `take` reads from them while it refills
  // `timesteps`.
  std::vector<uint32_t> old = std::move(timesteps.values);
  timesteps.clear();
  const auto take = [&](std::size_t position) {
    timesteps.emplace_back(old[position]);
    indices.push_back(static_cast<uint32_t>(position));
  };
  std::size_t last = startIdx;
  for (std::size_t p = startIdx; p <= stopIdx; p += stride) {
    take(p);
    last = p;
    // Leaves before `p` can step past `stopIdx`, so a huge stride cannot wrap it around.
    if (stopIdx - p < stride) break;
  }
  // The stop position is kept even when the stride misses it.
  if (last != stopIdx) take(stopIdx);
  return true;
}

std::string TimestepFilter::str() const {
  return fmt::format("{}(Start) -> {}(Stop) : {}(Step)", start, stop, step);
}

void Temperature::clear() { *this = Temperature{}; }

// The share of the temperature change that falls on one of `n` steps, or the whole change when `n`
// is 0. A share not above epsilon becomes 1: from 300 to 300 over 100 steps the result is 1, not
// 0.
float Temperature::delta(uint64_t n) const {
  const float d = terminal - initial;
  if (n == 0) return d;
  const float q = d / static_cast<float>(n);
  return q > std::numeric_limits<float>::epsilon() ? q : 1.0F;
}

std::string Temperature::str() const {
  return fmt::format("{:g}(Initial) -> {:g}(Terminal); ", initial, terminal);
}

void PhasePartition::clear() { *this = PhasePartition{}; }

std::string PhasePartition::str() const {
  return fmt::format("Gas < {} <= Liquid < {} <= Solid", liquidFrom, solidFrom);
}

// Const, yet it writes to `symbolIndex`. A cached type counts only if its atom still bears the
// symbol, since callers can rename an atom through the pointer from `get`. A stale entry is
// dropped and the atoms are scanned, which gives the first match in map order.
UserAtoms::const_iterator UserAtoms::lookup(std::string_view symbol) const {
  if (const auto cached = symbolIndex.find(symbol); cached != symbolIndex.end()) {
    const auto it = atoms.find(cached->second);
    if (it != atoms.end() && it->second.symbol == symbol) return it;
    symbolIndex.erase(cached);
  }
  for (auto it = atoms.begin(); it != atoms.end(); ++it) {
    if (it->second.symbol == symbol) {
      symbolIndex[std::string(symbol)] = it->first;
      return it;
    }
  }
  return atoms.end();
}

UserAtoms::const_iterator UserAtoms::findBySymbol(std::string_view symbol) const { return lookup(symbol); }

UserAtoms::iterator UserAtoms::findBySymbol(std::string_view symbol) {
  const auto it = lookup(symbol);
  // Finds the key again to turn the const iterator into a mutable one.
  return it == atoms.end() ? atoms.end() : atoms.find(it->first);
}

atoms::Atom* UserAtoms::get(std::string_view symbol) {
  const auto it = findBySymbol(symbol);
  return it == atoms.end() ? nullptr : &it->second;
}

const atoms::Atom* UserAtoms::get(std::string_view symbol) const {
  const auto it = findBySymbol(symbol);
  return it == atoms.end() ? nullptr : &it->second;
}

bool UserAtoms::contains(std::string_view symbol) const { return findBySymbol(symbol) != atoms.end(); }

std::pair<UserAtoms::iterator, bool> UserAtoms::try_emplace(uint32_t type, atoms::Atom atom) {
  auto result = atoms.try_emplace(type, std::move(atom));
  // Runs even when the type was already there; the index then gets the symbol of the atom that
  // stayed.
  refreshSymbolIndex(result.first);
  return result;
}

std::pair<UserAtoms::iterator, bool> UserAtoms::insert(const std::pair<const uint32_t, atoms::Atom>& entry) {
  return try_emplace(entry.first, entry.second);
}

std::pair<UserAtoms::iterator, bool> UserAtoms::insert(std::pair<const uint32_t, atoms::Atom>&& entry) {
  return try_emplace(entry.first, std::move(entry.second));
}

void UserAtoms::refreshSymbolIndex(const_iterator position) const {
  if (position == atoms.end()) return;
  symbolIndex[position->second.symbol] = position->first;
}

void UserAtoms::clear() {
  atoms.clear();
  symbolIndex.clear();
}

void UserAtoms::swap(UserAtoms& other) noexcept {
  atoms.swap(other.atoms);
  symbolIndex.swap(other.symbolIndex);
}

// Each atom starts with its own line break, so the heading in `Options::str` ends without one.
std::string UserAtoms::str() const {
  std::string text;
  for (const auto& [type, atom] : atoms) text += fmt::format("\n    type: {}  symbol: {}", type, atom.str());
  return text;
}

Options::Options() : cpuCores(defaultCpuCores()) {}

uint32_t Options::defaultCpuCores() {
  const unsigned threads = std::thread::hardware_concurrency();
  // Leaves one thread free: 8 give 7. The library may report 0 when it cannot tell, and 0 and 1
  // both give 1.
  return threads < 2 ? 1 : threads - 1;
}

void Options::clear() {
  timestepFilter.clear();
  temperature.clear();
  phasePartition.clear();
  userAtoms.clear();
  cpuCores = defaultCpuCores();
}

std::string Options::str() const {
  return fmt::format(
      "=== Options ===\nCpuCores:\n    {}\nTimestep:\n    {}\nTemperature:\n    {}\nPhasePartition:\n    {}\n"
      "UserAtoms:{}",
      cpuCores, timestepFilter.str(), temperature.str(), phasePartition.str(), userAtoms.str());
}

}  // namespace analyzer
