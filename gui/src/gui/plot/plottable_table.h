#pragma once
// The second base of every table whose columns can be drawn as lines: a
// companion plot window (top-level), the lines drawn in it by name, a colour
// per line, and which columns a Plot request covers.

#include <QColor>
#include <QList>
#include <QMap>
#include <QString>

#include "gui/gui_export.h"

namespace gui::internal {

class PlotWidget;
class TableWidget;

// Sixteen line colours, blue first, shared by all plottable tables.
GUI_EXPORT const QList<QColor>& GetGlobalColors();
GUI_EXPORT int GetGlobalColorCount();

class GUI_EXPORT PlottableTableWidget {
 public:
  // Takes ownership of `plotWidget`, which must not be null.
  PlottableTableWidget(TableWidget* tableWidget, PlotWidget* plotWidget);
  virtual ~PlottableTableWidget();
  PlottableTableWidget(const PlottableTableWidget&) = delete;
  PlottableTableWidget& operator=(const PlottableTableWidget&) = delete;

  void initPlotWidgetConnections();
  void recreatePlotWidget();
  void refreshPlotWidgetIfClosed();
  // The column alone, or every selected column when the selection spans it and another.
  QList<int> resolveColumnsToPlot(int column) const;
  // Forgets the line drawn at graph `index`; the lines above it move down one graph.
  void removeOne(int index);
  // Draws a line named `name` unless one of that name is drawn, then brings the window up.
  void addLine(const QString& name, const QList<double>& xs, const QList<double>& ys);

  PlotWidget* getPlotWidget() const { return plotWidget; }
  const QMap<QString, int>& getLines() const { return lines; }

 private:
  void connectRemoval();

  PlotWidget* plotWidget = nullptr;
  QMap<QString, int> lines;
  TableWidget* tableWidget = nullptr;
  QString xLabel;
  QString yLabel;
};

}  // namespace gui::internal
