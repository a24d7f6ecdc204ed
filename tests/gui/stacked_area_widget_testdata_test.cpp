// The result area through a real run of the engine on the shared species
// file: the live count, the five project pages, export of every table as CSV
// read back against the engine's tables, reset, and the number plot of a
// reopened project.

#include <QCompleter>
#include <QFileInfo>
#include <QStringListModel>

#include "gui/plot/save_image_widget.h"
#include "gui/table/result_table_widgets.h"
#include "gui/widgets/stacked_area_widget.h"
#include "views_support.h"

using namespace gui::internal;
using views_test::compareWithTable;
using views_test::ModalDriver;

namespace {

const QString kS1 = NIVAREL_SHARED_TESTDATA "/species/s1.species.out";

// A missing completer and a model of another type both give an empty list, so a caller expecting
// entries fails in its comparison and not on a null pointer.
QStringList completions(SearchableLineEdit* edit) {
  if (edit->completer() == nullptr) return {};
  auto* model = qobject_cast<QStringListModel*>(edit->completer()->model());
  return model ? model->stringList() : QStringList();
}

// The points of the plot's first line, in key order.
QList<QPointF> points(PlotWidget* plot) {
  // QCustomPlot keeps graph data sorted by key, so the result can be compared directly with a
  // table whose rows go up in timestep. The plot must already have a graph 0.
  QList<QPointF> out;
  for (const QCPGraphData& point : *plot->graph(0)->data()) out.append(QPointF(point.key, point.value));
  return out;
}

// The CSV export of a page, as the user reaches it through the export action.
QList<QStringList> exportPage(StackedWidget& area, ResultItemType item, const QString& path) {
  // The export acts on the current page, so the page is selected first. Both answers are queued
  // before the export starts, because its dialogs hold up this function until they are closed.
  area.showSelectedSubWidget(item);
  QString title;
  QString start;
  ModalDriver::instance().answerFileDialog(path, &title, &start);
  gui_test::BoxAnswerer::instance().expect(QMessageBox::Ok);
  area.exportCurrentWidgetData();
  const auto boxes = gui_test::BoxAnswerer::instance().takeBoxes();
  // An empty result marks a failed export: there must be exactly one message box, with the success
  // title. A second box or another title ends here before the file is read.
  if (boxes.size() != 1 || boxes[0].title != "Congratulation") return {};
  // The name proposed by the dialog is checked apart from the path answered: the statistics page
  // must propose molecules_number_statistics_table.csv although the test saves it as
  // statistics.csv.
  if (QFileInfo(start).fileName() != resultItemExportName(item) + ".csv") return {};
  return views_test::readCsv(path);
}

}  // namespace

// One long test carries a project through its stages: run, compare, export, save, reset and
// reopen. Each stage uses what the one before left in the engine and in the area, so the blocks
// cannot be reordered.
class StackedAreaWidgetTestdataTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    ModalDriver::instance().reset();
    gui_test::BoxAnswerer::instance().reset();
  }

  void aRunFillsTheFivePagesAndEveryTableExportsAsTheEngineHoldsIt() {
    const QString folder = gui_test::makeFolder("s1run");
    views_test::prepareSpeciesProject(kS1, folder, "s1");
    TaskInitThread initThread;
    QVERIFY(views_test::runToCompletion(initThread));
    QCOMPARE(initThread.status().to_string(), std::string("[0]"));
    // The outline is written after the init thread has finished and before the processing thread
    // is started.
    QVERIFY(AnalyzerWriteOutlineFrameWork().ok());

    StackedWidget area(nullptr);
    area.resize(1000, 640);
    // This pointer is used until the end of the test, across the reset and the reopening, so it
    // relies on the area keeping the same number plot widget all along.
    auto* numberPlot = qobject_cast<PlotWidget*>(area.pageOf(ResultItemType::MoleculesNumberPlot));
    QVERIFY(numberPlot);
    TaskProcessThread process;
    QList<QPointF> reported;
    QList<QPointF> drawnLive;
    connect(&process, &QThread::started, &area, &StackedWidget::onProcessStarted, Qt::QueuedConnection);
    // The area is fed by the batched signal here, while the test listens to the single records
    // below; comparing both with the table shows that batching loses or reorders nothing.
    connect(&process, &TaskProcessThread::updatedInBatches, &area, &StackedWidget::onProcessUpdatedInBatches,
            Qt::QueuedConnection);
    // With `this` as context the queued lambda runs in the GUI thread, so `reported` needs no
    // lock.
    connect(
        &process, &TaskProcessThread::updated, this,
        [&](const AnalyzerCallbackArgs_t& args) { reported.append(QPointF(args.timestep, args.count)); },
        Qt::QueuedConnection);
    connect(&process, &TaskProcessThread::detectFinished, &area, &StackedWidget::onDetectFinished,
            Qt::QueuedConnection);
    // Must be connected before onProcessFinished. Slots of one signal are queued in the order of
    // connection, so this copy is taken while the curve still holds only the live points; the
    // other way round it would show the redraw from the table.
    connect(
        &process, &QThread::finished, this, [&] { drawnLive = points(numberPlot); }, Qt::QueuedConnection);
    connect(&process, &QThread::finished, &area, &StackedWidget::onProcessFinished, Qt::QueuedConnection);
    QVERIFY(views_test::runToCompletion(process));
    QCOMPARE(process.status().to_string(), std::string("[0]"));
    // Runs the slots still queued from the process thread, without which the lists and pages
    // checked below could be incomplete.
    QCoreApplication::processEvents();

    // Each progress record is the molecules number table's row of its timestep, the live curve
    // is drawn from them, and the redraw from the table at the end changes nothing.
    const auto& counts = AnalyzerTableResults().molecules.numberTable;
    QVERIFY(counts);
    QList<QPointF> table;
    // Column 0 is the timestep and column 1 the count, the same pair that a progress record
    // carries.
    for (const auto& row : counts->rows) table.append(QPointF(row[0], row[1]));
    QCOMPARE(table.size(), 1001);
    QCOMPARE(reported, table);
    QCOMPARE(drawnLive, table);
    QCOMPARE(points(numberPlot), table);

    // The five pages, in stack order, with their titles.
    const QList<ResultItemType> order{ResultItemType::MoleculesNumberPlot,
                                      ResultItemType::MoleculesTable,
                                      ResultItemType::MoleculesNumberStatisticsTable,
                                      ResultItemType::MoleculesNumberTable,
                                      ResultItemType::MassTable,
                                      ResultItemType::MassPlot};
    QCOMPARE(area.count(), order.size());
    for (int i = 0; i < order.size(); ++i) {
      // Ties the two ways to reach a page together: the position in the stack and the lookup by
      // item must give the same widget.
      QCOMPARE(area.widget(i), area.pageOf(order[i]));
      QCOMPARE(area.widget(i)->windowTitle(), resultItemTitle(order[i]));
    }

    const auto& results = AnalyzerTableResults();
    auto* molecules = qobject_cast<DetailedTableWidget*>(area.pageOf(ResultItemType::MoleculesTable));
    auto* statistics = qobject_cast<NumberStatisticsTableWidget*>(
        area.pageOf(ResultItemType::MoleculesNumberStatisticsTable));
    QVERIFY(molecules && statistics);
    QStringList formulas;
    // The molecules search offers the column headers, whereas the statistics search below offers
    // the first cell of each row, as its formulas stand in rows.
    for (const auto& header : results.molecules.table->headers.values)
      formulas << QString::fromStdString(header);
    QCOMPARE(completions(molecules->getSearchLineEdit()), formulas);
    QStringList firstValues;
    for (const auto& row : results.molecules.statisticsNumberTable->rows) {
      // front() on an empty row would be undefined, so such rows are passed over.
      if (!row.empty()) firstValues << QString::fromStdString(row.front());
    }
    QCOMPARE(completions(statistics->getSearchLineEdit()), firstValues);

    // TG blue on the left, DTG red on the right, one point per mass row.
    auto* massPlot = qobject_cast<PlotWidget*>(area.pageOf(ResultItemType::MassPlot));
    QVERIFY(massPlot);
    QCOMPARE(massPlot->graph(0)->pen().color(), QColor(Qt::blue));
    QCOMPARE(massPlot->graph(1)->pen().color(), QColor(Qt::red));
    QCOMPARE(massPlot->graph(0)->valueAxis(), massPlot->yAxis);
    QCOMPARE(massPlot->graph(1)->valueAxis(), massPlot->yAxis2);
    QCOMPARE(massPlot->graph(0)->dataCount(), static_cast<int>(results.mass.table->index.values.size()));

    for (int i = 0; i < order.size(); ++i) {
      area.setCurrentIndex(i);
      area.show();
      QCoreApplication::processEvents();
      views_test::saveScreenshot(&area, "s1_" + resultItemExportName(order[i]));
    }

    // Each formatter gives the text expected in a cell for an engine value. Counts are plain
    // decimals, statistics are already text, and masses have six significant digits: 0.1234567
    // becomes 0.123457 and 1234567 becomes 1.23457e+06.
    auto decimal = [](std::uint32_t v) { return QString::number(v); };
    const QString out = gui_test::makeFolder("s1csv");
    compareWithTable(exportPage(area, ResultItemType::MoleculesTable, out + "/molecules.csv"),
                     results.molecules.table, decimal);
    compareWithTable(exportPage(area, ResultItemType::MoleculesNumberTable, out + "/number.csv"),
                     results.molecules.numberTable, decimal);
    compareWithTable(
        exportPage(area, ResultItemType::MoleculesNumberStatisticsTable, out + "/statistics.csv"),
        results.molecules.statisticsNumberTable,
        [](const std::string& v) { return QString::fromStdString(v); });
    compareWithTable(exportPage(area, ResultItemType::MassTable, out + "/mass.csv"), results.mass.table,
                     [](float v) { return QString::number(static_cast<double>(v), 'g', 6); });
    QVERIFY(ModalDriver::instance().idle());

    // The plot's export proposes its export name in the documents folder.
    area.showSelectedSubWidget(ResultItemType::MassPlot);
    QString proposed;
    // The callback is registered before the export opens its dialog. It reads the proposed path
    // and rejects the dialog, so no image is exported, and `proposed` is filled by the time the
    // export call returns.
    ModalDriver::instance().then([&](QWidget* widget) {
      auto* dialog = qobject_cast<PlotImageOptionsDialog*>(widget);
      QVERIFY(dialog);
      proposed = dialog->exportPath();
      dialog->reject();
    });
    area.exportCurrentWidgetData();
    QCOMPARE(proposed, QString("mass_plot"));

    // Saved, reset and reopened: the number plot now comes from the table.
    TaskPostProcessThread post;
    // The project has to be saved before the engine is cleared below, because the reopening reads
    // it back from the project folder.
    QVERIFY(views_test::runToCompletion(post));
    QCOMPARE(post.status().to_string(), std::string("[0]"));
    area.resetProjectState();
    QCOMPARE(area.count(), 1);
    // The reset empties the remaining plot but does not replace it, which is why `numberPlot` can
    // still be used here and after the reopening.
    QCOMPARE(numberPlot->graph(0)->dataCount(), 0);
    QCOMPARE(area.currentWidget(), numberPlot);

    (void)AnalyzerClear();
    // The path is the folder and name given to prepareSpeciesProject() at the start. The
    // preopening step must succeed before the open thread is started.
    AnalyzerMutableFileContainer().setProjectPath((folder + "/s1.nvk").toStdString());
    QVERIFY(AnalyzerPreopening().ok());
    TaskOpenThread open;
    // Only the finish is connected this time. No progress record reaches the area, so the points
    // checked below can come only from the table.
    connect(&open, &TaskOpenThread::finished, &area, &StackedWidget::onProcessFinished, Qt::QueuedConnection);
    QVERIFY(views_test::runToCompletion(open));
    QCOMPARE(open.status().to_string(), std::string("[0]"));
    QCoreApplication::processEvents();
    QCOMPARE(area.count(), 6);
    // Fetched again, since the clearing and reopening in between may have replaced the table seen
    // through `counts`.
    const auto& numberTable = AnalyzerTableResults().molecules.numberTable;
    QVERIFY(numberTable);
    QCOMPARE(numberPlot->graph(0)->dataCount(), static_cast<int>(numberTable->rows.size()));
    // The data is sorted by key, so its first point belongs to the first row, the one with the
    // lowest timestep.
    auto first = numberPlot->graph(0)->data()->constBegin();
    QCOMPARE(first->key, static_cast<double>(numberTable->rows[0][0]));
    QCOMPARE(first->value, static_cast<double>(numberTable->rows[0][1]));

    // A second finish refreshes without adding pages.
    area.onProcessFinished();
    QCOMPARE(area.count(), 6);
  }
};

NIVAREL_GUI_TEST_MAIN(StackedAreaWidgetTestdataTest)
#include "stacked_area_widget_testdata_test.moc"
