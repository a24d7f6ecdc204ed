/*
 * Connects the result table pages to their plot windows. A header's plot signal reaches the page's
 * callAddLine, which hands its table and its source of x values to plotColumns. That resolves the
 * columns, drops those already drawn, asks confirmLines, gathers the points and passes them to
 * addLines. Pages that can search for a column find it by its exact header text.
 */
#include "gui/table/result_table_widgets.h"

#include "gui/plot/plot_widget.h"
#include "gui/utils/checked_connect.h"

namespace gui::internal {
namespace {

// The points of column `column`: each row that holds the cell gives one point
// with its own x, so a short row shifts nothing. x is the row's index value,
// or, with `xColumn` set, the row's cell there (a row without it gives no point).
template <typename Table>
void columnPoints(const Table& table, int column, int xColumn, QList<double>& xs, QList<double>& ys) {
  // A column is matched by position in each row. For column 2 and rows of 3, 2 and 4 cells, the
  // first and third rows give points, each with its own x.
  const auto position = static_cast<std::size_t>(column);
  for (std::size_t r = 0; r < table.rows.size(); ++r) {
    const auto& row = table.rows[r];
    if (row.size() <= position) continue;
    double x = 0;
    if (xColumn < 0) {
      // Rows beyond the end of the index have no x value and are left out.
      if (r >= table.index.values.size()) continue;
      x = static_cast<double>(table.index.values[r]);
    } else {
      if (row.size() <= static_cast<std::size_t>(xColumn)) continue;
      x = static_cast<double>(row[static_cast<std::size_t>(xColumn)]);
    }
    xs.append(x);
    ys.append(static_cast<double>(row[position]));
  }
}

// The columns a Plot request on `column` covers, each one new line unless drawn already; the
// x column is never a line of its own.
template <typename Table>
void plotColumns(PlottableTableWidget& widget, const std::shared_ptr<Table>& table, int column, int xColumn) {
  // The sign is tested before the cast, since a negative column would turn into a huge unsigned
  // number.
  if (!table || column < 0 || static_cast<std::size_t>(column) >= table->headers.values.size()) return;
  // A closed window is replaced first, so that the lines it held count as new.
  widget.refreshPlotWidgetIfClosed();
  QList<std::pair<int, QString>> fresh;
  for (int c : widget.resolveColumnsToPlot(column)) {
    // The selection may span more than the clicked column, so each one is checked again. With x in
    // column 0 and columns 0 to 2 selected, lines come from 1 and 2.
    if (c < 0 || c == xColumn || static_cast<std::size_t>(c) >= table->headers.values.size()) continue;
    const QString name = QString::fromStdString(table->headers.values[static_cast<std::size_t>(c)]);
    // Header text is the key of a line. If two selected columns share a header, both are gathered
    // here but addLines draws only the first.
    if (!widget.getLines().contains(name)) fresh.append({c, name});
  }
  // Asked before any points are copied, so a refused request costs little. The row count is the
  // upper bound of points per line: with 20000 rows, 10000000 / 20000 allows 500 columns at most.
  if (!widget.confirmLines(fresh.size(), static_cast<qsizetype>(table->rows.size()))) return;
  QList<PlottableTableWidget::Line> lines;
  lines.reserve(fresh.size());
  for (const auto& [c, name] : fresh) {
    PlottableTableWidget::Line line{name, {}, {}};
    columnPoints(*table, c, xColumn, line.xs, line.ys);
    lines.append(std::move(line));
  }
  // Called even when no column is new, because addLines also shows and raises the window.
  widget.addLines(lines);
}

// Compares whole headers, case included, and returns the first match. A null table or an unknown
// text gives -1, which search takes as nothing to select.
template <typename Table>
int findHeader(const std::shared_ptr<Table>& table, const QString& text) {
  if (!table) return -1;
  const std::string wanted = text.toStdString();
  const auto& headers = table->headers.values;
  for (std::size_t c = 0; c < headers.size(); ++c) {
    if (headers[c] == wanted) return static_cast<int>(c);
  }
  return -1;
}

// Without a parent the plot is a window of its own, so no Qt parent deletes it; the
// PlottableTableWidget that receives it does.
PlotWidget* makePlot(const QString& yLabel) {
  return new PlotWidget(nullptr, PlotWidget::tr("Timesteps"), yLabel);
}

}  // namespace

PlotHeaderView::PlotHeaderView() : HorizontalHeaderView(nullptr) {
  // Chains one signal to another: each itemRightClicked is sent on as plot, which the plottable
  // pages connect to callAddLine.
  NVK_CONNECT_OR_ABORT(this, &HeaderView::itemRightClicked, this, &HeaderView::plot);
}

QList<QList<QAction*>> PlotHeaderView::getActions(int section) {
  if (!plottable(section)) return {QList<QAction*>()};
  return {QList<QAction*>{new QAction(HeaderView::tr("Plot"), this)}};
}

// The table base is built first, so this is already a usable TableWidget when the plot base stores
// it. On destruction the plot base goes first and deletes its window while the table still exists.
// tableModel() casts without a check, so the model made here must keep its type.
DetailedTableWidget::DetailedTableWidget(QWidget* parent)
    : SearchableTableWidget(parent, new DetailedTableModel(), new TableView(),
                            new DetailedTableHorizontalHeaderView()),
      PlottableTableWidget(this, makePlot(PlotWidget::tr("Number"))) {
  setupSlots();
}

DetailedTableWidget::~DetailedTableWidget() = default;

// Run once, from the constructor. A second call would connect removal twice: with lines at 0, 1
// and 2, removing graph 0 would also drop the line that had just moved down to 0.
void DetailedTableWidget::setupSlots() {
  NVK_CONNECT_OR_ABORT(headerView, &HeaderView::plot, this, &DetailedTableWidget::callAddLine);
  initPlotWidgetConnections();
}

QList<QList<QAction*>> DetailedTableWidget::getActions(const QModelIndex&) { return {QList<QAction*>()}; }

int DetailedTableWidget::getSelectedColumn(const QString& text) { return findHeader(tableModel()->table, text); }

// The -1 means no x column, so x comes from the row index.
void DetailedTableWidget::callAddLine(int column) { plotColumns(*this, tableModel()->table, column, -1); }

void DetailedTableWidget::callRemoveOne(int column) { removeOne(column); }

NumberTableWidget::NumberTableWidget(QWidget* parent)
    : SearchableTableWidget(parent, new NumberTableModel(), new TableView(),
                            new NumberTableHorizontalHeaderView()),
      PlottableTableWidget(this, makePlot(PlotWidget::tr("Number"))) {
  NVK_CONNECT_OR_ABORT(headerView, &HeaderView::plot, this, &NumberTableWidget::callAddLine);
  initPlotWidgetConnections();
}

NumberTableWidget::~NumberTableWidget() = default;

int NumberTableWidget::getSelectedColumn(const QString& text) { return findHeader(tableModel()->table, text); }

// The index of this table is only a row number: x is the Timesteps column.
void NumberTableWidget::callAddLine(int column) { plotColumns(*this, tableModel()->table, column, 0); }

void NumberTableWidget::callRemoveOne(int column) { removeOne(column); }

MassTableWidget::MassTableWidget(QWidget* parent)
    : TableWidget(parent, new MassTableModel(), new TableView(), new MassTableHorizontalHeaderView()),
      PlottableTableWidget(this, makePlot(PlotWidget::tr("Mass"))) {
  NVK_CONNECT_OR_ABORT(headerView, &HeaderView::plot, this, &MassTableWidget::callAddLine);
  initPlotWidgetConnections();
}

MassTableWidget::~MassTableWidget() = default;

void MassTableWidget::callAddLine(int column) { plotColumns(*this, tableModel()->table, column, -1); }

void MassTableWidget::callRemoveOne(int column) { removeOne(column); }

StatisticsTableWidget::StatisticsTableWidget(QWidget* parent)
    : TableWidget(parent, new StatisticsTableModel(), new TableView(),
                  new StatisticsTableHorizontalHeaderView()),
      PlottableTableWidget(this, makePlot(PlotWidget::tr("Number"))) {
  NVK_CONNECT_OR_ABORT(headerView, &HeaderView::plot, this, &StatisticsTableWidget::callAddLine);
  initPlotWidgetConnections();
}

StatisticsTableWidget::~StatisticsTableWidget() = default;

void StatisticsTableWidget::callAddLine(int column) { plotColumns(*this, tableModel()->table, column, -1); }

void StatisticsTableWidget::callRemoveOne(int column) { removeOne(column); }

NumberStatisticsTableWidget::NumberStatisticsTableWidget(QWidget* parent)
    : SearchableTableWidget(parent, new NumberStatisticsTableModel()) {}

NumberStatisticsTableWidget::~NumberStatisticsTableWidget() = default;

}  // namespace gui::internal
