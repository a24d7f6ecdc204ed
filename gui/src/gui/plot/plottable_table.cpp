/*
 * Keeps a map from line names to graph indexes in step with a companion plot window. addLine draws
 * a new line at index lines.size(), so the indexes must run from 0 without gaps; removeOne closes
 * the gap when the plot signals a deleted line. If the window is hidden while it has lines, the
 * next addLine replaces it with an empty one and starts the map afresh. Each plot widget needs
 * connectRemoval once: recreatePlotWidget sees to it, but for the first widget
 * initPlotWidgetConnections has to be called, as the constructor does not.
 */
#include "gui/plot/plottable_table.h"

#include <QItemSelectionModel>
#include <QMetaObject>
#include <QSet>

#include <algorithm>

#include "gui/plot/plot_widget.h"
#include "gui/table/table_widget.h"
#include "gui/window_utils.h"

namespace gui::internal {

const QList<QColor>& GetGlobalColors() {
  static const QList<QColor> colors = {
      Qt::blue,     Qt::red,     Qt::green,      Qt::black,    Qt::yellow,   Qt::cyan,
      Qt::gray,     Qt::magenta, Qt::darkBlue,   Qt::darkRed,  Qt::darkGreen, Qt::darkYellow,
      Qt::darkCyan, Qt::darkGray, Qt::darkMagenta, Qt::lightGray};
  return colors;
}

int GetGlobalColorCount() {
  static const int count = static_cast<int>(GetGlobalColors().size());
  return count;
}

PlottableTableWidget::PlottableTableWidget(TableWidget* tableWidget, PlotWidget* plotWidget)
    : plotWidget(plotWidget), tableWidget(tableWidget) {
  // Kept so that recreatePlotWidget can give a replacement window the same axis labels.
  xLabel = plotWidget->xAxis != nullptr ? plotWidget->xAxis->label() : QStringLiteral("Timesteps");
  yLabel = plotWidget->yAxis != nullptr ? plotWidget->yAxis->label() : QStringLiteral("Value");
  plotWidget->setGraphsRemovable(true);
}

PlottableTableWidget::~PlottableTableWidget() { delete plotWidget; }

void PlottableTableWidget::connectRemoval() {
  if (plotWidget == nullptr || tableWidget == nullptr) return;
  // The table widget's own callRemoveOne slot forwards to removeOne; the
  // table widget is this object, so it lives exactly as long.
  QObject::connect(plotWidget, &PlotWidget::removeOne, tableWidget, [this](int index) { removeOne(index); });
}

void PlottableTableWidget::initPlotWidgetConnections() { connectRemoval(); }

void PlottableTableWidget::recreatePlotWidget() {
  // Deleting the plot also drops its connections and leaves pointers taken earlier from
  // getPlotWidget() dangling.
  delete plotWidget;
  plotWidget = new PlotWidget(nullptr, xLabel, yLabel);
  plotWidget->setGraphsRemovable(true);
  lines.clear();
  connectRemoval();
}

void PlottableTableWidget::refreshPlotWidgetIfClosed() {
  // A hidden plot without lines is kept: it has merely not been shown yet.
  if (plotWidget == nullptr || (plotWidget->isHidden() && !lines.isEmpty())) recreatePlotWidget();
}

QList<int> PlottableTableWidget::resolveColumnsToPlot(int column) const {
  const QList<int> alone{column};
  if (tableWidget == nullptr || tableWidget->getTableView() == nullptr) return alone;
  QItemSelectionModel* selection = tableWidget->getTableView()->selectionModel();
  if (selection == nullptr) return alone;
  // Columns from the selection's ranges: a whole selected column is one range.
  QSet<int> columns;
  for (const QItemSelectionRange& range : selection->selection()) {
    for (int c = range.left(); c <= range.right(); ++c) columns.insert(c);
  }
  // With columns 1 and 3 selected, a request on 3 gives {1, 3} and a request on 2 gives {2}.
  if (columns.size() < 2 || !columns.contains(column)) return alone;
  QList<int> sorted(columns.begin(), columns.end());
  std::sort(sorted.begin(), sorted.end());
  return sorted;
}

void PlottableTableWidget::removeOne(int index) {
  // With indexes 0, 1 and 2, removing 1 erases that entry and turns 2 into 1.
  for (auto it = lines.begin(); it != lines.end();) {
    if (it.value() == index) {
      it = lines.erase(it);
    } else {
      if (it.value() > index) --it.value();
      ++it;
    }
  }
}

void PlottableTableWidget::addLine(const QString& name, const QList<double>& xs, const QList<double>& ys) {
  refreshPlotWidgetIfClosed();
  if (!lines.contains(name)) {
    const int index = static_cast<int>(lines.size());
    QCPGraph* graph = plotWidget->getGraph(index, plotWidget->getAxisItems()[0].keyAxis,
                                           plotWidget->getAxisItems()[0].valueAxis);
    // The colours repeat: index 16 is blue again.
    graph->setPen(QPen(GetGlobalColors().at(index % GetGlobalColorCount()), 1, Qt::SolidLine));
    plotWidget->plot(xs, ys, graph, 0);
    graph->setName(name);
    plotWidget->legend->setVisible(true);
    lines.insert(name, index);
  }
  if (lines.size() == 1) resizeWidgetAndMoveToCenter(plotWidget, 0.5F, 0.5F);
  if (!plotWidget->isActiveWindow()) {
    plotWidget->showNormal();
    plotWidget->raise();
  }
}

}  // namespace gui::internal
