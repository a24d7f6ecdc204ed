/*
 * Fills a table with one row per block of consecutive timesteps and pairs of text and count
 * columns, then lets the user search, save and print it. The spin boxes hold timestep values; a
 * hash turns them into positions, and getBlockInfo() passes these to the subclass, which returns
 * one count map per block. onUpdateTableRequested() turns those maps into cells and recomputes
 * each row's label from the same block, so maps and labels must step through the positions alike.
 * Searching keeps raw pointers to table items, which have to be dropped before the table is
 * cleared.
 */
#include "gui/table/customized_statistics_table.h"

#include <QCompleter>
#include <QFileDialog>
#include <QMessageBox>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

#include <algorithm>

#include "analyzer/exports.h"
#include "gui/location.h"
#include "gui/table/table_utils.h"
#include "gui/utils/checked_connect.h"
#include "ui_customized_statistics_table.h"

namespace gui::internal {

// Only builds the form and its connections. The table is filled from initialize(), because
// getStatisticsMapList() is pure virtual here and can't be called while the base class is being
// constructed.
CustomizedStatisticsTableWidget::CustomizedStatisticsTableWidget(QWidget* parent)
    : QWidget(parent), ui(new Ui::CustomizedStatisticsTableWidget) {
  ui->setupUi(this);
  NVK_CONNECT_OR_ABORT(ui->findPushButton, &QPushButton::clicked, this,
                       &CustomizedStatisticsTableWidget::onFindTextRequested);
  NVK_CONNECT_OR_ABORT(ui->findLineEdit, &QLineEdit::returnPressed, this,
                       &CustomizedStatisticsTableWidget::onFindTextRequested);
  NVK_CONNECT_OR_ABORT(ui->printPushButton, &QPushButton::clicked, this,
                       &CustomizedStatisticsTableWidget::onPrintTableRequested);
  NVK_CONNECT_OR_ABORT(ui->saveAsPushButton, &QPushButton::clicked, this,
                       &CustomizedStatisticsTableWidget::onSaveAsFileRequested);
  NVK_CONNECT_OR_ABORT(ui->statisticsPushButton, &QPushButton::clicked, this,
                       &CustomizedStatisticsTableWidget::onUpdateTableRequested);
  NVK_CONNECT_OR_ABORT(ui->startSpinBox, &QSpinBox::valueChanged, this,
                       &CustomizedStatisticsTableWidget::onTimestepValueChanged);
  NVK_CONNECT_OR_ABORT(ui->stopSpinBox, &QSpinBox::valueChanged, this,
                       &CustomizedStatisticsTableWidget::onTimestepValueChanged);
  // Remembered matches belong to the text they were found for, so any edit drops them and the next
  // Find searches afresh.
  connect(ui->findLineEdit, &QLineEdit::textChanged, this, [this] { forgetMatches(); });
  ui->tableWidget->setEditTriggers(QAbstractItemView::NoEditTriggers);
  ui->tableWidget->setSelectionBehavior(QAbstractItemView::SelectItems);
  ui->tableWidget->setSelectionMode(QAbstractItemView::ExtendedSelection);
  ui->tableWidget->setAlternatingRowColors(false);
}

// Frees the form object; the widgets it points to are children of this view and are deleted by
// QWidget.
CustomizedStatisticsTableWidget::~CustomizedStatisticsTableWidget() { delete ui; }

void CustomizedStatisticsTableWidget::forgetMatches() {
  matches.clear();
  nextMatch = 0;
}

void CustomizedStatisticsTableWidget::initialize() {
  // Must come before clearContents(), which deletes the items that matches points to.
  forgetMatches();
  ui->tableWidget->clearContents();
  const analyzer::Timesteps& timesteps = AnalyzerTimesteps();
  timestepIndexMap.clear();
  for (std::size_t i = 0; i < timesteps.size(); ++i) {
    // With a repeated timestep the first position wins: for 0, 100, 100, 200 the value 100 maps to
    // 1 and 200 to 3.
    if (!timestepIndexMap.contains(timesteps[i])) timestepIndexMap.insert(timesteps[i], static_cast<std::int32_t>(i));
  }
  // Without timesteps there is nothing to choose or count.
  setEnabled(!timesteps.empty());
  if (timesteps.empty()) {
    ui->tableWidget->setRowCount(0);
    ui->tableWidget->setColumnCount(0);
    return;
  }
  const int first = static_cast<int>(timesteps.front());
  const int last = static_cast<int>(timesteps.back());
  // The arrows move by the gap between the first two timesteps, e.g. 100 for 0, 100, 200. The
  // casts come before the subtraction so that it isn't done in unsigned arithmetic. A single
  // timestep gives 0.
  const int difference = timesteps.size() >= 2 ? static_cast<int>(timesteps[1]) - static_cast<int>(timesteps[0]) : 0;
  for (QSpinBox* box : {ui->startSpinBox, ui->stopSpinBox}) {
    // setRange() may change the value and emit valueChanged while the other box still has its old
    // range, so the handler is kept out until both are done. The earlier blocking state is put
    // back afterwards.
    const bool blocked = box->blockSignals(true);
    box->setRange(first, last);
    box->setSingleStep(difference);
    box->blockSignals(blocked);
  }
  ui->startSpinBox->setValue(first);
  ui->stopSpinBox->setValue(last);
  // Set after Start and Stop, since their setValue() calls can run onTimestepValueChanged(), which
  // changes this maximum too.
  ui->stepSpinBox->setRange(1, static_cast<int>(timesteps.size()));
  ui->stepSpinBox->setValue(1);
  onUpdateTableRequested();
  updateCompleter();
}

// Keeps Start at or before Stop and limits Step to the number of positions between them, both ends
// included. A value that is no timestep, such as 150 among 0, 100, 200, changes nothing.
void CustomizedStatisticsTableWidget::onTimestepValueChanged(int) {
  const auto start = timestepIndexMap.find(static_cast<std::uint32_t>(ui->startSpinBox->value()));
  const auto stop = timestepIndexMap.find(static_cast<std::uint32_t>(ui->stopSpinBox->value()));
  if (start == timestepIndexMap.end() || stop == timestepIndexMap.end()) return;
  if (stop.value() < start.value()) {
    const bool startBlocked = ui->startSpinBox->blockSignals(true);
    const bool stopBlocked = ui->stopSpinBox->blockSignals(true);
    // The box the user moved gives way to the other one: with Stop at 200, raising Start to 300
    // sets it back to 200. Signals are blocked so that this correction doesn't call the slot
    // again.
    if (sender() == ui->startSpinBox) {
      ui->startSpinBox->setValue(ui->stopSpinBox->value());
    } else {
      ui->stopSpinBox->setValue(ui->startSpinBox->value());
    }
    ui->startSpinBox->blockSignals(startBlocked);
    ui->stopSpinBox->blockSignals(stopBlocked);
    return;
  }
  // Positions 2 to 6 hold five timesteps, so Step may be at most 5, which puts them all in one
  // block.
  const int maximum = stop.value() - start.value() + 1;
  ui->stepSpinBox->setMaximum(maximum);
  if (ui->stepSpinBox->value() > maximum) ui->stepSpinBox->setValue(maximum);
}

// Translates the chosen timesteps into positions in the timestep list: with 0, 100, 200, 300,
// Start 100 and Stop 300 become 1 and 3. Returns nullopt if either value is no timestep or Stop
// lies before Start, so callers must test the result.
std::optional<CustomizedStatisticsTableWidget::BlockInfo> CustomizedStatisticsTableWidget::getBlockInfo() const {
  const auto startValue = static_cast<std::uint32_t>(ui->startSpinBox->value());
  const auto stopValue = static_cast<std::uint32_t>(ui->stopSpinBox->value());
  const auto start = timestepIndexMap.find(startValue);
  const auto stop = timestepIndexMap.find(stopValue);
  if (start == timestepIndexMap.end() || stop == timestepIndexMap.end() || stop.value() < start.value()) {
    return std::nullopt;
  }
  return BlockInfo{static_cast<std::uint32_t>(start.value()), static_cast<std::uint32_t>(stop.value()), startValue,
                   stopValue, ui->stepSpinBox->value()};
}

void CustomizedStatisticsTableWidget::onUpdateTableRequested() {
  const StatisticsMapList maps = getStatisticsMapList();
  const auto block = getBlockInfo();
  // Returns before anything is cleared, so the previous table and its matches stay as they were.
  if (maps.empty() || !block) return;
  // Rebuilding deletes the items that remembered matches point to.
  forgetMatches();
  QTableWidget* table = ui->tableWidget;
  table->clearContents();
  table->setRowCount(0);
  table->setColumnCount(0);
  std::size_t widest = 0;
  for (const auto& map : maps) widest = std::max(widest, map.size());
  // Each key takes a text and a count column, so the row with the most distinct keys sets the
  // width: rows with 3 and 5 keys give 10 columns, and the shorter row leaves its last four cells
  // without items.
  const int width = static_cast<int>(2 * widest);
  if (width == 0) return;
  table->setColumnCount(width);
  table->setRowCount(static_cast<int>(maps.size()));
  for (int k = 0; 2 * k < width; ++k) {
    table->setHorizontalHeaderItem(2 * k, new QTableWidgetItem(tr("Reaction")));
    table->setHorizontalHeaderItem(2 * k + 1, new QTableWidgetItem(tr("Count")));
  }
  const analyzer::Timesteps& timesteps = AnalyzerTimesteps();
  for (int i = 0; i < static_cast<int>(maps.size()); ++i) {
    // Row i starts i steps after the start position, computed in 64 bits so the product can't
    // overflow. With start 2, step 4 and stop 12, row 2 starts at 10 and its end is cut from 13 to
    // 12.
    const std::int64_t p = static_cast<std::int64_t>(block->startIndex) + static_cast<std::int64_t>(i) * block->step;
    if (p < static_cast<std::int64_t>(timesteps.size())) {
      const std::int64_t e = std::min<std::int64_t>(p + block->step - 1, block->stopIndex);
      if (e < static_cast<std::int64_t>(timesteps.size())) {
        table->setVerticalHeaderItem(i, new QTableWidgetItem(QStringLiteral("%1->%2")
                                                                 .arg(timesteps[static_cast<std::size_t>(p)])
                                                                 .arg(timesteps[static_cast<std::size_t>(e)])));
      }
    }
    std::vector<std::pair<std::string, std::uint32_t>> entries(maps[static_cast<std::size_t>(i)].begin(),
                                                               maps[static_cast<std::size_t>(i)].end());
    // The map delivers keys in sorted order and the stable sort keeps that order among equal
    // counts: A 2, B 5, C 2 becomes B, A, C.
    std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    for (int k = 0; k < static_cast<int>(entries.size()); ++k) {
      const QString key = QString::fromStdString(entries[static_cast<std::size_t>(k)].first);
      auto* keyItem = new QTableWidgetItem(key);
      keyItem->setToolTip(key);
      table->setItem(i, 2 * k, keyItem);
      auto* countItem = new QTableWidgetItem(QString::number(entries[static_cast<std::size_t>(k)].second));
      countItem->setTextAlignment(Qt::AlignCenter);
      table->setItem(i, 2 * k + 1, countItem);
    }
  }
  for (int c = 0; c < width; ++c) table->setColumnWidth(c, c % 2 == 0 ? 300 : 80);
  updateCompleter();
}

void CustomizedStatisticsTableWidget::updateCompleter() {
  QStringList texts;
  QTableWidget* table = ui->tableWidget;
  for (int r = 0; r < table->rowCount(); ++r) {
    // Even columns hold the texts; stepping by 2 keeps the counts out of the suggestions.
    for (int c = 0; c < table->columnCount(); c += 2) {
      const QTableWidgetItem* item = table->item(r, c);
      if (item == nullptr || item->text().isEmpty() || texts.contains(item->text())) continue;
      texts.append(item->text());
    }
  }
  // Without texts the field keeps the completer it has.
  if (texts.isEmpty()) return;
  auto* completer = new QCompleter(texts, this);
  completer->setCaseSensitivity(Qt::CaseInsensitive);
  completer->setFilterMode(Qt::MatchContains);
  QCompleter* previous = ui->findLineEdit->completer();
  ui->findLineEdit->setCompleter(completer);
  // The field deletes only completers it parents; this view parents its own.
  if (previous != nullptr && previous->parent() == this) previous->deleteLater();
}

// The first press collects all matches; each further press moves on to the next one through
// nextMatch, until the list is used up and forgotten.
void CustomizedStatisticsTableWidget::onFindTextRequested() {
  const QString text = ui->findLineEdit->text().trimmed();
  if (text.isEmpty()) return;
  QTableWidget* table = ui->tableWidget;
  if (matches.isEmpty()) {
    matches = table->findItems(text, Qt::MatchContains);
    nextMatch = 0;
    if (matches.isEmpty()) {
      QMessageBox::information(this, tr("No Result"), tr("No %1 found in the table!").arg(text), QMessageBox::Ok);
      return;
    }
  }
  while (nextMatch < matches.size()) {
    QTableWidgetItem* item = matches[nextMatch++];
    // findItems() also looks in the count columns, where a search for 12 would hit a count of 312;
    // those hits are skipped.
    if (item->column() % 2 != 0) continue;
    table->setCurrentItem(item);
    table->scrollToItem(item, QAbstractItemView::PositionAtCenter);
    // setCurrentItem() selects the single cell; this is cleared so that the text and its count can
    // be selected as a pair.
    table->clearSelection();
    const int right = item->column() + 1;
    const int last = right < table->columnCount() ? right : item->column();
    table->setRangeSelected(QTableWidgetSelectionRange(item->row(), item->column(), item->row(), last), true);
    ui->findLineEdit->setFocus();
    return;
  }
  QMessageBox::information(this, tr("Search Complete"), tr("Reached end of results, press Find again to restart."),
                           QMessageBox::Ok);
  forgetMatches();
  ui->findLineEdit->setFocus();
}

void CustomizedStatisticsTableWidget::onSaveAsFileRequested() {
  if (ui->tableWidget->rowCount() == 0) {
    QMessageBox::warning(this, tr("Warning"), tr("No data to save!"), QMessageBox::Ok);
    return;
  }
  const QString path = QFileDialog::getSaveFileName(
      this, tr("Save Statistics Table"), Location::buildPath(Location::USER_DOCUMENTS_PATH, "statistics_table.csv"),
      tr("CSV Files (*.csv);;All Files (*)"));
  // A cancelled dialog returns an empty path.
  if (path.isEmpty()) return;
  saveTableWidgetToFile(ui->tableWidget, path, QStringLiteral(","), true, tr("Timesteps"));
}

void CustomizedStatisticsTableWidget::onPrintTableRequested() {
  QPrinter printer(QPrinter::HighResolution);
  printer.setPageOrientation(QPageLayout::Landscape);
  // The preview keeps a pointer to the printer, so the printer is declared first and destroyed
  // last.
  QPrintPreviewDialog preview(&printer, this);
  preview.setWindowTitle(tr("Print Preview"));
  connect(&preview, &QPrintPreviewDialog::paintRequested, this, &CustomizedStatisticsTableWidget::printTable);
  preview.exec();
}

// Called whenever the preview asks for its pages, and builds the document anew from the table's
// current cells. An empty table gives just the title.
void CustomizedStatisticsTableWidget::printTable(QPrinter* printer) {
  QTextDocument document;
  QTextCursor cursor(&document);
  QTextCharFormat titleFormat;
  titleFormat.setFontPointSize(14.0);
  titleFormat.setFontWeight(700);
  cursor.insertText(tr("Statistics Table") + "\n\n", titleFormat);
  const QTableWidget* table = ui->tableWidget;
  if (table->rowCount() > 0 && table->columnCount() > 0) {
    QTextTableFormat format;
    format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    format.setCellPadding(4.0);
    format.setCellSpacing(0.0);
    format.setAlignment(Qt::AlignCenter);
    // One extra row and column hold the headers, so table cell (r, c) lands in (r + 1, c + 1).
    // Cells without an item stay blank.
    QTextTable* text = cursor.insertTable(table->rowCount() + 1, table->columnCount() + 1, format);
    QTextCharFormat headerFormat;
    headerFormat.setFontWeight(700);
    headerFormat.setBackground(QColor(220, 220, 220));
    text->cellAt(0, 0).firstCursorPosition().insertText(tr("Timesteps"), headerFormat);
    for (int j = 1; j <= table->columnCount(); ++j) {
      const QTableWidgetItem* header = table->horizontalHeaderItem(j - 1);
      text->cellAt(0, j).firstCursorPosition().insertText(
          header != nullptr ? header->text() : tr("Column %1").arg(j), headerFormat);
    }
    for (int r = 1; r <= table->rowCount(); ++r) {
      if (const QTableWidgetItem* label = table->verticalHeaderItem(r - 1)) {
        text->cellAt(r, 0).firstCursorPosition().insertText(label->text());
      }
      for (int j = 0; j < table->columnCount(); ++j) {
        if (const QTableWidgetItem* item = table->item(r - 1, j)) {
          text->cellAt(r, j + 1).firstCursorPosition().insertText(item->text());
        }
      }
    }
  }
  document.print(printer);
}

CustomizedReactionsStatisticsTableWidget::CustomizedReactionsStatisticsTableWidget(QWidget* parent)
    : CustomizedStatisticsTableWidget(parent) {}

// Result positions are taken to match timestep positions. An empty list, returned for an invalid
// block or no results, makes onUpdateTableRequested() leave the table alone.
CustomizedStatisticsTableWidget::StatisticsMapList CustomizedReactionsStatisticsTableWidget::getStatisticsMapList() {
  const auto block = getBlockInfo();
  const auto& results = AnalyzerReactionsResults();
  if (!block || results.empty()) return {};
  // There may be fewer results than timesteps. With 8 results, start 0, stop 9 and step 3, last is
  // 7 and the blocks are 0 to 2, 3 to 5 and 6 to 7.
  const std::int64_t last = std::min<std::int64_t>(block->stopIndex, static_cast<std::int64_t>(results.size()) - 1);
  // A step below 1 would keep the loop from advancing.
  const std::int64_t step = std::max<std::int32_t>(block->step, 1);
  StatisticsMapList maps;
  for (std::int64_t begin = block->startIndex; begin <= last; begin += step) {
    const std::int64_t end = std::min(begin + step - 1, last);
    // A block without reactions keeps its empty row, so rows and labels agree.
    auto& counts = maps.emplace_back();
    for (std::int64_t position = begin; position <= end; ++position) {
      const auto& result = results[static_cast<std::size_t>(position)];
      // A position without a result adds nothing to its block.
      if (!result) continue;
      // The map creates a missing key with count 0, so groups of the same key add up over the
      // whole block.
      for (const auto& [key, group] : result->groups) counts[key] += static_cast<std::uint32_t>(group.size());
    }
  }
  return maps;
}

}  // namespace gui::internal
