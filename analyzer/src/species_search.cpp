#include "analyzer/species_search.h"

#include <fmt/format.h>

#include <functional>
#include <string>
#include <unordered_map>

#include "analyzer/check.h"
#include "analyzer/mol.h"
#include "analyzer/simulator.h"
#include "text.h"

namespace analyzer::internal {

std::vector<std::string_view> splitSpeciesLine(std::string_view line) {
  return splitTokens(trimBlanks(line));
}

std::optional<std::uint32_t> parseSpeciesUInt32(std::string_view token) {
  return parseUnsigned<std::uint32_t>(trimBlanks(token));
}

std::optional<std::uint64_t> parseSpeciesUInt64(std::string_view token) {
  return parseUnsigned<std::uint64_t>(trimBlanks(token));
}

namespace {

struct TextHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};

// The canonical formulas of header names already seen by this thread. A header name recurs in
// nearly every block, so each distinct one is canonicalised once; the cache starts over when the
// project's element order changes.
class CanonicalCache {
 public:
  // Drops the entries made for another element order.
  void follow(const AtomsContainer& atoms) {
    order_.clear();
    for (const auto& [type, element] : atoms.typeToAtom) {
      order_ += std::to_string(type);
      order_ += ':';
      order_ += element ? element->symbol : std::string();
      order_ += ' ';
    }
    if (order_ != cachedOrder_ || formulas_.size() > kMaxEntries) {
      formulas_.clear();
      cachedOrder_ = order_;
    }
  }

  const std::string& get(std::string_view name) {
    const auto found = formulas_.find(name);
    if (found != formulas_.end()) {
      return found->second;
    }
    std::string canonical = Mol::canonicalize(std::string(name));
    return formulas_.emplace(std::string(name), std::move(canonical)).first->second;
  }

 private:
  static constexpr std::size_t kMaxEntries = 1U << 16;
  std::string order_;
  std::string cachedOrder_;
  std::unordered_map<std::string, std::string, TextHash, std::equal_to<>> formulas_;
};

CanonicalCache& canonicalCache() {
  thread_local CanonicalCache cache;
  cache.follow(Singleton<Simulator>::instance()->atomsContainer);
  return cache;
}

}  // namespace

StatusOr<std::shared_ptr<MolResult>> SpeciesSearch::run() {
  const std::uint8_t blockStatus = context ? context->status : 0;
  result->status = blockStatus;
  Status status = parseContext();
  if (status.ok()) {
    return result;
  }
  result->status = static_cast<std::uint8_t>((blockStatus & 1U) + 2U);
  return status;
}

Status SpeciesSearch::parseContext() {
  constexpr auto kInvalid = AnalyzerError_t::InvalidSpeciesContent;
  if (!context) {
    ANALYZER_FAIL(Status::failure(kInvalid, "Species context is null"));
  }
  const auto& lines = context->lines;
  if (lines.size() < 2) {
    ANALYZER_FAIL(Status::failure(
        kInvalid, "Species context should have at least 2 lines (header and number), got {}", lines.size()));
  }
  const std::string& headerLine = lines[0];
  const std::string& numberLine = lines[1];
  std::vector<std::string_view> header = splitSpeciesLine(headerLine);
  const std::vector<std::string_view> numbers = splitSpeciesLine(numberLine);
  if (header.empty() || header.size() - 1 <= 3) {
    ANALYZER_FAIL(
        Status::failure(kInvalid, "Invalid species line:\nheader: {}\nnumber: {}", headerLine, numberLine));
  }
  header.erase(header.begin());
  if (header.size() != numbers.size()) {
    ANALYZER_FAIL(Status::failure(kInvalid,
                                  "Header and number line should have same number of columns, got header "
                                  "size={}, number size={}\nheader: {}\nnumber: {}",
                                  header.size(), numbers.size(), headerLine, numberLine));
  }

  const std::optional<std::uint32_t> timestep = parseSpeciesUInt32(numbers[0]);
  if (!timestep) {
    ANALYZER_FAIL(Status::failure(kInvalid, "Invalid line `{}`, Timestep {} must be an integer", numberLine,
                                  numbers[0]));
  }
  const Timesteps& timesteps = Singleton<Simulator>::instance()->timesteps;
  const auto found = timesteps.index.find(*timestep);
  if (found == timesteps.index.end()) {
    ANALYZER_FAIL(Status::failure(kInvalid, "Cannot find requested timestep {} in species timesteps {}",
                                  *timestep, timesteps.str()));
  }
  result->timestep = static_cast<std::uint32_t>(found->second);

  // Every molecule holds an atom: a block that counts more molecules than the
  // project has atoms is damaged, and its molecules are not made.
  const std::size_t projectAtoms = Singleton<Simulator>::instance()->atomsContainer.idToType.size();
  std::uint64_t molecules = 0;
  CanonicalCache& canonical = canonicalCache();
  // The list of each column and its count, so that all the block's molecules can be made at once.
  struct Column {
    const std::string* key;
    MolResult::Group* group;
    std::uint32_t count;
  };
  std::vector<Column> columns;
  columns.reserve(header.size() - 3);
  for (std::size_t i = 3; i < header.size(); ++i) {
    const std::optional<std::uint32_t> count = parseSpeciesUInt32(numbers[i]);
    if (!count) {
      ANALYZER_FAIL(Status::failure(kInvalid, "Invalid line `{}`, mol number {} must be an integer",
                                    numberLine, numbers[i]));
    }
    molecules += *count;
    if (molecules > projectAtoms) {
      ANALYZER_FAIL(Status::failure(
          kInvalid, "Timestep {}: the block counts {} or more molecules, more than the {} atoms of the project\n{}\n{}",
          *timestep, molecules, projectAtoms, headerLine, numberLine));
    }
    auto& entry = *result->groups.try_emplace(canonical.get(header[i])).first;
    columns.push_back({&entry.first, &entry.second, *count});
  }

  // One allocation holds all the block's molecules; each shared pointer keeps the whole block alive.
  auto storage = std::make_shared<std::vector<Mol>>();
  storage->reserve(molecules);
  for (const auto& [key, group, count] : columns) {
    if (count == 0) {
      continue;
    }
    const std::size_t first = group->size();
    group->reserve(first + count);
    for (std::size_t id = first; id < first + count; ++id) {
      Mol& mol = storage->emplace_back(static_cast<std::uint32_t>(id), *key);
      group->emplace_back(storage, &mol);
    }
  }

  if (!parseSpeciesUInt64(numbers[1])) {
    ANALYZER_FAIL(Status::failure(kInvalid, "Invalid line `{}`, No_Moles {} must be an integer", numberLine,
                                  numbers[1]));
  }
  const std::uint64_t moles = *parseSpeciesUInt64(numbers[1]);
  std::uint32_t total = 0;
  for (const auto& [key, group] : result->groups) {
    total += static_cast<std::uint32_t>(group.size());
  }
  if (total != moles) {
    ANALYZER_FAIL(Status::failure(
        kInvalid, "Timestep {}: statistical molecule count ({}) is not equal to No_Moles({})\n{}\n{}",
        *timestep, total, numbers[1], headerLine, numberLine));
  }

  const std::optional<std::uint64_t> species = parseSpeciesUInt64(numbers[2]);
  if (!species) {
    ANALYZER_FAIL(Status::failure(kInvalid, "Invalid line `{}`, No_Specs {} must be an integer", numberLine,
                                  numbers[2]));
  }
  if (result->groups.size() > *species) {
    ANALYZER_FAIL(Status::failure(
        kInvalid, "Timestep {}: statistical species count ({}) is greater than No_Specs({})\n{}\n{}",
        *timestep, result->groups.size(), numbers[2], headerLine, numberLine));
  }
  return Status::success();
}

}  // namespace analyzer::internal
