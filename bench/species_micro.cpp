// Micro-benchmarks of the species path's hot spots: formula canonicalisation, the parse of one
// block, and the building of the molecules table. The project state they need (atoms C, H, O and
// the timesteps) comes from the scan of a small species file this program writes, whose first
// block holds the 20,000 atoms of the benchmark inputs.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "analyzer/exports.h"
#include "analyzer/mol.h"
#include "analyzer/processing.h"
#include "analyzer/read.h"
#include "analyzer/results.h"
#include "analyzer/species_search.h"
#include "tellog/tellog.h"

namespace fs = std::filesystem;

namespace {

// Counts the hand-written first block, so project() generates and returns 255 blocks.
constexpr int kBlocks = 256;
// Has to stay below the vocabulary's 2,000 words: block() uses each word at most once and would
// loop forever looking for more.
constexpr int kSpeciesPerBlock = 300;

// Stateless hash on wrapping 64-bit arithmetic: the same argument gives the same value, so the
// inputs repeat from run to run.
std::uint64_t mix(std::uint64_t x) {
  x += 0x9E3779B97F4A7C15ULL;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ULL;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBULL;
  return x ^ (x >> 31);
}

// Leaves out an element with count 0 and writes no number for count 1: (1, 4, 0) gives "CH4".
std::string formula(std::uint64_t c, std::uint64_t h, std::uint64_t o) {
  std::string s;
  auto put = [&s](char e, std::uint64_t n) {
    if (n == 0) return;
    s += e;
    if (n > 1) s += std::to_string(n);
  };
  put('C', c);
  put('H', h);
  put('O', o);
  return s;
}

// A fixed vocabulary of formulas like those of a decomposing C, H, O system.
const std::vector<std::string>& vocabulary() {
  static const std::vector<std::string> words = [] {
    std::vector<std::string> w = {"H2O", "CO", "CO2", "H2", "H", "O", "HO", "CH4", "C2H4", "C2H2", "CH2O",
                                  "C2H2O", "CH3", "O2", "C857H1426O704", "C1204H1991O1002"};
    for (std::uint64_t i = 0; w.size() < 2000; ++i) {
      // One hash supplies all three counts through different shifts. Carbon is 1 to 20, hydrogen c
      // to 2c + 2, oxygen 0 to c; with c = 6 that is 6 to 14 hydrogens and 0 to 6 oxygens.
      const std::uint64_t r = mix(i);
      const std::uint64_t c = 1 + r % 20;
      w.push_back(formula(c, c + (r >> 8) % (c + 3), (r >> 16) % (c + 1)));
    }
    return w;
  }();
  return words;
}

std::string cell(const std::string& text) {
  // The size test keeps the unsigned subtraction from wrapping. "CO2" gets 8 blanks plus the
  // leading one, 12 characters in all; a text of 11 or more characters still has the leading blank
  // to separate it from its neighbour.
  std::string s(text.size() < 11 ? 11 - text.size() : 0, ' ');
  return " " + s + text;
}

// Block b: kSpeciesPerBlock distinct formulas, counts 1 to 4, timestep b * 100.
std::vector<std::string> block(int b) {
  const auto& words = vocabulary();
  std::string header = "#  Timestep    No_Moles    No_Specs", numbers;
  std::uint64_t moles = 0;
  std::vector<bool> used(words.size());
  int species = 0;
  // k advances on every try, species only when a word is taken, so a repeated pick just costs
  // another try.
  for (std::uint64_t k = 0; species < kSpeciesPerBlock; ++k) {
    const std::size_t w = mix(static_cast<std::uint64_t>(b) * 7919 + k) % words.size();
    if (used[w]) continue;
    used[w] = true;
    const std::uint64_t n = 1 + mix(k) % 4;
    // Name and count are appended in the same pass, which keeps the nth formula above the nth
    // count.
    header += cell(words[w]);
    numbers += cell(std::to_string(n));
    moles += n;
    ++species;
  }
  // The totals are known only after the loop, hence the separate string for the counts. The
  // timestep column is 11 wide without a leading blank; the largest value, 25500 for block 255,
  // leaves 6 blanks of padding.
  std::string first = std::to_string(b * 100);
  first = std::string(11 - first.size(), ' ') + first + cell(std::to_string(moles)) +
          cell(std::to_string(species)) + numbers;
  return {header, first};
}

// Scans a file of kBlocks blocks into the project state; returns the file's blocks after the first.
const std::vector<std::vector<std::string>>& project() {
  // Runs on the first call only; later calls from other benchmarks reuse the scanned state and the
  // same blocks.
  static const std::vector<std::vector<std::string>> blocks = [] {
    tellog::setLevel(4);
    // The process id keeps runs going on at the same time out of each other's directory.
    const fs::path dir = fs::temp_directory_path() / ("nivarel-micro-" + std::to_string(getpid()));
    fs::create_directories(dir);
    const std::string specs = (dir / "micro.species.out").string();
    std::vector<std::vector<std::string>> all;
    {
      // The inner scope closes the stream, and so flushes the file, before the scan opens it.
      std::ofstream out(specs);
      // The three atom counts add up to the total: 5714 + 9524 + 4762 = 20000.
      out << "#  Timestep    No_Moles    No_Specs" << cell("C") << cell("H") << cell("O") << "\n"
          << "          0" << cell("20000") << cell("3") << cell("5714") << cell("9524") << cell("4762") << "\n";
      for (int b = 1; b < kBlocks; ++b) {
        all.push_back(block(b));
        out << all.back()[0] << "\n" << all.back()[1] << "\n";
      }
    }
    const analyzer::Status status = analyzer::internal::scanSpeciesFile(specs);
    // Comes before the status check so that a failed scan leaves no directory behind either.
    fs::remove_all(dir);
    if (!status.ok()) {
      std::fprintf(stderr, "scan failed: %s\n", status.to_string().c_str());
      std::exit(1);
    }
    return all;
  }();
  return blocks;
}

void BM_Canonicalize(benchmark::State& state) {
  // Called for its side effect, the project state; the blocks it returns are not needed here.
  project();
  const auto& words = vocabulary();
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(analyzer::Mol::canonicalize(words[i]));
    if (++i == words.size()) i = 0;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Canonicalize);

void BM_ParseBlock(benchmark::State& state) {
  const auto& blocks = project();
  std::size_t i = 0;
  std::uint64_t molecules = 0;
  for (auto _ : state) {
    // Context and result are built anew for each block, so their allocation is part of the
    // measured time.
    auto context = std::make_shared<analyzer::internal::SpeciesContext>();
    context->status = analyzer::internal::SpeciesContext::BlockData;
    context->lines = blocks[i];
    auto result = std::make_shared<analyzer::MolResult>();
    analyzer::internal::SpeciesSearch search(context, result);
    auto parsed = search.run();
    if (!parsed.ok()) {
      state.SkipWithError("block parse failed");
      // SkipWithError only marks the run as failed; the loop has to be left explicitly.
      break;
    }
    molecules += result->moleculeCount();
    if (++i == blocks.size()) i = 0;
  }
  state.SetItemsProcessed(state.iterations());
  // kIsRate divides the total by the elapsed time, which UseRealTime below makes wall-clock time.
  state.counters["molecules/s"] = benchmark::Counter(static_cast<double>(molecules), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ParseBlock)->UseRealTime();

void BM_SplitLine(benchmark::State& state) {
  const auto& blocks = project();
  std::size_t i = 0;
  for (auto _ : state) {
    // Splits the header line only: the longer texts, with the 300 formulas of a block.
    benchmark::DoNotOptimize(analyzer::internal::splitSpeciesLine(blocks[i][0]));
    if (++i == blocks.size()) i = 0;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SplitLine);

// Every block of the project parsed into the result manager, as the pipeline leaves it; returns
// the distinct formulas.
const std::vector<std::string>& parsedProject() {
  static const std::vector<std::string> formulas = [] {
    const auto& blocks = project();
    auto& manager = *analyzer::ResultsManager::instance();
    manager.clear();
    auto first = std::make_shared<analyzer::internal::SpeciesContext>();
    first->status = analyzer::internal::SpeciesContext::BlockData;
    // project() leaves out the first block, so it is rebuilt here with the values written to the
    // scanned file.
    first->lines = {"#  Timestep    No_Moles    No_Specs" + cell("C") + cell("H") + cell("O"),
                    "          0" + cell("20000") + cell("3") + cell("5714") + cell("9524") + cell("4762")};
    std::vector<std::shared_ptr<analyzer::internal::SpeciesContext>> contexts{first};
    for (const auto& b : blocks) {
      auto c = std::make_shared<analyzer::internal::SpeciesContext>();
      c->status = analyzer::internal::SpeciesContext::BlockData;
      c->lines = b;
      contexts.push_back(c);
    }
    std::vector<std::string> all;
    std::unordered_map<std::string, bool> seen;
    // Goes through the contexts in file order, so the results are appended by rising timestep: 0,
    // 100, up to 25500.
    for (const auto& c : contexts) {
      auto result = std::make_shared<analyzer::MolResult>();
      analyzer::internal::SpeciesSearch search(c, result);
      if (!search.run().ok()) {
        std::fprintf(stderr, "block parse failed\n");
        std::exit(1);
      }
      result->forEachFormula([&](const std::string& key, std::uint32_t) {
        // emplace reports true only for a new key, so each formula is kept once, in order of first
        // appearance.
        if (seen.emplace(key, true).second) all.push_back(key);
      });
      manager.molecules.push_back(result);
    }
    return all;
  }();
  return formulas;
}

// The molecules table over the parsed timesteps (the global pool's workers build the rows).
void BM_MoleculesTable(benchmark::State& state) {
  const auto& formulas = parsedProject();
  const std::size_t rows = analyzer::ResultsManager::instance()->molecules.size();
  for (auto _ : state) {
    // A fresh copy per iteration protects the shared list from whatever the call does to its
    // argument; the copying is timed too.
    std::vector<std::string> copy = formulas;
    auto table = analyzer::internal::ResultsProcessing::generateMoleculesTable(copy);
    if (!table.ok()) {
      state.SkipWithError("molecules table failed");
      break;
    }
  }
  // One cell per formula and timestep: 1,500 formulas over 256 rows would be 384,000 cells.
  state.counters["cells"] = static_cast<double>(formulas.size() * rows);
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(formulas.size() * rows));
}
BENCHMARK(BM_MoleculesTable)->UseRealTime()->Unit(benchmark::kMillisecond);

// The mass table (phase masses, TG, DTG) from the molecules table; items are formulas.
void BM_MassTable(benchmark::State& state) {
  auto formulas = parsedProject();
  // Built once, ahead of the loop, so its cost stays out of the mass table's time.
  auto molecules = analyzer::internal::ResultsProcessing::generateMoleculesTable(formulas);
  if (!molecules.ok()) {
    state.SkipWithError("molecules table failed");
    return;
  }
  for (auto _ : state) {
    if (!analyzer::internal::ResultsProcessing::generateMassTable(*molecules).ok()) {
      state.SkipWithError("mass table failed");
      break;
    }
  }
  // Takes the count from the shared list, not from the local copy that was handed to
  // generateMoleculesTable.
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(parsedProject().size()));
}
BENCHMARK(BM_MassTable)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

// The benchmarks fetch their inputs through the helpers above before their timed loops, so a
// filtered selection works without the others having run.
BENCHMARK_MAIN();
