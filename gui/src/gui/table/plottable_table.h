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
  // One line to draw: its name (the column header) and its points.
  struct Line {
    QString name;
    QList<double> xs;
    QList<double> ys;
  };

  // More new lines than a plot shows legibly: the user is asked before they are drawn.
  static constexpr int MAX_LEGIBLE_LINES = 50;
  // One request draws at most this many lines and points (about a second's work); more are refused.
  static constexpr qsizetype MAX_LINES = 2000;
  static constexpr qsizetype MAX_POINTS = 10000000;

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
  // Draws each line whose name is not drawn yet, ranges the axes once after the last (the cost
  // follows the points), then brings the window up; a window that opens gets half the screen,
  // centred.
  void addLines(const QList<Line>& newLines);
  // Whether `count` new lines of up to `points` points each are to be drawn: above the bounds
  // of one request they are refused, above MAX_LEGIBLE_LINES the user decides.
  bool confirmLines(qsizetype count, qsizetype points) const;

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
