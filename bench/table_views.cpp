// Times the molecules table page on a dense synthetic table (default 15,000
// timesteps x 30,000 formulas): filling the model, showing, scrolling to the
// last cell, searching the last header and plotting a column, with the
// memory each step adds beyond the table itself. The baseline is one pass
// summing every cell of the same table.
//
//   bench_table_views [rows] [columns]

#include <QApplication>
#include <QHeaderView>
#include <QTest>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "gui/plot/plot_widget.h"
#include "gui/table/result_table_widgets.h"

using namespace gui::internal;

namespace {

// The second field of statm is the resident set in pages, hence the multiplication by the page
// size. If the file cannot be read, the result is 0.
double residentMegabytes() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

double seconds(const std::function<void()>& step) {
  const auto start = std::chrono::steady_clock::now();
  step();
  // Events the step posted, such as deferred layout and paint requests, are handled inside the
  // timed span, so their cost counts towards the step.
  QCoreApplication::processEvents();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  // This must precede the QApplication constructor, which picks the platform plugin. A value
  // already set by the user wins.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const std::size_t rows = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 15000;
  const std::size_t columns = argc > 2 ? std::strtoul(argv[2], nullptr, 10) : 30000;

  const double before = residentMegabytes();
  auto table = std::make_shared<analyzer::UIntTable>();
  table->headers.values.reserve(columns);
  for (std::size_t c = 0; c < columns; ++c) table->headers.values.push_back("C" + std::to_string(c) + "H4O2");
  table->index.values.reserve(rows);
  table->rows.reserve(rows);
  for (std::size_t r = 0; r < rows; ++r) {
    table->index.values.push_back(static_cast<std::uint32_t>(5000 * r));
    table->rows.emplace_back(columns);
    // Values cycle through 0 to 6: row 1 starts at 31 % 7 = 3 and goes on 4, 5, 6, 0.
    for (std::size_t c = 0; c < columns; ++c) table->rows.back()[c] = static_cast<std::uint32_t>((r * 31 + c) % 7);
  }
  const double withTable = residentMegabytes();

  // Printed at the end as the checksum, which keeps the compiler from dropping the summing loop.
  std::uint64_t sum = 0;
  const double baseline = seconds([&] {
    for (const auto& row : table->rows) {
      for (std::uint32_t cell : row) sum += cell;
    }
  });

  // Built outside the timed steps, yet after withTable was sampled, so its memory shows up in the
  // figure for "fill".
  DetailedTableWidget widget;
  widget.resize(1200, 800);
  struct Step {
    const char* name;
    double time;
    double megabytes;
  };
  std::vector<Step> steps;
  auto run = [&](const char* name, const std::function<void()>& step) {
    const double time = seconds(step);
    // Memory is measured against withTable, not against the previous step, so the figures
    // accumulate: "show" still includes what "fill" holds.
    steps.push_back({name, time, residentMegabytes() - withTable});
  };
  run("fill", [&] { widget.tableModel()->setTable(table); });
  run("show", [&] {
    widget.show();
    (void)QTest::qWaitForWindowExposed(&widget);
  });
  run("scroll to last cell", [&] {
    widget.getTableView()->scrollTo(widget.getModel()->index(static_cast<int>(rows) - 1, static_cast<int>(columns) - 1));
    // repaint() draws at once, whereas update() would only queue a paint event.
    widget.getTableView()->viewport()->repaint();
  });
  run("search last header", [&] {
    // With the default 30,000 columns this text is "C29999H4O2", the header furthest from the
    // start.
    widget.getSearchLineEdit()->setText(QString::fromStdString(table->headers.values.back()));
    QTest::keyClick(widget.getSearchLineEdit(), Qt::Key_Return);
    widget.getTableView()->viewport()->repaint();
  });
  run("plot a column", [&] {
    // Emits the header view's own signal, so the plot is requested without simulating a mouse
    // action.
    emit widget.getHeaderView()->plot(static_cast<int>(columns) - 1);
    widget.getPlotWidget()->replot(QCustomPlot::rpImmediateRefresh);
  });

  std::printf("table %zu x %zu: %.0f MB (checksum %llu), baseline pass over the cells %.3f s\n", rows, columns,
              withTable - before, static_cast<unsigned long long>(sum), baseline);
  std::printf("%-22s %10s %12s %14s\n", "step", "seconds", "x baseline", "MB past table");
  for (const Step& step : steps) {
    // A step of 0.5 s against a baseline of 0.2 s prints 2.50.
    std::printf("%-22s %10.3f %12.2f %14.1f\n", step.name, step.time, step.time / baseline, step.megabytes);
  }
  // Read after the plotting step, so it reports the selection left by the whole sequence, not by
  // the search alone.
  const bool selected = widget.getTableView()->selectionModel()->isColumnSelected(static_cast<int>(columns) - 1);
  std::printf("last column selected: %s; plotted points: %d\n", selected ? "yes" : "no",
              widget.getPlotWidget()->graph(0)->dataCount());
  return 0;
}
