/*
 * Keeps the result pages in a stack and fills them from the engine's result tables. During a run,
 * reports go through processingPlotWidget to the molecules number plot; when a run or an open
 * finishes, the remaining pages are created and then loaded. addPage() and removePage() keep the
 * stack and the subWidgets lookup in step, and that lookup serves both page selection and export.
 * resetProjectState() returns to the single empty plot, after which the project pages can be
 * created again.
 */
#include "gui/widgets/stacked_area_widget.h"

#include <QCloseEvent>

#include <vector>

#include "analyzer/exports.h"
#include "gui/formatters.h"
#include "tellog/tellog.h"

namespace gui::internal {

// Accepts without calling DetailedTableWidget::closeEvent(), so the base class's close handling
// does not run for this page.
void MoleculesTableWidget::closeEvent(QCloseEvent* event) {
  event->accept();
}

MoleculesNumberPlotWidget::MoleculesNumberPlotWidget(QWidget* parent)
    : NumberPlotWidget(parent, PlotWidget::tr("Timestep"), PlotWidget::tr("Molecules Number")) {}

// TG and DTG are the curves' symbols in either language.
MassPlotWidget::MassPlotWidget(QWidget* parent)
    : DoubleAxesPlotWidget(parent, PlotWidget::tr("Timestep"), QStringLiteral("TG"), QStringLiteral("DTG")) {
  setColor(0, Qt::blue);
  setColor(1, Qt::red);
}

StackedWidget::StackedWidget(QWidget* parent, const QString& title) : QStackedWidget(parent) {
  // The project tree's itemClicked(ResultItemType) may be connected by name.
  qRegisterMetaType<ResultItemType>("ResultItemType");
  setupUi(title);
}

StackedWidget::~StackedWidget() = default;

void StackedWidget::setupUi(const QString& title) {
  setWindowTitle(title);
  setContentsMargins(0, 0, 0, 0);
  // Created during construction and not dropped by resetProjectState(), so the other methods use
  // this plot without a null check.
  if (moleculesNumberPlotWidget == nullptr) {
    moleculesNumberPlotWidget = new MoleculesNumberPlotWidget(this);
    addPage(moleculesNumberPlotWidget, ResultItemType::MoleculesNumberPlot);
  }
}

void StackedWidget::addPage(QWidget* page, ResultItemType item) {
  page->setWindowTitle(resultItemTitle(item));
  addWidget(page);
  subWidgets.insert(item, page);
}

// Takes the member pointer by reference and nulls it, so createProjectWidgets() can build the page
// anew. removeWidget() only takes the page out of the stack and does not destroy it, hence the
// explicit delete.
template <typename Page>
void StackedWidget::removePage(Page*& page, ResultItemType item) {
  if (page == nullptr) return;
  removeWidget(page);
  subWidgets.remove(item);
  delete page;
  page = nullptr;
}

bool StackedWidget::supportExport(int index) const { return index >= 0 && index < count(); }

// Searches the lookup backwards, from page to item. When it returns false, item keeps the value
// the caller gave it.
bool StackedWidget::currentItem(ResultItemType& item) const {
  QWidget* page = currentWidget();
  for (auto it = subWidgets.cbegin(); it != subWidgets.cend(); ++it) {
    if (it.value() == page) {
      item = it.key();
      return true;
    }
  }
  return false;
}

void StackedWidget::onProcessStarted() {
  moleculesNumberPlotWidget->clear(0);
  processingPlotWidget = moleculesNumberPlotWidget;
  setCurrentWidget(moleculesNumberPlotWidget);
  // setCurrentWidget() emits nothing when the plot is already current, so the signal is sent
  // explicitly for listeners that must refresh at the start of a run.
  emit currentChanged(currentIndex());
}

void StackedWidget::onProcessUpdated(const AnalyzerCallbackArgs_t& args) {
  // Null outside a run, so a report that arrives after the finish or a reset is dropped.
  if (processingPlotWidget == nullptr) return;
  processingPlotWidget->plot(static_cast<double>(args.timestep), static_cast<double>(args.count), 0);
}

void StackedWidget::onProcessUpdatedInBatches(const QList<AnalyzerCallbackArgs_t>& reports) {
  for (const AnalyzerCallbackArgs_t& args : reports) onProcessUpdated(args);
}

void StackedWidget::onDetectFinished() {}

void StackedWidget::onProcessFinished() {
  // The pages must exist before the update, which skips null table and plot pointers. After an
  // open no start came first, so this is also where such a project gets its pages.
  createProjectWidgets();
  updateProjectData();
  processingPlotWidget = nullptr;
}

void StackedWidget::createProjectWidgets() {
  if (projectWidgetsCreated) return;
  projectWidgetsCreated = true;
  createMoleculesWidgets();
  if (massTableWidget == nullptr) {
    massTableWidget = new MassTableWidget(this);
    addPage(massTableWidget, ResultItemType::MassTable);
  }
  if (massPlotWidget == nullptr) {
    massPlotWidget = new MassPlotWidget(this);
    addPage(massPlotWidget, ResultItemType::MassPlot);
  }
}

void StackedWidget::createMoleculesWidgets() {
  if (moleculesTableWidget == nullptr) {
    moleculesTableWidget = new MoleculesTableWidget(this);
    addPage(moleculesTableWidget, ResultItemType::MoleculesTable);
  }
  if (moleculesNumberStatisticsTableWidget == nullptr) {
    moleculesNumberStatisticsTableWidget = new NumberStatisticsTableWidget(this);
    addPage(moleculesNumberStatisticsTableWidget, ResultItemType::MoleculesNumberStatisticsTable);
  }
  if (moleculesNumberTableWidget == nullptr) {
    moleculesNumberTableWidget = new NumberTableWidget(this);
    addPage(moleculesNumberTableWidget, ResultItemType::MoleculesNumberTable);
  }
}

void StackedWidget::updateProjectData() {
  updateMoleculesData();
  updateMassData();
}

void StackedWidget::updateMoleculesData() {
  const analyzer::TableResults& results = AnalyzerTableResults();
  if (moleculesTableWidget != nullptr) {
    const auto& table = results.molecules.table;
    moleculesTableWidget->tableModel()->setTable(table);
    std::vector<QString> formulas;
    if (table) {
      formulas.reserve(table->headers.values.size());
      for (const std::string& header : table->headers.values) formulas.push_back(QString::fromStdString(header));
    }
    // Without a table the list is empty, so the completer is not left with the formulas of earlier
    // results.
    moleculesTableWidget->getSearchLineEdit()->setCompleterValues(formulas);
  }
  const auto& numberTable = results.molecules.numberTable;
  if (moleculesNumberTableWidget != nullptr) {
    moleculesNumberTableWidget->tableModel()->setTable(numberTable);
    moleculesNumberTableWidget->horizontalHeaderResizeToContents(ResizeContentsMode::HeaderAndCells);
  }
  if (moleculesNumberStatisticsTableWidget != nullptr) {
    const auto& table = results.molecules.statisticsNumberTable;
    moleculesNumberStatisticsTableWidget->tableModel()->setTable(table);
    moleculesNumberStatisticsTableWidget->horizontalHeaderResizeToContents(ResizeContentsMode::HeaderAndCells);
    std::vector<QString> names;
    if (table) {
      for (const auto& row : table->rows) {
        // Column 0 supplies the search names; front() on an empty row would be undefined
        // behaviour.
        if (!row.empty()) names.push_back(QString::fromStdString(row.front()));
      }
    }
    moleculesNumberStatisticsTableWidget->getSearchLineEdit()->setCompleterValues(names);
  }
  // The table holds the points a run drew live, so after a run this redraws the same curve; after an
  // open it is the only source of the curve.
  if (!numberTable) return;
  // Each row with both columns gives one point, so x and y stay paired.
  QList<double> xs;
  QList<double> ys;
  for (const auto& row : numberTable->rows) {
    if (row.size() < 2) continue;
    // A row {200, 35} becomes the point x = 200, y = 35.
    xs.append(static_cast<double>(row[0]));
    ys.append(static_cast<double>(row[1]));
  }
  moleculesNumberPlotWidget->plot(xs, ys, 0);
}

void StackedWidget::updateMassData() {
  const auto& table = AnalyzerTableResults().mass.table;
  if (massTableWidget != nullptr) massTableWidget->tableModel()->setTable(table);
  if (massPlotWidget == nullptr || !table) return;
  const std::size_t n = table->index.values.size();
  const std::size_t c = table->headers.values.size();
  // The curves read columns 3 and 4, so at least five headers are needed: c = 5 passes, c = 4 does
  // not. On a refusal the plot is left unchanged, though the table page already has the new table.
  if (n == 0 || c <= 4) {
    LOG_WARN("Invalid mass table size: {}x{}", n, c);
    return;
  }
  QList<double> xs;
  QList<double> tg;
  QList<double> dtg;
  for (std::size_t r = 0; r < n && r < table->rows.size(); ++r) {
    const auto& row = table->rows[r];
    // A short row is skipped as a whole, which keeps the three lists equally long and their points
    // aligned.
    if (row.size() < 5) continue;
    xs.append(static_cast<double>(table->index.values[r]));
    tg.append(static_cast<double>(row[3]));
    dtg.append(static_cast<double>(row[4]));
  }
  massPlotWidget->plot(xs, tg, dtg);
}

void StackedWidget::showSelectedSubWidget(ResultItemType item) {
  QWidget* page = subWidgets.value(item, nullptr);
  if (page != nullptr) setCurrentWidget(page);
}

void StackedWidget::exportCurrentWidgetData() {
  ResultItemType item{};
  if (!currentItem(item)) return;
  QWidget* page = currentWidget();
  if (isCsvExportItem(item)) {
    // A successful CSV export returns at once; if the page is not a table, the image branch below
    // still gets its chance.
    if (auto* table = qobject_cast<TableWidget*>(page)) {
      table->exportData(resultItemExportName(item));
      return;
    }
  }
  if (isImageExportItem(item)) {
    if (auto* plot = qobject_cast<PlotWidget*>(page)) plot->exportImage(resultItemExportName(item));
  }
}

void StackedWidget::resetProjectState() {
  // Must be cleared together with the pages, since createProjectWidgets() returns early while it
  // is set.
  projectWidgetsCreated = false;
  processingPlotWidget = nullptr;
  removePage(moleculesTableWidget, ResultItemType::MoleculesTable);
  removePage(moleculesNumberStatisticsTableWidget,
             ResultItemType::MoleculesNumberStatisticsTable);
  removePage(moleculesNumberTableWidget, ResultItemType::MoleculesNumberTable);
  removePage(massTableWidget, ResultItemType::MassTable);
  removePage(massPlotWidget, ResultItemType::MassPlot);
  moleculesNumberPlotWidget->clear(0);
  setCurrentWidget(moleculesNumberPlotWidget);
  emit currentChanged(currentIndex());
}

}  // namespace gui::internal
