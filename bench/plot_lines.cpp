// Times Plot on a wide selection of the molecules table page: every column of a dense
// synthetic table selected (Ctrl+A), Plot chosen on the last one, the lines drawn and the
// plot window painted. By default 100, 400 and 1,600 columns x 1,000 rows. Each time is
// given against the first width's, divided by the ratio of the widths (1 = linear in the
// points), and against a baseline: one pass over the same cells collecting them as doubles.
// The question asked above the legible number of lines is answered Yes.
//
//   bench_plot_lines [rows] [columns...]

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gui/plot/plot_widget.h"
#include "gui/table/result_table_widgets.h"

using namespace gui::internal;

namespace {

double seconds(const std::function<void()>& step) {
  const auto start = std::chrono::steady_clock::now();
  step();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

std::shared_ptr<analyzer::UIntTable> denseTable(std::size_t rows, std::size_t columns) {
  auto table = std::make_shared<analyzer::UIntTable>();
  for (std::size_t c = 0; c < columns; ++c) table->headers.values.push_back("C" + std::to_string(c) + "H4O2");
  for (std::size_t r = 0; r < rows; ++r) {
    table->index.values.push_back(static_cast<std::uint32_t>(5000 * r));
    table->rows.emplace_back(columns);
    for (std::size_t c = 0; c < columns; ++c)
      table->rows.back()[c] = static_cast<std::uint32_t>((r * 31 + c) % 97);
  }
  return table;
}

struct Result {
  std::size_t columns;
  double baseline;
  double plot;
  int lines;
  bool asked;
};

Result measure(std::size_t rows, std::size_t columns) {
  const auto table = denseTable(rows, columns);
  const double baseline = seconds([&] {
    QList<double> xs;
    QList<double> ys;
    for (std::size_t c = 0; c < columns; ++c) {
      xs.clear();
      ys.clear();
      for (std::size_t r = 0; r < rows; ++r) {
        xs.append(static_cast<double>(table->index.values[r]));
        ys.append(static_cast<double>(table->rows[r][c]));
      }
    }
  });

  DetailedTableWidget widget;
  widget.resize(1200, 800);
  widget.tableModel()->setTable(table);
  widget.show();
  (void)QTest::qWaitForWindowExposed(&widget);
  widget.getTableView()->selectAll();

  bool asked = false;
  QTimer answer;
  QObject::connect(&answer, &QTimer::timeout, [&] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      asked = true;
      box->button(QMessageBox::Yes)->click();
    }
  });
  answer.start(0);
  const double plot = seconds([&] {
    emit widget.getHeaderView()->plot(static_cast<int>(columns) - 1);
    widget.getPlotWidget()->replot(QCustomPlot::rpImmediateRefresh);
    QCoreApplication::processEvents();
  });
  answer.stop();
  return {columns, baseline, plot, widget.getPlotWidget()->graphCount(), asked};
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const std::size_t rows = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 1000;
  std::vector<std::size_t> widths;
  for (int i = 2; i < argc; ++i) widths.push_back(std::strtoul(argv[i], nullptr, 10));
  if (widths.empty()) widths = {100, 400, 1600};

  std::vector<Result> results;
  for (std::size_t columns : widths) results.push_back(measure(rows, columns));

  std::printf("Plot on every column of a %zu-row table (question answered Yes)\n", rows);
  std::printf("%8s %7s %8s %10s %12s %12s %16s\n", "columns", "lines", "asked", "seconds", "x baseline",
              "x first", "x first / width");
  const Result& first = results.front();
  for (const Result& r : results) {
    const double widthRatio = static_cast<double>(r.columns) / static_cast<double>(first.columns);
    std::printf("%8zu %7d %8s %10.3f %12.1f %12.2f %16.2f\n", r.columns, r.lines, r.asked ? "yes" : "no",
                r.plot, r.plot / r.baseline, r.plot / first.plot, r.plot / first.plot / widthRatio);
  }
  return 0;
}
