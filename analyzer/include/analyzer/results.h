#pragma once
// What an analysis produces: the per-timestep molecule and reaction results
// (`ResultsManager`) and the result tables (`TableResults`). The stages fill
// them; the GUI reads them through the exports once a stage has finished.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "analyzer/analyzer_export.h"
#include "analyzer/formula_pool.h"
#include "analyzer/results_items.h"
#include "utils/singleton.hpp"
#include "utils/table.hpp"

namespace analyzer {

class Mol;
class Reaction;

template <typename Traits>
struct TimestepResult;

struct ANALYZER_EXPORT TimestepMolResultTraits {
  using Item = Mol;
  using Result = TimestepResult<TimestepMolResultTraits>;

  // "timestep: {value}; mols_number: {distinct formulas}"
  static std::string describe(const Result& result);
};

struct ANALYZER_EXPORT TimestepRxnResultTraits {
  using Item = Reaction;
  using Result = TimestepResult<TimestepRxnResultTraits>;

  static std::string keyFor(const std::shared_ptr<Reaction>& reaction);
  static void afterAppend(Result& result, const std::shared_ptr<Reaction>& reaction);
  // Reactions of the result whose structure is consistent.
  static std::uint32_t validReactionCount(const Result& result);
  // False, with an error line, when the molecules result of the same position is missing.
  static bool isConnectivityValid(const Result& result);
  static std::string describe(const Result& result);
};

// The molecules (or reactions) of one timestep, grouped by formula (or equation).
template <typename Traits>
struct TimestepResult {
  using Item = typename Traits::Item;
  using ItemPtr = std::shared_ptr<Item>;
  using Group = std::vector<ItemPtr>;

  // Adds an item at the end of its key's group.
  void append(const ItemPtr& item) {
    groups[Traits::keyFor(item)].push_back(item);
    Traits::afterAppend(*this, item);
  }

  // Calls `visit` with every item, group by group, each group in stored order.
  void walk(const std::function<void(Item*)>& visit) const {
    for (const auto& [key, group] : groups) {
      for (const auto& item : group) {
        visit(item.get());
      }
    }
  }

  // Flags as a species block's status: 1 end of input, 2 nothing to parse, 4 data.
  std::uint8_t status = 3;
  // Position of the timestep in the simulator's timestep list.
  std::uint32_t timestep = 0;
  std::unordered_map<std::string, Group> groups;
};

// The molecules of one timestep. A species molecule differs from the others of its formula only
// by its id, and the ids of one formula run on, so a formula's molecules are held as runs of
// (formula, count, first id); a `Mol` is made only while `walk` hands it out. Molecules with
// atoms, bonds or links (stored bonds projects) are kept as they are, after the runs.
template <>
struct ANALYZER_EXPORT TimestepResult<TimestepMolResultTraits> {
  using Item = Mol;
  using ItemPtr = std::shared_ptr<Mol>;

  // `count` molecules of one formula with the ids first, first + 1, ... A run never wraps past
  // the largest id: its last id is first + count - 1 counted without wrapping.
  struct Run {
    std::uint32_t formula = 0;  // number in `pool`
    std::uint32_t count = 0;
    std::uint32_t first = 0;

    // Whether a molecule of `id` continues the run: nothing follows the largest id.
    bool continuedBy(std::uint32_t id) const { return std::uint64_t{first} + count == id; }
  };

  TimestepResult();

  // Adds a molecule at the end of its formula's group.
  void append(const ItemPtr& item);

  // Calls `visit` with every molecule, group by group, each group in id order. The molecule
  // handed to `visit` lives only for that call.
  void walk(const std::function<void(Item*)>& visit) const;

  // Calls `visit(formula, count)` once per distinct formula, in the order of the groups.
  void forEachFormula(const std::function<void(const std::string&, std::uint32_t)>& visit) const;

  // The molecules of `formula`, 0 when it is absent.
  std::uint32_t count(std::string_view formula) const;
  // The number of distinct formulas (formulas counted 0 times included).
  std::size_t speciesCount() const;
  // The number of molecules.
  std::size_t moleculeCount() const;
  bool empty() const { return runs.empty() && kept.empty(); }

  const std::string& formulaOf(const Run& run) const { return pool->text(run.formula); }

  // Flags as a species block's status: 1 end of input, 2 nothing to parse, 4 data.
  std::uint8_t status = 3;
  // Position of the timestep in the simulator's timestep list.
  std::uint32_t timestep = 0;
  // The texts the runs name; shared with the other results of the project.
  std::shared_ptr<FormulaPool> pool;
  // Runs of one formula stand together, except where a stored file gave them apart.
  std::vector<Run> runs;
  // Formulas of the runs counted once; kept by whoever fills `runs`.
  std::uint32_t species = 0;
  // Molecules with structure, in the order they were added.
  std::vector<ItemPtr> kept;
};

// One result per analysed timestep, in timestep order.
template <typename Traits>
class TimestepResults {
 public:
  using Result = TimestepResult<Traits>;
  using ResultPtr = std::shared_ptr<Result>;
  using Container = std::vector<ResultPtr>;
  using iterator = typename Container::iterator;
  using const_iterator = typename Container::const_iterator;

  // A new empty result at the end; the caller sets its timestep.
  Result* emplace_back() {
    results_.push_back(std::make_shared<Result>());
    return results_.back().get();
  }

  // A new empty result at the end for the timestep at `position`.
  Result* emplace_back(std::uint64_t position) {
    Result* result = emplace_back();
    result->timestep = static_cast<std::uint32_t>(position);
    return result;
  }

  void push_back(ResultPtr result) { results_.push_back(std::move(result)); }

  std::size_t size() const { return results_.size(); }
  bool empty() const { return results_.empty(); }
  void clear() { results_.clear(); }
  void reserve(std::size_t n) { results_.reserve(n); }

  ResultPtr& operator[](std::size_t i) { return results_[i]; }
  const ResultPtr& operator[](std::size_t i) const { return results_[i]; }
  ResultPtr& at(std::size_t i) { return results_.at(i); }
  const ResultPtr& at(std::size_t i) const { return results_.at(i); }
  ResultPtr& back() { return results_.back(); }
  const ResultPtr& back() const { return results_.back(); }

  iterator begin() { return results_.begin(); }
  iterator end() { return results_.end(); }
  const_iterator begin() const { return results_.begin(); }
  const_iterator end() const { return results_.end(); }

 private:
  Container results_;
};

using MolResult = TimestepResult<TimestepMolResultTraits>;
using RxnResult = TimestepResult<TimestepRxnResultTraits>;

class ANALYZER_EXPORT ResultsManager : public Singleton<ResultsManager> {
 public:
  ~ResultsManager() override = default;

  // Empties both lists and starts a new formula pool.
  void clear();

  // The formulas of the project's molecule results.
  std::shared_ptr<FormulaPool> formulas = std::make_shared<FormulaPool>();
  TimestepResults<TimestepMolResultTraits> molecules;
  TimestepResults<TimestepRxnResultTraits> reactions;
};

using UIntTable =
    table::detail::TableImpl<std::uint32_t, std::string, std::uint32_t, table::detail::Operation::Create>;
using FloatTable =
    table::detail::TableImpl<float, std::string, std::uint32_t, table::detail::Operation::Create>;
using StringTable =
    table::detail::TableImpl<std::string, std::string, std::uint32_t, table::detail::Operation::Create>;

// The result tables; a null pointer means the table does not exist.
class ANALYZER_EXPORT TableResults : public Singleton<TableResults> {
 public:
  ~TableResults() override = default;

  struct Molecules {
    std::shared_ptr<UIntTable> table;
    std::shared_ptr<UIntTable> numberTable;
    std::shared_ptr<StringTable> statisticsNumberTable;
  };
  struct Mass {
    std::shared_ptr<FloatTable> table;
  };
  struct Reactions {
    std::shared_ptr<UIntTable> table;
    std::shared_ptr<UIntTable> numberTable;
    std::shared_ptr<StringTable> statisticsNumberTable;
  };
  struct Statistics {
    std::shared_ptr<UIntTable> bondsNumberTable;
    std::shared_ptr<UIntTable> fragmentsNumberTable;
    std::shared_ptr<UIntTable> functionalGroupsNumberTable;
  };

  // Releases all ten tables.
  void clear();

  // For every item holding a table: the item name followed by the file names of its present tables.
  std::vector<std::vector<std::string>> getNames() const;
  // Sizes of the tables ("null" or rows "x" columns), one labelled line each.
  std::string str() const;
  // The lists of getNames() as lines of blank-separated names.
  std::string getString() const;

  Molecules molecules;
  Mass mass;
  Reactions reactions;
  Statistics statistics;
};

}  // namespace analyzer
