#pragma once
// The plot behind every result plot: QCustomPlot with axis pairs that range
// themselves to their lines with a 1 % margin, the application's plot colours,
// a context menu (reset view, settings, save as image), middle-click reset and,
// where the owner allows it, removal of selected lines with Delete.

#include <qcustomplot.h>

#include <QColor>
#include <QElapsedTimer>
#include <QList>
#include <QString>
#include <QTimer>

#include <cstdint>

#include "gui/gui_export.h"

namespace gui::internal {

enum class AxisName : std::uint8_t { Key = 0, Value = 1 };

class GUI_EXPORT PlotWidget : public QCustomPlot {
  Q_OBJECT

 public:
  // A key axis and a value axis with the ranges replotGraph last gave them.
  struct AxisItem {
    QCPAxis* keyAxis = nullptr;
    QCPAxis* valueAxis = nullptr;
    QCPRange keyRange;
    QCPRange valueRange;
    double keyMargin = 0.01;
    double valueMargin = 0.01;
    // The extent of the points on these axes (no margin) while live points arrive; unset after
    // any other change of the lines, and then taken from the lines again.
    bool boundsKnown = false;
    QCPRange keyBounds;
    QCPRange valueBounds;
    // Live points came since the last draw: the draw fits the axes to the bounds first.
    bool liveRangesPending = false;
  };

  PlotWidget(QWidget* parent, const QString& xLabel, const QString& yLabel);
  ~PlotWidget() override;

  // Line `index`, or one new line on the axes when there is none of that index.
  QCPGraph* getGraph(int index, QCPAxis* keyAxis, QCPAxis* valueAxis);
  // Replaces the line's points, fits its axes and replots axis item `index`.
  void plot(const QList<double>& keys, const QList<double>& values, QCPGraph* graph, int index);
  void plot(const QList<double>& keys, const QList<double>& values, int index);
  // Appends one point to line `index` (the live plot of a run) in constant time: the points
  // that arrive faster than the screen shows them are drawn together, at most once per frame,
  // on axes grown to take them in.
  void plot(double key, double value, int index);
  void clear(int index);
  void setColor(int index, const QColor& color);
  void replotGraph(int index);
  void replotAllGraph();
  template <AxisName name>
  QCPRange getRange(int index) const;

  const QList<AxisItem>& getAxisItems() const { return axisItems; }
  QBrush backgroundBrush() const { return mBackgroundBrush; }
  void setGraphsRemovable(bool removable) { graphsRemovable = removable; }
  bool isGraphsRemovable() const { return graphsRemovable; }

 public slots:
  // The image export dialog, proposing `path`.
  void exportImage(const QString& path);

 signals:
  // A line about to be removed by Delete, at its current position.
  void removeOne(int idx);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

  void setupUi(const QString& xLabel, const QString& yLabel);
  void resetView();

  QList<AxisItem> axisItems;
  bool graphsRemovable = false;

 private:
  template <AxisName name>
  bool dataRange(int index, QCPRange& range) const;
  void forgetBounds();
  void replotLive();

  QTimer liveReplot;
  QElapsedTimer sinceLiveReplot;

 private slots:
  void setQssStyle(std::uint8_t style);
  void onShowSettings();
  void onSaveAsImage();

  friend class PlotImageOptionsDialog;
};

// Two lines: line 0 on the left axis, line 1 on the right axis.
class GUI_EXPORT DoubleAxesPlotWidget : public PlotWidget {
  Q_OBJECT

 public:
  explicit DoubleAxesPlotWidget(QWidget* parent = nullptr, const QString& xLabel = QStringLiteral("X"),
                                const QString& y1Label = QStringLiteral("Y1"),
                                const QString& y2Label = QStringLiteral("Y2"));

  using PlotWidget::plot;
  void plot(const QList<double>& keys, const QList<double>& values1, const QList<double>& values2);

 private:
  void setupUi(const QString& y2Label);
};

}  // namespace gui::internal
