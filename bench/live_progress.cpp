// Times the live display of a run: N progress records, reported from a processing thread as
// fast as it can (a run's engine reports once per timestep), reach the result area's live plot
// and the progress table as the main window connects them, until the window shows the last one:
// the plot's axes take in its point, the table reads its percentage, and both are painted. By
// default 10,000, 30,000 and 90,000 records. Each time is given against the first size's,
// divided by the ratio of the sizes (1 = linear in the records, 9 for 90,000 would mean the
// square), and against a baseline: the same records reported to a receiver that only counts
// them. "Longest stall" is the longest the GUI thread went without serving a 1 ms timer: what
// a user's click waits at worst while the records arrive.
//
//   bench_live_progress [records...]

#include <QApplication>
#include <QElapsedTimer>
#include <QTableWidget>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <vector>

#include "gui/widgets/progress_table.h"
#include "gui/widgets/stacked_area_widget.h"

using namespace gui::internal;

namespace {

// Record i reports timestep kTimestepStep * i: increasing, and within the 32 bits of a record's
// timestep for up to kMaxRecords records (4,294,968), so the plot only ever appends.
constexpr std::uint32_t kTimestepStep = 1000;
constexpr std::size_t kMaxRecords = std::numeric_limits<std::uint32_t>::max() / kTimestepStep + 1;

analyzer::CallbackArgs record(std::size_t i, std::size_t n) {
  return {static_cast<float>(i + 1) / static_cast<float>(n), static_cast<std::uint32_t>(kTimestepStep * i),
          static_cast<std::uint32_t>(100 + (i * 37) % 900)};
}

// A processing thread whose stage reports `n` records and does nothing else, through the
// species stage's reporter.
class RecordsThread : public TaskProcessThread {
 public:
  explicit RecordsThread(std::size_t n) : n_(n) {}

 protected:
  void run() override {
    const analyzer::ProgressCallback report = speciesReporter();
    for (std::size_t i = 0; i < n_; ++i) report(record(i, n_));
    sendBatch();
  }

 private:
  std::size_t n_;
};

// Waits with the event loop running until `done` holds; measures the longest gap between ticks of a 1 ms
// timer.
template <typename Done>
double runUntil(Done done, double& longestStall) {
  QElapsedTimer clock;
  clock.start();
  QElapsedTimer sinceTick;
  sinceTick.start();
  qint64 stall = 0;
  QTimer tick;
  tick.setTimerType(Qt::PreciseTimer);
  QObject::connect(&tick, &QTimer::timeout, [&] {
    stall = std::max(stall, sinceTick.nsecsElapsed());
    sinceTick.restart();
  });
  tick.start(1);
  while (!done()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  QCoreApplication::processEvents();
  longestStall = std::max(stall, sinceTick.nsecsElapsed()) / 1e9;
  return clock.nsecsElapsed() / 1e9;
}

struct Result {
  std::size_t records;
  double baseline;
  double baselineStall;
  double display;
  double displayStall;
};

Result measure(std::size_t n) {
  Result result{n, 0, 0, 0, 0};

  RecordsThread counted(n);
  std::size_t count = 0;
  QObject::connect(&counted, &TaskProcessThread::updatedInBatches, &counted,
                   [&count](const QList<analyzer::CallbackArgs>& reports) {
                     for (const analyzer::CallbackArgs& args : reports) count += args.count > 0 ? 1 : 0;
                   });
  counted.start();
  result.baseline = runUntil([&] { return count == n; }, result.baselineStall);
  counted.wait();

  QWidget window;
  window.resize(1200, 800);
  auto* area = new StackedWidget(&window);
  auto* table = new ProgressTableWidget(&window);
  area->setGeometry(0, 0, 1200, 600);
  table->setGeometry(0, 600, 1200, 200);
  window.show();
  table->setTaskType(analyzer::ProjectType::SpeciesReaxc, StartProjectType::CreateNew);
  table->onProcessStarted();
  area->onProcessStarted();
  QCoreApplication::processEvents();
  auto* plot = qobject_cast<PlotWidget*>(area->currentWidget());
  const analyzer::CallbackArgs last = record(n - 1, n);

  RecordsThread records(n);
  QObject::connect(&records, &TaskProcessThread::updatedInBatches, table,
                   &ProgressTableWidget::onProcessUpdatedInBatches);
  QObject::connect(&records, &TaskProcessThread::updatedInBatches, area,
                   &StackedWidget::onProcessUpdatedInBatches);
  records.start();
  result.display = runUntil(
      [&] {
        return plot->graph(0)->dataCount() == static_cast<int>(n) &&
               plot->xAxis->range().upper >= last.timestep &&
               table->item(0, 2)->text() == QStringLiteral("100.00%");
      },
      result.displayStall);
  QElapsedTimer paint;
  paint.start();
  (void)area->grab();
  (void)table->grab();
  result.display += paint.nsecsElapsed() / 1e9;
  records.wait();
  return result;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  std::vector<std::size_t> sizes;
  for (int i = 1; i < argc; ++i) {
    char* end = nullptr;
    const unsigned long long n = std::strtoull(argv[i], &end, 10);
    if (end == argv[i] || *end != '\0' || n == 0 || n > kMaxRecords) {
      std::fprintf(stderr, "bench_live_progress: `%s` is not a number of records from 1 to %zu\n", argv[i],
                   kMaxRecords);
      return 2;
    }
    sizes.push_back(static_cast<std::size_t>(n));
  }
  if (sizes.empty()) sizes = {10000, 30000, 90000};

  std::vector<Result> results;
  for (std::size_t n : sizes) results.push_back(measure(n));

  std::printf("Progress records of a run fed to the live plot and the progress table\n");
  std::printf("%9s %10s %12s %10s %10s %16s %15s %15s\n", "records", "seconds", "x baseline", "x first",
              "per size", "longest stall s", "baseline s", "baseline stall");
  const Result& first = results.front();
  for (const Result& r : results) {
    const double sizeRatio = static_cast<double>(r.records) / static_cast<double>(first.records);
    std::printf("%9zu %10.3f %12.1f %10.2f %10.2f %16.3f %15.4f %15.4f\n", r.records, r.display,
                r.display / r.baseline, r.display / first.display, r.display / first.display / sizeRatio,
                r.displayStall, r.baseline, r.baselineStall);
  }
  return 0;
}
