/*
 * Draws lines on QCustomPlot axes, fits the axes to the data and colours everything by the
 * application's style. Data arrives in two ways: whole lists replace a line and go through
 * replotGraph, which scans the lines and queues a draw, while single live points only stretch
 * remembered bounds and share draws paced by a timer. An axis item holds a pair of axes, the
 * margins and the last fitted ranges, which resetView returns to. Whatever changes the lines
 * outside the live path must call forgetBounds, or the next live draw would use old extents.
 */
#include "gui/plot/plot_widget.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "gui/common.h"
#include "gui/qss.h"
#include "gui/settings.h"
#include "gui/utils/checked_connect.h"
#include "tellog/tellog.h"

namespace gui::internal {
namespace {

// Bounds that any real range replaces when an axis is fitted to a new line.
void primeAxis(QCPAxis* axis) {
  axis->setRangeLower(std::numeric_limits<double>::max());
  axis->setRangeUpper(std::numeric_limits<double>::min());
}

// Unlike assert, this check also stops the program in builds with NDEBUG.
void mustSucceed(bool condition) {
  if (!condition) {
    LOG_ERROR("Failed: {}", "must be succeeded");
    std::abort();
  }
}

QSS::Style currentStyle() { return NivarelSettings::instance().getStyle(QString()); }

// The time between two draws of a live plot: 20 a second, while drawing thousands of points
// takes a few milliseconds; the window serves the user in between.
constexpr int kLiveFrameMs = 50;

// The margin is a share of the width added on each side: 0 to 10 with 0.01 becomes -0.1 to 10.1. A
// range of zero width stays as it is.
QCPRange widened(const QCPRange& range, double margin) {
  const double d = (range.upper - range.lower) * margin;
  return QCPRange(range.lower - d, range.upper + d);
}

}  // namespace

PlotWidget::PlotWidget(QWidget* parent, const QString& xLabel, const QString& yLabel) : QCustomPlot(parent) {
  setupUi(xLabel, yLabel);
}

PlotWidget::~PlotWidget() = default;

void PlotWidget::setupUi(const QString& xLabel, const QString& yLabel) {
  setWindowTitle(QAPP_NAME);
  if (graphCount() == 0) {
    primeAxis(xAxis);
    primeAxis(yAxis);
    addGraph(xAxis, yAxis);
    rescaleAxes(false);
  }
  xAxis->setLabel(xLabel);
  yAxis->setLabel(yLabel);
  yAxis->setVisible(true);
  // This becomes item 0 and belongs to graph 0; plot by index relies on both lists having that
  // position. The current ranges are stored so that resetView has something to return to before
  // the first plot.
  axisItems.append(AxisItem{xAxis, yAxis, xAxis->range(), yAxis->range(), 0.01, 0.01, false, {}, {}});
  setInteractions(QCP::iRangeZoom | QCP::iMultiSelect | QCP::iSelectPlottables);
  // setInteractions replaces the whole set, so dragging has to be added after it.
  setInteraction(QCP::iRangeDrag, true);
  xAxis->ticker()->setTickStepStrategy(QCPAxisTicker::tssReadability);
  NVK_CONNECT_OR_ABORT(&NivarelSettings::instance(), &NivarelSettings::styleChanged, this, &PlotWidget::setQssStyle);
  // Single shot, because each draw is requested by a live point; without new points no more draws
  // follow.
  liveReplot.setSingleShot(true);
  NVK_CONNECT_OR_ABORT(&liveReplot, &QTimer::timeout, this, &PlotWidget::replotLive);
}

QCPGraph* PlotWidget::getGraph(int index, QCPAxis* keyAxis, QCPAxis* valueAxis) {
  // For an existing index the axes passed in are ignored. Otherwise the new line goes to the end
  // whatever index was asked for: with two graphs, index 5 creates graph 2. No axis item is added
  // for it.
  if (index >= 0 && index < graphCount()) return graph(index);
  primeAxis(keyAxis);
  primeAxis(valueAxis);
  QCPGraph* line = addGraph(keyAxis, valueAxis);
  rescaleAxes(false);
  forgetBounds();
  return line;
}

// The line and the axis item are named separately, so a further line from getGraph can be drawn on
// the axes of item index. That item must exist.
void PlotWidget::plot(const QList<double>& keys, const QList<double>& values, QCPGraph* graph, int index) {
  // The false says that the keys may be unsorted, so QCustomPlot sorts them.
  graph->setData(QVector<double>(keys.begin(), keys.end()), QVector<double>(values.begin(), values.end()), false);
  graph->rescaleAxes(false);
  replotGraph(index);
}

// The index must name both a graph and an axis item.
void PlotWidget::plot(const QList<double>& keys, const QList<double>& values, int index) {
  graph(index)->setData(QVector<double>(keys.begin(), keys.end()), QVector<double>(values.begin(), values.end()),
                        false);
  replotGraph(index);
}

// Adds one live point without scanning the lines again: the first point of a run measures the
// extent, later ones only widen it. The axes themselves move in replotLive.
void PlotWidget::plot(double key, double value, int index) {
  graph(index)->addData(key, value);
  AxisItem& item = axisItems[index];
  if (!item.boundsKnown) {
    // Once per run of live points: the extent of what the axes already show, this point
    // included, and the style, which each draw then keeps.
    item.boundsKnown = dataRange<AxisName::Key>(index, item.keyBounds) &&
                       dataRange<AxisName::Value>(index, item.valueBounds);
    setQssStyle(static_cast<std::uint8_t>(currentStyle()));
  } else if (qIsFinite(key) && qIsFinite(value)) {
    // A NaN or infinite coordinate would spoil the bounds for the rest of the run, so such a point
    // leaves them alone.
    item.keyBounds.expand(key);
    item.valueBounds.expand(value);
  }
  item.liveRangesPending = item.boundsKnown;
  // A draw is already due and will show this point as well, so many points share one draw.
  if (liveReplot.isActive()) return;
  // If the last live draw began 30 ms ago, the next waits 20 ms; after 80 ms, or before any live
  // draw, the wait is 0 and the draw comes with the next turn of the event loop.
  const qint64 since = sinceLiveReplot.isValid() ? sinceLiveReplot.elapsed() : kLiveFrameMs;
  liveReplot.start(static_cast<int>(std::max<qint64>(0, kLiveFrameMs - since)));
}

void PlotWidget::replotLive() {
  for (AxisItem& item : axisItems) {
    if (!item.liveRangesPending) continue;
    // Only items with new live points are fitted, so the others keep the view the user has zoomed
    // or dragged to.
    item.liveRangesPending = false;
    item.keyRange = widened(item.keyBounds, item.keyMargin);
    item.valueRange = widened(item.valueBounds, item.valueMargin);
    item.keyAxis->setRange(item.keyRange);
    item.valueAxis->setRange(item.valueRange);
  }
  // Timed from before the draw, so the drawing time counts towards the 50 ms.
  sinceLiveReplot.start();
  replot();
}

void PlotWidget::forgetBounds() {
  for (AxisItem& item : axisItems) {
    item.boundsKnown = false;
    // Cleared as well, so that a timer already running redraws without applying the old bounds.
    item.liveRangesPending = false;
  }
}

// Empties the line but keeps it, so its index stays valid. Nothing is redrawn here.
void PlotWidget::clear(int index) {
  mustSucceed(index >= 0 && index < graphCount());
  graph(index)->data()->clear();
  forgetBounds();
}

void PlotWidget::setColor(int index, const QColor& color) {
  graph(index)->setPen(QPen(color));
  mustSucceed(index >= 0 && index < axisItems.size());
  QCPAxis* axis = axisItems[index].valueAxis;
  axis->setBasePen(QPen(color));
  axis->setLabelColor(color);
  axis->setTickLabelColor(color);
}

// Joins the extents of the lines that use both axes of the item. Returns false and leaves range
// untouched when none of them has data.
template <AxisName name>
bool PlotWidget::dataRange(int index, QCPRange& range) const {
  const AxisItem& item = axisItems[index];
  bool any = false;
  for (int i = 0; i < graphCount(); ++i) {
    const QCPGraph* line = graph(i);
    if (line->keyAxis() != item.keyAxis || line->valueAxis() != item.valueAxis) continue;
    bool found = false;
    const QCPRange extent = name == AxisName::Key ? line->getKeyRange(found, QCP::sdBoth)
                                                  : line->getValueRange(found, QCP::sdBoth, QCPRange());
    if (!found) continue;
    // The first extent replaces what range held. Lines spanning 2 to 5 and 4 to 9 give 2 to 9;
    // expanding a default range of 0 to 0 would give 0 to 9.
    if (!any) {
      range = extent;
      any = true;
    } else {
      range.expand(extent);
    }
  }
  return any;
}

template <AxisName name>
QCPRange PlotWidget::getRange(int index) const {
  const AxisItem& item = axisItems[index];
  QCPRange range;
  // QCPAxis::setRange ignores a range without width, so an axis with no data keeps its present
  // view.
  if (!dataRange<name>(index, range)) return QCPRange(0, 0);
  return widened(range, name == AxisName::Key ? item.keyMargin : item.valueMargin);
}

// The template's body is visible only in this source file, so both forms are instantiated here for
// other files to link against.
template GUI_EXPORT QCPRange PlotWidget::getRange<AxisName::Key>(int) const;
template GUI_EXPORT QCPRange PlotWidget::getRange<AxisName::Value>(int) const;

void PlotWidget::replotGraph(int index) {
  forgetBounds();  // the lines may have changed in any way since the last live point
  AxisItem& item = axisItems[index];
  const QCPRange keyRange = getRange<AxisName::Key>(index);
  item.keyAxis->setRange(keyRange);
  item.keyRange = keyRange;
  const QCPRange valueRange = getRange<AxisName::Value>(index);
  item.valueAxis->setRange(valueRange);
  item.valueRange = valueRange;
  // Queued draws requested before the event loop runs again merge into one, so fitting several
  // items in a row costs a single draw.
  replot(QCustomPlot::rpQueuedReplot);
  setQssStyle(static_cast<std::uint8_t>(currentStyle()));
}

void PlotWidget::replotAllGraph() {
  for (int i = 0; i < axisItems.size(); ++i) replotGraph(i);
}

void PlotWidget::resetView() {
  if (axisItems.isEmpty()) return;
  // These are the ranges of the last fit, margins included, so no line is scanned.
  xAxis->setRange(axisItems[0].keyRange);
  yAxis->setRange(axisItems[0].valueRange);
  replot(QCustomPlot::rpQueuedReplot);
}

void PlotWidget::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::MiddleButton) resetView();
  QCustomPlot::mousePressEvent(event);
}

void PlotWidget::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Delete && graphsRemovable) {
    const QList<QCPGraph*> selected = selectedGraphs();
    for (QCPGraph* line : selected) {
      int position = -1;
      // The position is looked up anew for each line because a removal shifts those behind it:
      // deleting graphs 1 and 2 in that order emits 1 twice. The signal goes out before the
      // removal, while the position still holds.
      for (int i = 0; i < graphCount(); ++i) {
        if (graph(i) == line) {
          position = i;
          break;
        }
      }
      emit removeOne(position);
      removeGraph(line);
    }
    if (graphCount() == 0) {
      // An empty line takes the place of the last one, so graph 0 exists again when the widget is
      // used after closing.
      getGraph(0, xAxis, yAxis);
      close();
    }
    replotAllGraph();
  }
  QCustomPlot::keyPressEvent(event);
}

void PlotWidget::contextMenuEvent(QContextMenuEvent* event) {
  QMenu menu(this);
  QAction* reset = menu.addAction(tr("Reset View"));
  menu.addSeparator();
  QAction* settings = menu.addAction(tr("Settings..."));
  QAction* save = menu.addAction(tr("Save as Image..."));
  QAction* chosen = menu.exec(event->globalPos());
  if (chosen == reset) {
    resetView();
  } else if (chosen == settings) {
    onShowSettings();
  } else if (chosen == save) {
    onSaveAsImage();
  }
}

// Takes the plain number that the styleChanged signal carries. It also runs at the end of
// replotGraph and while a live run has no bounds yet, so axes and legend follow the current style.
void PlotWidget::setQssStyle(std::uint8_t value) {
  const auto style = static_cast<QSS::Style>(value);
  const bool dark = style == QSS::Style::Dark;
  setBackground(QBrush(QSS::getBackgroundColor(style)));
  const QColor axisColor = QSS::getPlotAxisColor(style);
  const QColor textColor = QSS::getPlotTextColor(style);
  const QColor gridColor = QSS::getPlotGridColor(style);
  for (const AxisItem& item : axisItems) {
    for (QCPAxis* axis : {item.valueAxis, item.keyAxis}) {
      axis->setBasePen(QPen(axisColor));
      axis->setLabelColor(textColor);
      axis->setTickLabelColor(textColor);
      axis->grid()->setPen(QPen(gridColor));
      // The finer grid is derived from the main grid colour, lightened more in the dark style:
      // factor 130 against 115.
      axis->grid()->setSubGridPen(QPen(gridColor.lighter(dark ? 130 : 115), 1, Qt::DotLine));
    }
  }
  // QCustomPlot sets this pointer to null when its legend is removed from the layout.
  if (legend != nullptr) {
    const QColor legendText = QSS::getPlotLegendTextColor(style);
    const QColor border = QSS::getPlotLegendBorderColor(style);
    const QColor background = QSS::getPlotLegendBackgroundColor(style);
    legend->setTextColor(legendText);
    legend->setSelectedTextColor(legendText);
    legend->setBorderPen(QPen(border));
    legend->setIconBorderPen(Qt::NoPen);
    legend->setSelectedIconBorderPen(Qt::NoPen);
    legend->setSelectedBorderPen(QPen(border.lighter(dark ? 130 : 110)));
    legend->setBrush(QBrush(background));
    legend->setSelectedBrush(QBrush(background.darker(dark ? 115 : 102)));
  }
  // A style change reaches plots that have nothing else to redraw; within replotGraph this
  // joins the replot already queued.
  replot(QCustomPlot::rpQueuedReplot);
}

DoubleAxesPlotWidget::DoubleAxesPlotWidget(QWidget* parent, const QString& xLabel, const QString& y1Label,
                                           const QString& y2Label)
    : PlotWidget(parent, xLabel, y1Label) {
  // The base constructor has already made graph 0 and item 0, so the second line and its axes get
  // index 1 in both lists.
  setupUi(y2Label);
}

void DoubleAxesPlotWidget::setupUi(const QString& y2Label) {
  addGraph(xAxis, yAxis2);
  yAxis2->setLabel(y2Label);
  // QCustomPlot hides the right axis by default.
  yAxis2->setVisible(true);
  axisItems.append(AxisItem{xAxis, yAxis2, xAxis->range(), yAxis2->range(), 0.01, 0.01, false, {}, {}});
}

void DoubleAxesPlotWidget::plot(const QList<double>& keys, const QList<double>& values1,
                                const QList<double>& values2) {
  const QVector<double> k(keys.begin(), keys.end());
  graph(0)->setData(k, QVector<double>(values1.begin(), values1.end()), false);
  graph(1)->setData(k, QVector<double>(values2.begin(), values2.end()), false);
  // Each item counts only the lines on its own pair of axes, so values up to 1 and values up to
  // 1000 each fill their own scale.
  replotGraph(0);
  replotGraph(1);
}

}  // namespace gui::internal
