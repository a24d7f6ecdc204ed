/*
 * Scans a species file once to set up the simulator: it appends the timestep of each block and
 * builds the atom registry from the first block alone. Lines that are not blank come in pairs, a
 * header with the column names and a row with the numbers. The first pair is kept in full and
 * checked column by column, while later pairs give only their timestep. Atoms are inserted only
 * after all these checks have passed, so a rejected file adds none to the container.
 */
#include "analyzer/read.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <cstdint>
#include <exception>
#include <filesystem>
#include <fstream>
#include <map>
#include <string_view>
#include <vector>

#include "analyzer/check.h"
#include "analyzer/mol.h"
#include "analyzer/simulator.h"
#include "nuclid/atoms.h"
#include "text.h"

namespace analyzer::internal {

namespace {

// The most atoms a species project may hold. A first block that claims more is
// damaged or beyond what the engine can hold in memory; its registry is not built.
constexpr uint64_t kMaxSpeciesAtoms = 10'000'000;

// The columns of a trimmed line, kept past the buffer the line was read into.
std::vector<std::string> split(std::string_view line) {
  const std::vector<std::string_view> tokens = splitTokens(line);
  return {tokens.begin(), tokens.end()};
}

}  // namespace

Status scanSpeciesFile(const std::string& path) {
  std::error_code ec;
  // The overloads that take an error code report trouble through it instead of throwing, so a
  // failed check ends in a status like the other failures here.
  if (!std::filesystem::exists(path, ec)) {
    ANALYZER_FAIL(Status::failure(AnalyzerError_t::FileNotFound, "File {} not exists", path));
  }
  std::ifstream in(path);
  // On some platforms a directory can be opened as a stream and fails only on reading, hence the
  // separate check.
  if (!in.is_open() || std::filesystem::is_directory(path, ec)) {
    ANALYZER_FAIL(Status::failure(AnalyzerError_t::FileOpenFailed, "Open species file {} failed", path));
  }

  Simulator* simulator = Simulator::instance();
  Timesteps& timesteps = simulator->timesteps;

  std::vector<std::string> header;
  std::vector<std::string> numbers;
  // Counts lines that are not blank, from 0. Even numbers are headers and odd numbers are value
  // rows, so a blank line between blocks does not shift the pairing.
  std::size_t counted = 0;
  std::string buffer;
  while (std::getline(in, buffer)) {
    const std::string_view line = trimBlanks(buffer);
    if (line.empty()) continue;
    const std::size_t k = counted++;
    if (k == 0) {
      header = split(line);
      // The first token of a header has no value below it. Dropping it makes header[j] and
      // numbers[j] the same column, which the checks below rely on.
      if (!header.empty()) header.erase(header.begin());
    } else if (k == 1) {
      numbers = split(line);
      const auto value = parseUnsigned(trimBlanks(numbers.front()));
      if (!value) {
        ANALYZER_FAIL(Status::failure(AnalyzerError_t::InvalidSpeciesContent,
                                      "Invalid line `{}` in file `{}`", printableLine(line), path));
      }
      timesteps.emplace_back(*value);
    } else if (k % 2 == 1) {
      // Later rows are parsed only up to the first space, which keeps the scan cheap for long
      // files. Without a space, find gives npos and the whole line is taken.
      const auto value = parseUnsigned(trimBlanks(line.substr(0, line.find(' '))));
      if (!value) {
        ANALYZER_FAIL(Status::failure(AnalyzerError_t::InvalidSpeciesContent,
                                      "Invalid line `{}` in file `{}`", printableLine(line), path));
      }
      timesteps.emplace_back(*value);
    }
  }
  timesteps.values.shrink_to_fit();

  if (timesteps.empty()) {
    ANALYZER_FAIL(Status::failure(AnalyzerError_t::InvalidSpeciesFilePath,
                                  "Not timesteps found in species file `{}`", path));
  }
  LOG_INFO("{} timesteps found: from {} to {}", timesteps.size(), timesteps.front(), timesteps.back());

  // Equal lengths guarantee that numbers[j] exists for each species column j read below.
  if (numbers.size() != header.size()) {
    ANALYZER_FAIL(Status::failure(AnalyzerError_t::InvalidSpeciesContent, "Invalid line:\n{}\n{}",
                                  printableLine(fmt::format("{}", fmt::join(header, " "))),
                                  printableLine(fmt::format("{}", fmt::join(numbers, " ")))));
  }
  // The first three columns are not species. A header needs at least four names, so that index 3
  // holds the first formula.
  if (header.size() <= 3) {
    ANALYZER_FAIL(Status::failure(AnalyzerError_t::InvalidSpeciesContent, "Invalid line:\n{}",
                                  printableLine(fmt::format("{}", fmt::join(header, " ")))));
  }

  // Totals per element in byte order of the symbols, at most kMaxSpeciesAtoms in all.
  std::map<std::string, uint64_t> totals;
  uint64_t allAtoms = 0;
  for (std::size_t j = 3; j < header.size(); ++j) {
    const std::string& formula = header[j];
    Mol::Counts counts;
    try {
      // The formula comes straight from the file and parsing it can throw. The error is turned
      // into a status that names the column, counted from 1: index 3 is reported as column 4.
      counts = Mol::computeAtomCountsFromFormula(formula);
    } catch (const std::exception& error) {
      ANALYZER_FAIL(Status::failure(AnalyzerError_t::InvalidSpeciesContent,
                                    "Invalid species `{}` (block 1, column {}) in file `{}`: {}",
                                    printableLine(formula), j + 1, path, printableLine(error.what())));
    }
    // A name that yields no atoms is passed over before its count is parsed, so that count is not
    // checked either.
    if (counts.empty()) continue;
    for (const auto& [symbol, count] : counts) {
      // Symbols are checked here, where the column is still known for the message, and before the
      // registry step looks up a record for each of them.
      if (!atoms::validSymbol(symbol)) {
        ANALYZER_FAIL(
            Status::failure(AnalyzerError_t::InvalidSpeciesContent,
                            "Unknown element `{}` in species `{}` (block 1, column {}) in file `{}`",
                            printableLine(symbol), printableLine(formula), j + 1, path));
      }
    }
    const auto molecules = parseUnsigned(trimBlanks(numbers[j]));
    if (!molecules) {
      ANALYZER_FAIL(Status::failure(AnalyzerError_t::InvalidSpeciesContent,
                                    "Invalid count `{}` of species `{}` (block 1, column {}) in file `{}`",
                                    printableLine(numbers[j]), printableLine(formula), j + 1, path));
    }
    // Ordered by symbol so that the same file always gives the same totals.
    const std::map<std::string, uint32_t> ordered(counts.begin(), counts.end());
    for (const auto& [symbol, count] : ordered) {
      // Widened before multiplying, so that the product is formed in 64 bits. For H2O with 100
      // molecules this adds 200 to H and 100 to O.
      const uint64_t atomsOfColumn = static_cast<uint64_t>(count) * *molecules;
      // A count of 0 still creates the entry, so the element gets a type number below even if no
      // atom of it is inserted.
      totals[symbol] += atomsOfColumn;
      allAtoms += atomsOfColumn;
      // Checked after each addition, so the sum cannot grow far beyond the limit before the scan
      // stops. A total of exactly 10,000,000 is still accepted.
      if (allAtoms > kMaxSpeciesAtoms) {
        ANALYZER_FAIL(Status::failure(AnalyzerError_t::InvalidSpeciesContent,
                                      "Too many atoms at species `{}` (block 1, column {}) in file `{}`",
                                      printableLine(formula), j + 1, path));
      }
    }
  }
  if (totals.empty()) {
    ANALYZER_FAIL(Status::failure(AnalyzerError_t::NotDetectedAtoms, "Not detected atoms in `{}`", path));
  }

  std::vector<std::string> pairs;
  pairs.reserve(totals.size());
  for (const auto& [symbol, total] : totals) pairs.push_back(fmt::format("{}:{}", symbol, total));
  LOG_INFO("Species scanned atoms: {}", fmt::join(pairs, " "));

  AtomsContainer& container = simulator->atomsContainer;
  // Types and ids both start at 1 and follow the symbol order of the map. Totals of C 2 and H 6
  // give type 1 with ids 1 to 2 and type 2 with ids 3 to 8. The atom limit keeps id well within 32
  // bits.
  uint32_t type = 1;
  uint32_t id = 1;
  for (const auto& [symbol, total] : totals) {
    // The record is cloned once per element and handed to each insert of that element, which
    // avoids a lookup per atom.
    const std::shared_ptr<atoms::Atom> record = atoms::cloneBySymbol(symbol);
    for (uint64_t i = 0; i < total; ++i) container.insert(type, id++, record);
    ++type;
  }
  LOG_INFO("Species detected atoms: {}", container.str());
  return Status{};
}

}  // namespace analyzer::internal
