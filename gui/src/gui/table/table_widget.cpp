/*
 * Builds a table page from a model, a view and a header, and serves its cell menu, clipboard copy,
 * column fitting and CSV export. A copy starts from the menu or from a key press that the view
 * leaves unhandled, and both end in onCopySelectionRequested. That method breaks the selection
 * into column spans per row with a small sweep helper, which it runs once to count the cells and
 * once to write them, and it checks both size limits before it builds the text. The constructor
 * sets up the widgets before the signals, because the connections need the view made there.
 */
#include "gui/table/table_widget.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QFileDialog>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>

#include "gui/location.h"
#include "gui/table/header_view.h"
#include "gui/table/table_model.h"
#include "gui/utils/checked_connect.h"

namespace gui::internal {
namespace {

// The selected column spans of each row, merged and in column order; rows are visited in
// ascending order. Only the ranges that cover a row are looked at for it.
class SelectedSpans {
 public:
  // Sorting by top row lets next() take ranges from the front as the rows reach them. The
  // parameter has the member's name and has been moved from by then, hence this->.
  explicit SelectedSpans(QList<QItemSelectionRange> ranges) : ranges(std::move(ranges)) {
    std::sort(this->ranges.begin(), this->ranges.end(),
              [](const QItemSelectionRange& a, const QItemSelectionRange& b) { return a.top() < b.top(); });
  }

  // Rows must be asked for in ascending order: a range joins the active list once its top is
  // reached and is dropped for good once its bottom is passed. The result refers to a member that
  // the next call overwrites.
  const QList<std::pair<int, int>>& next(int row) {
    while (pending < ranges.size() && ranges[pending].top() <= row) active.append(ranges[pending++]);
    active.removeIf([row](const QItemSelectionRange& range) { return range.bottom() < row; });
    spans.clear();
    for (const QItemSelectionRange& range : active) spans.append({range.left(), range.right()});
    std::sort(spans.begin(), spans.end());
    // Merges in place behind the read position, so no unread span is overwritten. Touching spans
    // join as well as overlapping ones: {1,3}, {2,5}, {6,6} become {1,6}, and a cell covered by
    // two ranges counts once.
    qsizetype merged = 0;
    for (const auto& span : spans) {
      if (merged > 0 && span.first <= spans[merged - 1].second + 1) {
        spans[merged - 1].second = std::max(spans[merged - 1].second, span.second);
      } else {
        spans[merged++] = span;
      }
    }
    spans.resize(merged);
    return spans;
  }

 private:
  QList<QItemSelectionRange> ranges;
  qsizetype pending = 0;
  QList<QItemSelectionRange> active;
  QList<std::pair<int, int>> spans;
};

}  // namespace

TableView::TableView(QWidget* parent) : QTableView(parent) { setupUi(); }

TableView::~TableView() = default;

void TableView::setupUi() {}

void TableView::mousePressEvent(QMouseEvent* event) { QAbstractItemView::mousePressEvent(event); }
void TableView::mouseMoveEvent(QMouseEvent* event) { QAbstractItemView::mouseMoveEvent(event); }
// Copy goes up to the table widget, which copies the whole selection; the
// item view alone would copy the current cell only.
void TableView::keyPressEvent(QKeyEvent* event) {
  if (event->matches(QKeySequence::Copy)) {
    event->ignore();
    return;
  }
  QAbstractItemView::keyPressEvent(event);
}

TableWidget::TableWidget(QWidget* parent, TableModel* model, TableView* tableView, HeaderView* headerView)
    : QWidget(parent), model(model), tableView(tableView), headerView(headerView) {
  setupUi();
  setupActionsAndSlots();
}

TableWidget::~TableWidget() = default;

// Fills in the parts the caller left out and ties them together. A model handed in is given this
// widget as its parent, so it is deleted with the widget. The layout is installed before the view
// is added, which makes the view a child too.
void TableWidget::setupUi() {
  if (model == nullptr) {
    model = new TableModel(this);
  } else {
    model->setParent(this);
  }
  if (tableView == nullptr) tableView = new TableView(this);
  tableView->setModel(model);
  if (headerView == nullptr) headerView = new HorizontalHeaderView(this);
  tableView->setHorizontalHeader(headerView);
  headerView->setVisible(true);
  headerView->setSectionResizeMode(QHeaderView::Interactive);
  tableView->verticalHeader()->setVisible(true);
  tableView->verticalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  tableView->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  tableView->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  contextMenu = new QMenu(this);
  mainLayout = new QVBoxLayout();
  mainLayout->setSpacing(0);
  mainLayout->setContentsMargins(0, 0, 0, 0);
  setLayout(mainLayout);
  mainLayout->addWidget(tableView);
}

void TableWidget::setupActionsAndSlots() {
  tableView->setContextMenuPolicy(Qt::CustomContextMenu);
  NVK_CONNECT_OR_ABORT(tableView, &QWidget::customContextMenuRequested, this, &TableWidget::onContextMenuRequested);
}

QList<QList<QAction*>> TableWidget::getActions(const QModelIndex&) { return {QList<QAction*>()}; }

// The position comes in viewport coordinates, which indexAt expects, while the menu opens at the
// global cursor position. A click beside the cells shows no menu. The clicked cell matters only to
// getActions; Copy takes the whole selection.
void TableWidget::onContextMenuRequested(const QPoint& pos) {
  const QModelIndex index = tableView->indexAt(pos);
  if (!index.isValid()) {
    contextMenu->clear();
    return;
  }
  auto* copy = new QAction(tr("Copy"), contextMenu);
  NVK_CONNECT_OR_ABORT(copy, &QAction::triggered, this, &TableWidget::onCopySelectionRequested);
  contextMenu->addAction(copy);
  for (const QList<QAction*>& group : getActions(index)) {
    contextMenu->addSeparator();
    for (QAction* action : group) contextMenu->addAction(action);
  }
  contextMenu->exec(QCursor::pos());
  // Clearing deletes the Copy action; the groups' actions belong to their makers.
  contextMenu->clear();
}

void TableWidget::onCopySelectionRequested() {
  QList<QItemSelectionRange> ranges;
  for (const QItemSelectionRange& range : tableView->selectionModel()->selection()) {
    if (range.isValid()) ranges.append(range);
  }
  if (ranges.isEmpty()) return;
  int r0 = INT_MAX, r1 = -1, c0 = INT_MAX, c1 = -1;
  for (const QItemSelectionRange& range : ranges) {
    r0 = std::min(r0, range.top());
    r1 = std::max(r1, range.bottom());
    c0 = std::min(c0, range.left());
    c1 = std::max(c1, range.right());
  }
  // Counted in 64 bits and span by span, so a selection of whole columns costs a few steps per row
  // instead of one per cell.
  std::int64_t cells = 0;
  SelectedSpans counter(ranges);
  for (int r = r0; r <= r1; ++r) {
    for (const auto& [first, last] : counter.next(r)) cells += last - first + 1;
  }
  if (cells > MAX_COPY_CELLS) {
    QMessageBox::information(this, tr("Copy"),
                             tr("The selection holds %1 cells, too many to copy. Export the table as a CSV file "
                                "instead.")
                                 .arg(cells),
                             QMessageBox::Ok);
    return;
  }
  // Every cell of the bounding rectangle gives at least its separator.
  const std::int64_t span = static_cast<std::int64_t>(r1 - r0 + 1) * (c1 - c0 + 1);
  if (span > MAX_COPY_SPAN) {
    QMessageBox::information(
        this, tr("Copy"),
        tr("The selection spans %1 rows and %2 columns, too far apart to copy. Export the "
           "table as a CSV file instead.")
            .arg(r1 - r0 + 1)
            .arg(c1 - c0 + 1),
        QMessageBox::Ok);
    return;
  }
  // The first blank stands in for the row index, and each header then brings its own separator.
  QString text = QStringLiteral(" ");
  for (int c = c0; c <= c1; ++c) text += QLatin1Char(' ') + model->headerValue(c);
  text += QLatin1Char('\n');
  SelectedSpans spans(ranges);
  for (int r = r0; r <= r1; ++r) {
    text += model->indexValue(r);
    // c runs once over the bounding columns. Unselected cells leave a lone blank so that later
    // values keep their column: with columns 1 to 4 and only 1 and 4 selected, row 7 reads "7 x",
    // two blanks, then " y".
    int c = c0;
    for (const auto& [first, last] : spans.next(r)) {
      for (; c < first; ++c) text += QLatin1Char(' ');
      for (; c <= last; ++c) {
        text += QLatin1Char(' ');
        text += model->data(model->index(r, c), Qt::DisplayRole).toString();
      }
    }
    for (; c <= c1; ++c) text += QLatin1Char(' ');
    if (r < r1) text += QLatin1Char('\n');
  }
  QApplication::clipboard()->setText(text, QClipboard::Clipboard);
}

void TableWidget::keyPressEvent(QKeyEvent* event) {
  // Every copy shortcut of the platform (Ctrl+C, Ctrl+Insert, the Copy key), and Ctrl+Shift+C.
  if (event->matches(QKeySequence::Copy) ||
      ((event->modifiers() & Qt::ControlModifier) && event->key() == Qt::Key_C)) {
    onCopySelectionRequested();
    return;
  }
  QWidget::keyPressEvent(event);
}

// Widths are estimated from character counts, not measured with the font: a header of 4 characters
// gets 36 pixels in Header mode, and a longest text of 12 gets 120 in HeaderAndCells mode. The
// latter reads every cell of the model, so its cost grows with the table.
void TableWidget::horizontalHeaderResizeToContents(ResizeContentsMode mode) {
  const int columns = model->modelColumnCount();
  if (mode == ResizeContentsMode::Header) {
    for (int c = 0; c < columns; ++c) headerView->resizeSection(c, 9 * model->headerValue(c).size());
  } else if (mode == ResizeContentsMode::HeaderAndCells) {
    const int rows = model->modelRowCount();
    for (int c = 0; c < columns; ++c) {
      qsizetype longest = model->headerValue(c).size();
      for (int r = 0; r < rows; ++r) longest = std::max(longest, model->cellValue(r, c).size());
      headerView->resizeSection(c, static_cast<int>(10 * longest));
    }
  }
}

void TableWidget::exportData(const QString& name) {
  const QString suggested =
      Location::buildPath(Location::USER_DOCUMENTS_PATH, name.isEmpty() ? QStringLiteral("untitled.csv") : name + ".csv");
  const QString path = QFileDialog::getSaveFileName(nullptr, tr("Save File %1").arg(name), suggested,
                                                    tr("CSV Files (*.csv);;All Files (*)"));
  // An empty path means that the dialog was cancelled.
  if (path.isEmpty()) return;
  model->exportData(path);
}

}  // namespace gui::internal
