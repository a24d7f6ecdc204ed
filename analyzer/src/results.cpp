/*
 * Holds what was found at each timestep and reports it as counts, texts and table names. Molecules
 * that carry only a formula and an id are packed into runs of consecutive ids, with the formula
 * stored as a number from a shared pool; molecules with atoms, bonds or links are kept whole. The
 * counting and walking methods read these two stores, and walk() turns the runs back into
 * molecules. Reactions are grouped by their equation text. The describe functions look up
 * timesteps and molecules through the global Simulator and ResultsManager.
 */
#include "analyzer/results.h"

#include <fmt/format.h>

#include <sstream>
#include <unordered_set>

#include "analyzer/mol.h"
#include "analyzer/reaction.h"
#include "analyzer/simulator.h"
#include "tellog/tellog.h"

namespace analyzer {

namespace {

// Pads names to 41 characters so that the sizes line up in TableResults::str(). The longest name
// there has 38.
std::string label(std::string_view name) { return fmt::format("{:<41}: ", name); }

template <typename Table>
std::string tableSize(const std::shared_ptr<Table>& table) {
  if (!table) {
    return "null";
  }
  // Gives rows by columns: 3 index values and 5 headers print as 3x5.
  return fmt::format("{}x{}", table->index.values.size(), table->headers.values.size());
}

bool isBondsProject() { return Singleton<Simulator>::instance()->projectType == ProjectType::BondsReaxc; }

}  // namespace

// Takes the pool that is current at construction. Formula numbers in the runs have a meaning only
// together with this pool.
TimestepResult<TimestepMolResultTraits>::TimestepResult()
    : pool(Singleton<ResultsManager>::instance()->formulas) {}

void TimestepResult<TimestepMolResultTraits>::append(const ItemPtr& item) {
  if (!item) return;
  // A run can hold nothing but a formula and ids, so a molecule with any structure or link has to
  // be kept whole.
  if (!item->atoms.empty() || !item->bonds.empty() || !item->preds.empty() || !item->succs.empty()) {
    kept.push_back(item);
    return;
  }
  const std::uint32_t formula = pool->intern(item->formula());
  // The last run of the formula, when it has one.
  for (std::size_t i = runs.size(); i-- > 0;) {
    Run& run = runs[i];
    if (run.formula != formula) continue;
    if (run.continuedBy(item->id)) {
      ++run.count;
    } else {
      // A gap in the ids starts a new run. H2O with ids 5, 6, 7 and 9 gives a run of 3 from 5 and
      // a run of 1 from 9. Placing it right behind the previous one keeps the runs of a formula
      // together, and species stays the same.
      runs.insert(runs.begin() + static_cast<std::ptrdiff_t>(i) + 1, Run{formula, 1, item->id});
    }
    return;
  }
  runs.push_back(Run{formula, 1, item->id});
  // Raised only for a formula without a run, so species is the number of distinct formulas among
  // the runs.
  ++species;
}

// Visits the molecules of the runs first and the kept ones after them, which need not be the order
// of appending. One Mol object is reused for all molecules of the runs, so a visitor must not hold
// on to that pointer after it returns.
void TimestepResult<TimestepMolResultTraits>::walk(const std::function<void(Item*)>& visit) const {
  if (!runs.empty()) {
    Mol mol(0);
    const std::string* text = nullptr;
    for (const Run& run : runs) {
      const std::string& formula = formulaOf(run);
      // Compares addresses, not texts. Neighbouring runs of the same formula share the pool's
      // string, so the text is copied once for all of them.
      if (text != &formula) {
        mol.formulaText = formula;
        text = &formula;
      }
      for (std::uint32_t k = 0; k < run.count; ++k) {
        mol.id = run.first + k;
        visit(&mol);
      }
    }
  }
  for (const auto& item : kept) visit(item.get());
}

void TimestepResult<TimestepMolResultTraits>::forEachFormula(
    const std::function<void(const std::string&, std::uint32_t)>& visit) const {
  // Equal numbers mean that each formula has exactly one run, so the runs can be reported directly
  // without the search below.
  if (species == runs.size()) {
    for (const Run& run : runs) visit(formulaOf(run), run.count);
    return;
  }
  for (std::size_t i = 0; i < runs.size(); ++i) {
    const std::uint32_t formula = runs[i].formula;
    bool seen = false;
    std::uint32_t total = 0;
    // Sums the runs of one formula at its first occurrence. Runs of 3 and 1 for H2O and 2 for H2
    // are reported as H2O 4 and H2 2. An earlier run with the same number means the formula was
    // already reported.
    for (std::size_t j = 0; j < runs.size(); ++j) {
      if (runs[j].formula != formula) continue;
      if (j < i) {
        seen = true;
        break;
      }
      total += runs[j].count;
    }
    if (!seen) visit(formulaOf(runs[i]), total);
  }
}

// Adds up all runs of the formula, since gaps in the ids can split it over several. Only runs are
// searched, not the molecules kept whole.
std::uint32_t TimestepResult<TimestepMolResultTraits>::count(std::string_view formula) const {
  std::uint32_t total = 0;
  for (const Run& run : runs)
    if (formulaOf(run) == formula) total += run.count;
  return total;
}

// Counts distinct formulas over both stores. With H2O and H2 in runs, and H2O and OH kept whole,
// only OH remains after the erase, and the result is 3.
std::size_t TimestepResult<TimestepMolResultTraits>::speciesCount() const {
  if (kept.empty()) return species;
  std::unordered_set<std::string_view> formulas;
  for (const auto& item : kept) formulas.insert(item->formula());
  for (const Run& run : runs) formulas.erase(formulaOf(run));
  return species + formulas.size();
}

// Counts single molecules and not formulas: each kept molecule counts once and each run by its
// length.
std::size_t TimestepResult<TimestepMolResultTraits>::moleculeCount() const {
  std::size_t total = kept.size();
  for (const Run& run : runs) total += run.count;
  return total;
}

// The number printed is that of distinct formulas. If the timestep index is out of range, the
// index itself is shown in place of the timestep.
std::string TimestepMolResultTraits::describe(const Result& result) {
  const Timesteps& timesteps = Singleton<Simulator>::instance()->timesteps;
  const std::uint32_t value =
      result.timestep < timesteps.size() ? timesteps[result.timestep] : result.timestep;
  return fmt::format("timestep: {}; mols_number: {}", value, result.speciesCount());
}

// Reactions with the same equation text share one group. The text is copied because equation()
// returns a view into the reaction.
std::string TimestepRxnResultTraits::keyFor(const std::shared_ptr<Reaction>& reaction) {
  return std::string(reaction->equation());
}

void TimestepRxnResultTraits::afterAppend(Result&, const std::shared_ptr<Reaction>&) {}

std::uint32_t TimestepRxnResultTraits::validReactionCount(const Result& result) {
  std::uint32_t count = 0;
  for (const auto& [key, group] : result.groups) {
    // Null entries in a group are passed over, and the rest count only if their atoms and bonds
    // are the same objects on both sides.
    for (const auto& reaction : group) {
      if (reaction && reaction->hasConsistentStructure()) {
        ++count;
      }
    }
  }
  return count;
}

// Checks only that a molecule result exists at this timestep's index; the links between molecules
// are not examined.
bool TimestepRxnResultTraits::isConnectivityValid(const Result& result) {
  const auto& molecules = Singleton<ResultsManager>::instance()->molecules;
  if (result.timestep >= molecules.size()) {
    LOG_ERROR("Failed: {}, return",
              fmt::format("Timestep index {} out of range {}", result.timestep, molecules.size()));
    return false;
  }
  if (!molecules[result.timestep]) {
    LOG_ERROR("Failed: {}, return", fmt::format("No molecules result at timestep index {}", result.timestep));
    return false;
  }
  return true;
}

// Lists each molecule with its predecessors and successors. The address is printed beside the
// formula, so that linked molecules of the same formula can be told apart. Without a molecule
// result only the opening mark is returned.
std::string TimestepRxnResultTraits::describe(const Result& result) {
  std::ostringstream out;
  out << "\n>>>>>>";
  const auto& molecules = Singleton<ResultsManager>::instance()->molecules;
  if (result.timestep >= molecules.size() || !molecules[result.timestep]) {
    return out.str();
  }
  const auto writeMol = [&out](const Mol* mol) {
    out << mol->formula() << '(' << static_cast<const void*>(mol) << ')';
  };
  molecules[result.timestep]->walk([&](Mol* mol) {
    out << "\nMol: ";
    writeMol(mol);
    out << "\n\tPrev: [ ";
    for (const Mol* pred : mol->preds) {
      writeMol(pred);
      out << ' ';
    }
    out << "]\n\tSucc: [ ";
    for (const Mol* succ : mol->succs) {
      writeMol(succ);
      out << ' ';
    }
    out << ']';
  });
  return out.str();
}

void ResultsManager::clear() {
  reactions.clear();
  molecules.clear();
  // Puts a new pool in place instead of emptying the old one, because results still held elsewhere
  // refer to their formulas by numbers from the old pool.
  formulas = std::make_shared<FormulaPool>();
}

void TableResults::clear() {
  statistics.functionalGroupsNumberTable.reset();
  statistics.fragmentsNumberTable.reset();
  statistics.bondsNumberTable.reset();
  reactions.statisticsNumberTable.reset();
  reactions.numberTable.reset();
  reactions.table.reset();
  mass.table.reset();
  molecules.statisticsNumberTable.reset();
  molecules.numberTable.reset();
  molecules.table.reset();
}

// Lists the tables that exist, grouped by item: each entry starts with the item's name and
// continues with its table names. If only the molecules and mass tables are set, two entries of
// two names each come back.
std::vector<std::vector<std::string>> TableResults::getNames() const {
  std::vector<std::vector<std::string>> names;
  const auto group = [&names](const std::string& item,
                              std::initializer_list<std::pair<bool, const std::string*>> tables) {
    std::vector<std::string> entry{item};
    for (const auto& [present, name] : tables) {
      if (present) {
        entry.push_back(*name);
      }
    }
    // An entry with nothing but the item's name has no tables and is left out.
    if (entry.size() > 1) {
      names.push_back(std::move(entry));
    }
  };
  const auto& mi = ResultsItems::molecules;
  const auto& ma = ResultsItems::mass;
  const auto& ri = ResultsItems::reactions;
  const auto& si = ResultsItems::statistics;
  // The pairing with tables[0], tables[1] and tables[2] is by position, so a change in the order
  // of ResultsItems must be repeated here.
  group(mi.name, {{molecules.table != nullptr, &mi.tables[0]},
                  {molecules.numberTable != nullptr, &mi.tables[1]},
                  {molecules.statisticsNumberTable != nullptr, &mi.tables[2]}});
  group(ma.name, {{mass.table != nullptr, &ma.tables[0]}});
  group(ri.name, {{reactions.table != nullptr, &ri.tables[0]},
                  {reactions.numberTable != nullptr, &ri.tables[1]},
                  {reactions.statisticsNumberTable != nullptr, &ri.tables[2]}});
  group(si.name, {{statistics.bondsNumberTable != nullptr, &si.tables[0]},
                  {statistics.fragmentsNumberTable != nullptr, &si.tables[1]},
                  {statistics.functionalGroupsNumberTable != nullptr, &si.tables[2]}});
  return names;
}

// Unlike getNames(), this also shows missing tables, as "null". The reaction and statistics lines
// appear only for a bonds project.
std::string TableResults::str() const {
  std::string text = label("molecules.table") + tableSize(molecules.table);
  text += "\n" + label("molecules.numberTable") + tableSize(molecules.numberTable);
  text += "\n" + label("molecules.statisticsNumberTable") + tableSize(molecules.statisticsNumberTable);
  text += "\n" + label("mass.table") + tableSize(mass.table);
  if (isBondsProject()) {
    text += "\n" + label("reactions.table") + tableSize(reactions.table);
    text += "\n" + label("reactions.numberTable") + tableSize(reactions.numberTable);
    text += "\n" + label("reactions.statisticsNumberTable") + tableSize(reactions.statisticsNumberTable);
    text += "\n" + label("statistics.bondsNumberTable") + tableSize(statistics.bondsNumberTable);
    text += "\n" + label("statistics.fragmentsNumberTable") + tableSize(statistics.fragmentsNumberTable);
    text += "\n" + label("statistics.functionalGroupsNumberTable") +
            tableSize(statistics.functionalGroupsNumberTable);
  }
  return text;
}

// Writes one line per item with the names separated by blanks. There is no line break at the end,
// and the text is empty if no table exists.
std::string TableResults::getString() const {
  std::string text;
  for (const auto& entry : getNames()) {
    if (!text.empty()) {
      text += '\n';
    }
    text += fmt::format("{}", fmt::join(entry, " "));
  }
  return text;
}

}  // namespace analyzer
