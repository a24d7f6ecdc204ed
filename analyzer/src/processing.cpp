/*
 * Starts the species pipeline for a SpeciesReaxc project and turns the molecules found per
 * timestep into tables kept in the TableResults singleton. The molecules table, timesteps by
 * formulas, comes first: pool tasks count chunks of timesteps, and the chunks are joined in
 * timestep order. While counting, the tasks also gather sums per row, column and phase, from which
 * processMolecules queues the statistics, number and mass tables. Those three can also be made
 * from a finished molecules table by rescanning its cells, ending in the same builders. The
 * simulator, options and molecule results must be filled beforehand.
 */
#include "analyzer/processing.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <future>
#include <limits>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "analyzer/check.h"
#include "analyzer/export_guard.h"
#include "analyzer/global_thread_pool.h"
#include "analyzer/options.h"
#include "analyzer/reaxc_species.h"
#include "analyzer/simulator.h"
#include "parallel.h"
#include "tellog/tellog.h"
#include "utils/to_vector.hpp"

namespace analyzer {

// Runs the pipeline with an empty progress callback and hands its failing status back unchanged. A
// project of another type fails before the pipeline is entered.
Status processing() {
  const ProjectType type = Singleton<Simulator>::instance()->projectType;
  LOG_INFO("Starting run stage for type {}", EnumIO<ProjectType>::str(type));
  if (type != ProjectType::SpeciesReaxc) {
    return Status::failure(AnalyzerError_t::NoExpectedProjectType, "");
  }
  LOG_INFO("Running species analysis pipeline");
  Status status = ReaxcSpecies::run(ProgressCallback());
  if (!status.ok()) {
    LOG_ERROR("Check failed, return {}", "ReaxcSpecies::run()");
    return status;
  }
  LOG_INFO("Run stage finished");
  return Status::success();
}

namespace internal {

namespace {

using Rows = std::vector<std::vector<std::uint32_t>>;

// Runs `body` and turns an exception that leaves it into a failure status.
template <typename Body>
auto guarded(Body&& body) noexcept -> decltype(body()) {
  // The function is noexcept, so an exception getting past this point would end the program; hence
  // the catch for every type. The Status made there converts to whatever `body` returns, which
  // lets one helper serve bodies giving Status and StatusOr.
  try {
    return body();
  } catch (...) {
    return statusFromCurrentException();
  }
}

// Column of each formula in the molecules table, by text and by number in the project's pool.
struct Columns {
  // The keys are views into the table's header strings, so those strings must stay in place for as
  // long as a task looks formulas up here.
  std::unordered_map<std::string_view, std::size_t> byText;
  const FormulaPool* pool = nullptr;
  std::vector<std::size_t> byNumber;  // kNone for a formula without a column
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

  // A run's formula number means something only within its own pool. When the result shares the
  // project's pool the number indexes byNumber directly, without hashing text; otherwise the run's
  // text is looked up. A number past the end of byNumber counts as a formula without a column.
  std::size_t of(const MolResult& result, const MolResult::Run& run) const {
    if (result.pool.get() == pool) return run.formula < byNumber.size() ? byNumber[run.formula] : kNone;
    const auto found = byText.find(result.formulaOf(run));
    return found == byText.end() ? kNone : found->second;
  }
};

// Per formula (column) its mass and phase, for the mass table.
struct PhaseMasses {
  std::vector<float> masses;
  std::vector<std::size_t> phases;
  bool finite = true;  // every mass finite: a zero cell then adds nothing to a phase sum
};

using PhaseSums = std::array<float, 3>;

// Sums the cells of `row` into the gas, liquid and solid masses, each phase in column order; with
// finite masses only the cells at `touched` (ascending, each once) are looked at, zeros passed over.
PhaseSums phaseSumsOf(const std::vector<std::uint32_t>& row, const PhaseMasses& masses,
                      const std::vector<std::size_t>* touched) {
  PhaseSums sums = {0.0F, 0.0F, 0.0F};
  const auto add = [&](std::size_t j) {
    // A zero cell may be passed over only while the masses are finite: 0 times infinity is NaN,
    // which has to reach the sum.
    if (row[j] == 0 && masses.finite) return;
    float& sum = sums[masses.phases[j]];
    // Float addition depends on order, so the cells have to be added in ascending column order for
    // both ways of visiting them to give the same result.
    sum = static_cast<float>(row[j]) * masses.masses[j] + sum;
  };
  if (touched && masses.finite) {
    for (const std::size_t j : *touched) add(j);
  } else {
    // The touched list is ignored when a mass is not finite, since the zero cells then matter too.
    const std::size_t width = std::min(row.size(), masses.masses.size());
    for (std::size_t j = 0; j < width; ++j) add(j);
  }
  return sums;
}

// Rows of the molecules table with what the derived tables take from them, summed as the rows are
// filled so that no table scans the cells again.
struct BuiltRows {
  Rows rows;
  std::vector<std::uint32_t> rowSums;     // molecules per timestep
  std::vector<std::uint32_t> columnSums;  // molecules per formula over these rows
  std::vector<PhaseSums> phaseSums;       // with masses only
};

// Fills the rows for timesteps `begin` up to but not including `end`. It only reads shared data
// and writes into its own BuiltRows, so chunks can run side by side without a lock. Molecules
// whose formula has no column are left out of the cells and of the sums alike.
BuiltRows buildRows(const Columns& columns, std::size_t width, std::size_t begin, std::size_t end,
                    const PhaseMasses* masses) {
  const auto& results = Singleton<ResultsManager>::instance()->molecules;
  BuiltRows built;
  built.rows.reserve(end - begin);
  built.rowSums.reserve(end - begin);
  built.columnSums.assign(width, 0U);
  if (masses) built.phaseSums.reserve(end - begin);
  // The columns a row fills, gathered only when the phase sums look at those alone.
  const bool track = masses && masses->finite;
  std::vector<std::size_t> touched;
  for (std::size_t i = begin; i < end; ++i) {
    std::vector<std::uint32_t> row(width, 0U);
    std::uint32_t sum = 0;
    touched.clear();
    // Cell, column sum and row sum change together here, which keeps the sums equal to what a scan
    // of the finished rows would give.
    const auto add = [&](std::size_t column, std::uint32_t count) {
      row[column] += count;
      built.columnSums[column] += count;
      sum += count;
      if (track) touched.push_back(column);
    };
    const MolResult& result = *results[i];
    for (const MolResult::Run& run : result.runs) {
      const std::size_t column = columns.of(result, run);
      if (column != Columns::kNone) add(column, run.count);
    }
    // Molecules in `kept` are counted one at a time, on top of the runs, and are matched by
    // formula text.
    for (const auto& mol : result.kept) {
      const auto found = columns.byText.find(mol->formula());
      if (found != columns.byText.end()) add(found->second, 1);
    }
    if (track) {
      // A formula met in a run and again among the kept molecules lists its column twice. With a
      // run of 3 and one kept molecule the cell is 4; without removing the duplicate its mass
      // would enter the phase sum as 8 molecules. Sorting also restores the column order the float
      // sum relies on.
      std::sort(touched.begin(), touched.end());
      touched.erase(std::unique(touched.begin(), touched.end()), touched.end());
    }
    if (masses) built.phaseSums.push_back(phaseSumsOf(row, *masses, track ? &touched : nullptr));
    built.rowSums.push_back(sum);
    built.rows.push_back(std::move(row));
  }
  return built;
}

// The mass of one atom of each element symbol as a formula-built molecule counts it: the element
// record of the lowest type among the atoms of that symbol.
std::unordered_map<std::string, float> symbolMasses(const AtomsContainer& container) {
  std::unordered_map<std::string, float> masses;
  for (const auto& [symbol, ids] : container.symbolToIds) {
    if (ids.empty()) {
      continue;
    }
    // Starts at the largest value so that the first id's type always replaces it or equals it;
    // symbols without atoms were skipped above, so the lookup below has a real type.
    std::uint32_t lowest = std::numeric_limits<std::uint32_t>::max();
    for (const std::uint32_t id : ids) {
      lowest = std::min(lowest, container.idToType.at(id));
    }
    masses.emplace(symbol, container.typeToAtom.at(lowest)->mass);
  }
  return masses;
}

// The values double as indexes into PhaseSums and as the first three columns of the mass table, so
// the order here must match the headers there.
enum class Phase : std::size_t { Gas = 0, Liquid = 1, Solid = 2 };

// Both thresholds are inclusive lower bounds on the carbon count. With liquidFrom 5 and solidFrom
// 40, 4 carbons give gas, 5 and 39 liquid, 40 solid. Solid is tested first, so it wins should the
// two ranges overlap.
Phase phaseOf(std::uint32_t carbon, const PhasePartition& partition) {
  if (carbon >= partition.solidFrom) {
    return Phase::Solid;
  }
  if (carbon < partition.liquidFrom) {
    return Phase::Gas;
  }
  return Phase::Liquid;
}

// The mass and phase of every formula of the molecules table.
PhaseMasses phaseMassesOf(const std::vector<std::string>& formulas) {
  const Simulator* simulator = Singleton<Simulator>::instance();
  const Options* options = Singleton<Options>::instance();
  PhaseMasses result;
  result.masses.reserve(formulas.size());
  result.phases.reserve(formulas.size());
  const std::unordered_map<std::string, float> perSymbol = symbolMasses(simulator->atomsContainer);
  for (const auto& formula : formulas) {
    // The sum runs over the counts in the same order as Mol::mass, so the float result is the same.
    const Mol::Counts counts = Mol::computeAtomCountsFromFormula(formula);
    float mass = 0;
    for (const auto& [symbol, count] : counts) {
      // A symbol without a known mass adds nothing to the formula's mass.
      const auto found = perSymbol.find(symbol);
      if (found != perSymbol.end()) {
        mass += static_cast<float>(count) * found->second;
      }
    }
    result.masses.push_back(mass);
    // One mass that is not finite switches the phase sums of the whole table to full row scans.
    result.finite = result.finite && std::isfinite(mass);
    const auto carbon = counts.find("C");
    result.phases.push_back(static_cast<std::size_t>(
        phaseOf(carbon == counts.end() ? 0U : carbon->second, options->phasePartition)));
  }
  return result;
}

// Decides whether phase sums and a mass table are made at all, since the phases are told apart by
// carbon count.
bool hasCarbon() { return Singleton<Simulator>::instance()->atomsContainer.hasElement("C"); }

// The sums of the molecules table's cells the derived tables are made of.
struct Totals {
  std::vector<std::uint32_t> rowSums;
  std::vector<std::uint32_t> columnSums;
  std::vector<PhaseSums> phaseSums;  // empty without carbon
};

// The molecules table (its headers `formulas`, sorted) into TableResults; with `totals`, the sums
// the derived tables take from it, gathered as it is built.
StatusOr<const UIntTable*> buildMoleculesTable(std::vector<std::string>& formulas, Totals* totals);

// The number table from the molecules per timestep.
void numberTableOf(const std::vector<std::uint32_t>& rowSums) {
  auto table = std::make_shared<UIntTable>();
  Singleton<TableResults>::instance()->molecules.numberTable = table;
  const Timesteps& timesteps = Singleton<Simulator>::instance()->timesteps;
  table->headers.values = {"Timesteps", "Molecules Number"};
  const std::size_t n = timesteps.size();
  table->index.values.reserve(n);
  table->rows.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    table->index.values.push_back(static_cast<std::uint32_t>(i));
    // The index column holds the plain row number; the timestep itself is the first cell. A
    // timestep without a sum is shown with 0 molecules.
    table->rows.push_back({timesteps[i], i < rowSums.size() ? rowSums[i] : 0U});
  }
}

// The statistics table from the molecules per formula.
void statisticsTableOf(const std::vector<std::string>& formulas, const std::vector<std::uint32_t>& sums) {
  std::vector<std::pair<std::string, std::uint32_t>> totals;
  totals.reserve(formulas.size());
  for (std::size_t j = 0; j < formulas.size(); ++j) {
    totals.emplace_back(formulas[j], j < sums.size() ? sums[j] : 0U);
  }
  // Largest total first. std::sort is not stable, so formulas with equal totals come in no
  // promised order.
  std::sort(totals.begin(), totals.end(), [](const auto& a, const auto& b) { return a.second > b.second; });

  auto table = std::make_shared<StringTable>();
  Singleton<TableResults>::instance()->molecules.statisticsNumberTable = table;
  table->headers.values = {"Molecules", "Number"};
  table->index.values.reserve(totals.size());
  table->rows.reserve(totals.size());
  for (std::size_t k = 0; k < totals.size(); ++k) {
    table->index.values.push_back(static_cast<std::uint32_t>(k));
    table->rows.push_back({totals[k].first, std::to_string(totals[k].second)});
  }
}

// The mass table of a molecules table of `k` timesteps from the phase masses of its rows.
void massTableOf(std::size_t k, const std::vector<PhaseSums>& phaseSums) {
  const Simulator* simulator = Singleton<Simulator>::instance();
  const Options* options = Singleton<Options>::instance();
  constexpr std::size_t kSolid = 2;
  constexpr std::size_t kTG = 3;
  constexpr std::size_t kDTG = 4;

  auto table = std::make_shared<FloatTable>();
  Singleton<TableResults>::instance()->mass.table = table;
  table->headers.values = {"Gas", "Liquid", "Solid", "TG", "DTG"};
  table->index.name = "Timesteps";
  table->index.values = stelo::to_vector(simulator->timesteps);
  // Brings the index to exactly `k` entries, padding with 0 or cutting, so that it matches the
  // rows assigned next.
  table->index.values.resize(k, 0);
  table->rows.assign(k, std::vector<float>(5, 0.0F));
  for (std::size_t i = 0; i < std::min(k, phaseSums.size()); ++i)
    std::copy(phaseSums[i].begin(), phaseSums[i].end(), table->rows[i].begin());

  if (k == 0) {
    return;
  }
  // TG is the solid mass relative to the first timestep, so row 0 is 1 by definition, even when
  // there is no solid at the start.
  table->rows[0][kTG] = 1.0F;
  if (k == 1) {
    table->rows[0][kDTG] = 0.0F;
    return;
  }
  // A starting solid mass of practically zero would make the ratio meaningless, so the later rows
  // get 0 instead of a division by it.
  const float s0 = table->rows[0][kSolid];
  for (std::size_t i = 1; i < k; ++i) {
    table->rows[i][kTG] = s0 > std::numeric_limits<float>::epsilon() ? table->rows[i][kSolid] / s0 : 0.0F;
  }
  // DTG is the slope of TG per step `d`: one-sided at both ends, central in between. Solid masses
  // 200, 150, 50 with d = 50 give TG 1, 0.75, 0.25 and DTG -0.005, -0.0075, -0.01. At least two
  // rows are needed, which the early returns above ensure; with exactly two, the central loop does
  // not run.
  const float d = options->temperature.delta(k);
  const auto tg = [&](std::size_t i) { return table->rows[i][kTG]; };
  table->rows[0][kDTG] = (tg(1) - tg(0)) / d;
  table->rows[k - 1][kDTG] = (tg(k - 1) - tg(k - 2)) / d;
  for (std::size_t i = 1; i + 1 < k; ++i) {
    table->rows[i][kDTG] = (tg(i + 1) - tg(i - 1)) / (d + d);
  }
  for (std::size_t i = 0; i < k; ++i) {
    float& value = table->rows[i][kDTG];
    // Keeps steep slopes, infinite ones included, within -1000 to 1000.
    if (value < -1000.0F) {
      value = -1000.0F;
    } else if (value > 1000.0F) {
      value = 1000.0F;
    }
  }
}

}  // namespace

// Builds the molecules table first and waits for it, then queues the derived tables, which depend
// on its headers and sums but not on each other. `ignoreFailures` covers only failures inside
// those builders: a failed molecules table or a refused submission is still returned.
Status ResultsProcessing::processMolecules(std::vector<std::string> formulas, bool ignoreFailures) {
  auto totals = std::make_shared<Totals>();
  StatusOr<const UIntTable*> molsTable = buildMoleculesTable(formulas, totals.get());
  if (!molsTable.ok()) {
    LOG_ERROR("Check failed, return {}", "molsTable");
    return molsTable.status();
  }
  const UIntTable* molecules = molsTable.value();

  // The derived tables come from the sums gathered while the molecules table was built.
  GlobalThreadPool* pool = GlobalThreadPool::instance();
  // Emptying the pending list makes the futures queued below its first entries, so the wait from
  // the front takes exactly these.
  pool->clearPending();
  // The tasks share ownership of the totals, while `molecules` is a plain pointer kept alive by
  // the TableResults singleton; that table must not be replaced until the wait below is over.
  const std::function<void()> builders[] = {
      [molecules, totals] { statisticsTableOf(molecules->headers.values, totals->columnSums); },
      [totals] { numberTableOf(totals->rowSums); },
      [molecules, totals] {
        if (hasCarbon()) massTableOf(molecules->index.values.size(), totals->phaseSums);
      }};
  std::uint32_t queued = 0;
  Status refused;
  for (const auto& builder : builders) {
    try {
      pool->addPending(pool->submit([builder] {
        return guarded([&]() -> Status {
          builder();
          return Status::success();
        });
      }));
      ++queued;
    } catch (...) {
      refused = statusFromCurrentException();
      LOG_ERROR("Failed: {}, return", refused);
      break;
    }
  }

  std::vector<Status> statuses;
  try {
    // Tasks already queued are waited for even after a refusal, because they are still writing
    // into TableResults.
    statuses = pool->waitAndDrop(queued, GlobalThreadPool::DropPosition::Front);
  } catch (...) {
    Status status = statusFromCurrentException();
    LOG_ERROR("Failed: {}, return", status);
    return status;
  }
  if (!refused.ok()) {
    return refused;
  }
  if (!ignoreFailures) {
    for (const Status& status : statuses) {
      if (!status.ok()) {
        return status;
      }
    }
  }
  return Status::success();
}

// Builds the table alone, with no sums handed back. Once the size check has passed, `formulas` is
// left empty, its strings having moved into the headers.
StatusOr<const UIntTable*> ResultsProcessing::generateMoleculesTable(std::vector<std::string>& formulas) {
  return buildMoleculesTable(formulas, nullptr);
}

namespace {

StatusOr<const UIntTable*> buildMoleculesTable(std::vector<std::string>& formulas, Totals* totals) {
  const Simulator* simulator = Singleton<Simulator>::instance();
  const auto& results = Singleton<ResultsManager>::instance()->molecules;
  const std::size_t resultCount = results.size();
  const std::size_t n = simulator->timesteps.size();
  // Rows are paired with timesteps by position alone, so a differing count is refused before any
  // table is touched.
  if (resultCount != n) {
    Status status = Status::failure(AnalyzerError_t::ProcessResultsFailed,
                                    "The actual processed timesteps size {} mismatches the detected size {}",
                                    resultCount, n);
    LOG_ERROR("Check failed, return {}", status);
    return status;
  }

  auto table = std::make_shared<UIntTable>();
  // The singleton shares ownership from here on, which is what keeps the returned raw pointer
  // valid after this function ends.
  Singleton<TableResults>::instance()->molecules.table = table;
  table->index.name = "Timesteps";
  table->index.values = stelo::to_vector(simulator->timesteps);
  table->headers.name = "Molecules";
  sortByAtomsNumber<Mol, std::string>(formulas, simulator->atomsContainer.atoms(), false);
  table->headers.values = std::move(formulas);
  formulas.clear();

  GlobalThreadPool* pool = GlobalThreadPool::instance();
  const std::uint64_t workers = std::max<std::uint64_t>(1, pool->threadCount());
  // Division rounded up, so there are no more chunks than workers: 10 timesteps on 4 workers give
  // chunks of 3, 3, 3 and 1. With no timesteps the chunk is 0, but the submit loop then never
  // runs, so it cannot stall.
  const std::uint64_t chunk = (static_cast<std::uint64_t>(n) + workers - 1) / workers;
  const std::size_t width = table->headers.values.size();
  auto columns = std::make_shared<Columns>();
  columns->byText.reserve(width);
  const FormulaPool& formulaPool = *Singleton<ResultsManager>::instance()->formulas;
  columns->pool = &formulaPool;
  columns->byNumber.assign(formulaPool.size(), Columns::kNone);
  for (std::size_t j = 0; j < width; ++j) {
    const std::string& formula = table->headers.values[j];
    // For a repeated formula the first column takes all the counts and later ones stay 0. Skipping
    // byNumber as well makes the lookup by number agree with the lookup by text.
    if (!columns->byText.try_emplace(formula, j).second) continue;
    std::uint32_t number = 0;
    if (formulaPool.find(formula, number) && number < columns->byNumber.size()) columns->byNumber[number] = j;
  }
  std::shared_ptr<const PhaseMasses> masses;
  // Left null without totals or without carbon, which tells buildRows to gather no phase sums.
  if (totals && hasCarbon())
    masses = std::make_shared<const PhaseMasses>(phaseMassesOf(table->headers.values));

  std::deque<std::future<StatusOr<BuiltRows>>> futures;
  Status refused;
  for (std::uint64_t start = 0; start < n; start += chunk) {
    const std::uint64_t stop = std::min<std::uint64_t>(start + chunk, n);
    try {
      futures.push_back(pool->submit([columns, masses, width, start, stop] {
        return guarded(
            [&]() -> StatusOr<BuiltRows> { return buildRows(*columns, width, start, stop, masses.get()); });
      }));
    } catch (...) {
      refused = statusFromCurrentException();
      LOG_ERROR("Failed: {}, return", refused);
      break;
    }
  }

  // A refused submission takes precedence; otherwise the earliest failing chunk decides the
  // status.
  Status failure = refused;
  table->rows.reserve(n);
  if (totals) {
    totals->rowSums.reserve(n);
    totals->columnSums.assign(width, 0U);
    if (masses) totals->phaseSums.reserve(n);
  }
  while (!futures.empty()) {
    // get() rethrows what the task's future carries, and the guard turns that into a status so the
    // loop can go on.
    StatusOr<BuiltRows> built = guarded([&]() -> StatusOr<BuiltRows> { return futures.front().get(); });
    futures.pop_front();
    if (!built.ok()) {
      if (failure.ok()) {
        failure = built.status();
      }
      // The remaining futures are drained even after a failure, so no chunk is still reading the
      // columns and results when this function returns.
      continue;
    }
    BuiltRows& part = built.value();
    // Futures are taken in the order of submission, whichever chunk finishes first, so row i stays
    // with timestep i.
    for (auto& row : part.rows) {
      table->rows.push_back(std::move(row));
    }
    if (totals) {
      totals->rowSums.insert(totals->rowSums.end(), part.rowSums.begin(), part.rowSums.end());
      for (std::size_t j = 0; j < width; ++j) totals->columnSums[j] += part.columnSums[j];
      totals->phaseSums.insert(totals->phaseSums.end(), part.phaseSums.begin(), part.phaseSums.end());
    }
  }
  if (!failure.ok()) {
    LOG_ERROR("Check failed, return {}", failure);
    return failure;
  }
  return static_cast<const UIntTable*>(table.get());
}

}  // namespace

// Sums the cells afresh, for a table whose totals were not gathered while it was built. Rows
// beyond the timesteps are ignored, and timesteps without a row get 0.
Status ResultsProcessing::generateMoleculesNumberTable(const UIntTable* molecules) {
  const std::size_t n = Singleton<Simulator>::instance()->timesteps.size();
  std::vector<std::uint32_t> sums(n, 0U);
  for (std::size_t i = 0; i < std::min(n, molecules->rows.size()); ++i) {
    for (const std::uint32_t cell : molecules->rows[i]) {
      sums[i] += cell;
    }
  }
  numberTableOf(sums);
  return Status::success();
}

Status ResultsProcessing::generateMoleculesStatisticsNumberTable(const UIntTable* molecules) {
  const auto& formulas = molecules->headers.values;
  std::vector<std::uint32_t> sums(formulas.size(), 0U);
  for (const auto& row : molecules->rows) {
    const std::size_t width = std::min(row.size(), sums.size());
    for (std::size_t j = 0; j < width; ++j) {
      sums[j] += row[j];
    }
  }
  statisticsTableOf(formulas, sums);
  return Status::success();
}

// Without carbon this succeeds and makes no table. Otherwise the phase sums are recomputed from
// the cells in column order, matching those gathered during the build.
Status ResultsProcessing::generateMassTable(const UIntTable* molecules) {
  if (!hasCarbon()) {
    return Status::success();
  }
  const PhaseMasses masses = phaseMassesOf(molecules->headers.values);
  const std::size_t k = molecules->index.values.size();
  std::vector<PhaseSums> sums(std::min(molecules->rows.size(), k));
  // Every index writes its own, already allocated element of `sums`, so the parallel calls need no
  // lock.
  forEachInParallel(
      sums.size(), [&](std::size_t i) { sums[i] = phaseSumsOf(molecules->rows[i], masses, nullptr); }, 64);
  massTableOf(k, sums);
  return Status::success();
}

}  // namespace internal

}  // namespace analyzer
