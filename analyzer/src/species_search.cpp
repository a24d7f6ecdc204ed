/*
 * Turns a species block, a header line of formulas above a line of numbers, into the runs of a
 * `MolResult`. `SpeciesSearch::run()` passes the lines of its context to `parseSpeciesBlock`,
 * which matches the columns, looks the timestep up in the `Simulator`, adds up columns of the same
 * formula and compares its totals with those in the line. The simulator's timestep index and atoms
 * must therefore be loaded first. The result is filled along the way, so after a failure it may
 * hold part of the block.
 */
#include "analyzer/species_search.h"

#include <fmt/format.h>

#include <cstddef>
#include <functional>
#include <memory_resource>
#include <string>
#include <unordered_map>

#include "analyzer/check.h"
#include "analyzer/mol.h"
#include "analyzer/simulator.h"
#include "text.h"

namespace analyzer::internal {

// The views point into the text of `line`, which must outlive them.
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

// Together with `std::equal_to<>` this lets the cache be searched by `string_view`, with no
// temporary string for a name it already holds.
struct TextHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};

// The formula numbers of header names already seen by this thread. A header name recurs in
// nearly every block, so each distinct one is canonicalised and interned once; the cache starts
// over when the project's element order or its formula pool changes.
class CanonicalCache {
 public:
  // Has to run before `get` for each block: a cached number has a meaning only in the pool it came
  // from.
  void follow(const AtomsContainer& atoms, const FormulaPool& pool) {
    order_.clear();
    // Spells out the types with their symbols as one comparable text: type 1 as C and type 2 as H
    // give `1:C 2:H `. A type without an element adds an empty symbol.
    for (const auto& [type, element] : atoms.typeToAtom) {
      order_ += std::to_string(type);
      order_ += ':';
      order_ += element ? element->symbol : std::string();
      order_ += ' ';
    }
    // The size is tested between blocks only, so a single block may take the cache past its 65536
    // entries; the next one then starts over.
    if (order_ != cachedOrder_ || pool.generation() != generation_ || formulas_.size() > kMaxEntries) {
      formulas_.clear();
      // Copied rather than moved, so `order_` keeps its memory for the next block.
      cachedOrder_ = order_;
      generation_ = pool.generation();
    }
  }

  std::uint32_t get(std::string_view name, FormulaPool& pool) {
    const auto found = formulas_.find(name);
    if (found != formulas_.end()) {
      return found->second;
    }
    // The key is the name as written and the value is the number of its canonical form, so two
    // spellings take two entries but can share one number.
    const std::uint32_t id = pool.intern(Mol::canonicalize(std::string(name)));
    formulas_.emplace(std::string(name), id);
    return id;
  }

 private:
  static constexpr std::size_t kMaxEntries = 1U << 16;
  std::string order_;
  std::string cachedOrder_;
  std::uint64_t generation_ = 0;
  std::unordered_map<std::string, std::uint32_t, TextHash, std::equal_to<>> formulas_;
};

// What one thread reuses from block to block, so that a block costs no allocation but its runs.
struct BlockScratch {
  CanonicalCache canonical;
  std::vector<std::string_view> header;
  std::vector<std::string_view> numbers;
  static constexpr std::size_t kBufferBytes = 64 * 1024;
  std::unique_ptr<std::byte[]> buffer = std::make_unique<std::byte[]>(kBufferBytes);
};

BlockScratch& blockScratch() {
  // Built at the thread's first call and destroyed when the thread ends, so the reference must not
  // be handed to another thread.
  thread_local BlockScratch scratch;
  return scratch;
}

}  // namespace

Status parseSpeciesBlock(std::string_view headerLine, std::string_view numberLine, MolResult& result) {
  constexpr auto kInvalid = AnalyzerError_t::InvalidSpeciesContent;
  BlockScratch& scratch = blockScratch();
  std::vector<std::string_view>& header = scratch.header;
  std::vector<std::string_view>& numbers = scratch.numbers;
  // Both vectors are refilled for each block, and their views point into the caller's lines.
  splitTokensInto(trimBlanks(headerLine), header);
  splitTokensInto(trimBlanks(numberLine), numbers);
  // A usable header has at least five tokens: a leading one, three fixed columns and one formula.
  // Emptiness is tested first because `size() - 1` would wrap to a huge number for an empty
  // header.
  if (header.empty() || header.size() - 1 <= 3) {
    ANALYZER_FAIL(Status::failure(kInvalid, "Invalid species line:\nheader: {}\nnumber: {}",
                                  printableLine(headerLine), printableLine(numberLine)));
  }
  // The leading token has no number below it. Once it is gone, `header[i]` and `numbers[i]` are
  // the same column: `# Timestep No_Moles No_Specs H2O` above `0 5 1 5` leaves four of each.
  header.erase(header.begin());
  if (header.size() != numbers.size()) {
    ANALYZER_FAIL(Status::failure(kInvalid,
                                  "Header and number line should have same number of columns, got header "
                                  "size={}, number size={}\nheader: {}\nnumber: {}",
                                  header.size(), numbers.size(), printableLine(headerLine),
                                  printableLine(numberLine)));
  }

  const std::optional<std::uint32_t> timestep = parseSpeciesUInt32(numbers[0]);
  if (!timestep) {
    ANALYZER_FAIL(Status::failure(kInvalid, "Invalid line `{}`, Timestep {} must be an integer",
                                  printableLine(numberLine), printableLine(numbers[0])));
  }
  const Simulator* simulator = Singleton<Simulator>::instance();
  const Timesteps& timesteps = simulator->timesteps;
  // Searches the index, not the list, so timesteps filled in without `emplace_back` need
  // `ensureIndex()` first.
  const auto found = timesteps.index.find(*timestep);
  if (found == timesteps.index.end()) {
    ANALYZER_FAIL(Status::failure(kInvalid, "Cannot find requested timestep {} in species timesteps {}",
                                  *timestep, timesteps.str()));
  }
  // Keeps the position in the timestep list, not the step itself: with timesteps 0, 100 and 200, a
  // line for 200 stores 2.
  result.timestep = static_cast<std::uint32_t>(found->second);

  // Every molecule holds an atom: a block that counts more molecules than the
  // project has atoms is damaged.
  const std::size_t projectAtoms = simulator->atomsContainer.idToType.size();
  FormulaPool& pool = *result.pool;
  scratch.canonical.follow(simulator->atomsContainer, pool);

  // The groups in the order a hash map of the formula texts, filled column by column, walks
  // them: the order in which stored projects list a timestep's molecules. The map lives in the
  // thread's buffer.
  std::pmr::monotonic_buffer_resource arena(scratch.buffer.get(), BlockScratch::kBufferBytes);
  std::pmr::unordered_map<std::string_view, std::uint32_t> groups(&arena);
  std::pmr::vector<MolResult::Run> columns(&arena);
  // Reserved in one go, because the arena does not reuse the memory a growing vector leaves
  // behind.
  columns.reserve(header.size() - 3);
  std::uint64_t molecules = 0;
  for (std::size_t i = 3; i < header.size(); ++i) {
    const std::optional<std::uint32_t> count = parseSpeciesUInt32(numbers[i]);
    if (!count) {
      ANALYZER_FAIL(Status::failure(kInvalid, "Invalid line `{}`, mol number {} must be an integer",
                                    printableLine(numberLine), printableLine(numbers[i])));
    }
    molecules += *count;
    // Tested at each column, so a damaged count ends the block before its formula and the later
    // ones reach the pool.
    if (molecules > projectAtoms) {
      ANALYZER_FAIL(Status::failure(
          kInvalid,
          "Timestep {}: the block counts {} or more molecules, more than the {} atoms of the project\n{}\n{}",
          *timestep, molecules, projectAtoms, printableLine(headerLine), printableLine(numberLine)));
    }
    const std::uint32_t formula = scratch.canonical.get(header[i], pool);
    // The key is a view of the pool's own text, which must stay in place while later columns add
    // formulas. The value is the position of the formula's run in `columns`.
    const auto [entry, added] =
        groups.try_emplace(pool.text(formula), static_cast<std::uint32_t>(columns.size()));
    if (added) {
      columns.push_back(MolResult::Run{formula, *count, 0});
    } else {
      // Two columns with the same canonical formula become one run: counts of 3 and 4 give 7.
      columns[entry->second].count += *count;
    }
  }
  result.runs.clear();
  result.runs.reserve(groups.size());
  // The walk depends on insertion order and bucket count, so reserving buckets for `groups` or
  // filling it differently could change the order of the runs.
  for (const auto& [formula, column] : groups) result.runs.push_back(columns[column]);
  result.species = static_cast<std::uint32_t>(groups.size());

  const std::optional<std::uint64_t> moles = parseSpeciesUInt64(numbers[1]);
  if (!moles) {
    ANALYZER_FAIL(Status::failure(kInvalid, "Invalid line `{}`, No_Moles {} must be an integer",
                                  printableLine(numberLine), printableLine(numbers[1])));
  }
  // The total must match exactly; both sides are 64 bits wide, so neither is narrowed for the
  // comparison.
  if (molecules != *moles) {
    ANALYZER_FAIL(Status::failure(
        kInvalid, "Timestep {}: statistical molecule count ({}) is not equal to No_Moles({})\n{}\n{}",
        *timestep, molecules, printableLine(numbers[1]), printableLine(headerLine),
        printableLine(numberLine)));
  }

  const std::optional<std::uint64_t> species = parseSpeciesUInt64(numbers[2]);
  if (!species) {
    ANALYZER_FAIL(Status::failure(kInvalid, "Invalid line `{}`, No_Specs {} must be an integer",
                                  printableLine(numberLine), printableLine(numbers[2])));
  }
  // Fewer groups than announced are accepted, since merging lowers the number: two spellings of
  // one formula are two species in the line but one group here.
  if (groups.size() > *species) {
    ANALYZER_FAIL(Status::failure(
        kInvalid, "Timestep {}: statistical species count ({}) is greater than No_Specs({})\n{}\n{}",
        *timestep, groups.size(), printableLine(numbers[2]), printableLine(headerLine),
        printableLine(numberLine)));
  }
  return Status::success();
}

StatusOr<std::shared_ptr<MolResult>> SpeciesSearch::run() {
  // A missing context counts as status 0 here; `parseContext()` then reports it as a failure.
  const std::uint8_t blockStatus = context ? context->status : 0;
  result->status = blockStatus;
  Status status = parseContext();
  if (status.ok()) {
    return result;
  }
  // Keeps the lowest bit of the block's status, sets the next one and drops the rest: 0 becomes 2
  // and 1 becomes 3.
  result->status = static_cast<std::uint8_t>((blockStatus & 1U) + 2U);
  return status;
}

Status SpeciesSearch::parseContext() {
  constexpr auto kInvalid = AnalyzerError_t::InvalidSpeciesContent;
  if (!context) {
    ANALYZER_FAIL(Status::failure(kInvalid, "Species context is null"));
  }
  const auto& lines = context->lines;
  // Only the first two lines are read; further ones are accepted and ignored.
  if (lines.size() < 2) {
    ANALYZER_FAIL(Status::failure(
        kInvalid, "Species context should have at least 2 lines (header and number), got {}", lines.size()));
  }
  return parseSpeciesBlock(lines[0], lines[1], *result);
}

}  // namespace analyzer::internal
