#pragma once
// Parsing of one block of a species file (a header line and a number line)
// into a molecule result. Runs on the species pipeline's workers.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analyzer/analyzer_export.h"
#include "analyzer/mol.h"
#include "analyzer/results.h"
#include "analyzer/status.h"

namespace analyzer::internal {

// Blocks handed from the producer to a worker: one block as its two lines, or a chunk of
// whole blocks as the file holds them.
struct SpeciesContext {
  enum Flag : std::uint8_t { EndOfInput = 1, NothingToParse = 2, BlockData = 4 };

  // Set of the flags above: 4 blocks to parse, 2 a skipped block, 3 the end of input.
  std::uint8_t status = 0;
  // One block: header line then number line, without their line ends.
  std::vector<std::string> lines;
  // A chunk: whole blocks with their line ends and blank lines, when `lines` is empty.
  std::string text;
  // The number of the chunk's first block in the file, counted from 0.
  std::uint32_t firstBlock = 0;
};

// Fills `result` (its pool set) from one block's two lines: the timestep and the molecule
// runs in the order stored projects give them. Fails with 27 on a damaged block.
ANALYZER_EXPORT Status parseSpeciesBlock(std::string_view headerLine, std::string_view numberLine,
                                         MolResult& result);

// Tokens of a species line: trimmed of blank, tab, line feed, vertical tab,
// form feed and carriage return, split at blank, tab, line feed and carriage
// return; no empty tokens.
ANALYZER_EXPORT std::vector<std::string_view> splitSpeciesLine(std::string_view line);

// A whole token of decimal digits (after trimming) that fits in the type; nothing otherwise.
ANALYZER_EXPORT std::optional<std::uint32_t> parseSpeciesUInt32(std::string_view token);
ANALYZER_EXPORT std::optional<std::uint64_t> parseSpeciesUInt64(std::string_view token);

class ANALYZER_EXPORT SpeciesSearch {
 public:
  SpeciesSearch(std::shared_ptr<SpeciesContext> context, std::shared_ptr<MolResult> result)
      : context(std::move(context)), result(std::move(result)) {}

  // Fills the result from the block: the result on success, the failure (27) otherwise.
  StatusOr<std::shared_ptr<MolResult>> run();

  Status parseContext();

  std::shared_ptr<SpeciesContext> context;
  std::shared_ptr<MolResult> result;
};

}  // namespace analyzer::internal
