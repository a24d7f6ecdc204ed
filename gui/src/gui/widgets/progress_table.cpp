/*
 * Shows the stages of a job as table rows and follows them with one index, currentRow. setTaskType
 * lays out the rows, onProcessStarted opens row 0, update slots rewrite the open row, and the
 * finishing slots close it and move the index on. A species job goes from row 0 to row 1 on
 * onProcessFinished and to index 2 on onPostProcessFinished. An index at or past rowCount() means
 * no row is open, and the slots then leave the cells alone.
 */
#include "gui/widgets/progress_table.h"

#include <QHeaderView>
#include <QMessageBox>

#include "gui/formatters.h"
#include "tellog/tellog.h"
#include "utils/timer.hpp"

namespace gui::internal {

namespace {

// The values are the column indices, so their order must match the header labels and the column
// count set in setupUi.
enum Column { Task = 0, Status = 1, Progress = 2, StartTime = 3, StopTime = 4, ElapsedTime = 5 };

constexpr const char* kTimePattern = "%Y-%m-%d %H:%M:%S:%MS";

QString timeText(std::chrono::system_clock::time_point time) {
  return QString::fromStdString(timer::Timer::getFormattedTime(time, kTimePattern));
}

QString elapsedText(std::chrono::system_clock::time_point start, std::chrono::system_clock::time_point stop) {
  return QString::fromStdString(timer::Timer::getFormattedElapsedTime(start, stop));
}

}  // namespace

ProgressTableWidget::ProgressTableWidget(QWidget* parent, const QString& title)
    : QTableWidget(parent), startTime(std::chrono::system_clock::now()), stopTime(), currentRow(0) {
  setupUi(title);
}

void ProgressTableWidget::setupUi(const QString& title) {
  setWindowTitle(title);
  setColumnCount(6);
  setHorizontalHeaderLabels(
      {tr("Task"), tr("Status"), tr("Progress"), tr("Start-Time"), tr("Stop-Time"), tr("Elapsed-Time")});
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  verticalHeader()->setVisible(false);
  verticalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
}

// The start kind is tested first, so opening a saved project gives the single opening row whatever
// its type. An unsupported type leaves the present rows as they were.
void ProgressTableWidget::setTaskType(analyzer::ProjectType type, StartProjectType start) {
  if (start == StartProjectType::OpenExisting) {
    setupOpenProjectItems();
  } else if (type == analyzer::ProjectType::SpeciesReaxc) {
    setupSpeciesProjectItems();
  } else if (type == analyzer::ProjectType::BondsReaxc) {
    setupBondsProjectItems();
  } else {
    const QString title = tr("Unsupported Project");
    const QString text = tr("Unsupported project type %1").arg(static_cast<unsigned>(type));
    LOG_ERROR("{}: {}", title, text);
    QMessageBox::critical(this, title, text, QMessageBox::Ok);
  }
}

// With no rows, index 0 already counts as no current row, so late reports change nothing until
// rows are set up again.
void ProgressTableWidget::clearProjectState() {
  clearContents();
  setRowCount(0);
  currentRow = 0;
}

void ProgressTableWidget::setupSpeciesProjectItems() {
  setupRows({tr("In-Statistic"), tr("In-postprocessing")});
}

void ProgressTableWidget::setupBondsProjectItems() {
  setupRows({tr("In-Detection"), tr("In-Reaction"), tr("In-postprocessing")});
}

void ProgressTableWidget::setupOpenProjectItems() { setupRows({tr("In-Opening")}); }

// Leaves currentRow alone; clearProjectState and onProcessStarted are what set it back to 0.
void ProgressTableWidget::setupRows(const QStringList& tasks) {
  setRowCount(static_cast<int>(tasks.size()));
  // Must come before the task names are written: item() returns null for a cell that has no item
  // yet.
  setEmptyItems();
  QStringList labels;
  for (int row = 0; row < tasks.size(); ++row) labels << QString::number(row + 1);
  setVerticalHeaderLabels(labels);
  verticalHeader()->setVisible(false);
  for (int row = 0; row < tasks.size(); ++row) item(row, Task)->setText(tasks.at(row));
  adjustHeightForRows();
}

void ProgressTableWidget::setEmptyItems() {
  for (int row = 0; row < rowCount(); ++row) {
    for (int column = 0; column < columnCount(); ++column) {
      // The table takes ownership in setItem and deletes the item that was in the cell before.
      auto* cell = new QTableWidgetItem(QString());
      cell->setTextAlignment(Qt::AlignCenter);
      setItem(row, column, cell);
    }
  }
}

// Fixes the widget's height to its header, rows and margins, within 40 to 400 pixels. With a
// header of 25, no margins and three rows of 30 the result is 115; thirteen such rows would need
// 415 and get 400, and the rest scrolls.
void ProgressTableWidget::adjustHeightForRows() {
  int height = horizontalHeader()->height();
  for (int row = 0; row < rowCount(); ++row) {
    const int rowHeight = this->rowHeight(row);
    height += rowHeight > 0 ? rowHeight : verticalHeader()->defaultSectionSize();
  }
  const QMargins margins = contentsMargins();
  height += margins.top() + margins.bottom();
  height = std::clamp(height, 40, 400);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setMinimumHeight(height);
  setMaximumHeight(height);
}

void ProgressTableWidget::setCell(int column, const QString& text) {
  QTableWidgetItem* cell = item(static_cast<int>(currentRow), column);
  // A cell without an item, or a currentRow past the end, gives null here and the call does
  // nothing.
  if (cell && cell->text() != text) cell->setText(text);
}

// Restarts the clock that all elapsed times of this row are measured from, and blanks the stop and
// elapsed cells that an earlier run may have filled.
void ProgressTableWidget::setStart() {
  if (!hasCurrentRow()) return;
  startTime = std::chrono::system_clock::now();
  setCell(Status, tr("Processing"));
  setCell(Progress, QStringLiteral("0.00%"));
  setCell(StartTime, timeText(startTime));
  setCell(StopTime, QString());
  setCell(ElapsedTime, QString());
}

void ProgressTableWidget::setFinished() {
  if (!hasCurrentRow()) return;
  stopTime = std::chrono::system_clock::now();
  // This overwrites the stage's name, which stays lost until setupRows writes the names again.
  setCell(Task, tr("In-Finished"));
  setCell(Status, tr("Successfully"));
  setCell(Progress, QStringLiteral("100.00%"));
  setCell(StopTime, timeText(stopTime));
  setCell(ElapsedTime, elapsedText(startTime, stopTime));
}

void ProgressTableWidget::onProcessStarted() {
  horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  currentRow = 0;
  setStart();
}

void ProgressTableWidget::onProcessUpdated(const AnalyzerCallbackArgs_t& args) {
  if (!hasCurrentRow()) return;
  // An unchanged text is not set again, and Qt paints the changed cells once per pass of the
  // event loop.
  if (args.progress >= 1.0f) {
    setCell(Status, tr("postprocessing"));
    setCell(Progress, QStringLiteral("100.00%"));
  } else {
    // A progress of 0.4567 shows as 45.67%.
    const long double percent = static_cast<long double>(args.progress) * 100.0L;
    setCell(Progress, QString::asprintf("%.2Lf%%", percent));
  }
  setCell(ElapsedTime, elapsedText(startTime, std::chrono::system_clock::now()));
}

void ProgressTableWidget::onProcessUpdatedInBatches(const QList<AnalyzerCallbackArgs_t>& reports) {
  if (!reports.isEmpty()) onProcessUpdated(reports.last());
}

// Closes the current stage and opens the next. After the last row the index equals rowCount(), and
// setStart then returns at once.
void ProgressTableWidget::onDetectFinished() {
  setFinished();
  ++currentRow;
  setStart();
}

void ProgressTableWidget::onProcessFinished() { onDetectFinished(); }

// Ends the last stage, so unlike onDetectFinished it starts no further row.
void ProgressTableWidget::onPostProcessFinished() {
  setFinished();
  ++currentRow;
}

void ProgressTableWidget::onOpenFinished() { onPostProcessFinished(); }

void ProgressTableWidget::onProcessFailed(const QString& errorName) {
  if (!hasCurrentRow()) return;
  stopTime = std::chrono::system_clock::now();
  setCell(Status, tr("Failed: %1").arg(errorName));
  setCell(StopTime, timeText(stopTime));
  setCell(ElapsedTime, elapsedText(startTime, stopTime));
  // Moving the index past the end makes hasCurrentRow() false, so reports still queued from the
  // worker cannot overwrite the failure text. A bonds job that fails in row 0 jumps to 3.
  currentRow = static_cast<std::uint32_t>(rowCount());
}

}  // namespace gui::internal
