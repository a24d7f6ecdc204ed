// The result area: a new area's single page, the item names, and a real run
// of the engine on the bundled example showing every page, a formula searched
// and its column plotted.

#include "gui/widgets/stacked_area_widget.h"
#include "gui/plot/plot_widget.h"
#include "gui/table/result_table_widgets.h"
#include "views_support.h"

using namespace gui::internal;
using views_test::ModalDriver;

// Qt Test calls the private slots in their order here, with init() before each test. The first two
// tests need no project. The last one runs the engine and reads its tables through
// AnalyzerTableResults(), so the page checks there depend on both task threads having finished
// first.
class StackedAreaWidgetTest : public QObject {
  Q_OBJECT

 private slots:
  // Both helpers are shared by the whole process, so an answer left queued by one test would
  // otherwise meet a dialog of the next.
  void init() {
    ModalDriver::instance().reset();
    gui_test::BoxAnswerer::instance().reset();
  }

  void aNewAreaHoldsOnlyTheNumberPlot() {
    StackedWidget area(nullptr);
    QCOMPARE(area.count(), 1);
    QCOMPARE(area.widget(0)->windowTitle(), QString("Molecules Number Plot"));
    QVERIFY(qobject_cast<PlotWidget*>(area.widget(0)));
    // With one page, 0 is the only valid index; -1 and 1 are its nearest neighbours on either
    // side, and both must be refused.
    QVERIFY(area.supportExport(0));
    QVERIFY(!area.supportExport(-1));
    QVERIFY(!area.supportExport(1));
    // Asking for a page that has not been made must leave the current page alone, which the spy
    // shows by staying at zero.
    QSignalSpy changed(&area, &QStackedWidget::currentChanged);
    for (auto item : {ResultItemType::Molecules, ResultItemType::ReactionsTable, ResultItemType::MassTable}) {
      area.showSelectedSubWidget(item);
    }
    QCOMPARE(changed.count(), 0);
    area.onProcessStarted();
    // Page 0 was already current, and QStackedWidget emits nothing when the current index is set
    // again, yet the start of a process has to raise the signal once, with index 0.
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.first().first().toInt(), 0);
  }

  void itemNamesTitlesAndExportClasses() {
    QCOMPARE(resultItemTitle(ResultItemType::MoleculesNumberStatisticsTable),
             QString("Molecules Number Statistics Table"));
    QCOMPARE(resultItemExportName(ResultItemType::MoleculesNumberStatisticsTable),
             QString("molecules_number_statistics_table"));
    QCOMPARE(resultItemExportName(ResultItemType::MassPlot), QString("mass_plot"));
    QList<int> csv;
    QList<int> image;
    // The sweep goes by the enumerators' numbers, and the lists below hold those numbers. An
    // enumerator inserted in the middle shifts the later ones and fails this test even if both
    // functions still agree with the names.
    for (int v = 0; v <= 22; ++v) {
      if (isCsvExportItem(static_cast<ResultItemType>(v))) csv << v;
      if (isImageExportItem(static_cast<ResultItemType>(v))) image << v;
    }
    QCOMPARE(csv, (QList<int>{1, 2, 3, 6, 9, 10, 11, 12, 16, 17, 18}));
    QCOMPARE(image, (QList<int>{4, 7, 13}));
    QCOMPARE(EnumIO<ResultItemType>::tryFrom("TrajectoryVisualization"), ResultItemType::TrajectoryVisualization);
    StackedWidget area(nullptr);
    // fromName() finds only a type already registered under that name, so the lookup comes after
    // an area has been constructed.
    QVERIFY(QMetaType::fromName("ResultItemType").isValid());
  }

  // The example as a user meets it: every page, a formula searched and its column plotted.
  void theExampleShowsEveryPage() {
    const QString example = NIVAREL_SOURCE_DIR "/examples/cellulose.species.out";
    views_test::prepareSpeciesProject(example, gui_test::makeFolder("cellulose"), "cellulose");
    TaskInitThread initThread;
    QVERIFY(views_test::runToCompletion(initThread));
    StackedWidget area(nullptr);
    area.resize(1000, 640);
    area.show();
    QVERIFY(QTest::qWaitForWindowExposed(&area));
    TaskProcessThread process;
    // Queued connections run the area's slots in the GUI thread's event loop, in the order the
    // signals were emitted, and not in the worker thread.
    connect(&process, &QThread::started, &area, &StackedWidget::onProcessStarted, Qt::QueuedConnection);
    connect(&process, &TaskProcessThread::updated, &area, &StackedWidget::onProcessUpdated, Qt::QueuedConnection);
    connect(&process, &QThread::finished, &area, &StackedWidget::onProcessFinished, Qt::QueuedConnection);
    QVERIFY(views_test::runToCompletion(process));
    // Delivers slot calls that are still queued when the thread has ended; the page count below
    // depends on onProcessFinished having run.
    QCoreApplication::processEvents();
    QCOMPARE(area.count(), 6);
    QCOMPARE(qobject_cast<PlotWidget*>(area.widget(0))->graph(0)->dataCount(), 40);

    auto* molecules = qobject_cast<DetailedTableWidget*>(area.pageOf(ResultItemType::MoleculesTable));
    area.showSelectedSubWidget(ResultItemType::MoleculesTable);
    const auto& table = AnalyzerTableResults().molecules.table;
    // Integer division picks a column near the middle: 9 headers give column 4. Its header is the
    // formula typed into the search below.
    const int column = static_cast<int>(table->headers.values.size()) / 2;
    const QString formula = QString::fromStdString(table->headers.values[static_cast<std::size_t>(column)]);
    QTest::keyClick(molecules->getTableView(), Qt::Key_F, Qt::ControlModifier);
    QTest::keyClicks(molecules->getSearchLineEdit(), formula);
    QTest::keyClick(molecules->getSearchLineEdit(), Qt::Key_Return);
    QVERIFY(molecules->getTableView()->selectionModel()->isColumnSelected(column));
    QCoreApplication::processEvents();
    views_test::saveScreenshot(&area, "cellulose_molecules_table_search");
    // Emitting the header's signal directly takes the place of the user's action on that column;
    // the plot window is fetched only afterwards.
    emit molecules->getHeaderView()->plot(column);
    PlotWidget* window = molecules->getPlotWidget();
    QCOMPARE(window->graph(0)->name(), formula);
    QCOMPARE(window->graph(0)->dataCount(), 40);
    // Draws and repaints at once instead of waiting for the event loop, so the screenshot holds
    // the finished curve.
    window->replot(QCustomPlot::rpImmediateRefresh);
    views_test::saveScreenshot(window, "cellulose_molecules_plot_window");

    for (int i = 0; i < area.count(); ++i) {
      area.setCurrentIndex(i);
      QCoreApplication::processEvents();
      ResultItemType item{};
      // currentItem() reports the page's item through its argument, and the item's export name
      // then gives each screenshot its own file name.
      QVERIFY(area.currentItem(item));
      views_test::saveScreenshot(&area, "cellulose_" + resultItemExportName(item));
    }
  }
};

NIVAREL_GUI_TEST_MAIN(StackedAreaWidgetTest)
#include "stacked_area_widget_test.moc"
