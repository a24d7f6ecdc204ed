/*
 * Creates the item folders in the project's results directory and fills a container with the table
 * paths inside them. `initialize()` reads the directory and the project type from the `Simulator`
 * singleton, so both must be set before it runs. When it fails or throws, the paths are emptied
 * and the folders it made itself are taken away again, while folders that were there before stay.
 * Reaction and statistics paths are prepared for `BondsReaxc` projects only, and `str()` lists
 * them under the same condition.
 */
#include "analyzer/results_file_container.h"

#include <fmt/format.h>

#include <filesystem>
#include <initializer_list>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "analyzer/results_items.h"
#include "analyzer/simulator.h"
#include "tellog/tellog.h"
#include "utils/file.hpp"

namespace analyzer {

namespace {

// Normalising works on the text alone and does not touch the disk: `a/./b` with `c` gives `a/b/c`.
// An absolute `child` would replace `parent`.
std::string join(const std::string& parent, const std::string& child) {
  return (std::filesystem::path(parent) / child).lexically_normal().string();
}

// The item folders one `initialize()` call made, removed again unless the call succeeds: a failed
// call leaves no new empty folder behind.
class CreatedFolders {
 public:
  CreatedFolders() = default;
  CreatedFolders(const CreatedFolders&) = delete;
  CreatedFolders& operator=(const CreatedFolders&) = delete;
  ~CreatedFolders() {
    // Goes from the newest folder to the oldest, so a nested folder would be gone before its
    // parent is tried.
    for (auto folder = folders_.rbegin(); folder != folders_.rend(); ++folder) {
      // The overload with an error code does not throw for a failed removal; an exception leaving
      // a destructor would end the program.
      std::error_code ec;
      std::filesystem::remove(*folder, ec);  // an emptied folder only: what another writer put there stays
    }
  }
  void add(std::string folder) { folders_.push_back(std::move(folder)); }
  // Forgets the folders without touching the disk, which leaves the destructor nothing to remove.
  void keep() { folders_.clear(); }

 private:
  std::vector<std::string> folders_;
};

// Creates the item's folder and assigns its table paths in member order.
bool prepareItem(const std::string& resultDir, const ResultsItem& item,
                 std::initializer_list<std::string*> members, CreatedFolders& created) {
  const std::string folder = join(resultDir, item.name);
  // Asked before `mkdirs`, because afterwards a new folder cannot be told from an old one.
  const bool existed = file::exists(folder);
  if (!file::mkdirs(folder)) {
    LOG_ERROR("Failed: {}, return", "");
    return false;
  }
  if (!existed) created.add(folder);
  // Names and members pair up by position, so `tables` needs at least one name per member, in the
  // order listed at the call.
  auto table = item.tables.begin();
  for (std::string* member : members) *member = join(folder, *table++ + ".dp");
  return true;
}

// The folders of the project type's items and their table paths in `files`.
bool prepareItems(ResultsFileContainer& files, const std::string& resultDir, ProjectType type,
                  CreatedFolders& created) {
  if (!prepareItem(resultDir, ResultsItems::dump,
                   {&files.dump.context, &files.dump.options, &files.dump.simulator}, created))
    return false;
  if (!prepareItem(
          resultDir, ResultsItems::molecules,
          {&files.molecules.table, &files.molecules.numberTable, &files.molecules.statisticsNumberTable},
          created)) {
    return false;
  }
  if (!prepareItem(resultDir, ResultsItems::mass, {&files.mass.table}, created)) return false;
  // Other project types succeed here, with their reaction and statistics paths left as they were.
  if (type != ProjectType::BondsReaxc) return true;
  if (!prepareItem(
          resultDir, ResultsItems::reactions,
          {&files.reactions.table, &files.reactions.numberTable, &files.reactions.statisticsNumberTable},
          created)) {
    return false;
  }
  return prepareItem(resultDir, ResultsItems::statistics,
                     {&files.statistics.bondsNumberTable, &files.statistics.fragmentsNumberTable,
                      &files.statistics.functionalGroupsNumberTable},
                     created);
}

}  // namespace

bool ResultsFileContainer::initialize() {
  const Simulator* simulator = Simulator::instance();
  const std::string& resultDir = simulator->fileContainer.resultDir;
  CreatedFolders created;
  bool prepared = false;
  try {
    prepared = prepareItems(*this, resultDir, simulator->projectType, created);
  } catch (...) {
    // Empties the paths already assigned; the folders go when `created` is destroyed as the
    // exception passes on.
    clear();
    throw;
  }
  if (!prepared) {
    clear();
    return false;
  }
  created.keep();
  return true;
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
    // The longest label has 38 characters, so a width of 41 puts all the colons in one column.
    text += fmt::format("{:<41}: {}", label, *path);
  }
  return text;
}

}  // namespace analyzer
