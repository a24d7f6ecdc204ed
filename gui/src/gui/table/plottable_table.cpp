#include "gui/table/plottable_table.h"

#include <QCoreApplication>
#include <QItemSelectionModel>
#include <QMessageBox>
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
  delete plotWidget;
  plotWidget = new PlotWidget(nullptr, xLabel, yLabel);
  plotWidget->setGraphsRemovable(true);
  lines.clear();
  connectRemoval();
}

void PlottableTableWidget::refreshPlotWidgetIfClosed() {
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
  if (columns.size() < 2 || !columns.contains(column)) return alone;
  QList<int> sorted(columns.begin(), columns.end());
  std::sort(sorted.begin(), sorted.end());
  return sorted;
}

void PlottableTableWidget::removeOne(int index) {
  for (auto it = lines.begin(); it != lines.end();) {
    if (it.value() == index) {
      it = lines.erase(it);
    } else {
      if (it.value() > index) --it.value();
      ++it;
    }
  }
}

void PlottableTableWidget::addLines(const QList<Line>& newLines) {
  refreshPlotWidgetIfClosed();
  const PlotWidget::AxisItem& axes = plotWidget->getAxisItems()[0];
  bool drawn = false;
  for (const Line& line : newLines) {
    if (lines.contains(line.name)) continue;
    const int index = static_cast<int>(lines.size());
    // Each line is fitted on its own and the axes are ranged over all lines once, below:
    // ranging them over every line at each new one would cost the square of the lines.
    QCPGraph* graph = index < plotWidget->graphCount() ? plotWidget->graph(index)
                                                       : plotWidget->addGraph(axes.keyAxis, axes.valueAxis);
    graph->setPen(QPen(GetGlobalColors().at(index % GetGlobalColorCount()), 1, Qt::SolidLine));
    graph->setData(line.xs, line.ys, false);
    graph->rescaleAxes(false);
    graph->setName(line.name);
    lines.insert(line.name, index);
    drawn = true;
  }
  if (drawn) {
    plotWidget->legend->setVisible(true);
    plotWidget->replotGraph(0);
  }
  // A window that opens (a new one, or one that closed itself) gets half the screen, centred,
  // however many lines it starts with; an open one keeps what the user made of it.
  if (plotWidget->isHidden()) resizeWidgetAndMoveToCenter(plotWidget, 0.5F, 0.5F);
  if (!plotWidget->isActiveWindow()) {
    plotWidget->showNormal();
    plotWidget->raise();
  }
}

bool PlottableTableWidget::confirmLines(qsizetype count, qsizetype points) const {
  const char* context = "gui::internal::PlottableTableWidget";
  const QString title = QCoreApplication::translate(context, "Plot");
  const qsizetype most =
      std::max<qsizetype>(1, std::min(MAX_LINES, MAX_POINTS / std::max<qsizetype>(1, points)));
  if (count > most) {
    QMessageBox::information(
        tableWidget, title,
        QCoreApplication::translate(context,
                                    "The selection holds %1 columns, too many to plot at once. Select at "
                                    "most %2 columns.")
            .arg(count)
            .arg(most),
        QMessageBox::Ok);
    return false;
  }
  if (count <= MAX_LEGIBLE_LINES) return true;
  const QString text =
      QCoreApplication::translate(context, "Plot %1 lines? A plot shows about %2 lines legibly.")
          .arg(count)
          .arg(MAX_LEGIBLE_LINES);
  return QMessageBox::question(tableWidget, title, text, QMessageBox::Yes | QMessageBox::No,
                               QMessageBox::No) == QMessageBox::Yes;
}

}  // namespace gui::internal
