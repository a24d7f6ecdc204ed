// The application as a user meets it. The program starts through the
// launcher's own entry (gui::NivarelMain: splash, main window, start dialog)
// and the steps below run inside its event loop, through the real widgets:
// clicks, keys and answered dialogs. A new species project on the example
// runs to its end; every result page opens; a formula is searched and
// plotted; a table goes out as CSV and a plot as PNG; the project closes and
// reopens from the recent list; the two tool panels write their files from
// the project's own structure and force field. Each step leaves a screenshot
// under build/screenshots, numbered in step order.

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QHeaderView>
#include <QImage>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTableWidget>
#include <QTextEdit>
#include <QTreeWidget>

#include "gui/main.h"
#include "gui/plot/plot_widget.h"
#include "gui/plot/save_image_widget.h"
#include "gui/table/result_table_widgets.h"
#include "gui/tools/extract_param_qeq_file_widget.h"
#include "gui/tools/generate_data_file_widget.h"
#include "gui/widgets/central_frame.h"
#include "gui/widgets/choose_create_project_type.h"
#include "gui/widgets/create_species_based_project.h"
#include "gui/widgets/file_tree_widget.h"
#include "gui/widgets/mainwindow.h"
#include "gui/widgets/progress_bar.h"
#include "gui/widgets/progress_table.h"
#include "gui/widgets/stacked_area_widget.h"
#include "gui/widgets/timestep_spin_box.h"
#include "gui/widgets/start_project_widget.h"
#include "gui/widgets/startup_splash_widget.h"
#include "gui/widgets/welcome_background.h"
#include "tool_panels_support.h"
#include "ui_mainwindow.h"
#include "views_support.h"

using namespace gui::internal;
using gui_test::BoxAnswerer;
using tools_test::child;
using views_test::ModalDriver;

namespace {

const QString kExample = NIVAREL_SOURCE_DIR "/examples/cellulose.species.out";
const QString kFixtures = NIVAREL_SOURCE_DIR "/tests/data";

// What the driver saw before the first step: the start-up card on screen.
bool splashShownAtStart = false;

MainWindow* mainWindow() {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (auto* window = qobject_cast<MainWindow*>(widget)) return window;
  }
  return nullptr;
}

template <typename T>
T* topLevel() {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (auto* found = qobject_cast<T*>(widget); found && found->isVisible()) return found;
  }
  return nullptr;
}

// Screenshots in step order: e2e_01_<name>.png, e2e_02_<name>.png, ...
void shot(QWidget* widget, const QString& name) {
  static int step = 0;
  QCoreApplication::processEvents();
  views_test::saveScreenshot(widget, QString("e2e_%1_%2").arg(++step, 2, 10, QLatin1Char('0')).arg(name));
}

// Replaces a line edit's text by typing, as a user would.
void typeInto(QLineEdit* edit, const QString& text) {
  QVERIFY(edit != nullptr);
  edit->setFocus();
  QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(edit, Qt::Key_Delete);
  QTest::keyClicks(edit, text);
  QCOMPARE(edit->text(), text);
}

// Opens `menu` from the menu bar with a click, then chooses `path` entry by entry with the keyboard.
void choose(QMainWindow* window, QMenu* menu, const QList<QAction*>& path) {
  QMenuBar* bar = window->menuBar();
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(menu->menuAction()).center());
  QTRY_VERIFY(menu->isVisible());
  QMenu* current = menu;
  for (QAction* action : path) {
    QVERIFY2(action->isEnabled(), qPrintable(action->text()));
    current->setActiveAction(action);
    QTest::keyClick(current, Qt::Key_Return);  // opens a submenu, or triggers the entry
    if (action->menu()) {
      current = action->menu();
      QTRY_VERIFY(current->isVisible());
    }
  }
}

// What a mouse sends for a double click: QTest's own sends the double-click event alone, without the
// first press that item views need.
void mouseDoubleClick(QWidget* viewport, const QPoint& at) {
  QTest::mousePress(viewport, Qt::LeftButton, {}, at);
  QTest::mouseRelease(viewport, Qt::LeftButton, {}, at);
  QTest::mouseDClick(viewport, Qt::LeftButton, {}, at);
  QTest::mouseRelease(viewport, Qt::LeftButton, {}, at);
}

// Edits a table cell as a user does: a double click opens its editor, the text is typed, Return commits it.
void editCell(QTableWidget* table, int row, int column, const QString& text) {
  QTableWidgetItem* item = table->item(row, column);
  QVERIFY(item != nullptr);
  mouseDoubleClick(table->viewport(), table->visualItemRect(item).center());
  QLineEdit* editor = nullptr;
  QTRY_VERIFY((editor = table->viewport()->findChild<QLineEdit*>()) != nullptr && editor->isVisible());
  QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(editor, text);
  QTest::keyClick(editor, Qt::Key_Return);
  QTRY_VERIFY(table->viewport()->findChild<QLineEdit*>() == nullptr ||
              !table->viewport()->findChild<QLineEdit*>()->isVisible());
}

// The recent entry of a path: its tooltip holds the path, its text may be elided.
QAction* recentEntry(QMenu* menu, const QString& path) {
  for (QAction* action : menu->actions()) {
    if (action->toolTip() == path) return action;
  }
  return nullptr;
}

QTreeWidgetItem* treeItem(QTreeWidget* tree, const QString& text) {
  const QList<QTreeWidgetItem*> found = tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
  return found.isEmpty() ? nullptr : found.front();
}

void doubleClick(QTreeWidget* tree, QTreeWidgetItem* item) {
  QVERIFY(item != nullptr);
  tree->scrollToItem(item);
  QTRY_VERIFY(tree->isVisible() && !tree->visualItemRect(item).isEmpty());
  const QPoint at = tree->visualItemRect(item).center();
  QVERIFY2(tree->itemAt(at) == item, qPrintable(item->text(0)));
  mouseDoubleClick(tree->viewport(), at);
}

// Opens a result page from the project tree and checks that it shows.
void openPage(MainWindow* window, const QString& label, ResultItemType type) {
  doubleClick(window->tree(), treeItem(window->tree(), label));
  ResultItemType shown{};
  QVERIFY(window->results()->currentItem(shown));
  QCOMPARE(shown, type);
  QVERIFY(window->results()->currentWidget()->isVisible());
}

// The message boxes answered until `count` have come (or the deadline has passed).
std::vector<BoxAnswerer::Box> boxesUntil(std::size_t count, int timeoutMs = 30000) {
  std::vector<BoxAnswerer::Box> boxes;
  QElapsedTimer clock;
  clock.start();
  while (boxes.size() < count && clock.elapsed() < timeoutMs) {
    for (auto& box : BoxAnswerer::instance().takeBoxes()) boxes.push_back(std::move(box));
    if (boxes.size() < count) QTest::qWait(10);
  }
  return boxes;
}

// Every header and cell a table page shows, read through its model.
QStringList pageCells(QWidget* page) {
  auto* table = qobject_cast<TableWidget*>(page);
  if (table == nullptr) return {};
  const QAbstractItemModel* model = table->getTableView()->model();
  QStringList cells;
  for (int c = 0; c < model->columnCount(); ++c) cells << model->headerData(c, Qt::Horizontal).toString();
  for (int r = 0; r < model->rowCount(); ++r) {
    QStringList row{model->headerData(r, Qt::Vertical).toString()};
    for (int c = 0; c < model->columnCount(); ++c) row << model->index(r, c).data().toString();
    cells << row.join('|');
  }
  return cells;
}

QStringList tableRow(const QTableWidget* table, int row) {
  QStringList list;
  for (int column = 0; column < table->columnCount(); ++column) {
    list << (table->item(row, column) ? table->item(row, column)->text() : QString());
  }
  return list;
}

// The last lines of the application's log, for failure messages.
QString logTail() {
  const QStringList lines = QString::fromUtf8(gui_test::readFile(QDir::homePath() + "/.local/share/Nivarel-Lesk/nvk.log"))
                                .split('\n');
  return lines.mid(std::max<qsizetype>(0, lines.size() - 25)).join('\n');
}

bool statusEndsWith(MainWindow* window, const QString& word) {
  return window->statusText().endsWith(QLatin1Char(' ') + word);
}

// The result pages by the tree's names, in the tree's order.
const QList<QPair<QString, ResultItemType>> kPages{
    {"Molecular Table", ResultItemType::MoleculesTable},
    {"Total Molecular Counts", ResultItemType::MoleculesNumberStatisticsTable},
    {"Molecules Count vs Time", ResultItemType::MoleculesNumberTable},
    {"Molecules Count Plot", ResultItemType::MoleculesNumberPlot},
    {"Mass Distribution", ResultItemType::MassTable},
    {"TG/DTG Curves", ResultItemType::MassPlot},
};

}  // namespace

// Measures how long the event loop goes without turning: a blocked window shows here.
class Heartbeat : public QObject {
 public:
  Heartbeat() {
    connect(&timer_, &QTimer::timeout, this, [this] {
      longest_ = std::max(longest_, clock_.restart());
    });
    timer_.start(10);
  }
  void restart() {
    clock_.start();
    longest_ = 0;
  }
  qint64 longestPause() const { return longest_; }

 private:
  QTimer timer_;
  QElapsedTimer clock_;
  qint64 longest_ = 0;
};

class ApplicationTest : public QObject {
  Q_OBJECT

  Heartbeat heartbeat_;
  QPointer<MainWindow> window_;
  QString folder_;
  QString project_;
  QMap<ResultItemType, QStringList> tables_;  // every table page as the run left it

 private slots:
  void init() {
    heartbeat_.restart();
    QTest::failOnWarning(QRegularExpression(".*"));  // a warning from Qt here is a defect a user may meet
    BoxAnswerer::instance().reset();
    ModalDriver::instance().reset();
  }

  void cleanup() {
    qInfo("longest pause of the event loop in this step: %lld ms", heartbeat_.longestPause());
    QCOMPARE(BoxAnswerer::instance().takeBoxes().size(), 0u);  // every box was expected and taken
    QVERIFY(ModalDriver::instance().idle());                    // every dialog a step expected came
  }

  // The card, then the main window fading in, then the start dialog: a new species project from there.
  void aNewSpeciesProjectRunsFromTheStartDialog() {
    QVERIFY(splashShownAtStart);
    window_ = mainWindow();
    QVERIFY(window_);
    folder_ = gui_test::makeFolder("projects");
    project_ = folder_ + "/cellulose.nvk";

    ModalDriver& driver = ModalDriver::instance();
    driver.thenOn<StartProjectPanel>([this](StartProjectPanel* start) {
      QCOMPARE(window_->windowOpacity(), 1.0);
      QCOMPARE(window_->pages()->currentWidget(), static_cast<QWidget*>(window_->welcomePage()));
      shot(window_, "welcome");
      shot(start, "start_dialog");
      QVERIFY(child<QRadioButton>(start, "createNewProjectRadioButton")->isChecked());  // no recent projects yet
      QTest::mouseClick(child<QDialogButtonBox>(start, "buttonBox")->button(QDialogButtonBox::Ok), Qt::LeftButton);
    });
    driver.answerFileDialog(folder_ + "/cellulose");
    driver.thenOn<ChooseCreateProjectTypePanel>([](ChooseCreateProjectTypePanel* chooser) {
      shot(chooser, "project_type");
      QTest::mouseClick(child<QPushButton>(chooser, "okPushButton"), Qt::LeftButton);
    });
    driver.thenOn<CreateSpeciesBasedProjectPanel>([this](CreateSpeciesBasedProjectPanel* panel) {
      QCOMPARE(window_->windowTitle(), "Nivarel-Lesk - " + project_);
      typeInto(child<QLineEdit>(panel, "speciesFilePathLineEdit"), kExample);
      typeInto(child<QLineEdit>(panel, "atomicSymbolLineEdit"), "C H O");
      // The optional settings scan the file; then the glucose units (six carbons) count as solid.
      QGroupBox* options = child<QGroupBox>(panel, "groupBox");
      QTRY_VERIFY(options->isEnabled());
      QTest::keyClick(options, Qt::Key_Space);
      QTRY_VERIFY_WITH_TIMEOUT(options->isChecked() && panel->isEnabled() &&
                                   child<TimestepSpinBox>(panel, "endTimestepSpinBox")->value() == 78000,
                               60000);
      typeInto(child<QLineEdit>(panel, "liquidStartCarbonNumberLineEdit"), "2");
      typeInto(child<QLineEdit>(panel, "solidStartCarbonNumberLineEdit"), "6");
      shot(panel, "species_project");
      QTest::mouseClick(child<QDialogButtonBox>(panel, "buttonBox")->button(QDialogButtonBox::Ok), Qt::LeftButton);
    });
    BoxAnswerer::instance().expect(QMessageBox::Ok);  // "Congratulation"

    // The start dialog opens by itself once the window has faded in; the run follows its choices.
    QTRY_VERIFY2_WITH_TIMEOUT(statusEndsWith(window_, "finished") || statusEndsWith(window_, "failed"),
                              qPrintable(window_->statusText() + "\n" + logTail()), 120000);
    QCOMPARE(window_->statusText(), project_ + " finished");
    const auto boxes = boxesUntil(1);
    QCOMPARE(boxes.size(), 1u);
    QCOMPARE(boxes[0].title, QStringLiteral("Congratulation"));
    QTRY_VERIFY_WITH_TIMEOUT(!window_->stageRunning(), 60000);  // the save ends too
    QVERIFY(QFileInfo(project_).isFile());

    // Progress: both stages at 100 %, and one live point per timestep of the example.
    const ProgressTableWidget* progress = window_->progress();
    QCOMPARE(progress->rowCount(), 2);
    for (int row = 0; row < 2; ++row) {
      QCOMPARE(tableRow(progress, row).mid(0, 3), (QStringList{"In-Finished", "Successfully", "100.00%"}));
    }
    auto* live = qobject_cast<PlotWidget*>(window_->results()->pageOf(ResultItemType::MoleculesNumberPlot));
    QVERIFY(live);
    // The live curve gave way to the molecules number table the engine holds.
    const auto& counts = *AnalyzerTableResults().molecules.numberTable;
    QCOMPARE(live->graph(0)->dataCount(), 40);
    QCOMPARE(live->graph(0)->data()->at(39)->value, static_cast<double>(counts.rows[39][1]));
    // Solid from six carbons: TG starts at 1 and falls as the glucose units break up.
    const auto& mass = *AnalyzerTableResults().mass.table;
    QCOMPARE(mass.headers.values, (std::vector<std::string>{"Gas", "Liquid", "Solid", "TG", "DTG"}));
    QVERIFY(mass.rows.front()[2] > 0.0f);
    QCOMPARE(mass.rows.front()[3], 1.0f);
    QVERIFY(mass.rows.back()[3] > 0.0f && mass.rows.back()[3] < 0.9f);
    QCOMPARE(window_->pages()->currentWidget(), static_cast<QWidget*>(window_->workArea()));
    shot(window_, "run_finished");
  }

  // Every page from the project tree, each showing what the engine holds.
  void everyResultPageOpensFromTheTree() {
    QVERIFY(window_);
    StackedWidget* results = window_->results();
    const auto& engine = AnalyzerTableResults();
    QVERIFY(engine.molecules.table && engine.molecules.numberTable && engine.molecules.statisticsNumberTable &&
            engine.mass.table);
    const QMap<ResultItemType, std::pair<std::size_t, std::size_t>> sizes{
        {ResultItemType::MoleculesTable,
         {engine.molecules.table->index.values.size(), engine.molecules.table->headers.values.size()}},
        {ResultItemType::MoleculesNumberStatisticsTable,
         {engine.molecules.statisticsNumberTable->rows.size(),
          engine.molecules.statisticsNumberTable->headers.values.size()}},
        {ResultItemType::MoleculesNumberTable,
         {engine.molecules.numberTable->rows.size(), engine.molecules.numberTable->headers.values.size()}},
        {ResultItemType::MassTable, {engine.mass.table->index.values.size(), engine.mass.table->headers.values.size()}},
    };
    for (const auto& [label, type] : kPages) {
      openPage(window_, label, type);
      QWidget* page = results->currentWidget();
      if (auto* table = qobject_cast<TableWidget*>(page)) {
        const QAbstractItemModel* model = table->getTableView()->model();
        QCOMPARE(static_cast<std::size_t>(model->rowCount()), sizes[type].first);
        QCOMPARE(static_cast<std::size_t>(model->columnCount()), sizes[type].second);
        tables_[type] = pageCells(page);
      }
      QVERIFY(window_->form()->actionExport->isEnabled());
      shot(window_, "page_" + resultItemExportName(type));
    }
    auto* massPlot = qobject_cast<PlotWidget*>(results->pageOf(ResultItemType::MassPlot));
    QVERIFY(massPlot);
    QCOMPARE(massPlot->graphCount(), 2);  // TG and DTG
    QCOMPARE(massPlot->graph(0)->dataCount(), static_cast<int>(engine.mass.table->index.values.size()));
  }

  // Ctrl+F, a formula typed into the search field, then its column plotted from the header's menu.
  void aFormulaIsSearchedAndItsColumnPlotted() {
    QVERIFY(window_);
    openPage(window_, "Molecular Table", ResultItemType::MoleculesTable);
    auto* molecules = qobject_cast<DetailedTableWidget*>(window_->results()->currentWidget());
    QVERIFY(molecules);
    const auto& table = AnalyzerTableResults().molecules.table;
    const QString formula = QStringLiteral("H2O");
    const auto found = std::find(table->headers.values.begin(), table->headers.values.end(), formula.toStdString());
    QVERIFY(found != table->headers.values.end());
    const int column = static_cast<int>(found - table->headers.values.begin());
    TableView* view = molecules->getTableView();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->model()->index(0, 0)).center());
    QTest::keyClick(view, Qt::Key_F, Qt::ControlModifier);
    QVERIFY(molecules->getSearchLineEdit()->isVisible());
    QTest::keyClicks(molecules->getSearchLineEdit(), formula);
    QTest::keyClick(molecules->getSearchLineEdit(), Qt::Key_Return);
    QVERIFY(view->selectionModel()->isColumnSelected(column));
    shot(window_, "formula_searched");

    HeaderView* header = molecules->getHeaderView();
    const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2);
    QStringList entries;
    ModalDriver::instance().answerMenu(&entries, "Plot");
    QTest::mouseClick(header->viewport(), Qt::RightButton, {}, at);
    QTRY_VERIFY(ModalDriver::instance().idle());
    QVERIFY2(entries.contains("Plot"), qPrintable(entries.join(", ")));
    PlotWidget* plot = molecules->getPlotWidget();
    QTRY_VERIFY(plot->isVisible());
    QCOMPARE(plot->graphCount(), 1);
    QCOMPARE(plot->graph(0)->name(), formula);
    QCOMPARE(plot->graph(0)->dataCount(), static_cast<int>(table->index.values.size()));
    plot->replot(QCustomPlot::rpImmediateRefresh);
    shot(plot, "formula_plot");
    plot->close();
  }

  // File > Export on a table writes the CSV the engine holds; on a plot, a PNG of the asked size.
  void aTableExportsAsCsvAndAPlotAsPng() {
    QVERIFY(window_);
    Ui::MainWindow* ui = window_->form();
    const QString out = gui_test::makeFolder("exports");

    openPage(window_, "Mass Distribution", ResultItemType::MassTable);
    ModalDriver::instance().answerFileDialog(out + "/mass.csv");
    BoxAnswerer::instance().expect(QMessageBox::Ok);
    choose(window_, ui->menuFile, {ui->actionExport});
    QTRY_VERIFY(ModalDriver::instance().idle());
    auto boxes = BoxAnswerer::instance().takeBoxes();
    QCOMPARE(boxes.size(), 1u);
    QCOMPARE(boxes[0].title, QStringLiteral("Congratulation"));
    views_test::compareWithTable(views_test::readCsv(out + "/mass.csv"), AnalyzerTableResults().mass.table,
                                 [](float v) { return QString::number(static_cast<double>(v), 'g', 6); });

    openPage(window_, "Molecular Table", ResultItemType::MoleculesTable);
    ModalDriver::instance().answerFileDialog(out + "/molecules.csv");
    BoxAnswerer::instance().expect(QMessageBox::Ok);
    choose(window_, ui->menuFile, {ui->actionExport});
    QTRY_VERIFY(ModalDriver::instance().idle());
    QCOMPARE(BoxAnswerer::instance().takeBoxes().size(), 1u);
    views_test::compareWithTable(views_test::readCsv(out + "/molecules.csv"), AnalyzerTableResults().molecules.table,
                                 [](std::uint32_t v) { return QString::number(v); });

    openPage(window_, "TG/DTG Curves", ResultItemType::MassPlot);
    const QString png = out + "/mass_plot.png";
    ModalDriver::instance().thenOn<PlotImageOptionsDialog>([&](PlotImageOptionsDialog* dialog) {
      QCOMPARE(dialog->exportPath(), QStringLiteral("mass_plot"));
      QSpinBox* width = child<QSpinBox>(dialog, "widthSpinBox");
      QSpinBox* height = child<QSpinBox>(dialog, "heightSpinBox");
      for (QSpinBox* box : {width, height}) QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
      QTest::keyClicks(width, "1200");
      QTest::keyClicks(height, "700");
      QCOMPARE(width->value(), 1200);
      QCOMPARE(height->value(), 700);
      QCOMPARE(child<QDoubleSpinBox>(dialog, "scaleDoubleSpinBox")->value(), 1.0);
      typeInto(child<QLineEdit>(dialog, "filePathLineEdit"), png);
      shot(dialog, "image_export");
      QTest::mouseClick(child<QDialogButtonBox>(dialog, "buttonBox")->button(QDialogButtonBox::Ok), Qt::LeftButton);
    });
    BoxAnswerer::instance().expect(QMessageBox::Ok);
    choose(window_, ui->menuFile, {ui->actionExport});
    QTRY_VERIFY(ModalDriver::instance().idle());
    boxes = BoxAnswerer::instance().takeBoxes();
    QCOMPARE(boxes.size(), 1u);
    QCOMPARE(boxes[0].text, QStringLiteral("Export succeed"));
    const QImage image(png);
    QCOMPARE(image.size(), QSize(1200, 700));
    // Both curves are in the picture: TG in blue, DTG in red.
    bool blue = false;
    bool red = false;
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) {
        const QColor c = image.pixelColor(x, y);
        blue = blue || (c.blue() > 200 && c.red() < 80 && c.green() < 80);
        red = red || (c.red() > 200 && c.blue() < 80 && c.green() < 80);
      }
    }
    QVERIFY(blue && red);
    QFile::copy(png, views_test::screenshotPath("e2e_exported_mass_plot"));
  }

  // File > Close clears the views; File > Open > the recent entry brings the same tables back.
  void theProjectClosesAndReopensFromTheRecentList() {
    QVERIFY(window_);
    Ui::MainWindow* ui = window_->form();
    choose(window_, ui->menuFile, {ui->actionClose});
    QCOMPARE(window_->pages()->currentWidget(), static_cast<QWidget*>(window_->welcomePage()));
    QCOMPARE(window_->windowTitle(), QStringLiteral("Nivarel-Lesk"));
    QCOMPARE(window_->tree()->topLevelItemCount(), 0);
    QCOMPARE(window_->results()->count(), 1);
    shot(window_, "closed");

    ModalDriver::instance().thenOn<ProgressBarWidget>([this](ProgressBarWidget* dialog) {
      QPointer<ProgressBarWidget> guard(dialog);
      const auto answer = [this, guard] {
        QCOMPARE(guard->windowTitle(), QStringLiteral("Congratulation"));
        shot(window_, "reopening");
        QTest::mouseClick(guard->findChild<QPushButton*>(), Qt::LeftButton);
      };
      gui_test::poll(
          [this, guard, answer] {
            if (!guard || guard->progress() < 100 || !statusEndsWith(window_, "finished")) return false;
            answer();
            return true;
          },
          20, -1);
    });
    QMenu* recent = window_->recentMenu();
    QMenuBar* bar = window_->menuBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(ui->menuFile->menuAction()).center());
    QTRY_VERIFY(ui->menuFile->isVisible());
    ui->menuFile->setActiveAction(ui->actionOpen);
    QTest::keyClick(ui->menuFile, Qt::Key_Return);
    QTRY_VERIFY(recent->isVisible());
    QAction* entry = recentEntry(recent, project_);
    QVERIFY2(entry, qPrintable(project_));
    recent->setActiveAction(entry);
    QTest::keyClick(recent, Qt::Key_Return);
    QTRY_VERIFY(ModalDriver::instance().idle());
    QTRY_VERIFY_WITH_TIMEOUT(!window_->stageRunning() && ui->actionOpen->isEnabled(), 60000);

    QCOMPARE(window_->windowTitle(), "Nivarel-Lesk - " + project_);
    QCOMPARE(window_->pages()->currentWidget(), static_cast<QWidget*>(window_->workArea()));
    for (auto it = tables_.constBegin(); it != tables_.constEnd(); ++it) {
      QVERIFY(window_->results()->pageOf(it.key()));
      QCOMPARE(pageCells(window_->results()->pageOf(it.key())), it.value());
    }
    QCOMPARE(tables_.size(), 4);
    openPage(window_, "TG/DTG Curves", ResultItemType::MassPlot);
    shot(window_, "reopened_mass_plot");
  }

  // Tools > Generate Data File on the h-BN sheet fixture, Tools > Extract ParamQeq File on the C/H/O fixture.
  void theToolPanelsWriteTheirFiles() {
    QVERIFY(window_);
    Ui::MainWindow* ui = window_->form();
    tools_test::WaitBoxFilter waitBoxes;
    const QString structures = gui_test::makeFolder("structures");
    for (const char* extension : {".car", ".mdf"}) {
      QVERIFY(QFile::copy(kFixtures + "/struct2data/hbn_sheet" + extension,
                          structures + "/hbn_sheet" + extension));
    }

    choose(window_, ui->menuTools, {ui->actionGenerateDataFile});
    QTRY_VERIFY(topLevel<GenerateDataFilePanel>());
    GenerateDataFilePanel* data = topLevel<GenerateDataFilePanel>();
    ModalDriver::instance().answerFileDialog(structures + "/hbn_sheet.mdf");
    QTest::mouseClick(child<QPushButton>(data, "inputFilePushButton"), Qt::LeftButton);
    QTRY_VERIFY(ModalDriver::instance().idle());
    const QString output = structures + "/hbn_sheet.data";
    QCOMPARE(child<QLineEdit>(data, "outputFileLineEdit")->text(), output);
    QComboBox* forceField = child<QComboBox>(data, "forceFiledComboBox");
    forceField->setFocus();
    QTest::keyClicks(forceField, "hbn");
    QCOMPARE(forceField->currentText(), QStringLiteral("hbn_cvff"));
    ModalDriver::instance().thenOn<ConfirmDataContextWidget>([](ConfirmDataContextWidget* confirm) {
      // The element symbols of boron and nitrogen, typed into their cells; the hydrogens keep none.
      QTableWidget* types = confirm->table();
      QCOMPARE(types->rowCount(), 4);
      for (const auto& [row, symbol] : {std::pair{0, "B"}, std::pair{1, "N"}}) {
        editCell(types, row, 1, symbol);
        QCOMPARE(types->item(row, 1)->text(), QString(symbol));
      }
      shot(confirm, "data_file_atom_types");
      QTest::mouseClick(child<QDialogButtonBox>(confirm, "buttonBox")->button(QDialogButtonBox::Ok), Qt::LeftButton);
    });
    QTest::mouseClick(child<QPushButton>(data, "generatePushButton"), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!data->isGenerating() && ModalDriver::instance().idle(), 120000);
    QTRY_VERIFY(QFileInfo(output).size() > 0);
    const QString written = QString::fromUtf8(gui_test::readFile(output));
    QVERIFY2(written.contains(" 8 atoms\n") && written.contains("4 atom types\n") &&
                 written.contains("\nAtoms") && written.contains("# B(bbn)\n") &&
                 written.contains("# N(nbn)\n"),
             qPrintable(written.left(400)));
    QCOMPARE(child<QPlainTextEdit>(data, "formattedPlainTextEdit")->toPlainText(), written);
    shot(data, "data_file_tool");
    shot(window_, "window_during_tools");
    QTest::mouseClick(child<QPushButton>(data, "exitPushButton"), Qt::LeftButton);
    QTRY_VERIFY(topLevel<GenerateDataFilePanel>() == nullptr);

    choose(window_, ui->menuTools, {ui->actionExtractForceFieldData});
    QTRY_VERIFY(topLevel<ExtractParamQeqFilePanel>());
    ExtractParamQeqFilePanel* qeq = topLevel<ExtractParamQeqFilePanel>();
    const QString params = gui_test::makeFolder("qeq") + "/param.qeq";
    typeInto(child<QLineEdit>(qeq, "inputFileLineEdit"), kFixtures + "/ffield/ffield.reax.cho_test");
    typeInto(child<QLineEdit>(qeq, "outputFileLineEdit"), params);
    QTest::mouseClick(child<QPushButton>(qeq, "extractPushButton"), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!qeq->isExtracting(), 60000);
    const QString rows = QString::fromUtf8(gui_test::readFile(params));
    QVERIFY2(rows.endsWith("\n1     5.9000   14.1000    0.8800   # C\n"
                           "2     3.7000   19.8000    0.8600   # H\n"
                           "3     8.5000   16.6000    1.0900   # O\n"),
             qPrintable(rows));
    QCOMPARE(child<QTextEdit>(qeq, "paramQeqTextEdit")->toPlainText(), rows);
    shot(qeq, "qeq_tool");
    QTest::mouseClick(child<QPushButton>(qeq, "exitPushButton"), Qt::LeftButton);
    QTRY_VERIFY(topLevel<ExtractParamQeqFilePanel>() == nullptr);
  }

  // File > Exit ends the application.
  void exitEndsTheApplication() {
    QVERIFY(window_);
    choose(window_, window_->form()->menuFile, {window_->form()->actionExit});
    QTRY_VERIFY_WITH_TIMEOUT(window_.isNull(), 20000);
  }
};

namespace {

QStringList testArguments;

// Runs the steps once the application's event loop turns, then ends the loop with their result.
void runSteps() {
  if (QThread::currentThread()->loopLevel() == 0) {
    QTimer::singleShot(10, qApp, runSteps);
    return;
  }
  const MainWindow* window = mainWindow();
  splashShownAtStart = window != nullptr && window->splash() != nullptr && window->splash()->isVisible();
  BoxAnswerer::instance();
  ModalDriver::instance();
  ApplicationTest test;
  const int failures = QTest::qExec(&test, testArguments);
  if (MainWindow* left = mainWindow()) {
    // A failed step may leave a stage running: the window goes once it has ended.
    QElapsedTimer clock;
    clock.start();
    while (left->stageRunning() && clock.elapsed() < 60000) QTest::qWait(20);
    delete left;
  }
  QCoreApplication::exit(failures);
}

void scheduleSteps() { QMetaObject::invokeMethod(QCoreApplication::instance(), runSteps, Qt::QueuedConnection); }

}  // namespace

// The launcher's entry runs the application; the steps run inside it.
int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", "xcb");
  }
  gui_test::prepareEnvironment(argc, argv);
  testArguments = gui_test::testArguments(argc, argv);
  qAddPreRoutine(scheduleSteps);
  return gui::NivarelMain(argc, argv);
}

#include "application_test.moc"
