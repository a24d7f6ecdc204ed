/*
 * Exports a table model or a QTableWidget as delimited text, and puts check boxes into table cells
 * and finds them again. Both savers wrap their source in callbacks for headers and cells, so a
 * single routine writes the header row and then row after row. The first failure is logged, shown
 * and ends the export; success is reported only after the flush.
 */
#include "gui/table/table_utils.h"

#include <QAbstractTableModel>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QTableWidget>

#include <functional>

#include "gui/desktop_open.h"
#include "gui/file_stream.h"
#include "gui/formatters.h"
#include "tellog/tellog.h"

namespace gui::internal {
namespace {

// The context of this file's texts, declared so that lupdate finds it too.
struct TableUtils {
  Q_DECLARE_TR_FUNCTIONS(gui::internal::TableUtils)
};

void showCritical(const QString& title, const QString& text) {
  LOG_ERROR("{}: {}", title, text);
  QMessageBox::critical(nullptr, title, text, QMessageBox::Ok);
}

void reportWriteFailure(const QString& path) {
  showCritical(TableUtils::tr("File Save Error"), TableUtils::tr("Failed to write to file %1").arg(path));
}

// The message box blocks until it is dismissed, so the offer to open the file comes after it.
void reportSuccess(const QString& path) {
  const QString title = TableUtils::tr("Congratulation");
  const QString text = TableUtils::tr("Export succeed");
  LOG_INFO("{}: {}", title, text);
  QMessageBox::information(nullptr, title, text, QMessageBox::Ok);
  openAfterExportIfWanted(path);
}

// Works on its own copy of the list, so the caller's fields stay unchanged.
QStringList safeFields(QStringList fields) {
  for (QString& field : fields) field = neutraliseFormula(field);
  return fields;
}

// Column and row numbers passed to the callbacks start at 0. The row header title and the row
// headers are written together or not at all, which keeps the columns aligned.
void saveTableToFileImpl(const QString& path, const QString& delimiter, int rows, int columns, bool withRowHeader,
                         const QString& rowHeaderTitle, const std::function<QString(int)>& columnHeader,
                         const std::function<QString(int)>& rowHeader,
                         const std::function<QString(int, int)>& cell) {
  FileStream stream;
  FileStreamOptions options;
  options.openMode = QIODevice::WriteOnly | QIODevice::Text;
  options.encoding = QStringConverter::Utf8;
  const GuiStatus opened = stream.open(path, options);
  if (!opened.ok()) {
    showCritical(TableUtils::tr("Open File Error"), messageOf(opened));
    return;
  }
  QStringList fields;
  if (withRowHeader) fields.append(rowHeaderTitle);
  for (int c = 0; c < columns; ++c) {
    const QString header = columnHeader(c).trimmed();
    // A blank header gets a name counted from 1: the third column becomes "Column 3".
    fields.append(header.isEmpty() ? TableUtils::tr("Column %1").arg(c + 1) : header);
  }
  if (!stream.writeRow(safeFields(fields), delimiter)) {
    reportWriteFailure(path);
    stream.close();
    return;
  }
  for (int r = 0; r < rows; ++r) {
    fields.clear();
    if (withRowHeader) fields.append(rowHeader(r));
    for (int c = 0; c < columns; ++c) fields.append(cell(r, c));
    if (!stream.writeRow(safeFields(fields), delimiter)) {
      reportWriteFailure(path);
      stream.close();
      return;
    }
  }
  // Buffered rows can still fail to reach the file here, so the result is kept before closing and
  // decides what is reported.
  const bool flushed = stream.flush();
  stream.close();
  if (!flushed) {
    reportWriteFailure(path);
    return;
  }
  reportSuccess(path);
}

}  // namespace

// Spreadsheets may run a field that starts with one of these characters as a formula; a leading
// apostrophe makes it plain text. "=A1+B1" becomes "'=A1+B1", while "-3.5" stays as it is because
// it parses as a number.
QString neutraliseFormula(const QString& field) {
  if (field.isEmpty()) return field;
  const QChar first = field.front();
  if (first != QLatin1Char('=') && first != QLatin1Char('+') && first != QLatin1Char('-') &&
      first != QLatin1Char('@') && first != QLatin1Char('\t') && first != QLatin1Char('\r')) {
    return field;
  }
  bool number = false;
  // Only the success flag matters; the parsed value is dropped.
  field.toDouble(&number);
  if (number) return field;
  return QLatin1Char('\'') + field;
}

void saveTableModelToFile(QAbstractTableModel* model, const QString& path, const QString& delimiter,
                          bool withRowHeader, const QString& rowHeaderTitle) {
  if (model == nullptr) {
    showCritical(TableUtils::tr("Export Error"), TableUtils::tr("Invalid table model"));
    return;
  }
  // The callbacks hold the bare model pointer, which is enough because the export finishes before
  // this call returns.
  saveTableToFileImpl(
      path, delimiter, model->rowCount(), model->columnCount(), withRowHeader, rowHeaderTitle,
      [model](int c) { return model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString(); },
      [model](int r) { return model->headerData(r, Qt::Vertical, Qt::DisplayRole).toString(); },
      [model](int r, int c) { return model->data(model->index(r, c), Qt::DisplayRole).toString(); });
}

void saveTableWidgetToFile(QTableWidget* table, const QString& path, const QString& delimiter, bool withRowHeader,
                           const QString& rowHeaderTitle) {
  if (table == nullptr) {
    showCritical(TableUtils::tr("Export Error"), TableUtils::tr("Invalid table"));
    return;
  }
  // QTableWidget returns null for cells and headers that were never set. They count as empty text,
  // so a missing column header gets its numbered name.
  auto textOf = [](const QTableWidgetItem* item) { return item != nullptr ? item->text() : QString(); };
  saveTableToFileImpl(
      path, delimiter, table->rowCount(), table->columnCount(), withRowHeader, rowHeaderTitle,
      [table, textOf](int c) { return textOf(table->horizontalHeaderItem(c)); },
      [table, textOf](int r) { return textOf(table->verticalHeaderItem(r)); },
      [table, textOf](int r, int c) { return textOf(table->item(r, c)); });
}

// A cell widget is stretched over the whole cell, so the box sits in a container whose layout
// aligns it. The table takes ownership of the container, and the container of the box: the
// returned pointer is valid only while that cell widget exists. The table must not be null.
QCheckBox* createTableCellCheckBox(QTableWidget* table, int row, int column, const QString& text, bool checked,
                                   Qt::Alignment alignment) {
  auto* container = new QWidget();
  auto* layout = new QHBoxLayout(container);
  layout->setAlignment(alignment);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  auto* box = new QCheckBox(text);
  box->setChecked(checked);
  layout->addWidget(box);
  table->setCellWidget(row, column, container);
  return box;
}

// Searches below the cell widget, since the box is a child of the container made above. Returns
// null when the cell has no widget or no check box in it.
QCheckBox* getTableCheckBox(const QTableWidget* table, int row, int column) {
  QWidget* cell = table->cellWidget(row, column);
  if (cell == nullptr) return nullptr;
  return cell->findChild<QCheckBox*>();
}

}  // namespace gui::internal
