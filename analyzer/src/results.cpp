#include "analyzer/results.h"

#include <fmt/format.h>

#include <sstream>

#include "analyzer/mol.h"
#include "analyzer/reaction.h"
#include "analyzer/simulator.h"
#include "tellog/tellog.h"

namespace analyzer {

namespace {

std::string label(std::string_view name) { return fmt::format("{:<41}: ", name); }

template <typename Table>
std::string tableSize(const std::shared_ptr<Table>& table) {
  if (!table) {
    return "null";
  }
  return fmt::format("{}x{}", table->index.values.size(), table->headers.values.size());
}

bool isBondsProject() { return Singleton<Simulator>::instance()->projectType == ProjectType::BondsReaxc; }

}  // namespace

std::string TimestepMolResultTraits::keyFor(const std::shared_ptr<Mol>& mol) {
  return std::string(mol->formula());
}

void TimestepMolResultTraits::afterAppend(Result&, const std::shared_ptr<Mol>&) {}

std::string TimestepMolResultTraits::describe(const Result& result) {
  const Timesteps& timesteps = Singleton<Simulator>::instance()->timesteps;
  const std::uint32_t value =
      result.timestep < timesteps.size() ? timesteps[result.timestep] : result.timestep;
  return fmt::format("timestep: {}; mols_number: {}", value, result.groups.size());
}

std::string TimestepRxnResultTraits::keyFor(const std::shared_ptr<Reaction>& reaction) {
  return std::string(reaction->equation());
}

void TimestepRxnResultTraits::afterAppend(Result&, const std::shared_ptr<Reaction>&) {}

std::uint32_t TimestepRxnResultTraits::validReactionCount(const Result& result) {
  std::uint32_t count = 0;
  for (const auto& [key, group] : result.groups) {
    for (const auto& reaction : group) {
      if (reaction && reaction->hasConsistentStructure()) {
        ++count;
      }
    }
  }
  return count;
}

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
    if (entry.size() > 1) {
      names.push_back(std::move(entry));
    }
  };
  const auto& mi = ResultsItems::molecules;
  const auto& ma = ResultsItems::mass;
  const auto& ri = ResultsItems::reactions;
  const auto& si = ResultsItems::statistics;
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
