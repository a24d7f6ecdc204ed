/*
 * Saves the result tables to their files and reads them back, as tasks on the global thread pool.
 * Dumping and loading each build a list of closures, one per file, and hand it to one scheduler,
 * which queues them in order and either returns at once or waits and reports a failure. The
 * closures hold pointers to the shared results and file containers and look up the tables only
 * when they run, so those tables must stay in place until the tasks have finished.
 */
#include "analyzer/tables.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "analyzer/check.h"
#include "analyzer/database.h"
#include "analyzer/global_thread_pool.h"
#include "analyzer/results.h"
#include "analyzer/results_file_container.h"
#include "analyzer/settings.h"
#include "analyzer/simulator.h"
#include "analyzer/staged_file.h"
#include "pool_task.h"
#include "tellog/tellog.h"

namespace analyzer::internal {

namespace {

using Task = std::function<Status()>;

// Whether the project's atoms hold carbon: only then does it have a mass table.
bool hasCarbon() { return Singleton<Simulator>::instance()->atomsContainer.hasElement("C"); }

// The CSV copy of the table at `tablePath`, written through a staging file.
template <typename V>
Status writeCsv(const std::shared_ptr<DatabaseTable::Table<V>>& table, const std::string& tablePath,
                bool index) {
  // The copy lies beside the table and differs only in its extension: `out/a.db` gives
  // `out/a.csv`.
  const std::string path = std::filesystem::path(tablePath).replace_extension("csv").string();
  if (!table)
    ANALYZER_FAIL(Status::failure(AnalyzerError_t::WriteFileFailed,
                                  "Dump table {} failed: the table does not exist", path));
  StagedFile staged(path);
  // The || skips the commit when writing failed, so an incomplete staging file is never committed.
  if (!table->write(staged.stagingPath(), true, index) || !staged.commit())
    ANALYZER_FAIL(Status::failure(AnalyzerError_t::WriteFileFailed, "Dump table {} failed", path));
  return {};
}

// Queues `tasks` on the global pool with their futures pending; waits when `daemon` is false.
Status schedule(std::vector<Task> tasks, bool daemon, AnalyzerError_t refused) {
  GlobalThreadPool* pool = GlobalThreadPool::instance();
  // Counts only accepted tasks, because the wait below must ask for exactly as many futures as
  // this call added.
  std::size_t queued = 0;
  Status refusal;
  for (Task& task : tasks) {
    refusal = queueTask(std::move(task), refused);
    // Stops at the first refusal; tasks queued before it still run.
    if (!refusal.ok()) break;
    ++queued;
  }
  // In this mode success means only that the tasks were queued. Their own results are not looked
  // at here.
  if (daemon) return refusal;
  // Reached after a refusal too: if the fourth task is refused, the three before it are waited
  // for, and then the refusal is returned ahead of any failure of theirs.
  std::vector<Status> statuses =
      pool->waitAndDrop(static_cast<uint32_t>(queued), GlobalThreadPool::DropPosition::Back);
  if (!refusal.ok()) return refusal;
  // Taken newest first: the earliest-queued failure is the last one met.
  for (auto it = statuses.rbegin(); it != statuses.rend(); ++it)
    if (!it->ok()) return *it;
  return {};
}

}  // namespace

// Queues a database dump for each table, followed by its CSV copy when readable results are
// wanted. The two are separate tasks, so one can fail without stopping the other.
Status Tables::dump(bool daemon) {
  const bool readable = Singleton<Settings>::instance()->dumpReadableResults;
  // A mass table already in memory is dumped even when the atoms hold no carbon.
  const bool withMass = Singleton<TableResults>::instance()->mass.table || hasCarbon();
  auto* tables = Singleton<TableResults>::instance();
  auto* files = Singleton<ResultsFileContainer>::instance();

  std::vector<Task> tasks;
  tasks.emplace_back([=] { return DatabaseTable::dump(tables->molecules.table, files->molecules.table); });
  if (readable)
    tasks.emplace_back([=] { return writeCsv(tables->molecules.table, files->molecules.table, true); });
  tasks.emplace_back(
      [=] { return DatabaseTable::dump(tables->molecules.numberTable, files->molecules.numberTable); });
  if (readable)
    tasks.emplace_back(
        [=] { return writeCsv(tables->molecules.numberTable, files->molecules.numberTable, true); });
  tasks.emplace_back([=] {
    return DatabaseTable::dump(tables->molecules.statisticsNumberTable,
                               files->molecules.statisticsNumberTable);
  });
  if (readable)
    tasks.emplace_back([=] {
      // Unlike the other copies, this one is written with the index flag off.
      return writeCsv(tables->molecules.statisticsNumberTable, files->molecules.statisticsNumberTable, false);
    });
  if (withMass) {
    tasks.emplace_back([=] { return DatabaseTable::dump(tables->mass.table, files->mass.table); });
    if (readable) tasks.emplace_back([=] { return writeCsv(tables->mass.table, files->mass.table, true); });
  }
  return schedule(std::move(tasks), daemon, AnalyzerError_t::SubmitDumpTaskFailed);
}

// Queues one load per table; CSV copies are not read back. Whether to load the mass table depends
// on the atoms alone, so they must be in place before this call.
Status Tables::load(bool daemon) {
  const bool withMass = hasCarbon();
  auto* tables = Singleton<TableResults>::instance();
  auto* files = Singleton<ResultsFileContainer>::instance();

  std::vector<Task> tasks;
  tasks.emplace_back([=] { return DatabaseTable::load(tables->molecules.table, files->molecules.table); });
  tasks.emplace_back(
      [=] { return DatabaseTable::load(tables->molecules.numberTable, files->molecules.numberTable); });
  tasks.emplace_back([=] {
    return DatabaseTable::load(tables->molecules.statisticsNumberTable,
                               files->molecules.statisticsNumberTable);
  });
  if (withMass)
    tasks.emplace_back([=] { return DatabaseTable::load(tables->mass.table, files->mass.table); });
  return schedule(std::move(tasks), daemon, AnalyzerError_t::SubmitLoadTaskFailed);
}

}  // namespace analyzer::internal
