#include "analyzer/results_file_container.h"

#include <fmt/format.h>

#include <filesystem>
#include <initializer_list>
#include <utility>
#include <vector>

#include "analyzer/results_items.h"
#include "analyzer/simulator.h"
#include "tellog/tellog.h"
#include "utils/file.hpp"

namespace analyzer {

namespace {

std::string join(const std::string& parent, const std::string& child) {
  return (std::filesystem::path(parent) / child).lexically_normal().string();
}

// Creates the item's folder and assigns its table paths in member order.
bool prepareItem(const std::string& resultDir, const ResultsItem& item,
                 std::initializer_list<std::string*> members) {
  const std::string folder = join(resultDir, item.name);
  if (!file::mkdirs(folder)) {
    LOG_ERROR("Failed: {}, return", "");
    return false;
  }
  auto table = item.tables.begin();
  for (std::string* member : members) *member = join(folder, *table++ + ".dp");
  return true;
}

}  // namespace

bool ResultsFileContainer::initialize() {
  const Simulator* simulator = Simulator::instance();
  const std::string& resultDir = simulator->fileContainer.resultDir;
  if (!prepareItem(resultDir, ResultsItems::dump, {&dump.context, &dump.options, &dump.simulator}))
    return false;
  if (!prepareItem(resultDir, ResultsItems::molecules,
                   {&molecules.table, &molecules.numberTable, &molecules.statisticsNumberTable})) {
    return false;
  }
  if (!prepareItem(resultDir, ResultsItems::mass, {&mass.table})) return false;
  if (simulator->projectType != ProjectType::BondsReaxc) return true;
  if (!prepareItem(resultDir, ResultsItems::reactions,
                   {&reactions.table, &reactions.numberTable, &reactions.statisticsNumberTable})) {
    return false;
  }
  return prepareItem(resultDir, ResultsItems::statistics,
                     {&statistics.bondsNumberTable, &statistics.fragmentsNumberTable,
                      &statistics.functionalGroupsNumberTable});
}

void ResultsFileContainer::clear() {
  dump = {};
  molecules = {};
  mass = {};
  reactions = {};
  statistics = {};
}

std::string ResultsFileContainer::str() const {
  std::vector<std::pair<const char*, const std::string*>> lines{
      {"dump.simulator", &dump.simulator},
      {"dump.options", &dump.options},
      {"dump.context", &dump.context},
      {"molecules.table", &molecules.table},
      {"molecules.numberTable", &molecules.numberTable},
      {"molecules.statisticsNumberTable", &molecules.statisticsNumberTable},
      {"mass.table", &mass.table},
  };
  if (Simulator::instance()->projectType == ProjectType::BondsReaxc) {
    lines.insert(lines.end(),
                 {
                     {"reactions.table", &reactions.table},
                     {"reactions.numberTable", &reactions.numberTable},
                     {"reactions.statisticsNumberTable", &reactions.statisticsNumberTable},
                     {"statistics.bondsNumberTable", &statistics.bondsNumberTable},
                     {"statistics.fragmentsNumberTable", &statistics.fragmentsNumberTable},
                     {"statistics.functionalGroupsNumberTable", &statistics.functionalGroupsNumberTable},
                 });
  }
  std::string text;
  for (const auto& [label, path] : lines) {
    if (!text.empty()) text += '\n';
    text += fmt::format("{:<41}: {}", label, *path);
  }
  return text;
}

}  // namespace analyzer
