// The shell's panels on their own: the resource bundle, the splash card, the
// type chooser, the project tree, the information panel, the progress table
// and the progress dialog, with engine state set through the exports.

#include <QComboBox>
#include <QDirIterator>
#include <QHeaderView>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTableWidget>

#include <memory>

#include "gui/widgets/choose_create_project_type.h"
#include "gui/widgets/file_tree_widget.h"
#include "gui/widgets/information_widget.h"
#include "gui/widgets/progress_bar.h"
#include "gui/widgets/progress_table.h"
#include "gui/widgets/startup_splash_widget.h"
#include "shell_test_support.h"

using namespace gui::internal;

namespace {

QStringList rowTexts(const QTableWidget& table, int row) {
  QStringList texts;
  for (int column = 0; column < table.columnCount(); ++column) {
    texts << (table.item(row, column) ? table.item(row, column)->text() : QStringLiteral("<none>"));
  }
  return texts;
}

// Unlike rowTexts, this expects an item in every row of the column; a missing one would be a null
// dereference.
QStringList column(const QTableWidget& table, int column) {
  QStringList texts;
  for (int row = 0; row < table.rowCount(); ++row) texts << table.item(row, column)->text();
  return texts;
}

// A worker that stands in for a stage that cannot be stopped early.
class SleepingThread : public QThread {
 protected:
  // Sleeps without an event loop and without looking at interruption requests, so asking it to
  // stop has no effect. Three seconds outlast the click at 300 ms and stay well within the 10
  // second wait of the test.
  void run() override { QThread::msleep(3000); }
};

}  // namespace

class WidgetsTest : public QObject {
  Q_OBJECT

 private slots:
  // Checks the compiled-in resources by size and count, so an image or shader that is dropped,
  // added or scaled shows up here before a widget silently draws nothing.
  void theBundleHoldsEveryImageAndShaderAtItsSize() {
    const std::pair<const char*, int> images[] = {
        {"nivarel", 3957}, {"new", 200}, {"open", 200}, {"export", 240}, {"generate_data", 240},
        {"extract_data", 240}, {"elements_table", 240}, {"visualization", 512}};
    for (const auto& [name, size] : images) {
      const QImage image(QStringLiteral(":/images/%1.png").arg(QLatin1String(name)));
      QVERIFY2(!image.isNull(), name);
      QCOMPARE(image.size(), QSize(size, size));
      QVERIFY(image.hasAlphaChannel());
    }
    for (const char* direction : {"up", "down", "left", "right"}) {
      for (const char* colour : {"black", "gray", "white"}) {
        const QImage arrow(QStringLiteral(":/images/arrow_%1_%2.png").arg(QLatin1String(direction), QLatin1String(colour)));
        QCOMPARE(arrow.size(), QSize(120, 120));
      }
    }
    QStringList shaders;
    for (QDirIterator it(":/shaders"); it.hasNext();) {
      const QString path = it.next();
      shaders << QFileInfo(path).fileName();
      // GLSL allows only blanks and comments before the version directive; the test is stricter
      // and wants it at the very first byte.
      QVERIFY(gui_test::readFile(path).startsWith("#version 450 core"));
    }
    // QDirIterator promises no order, so the names are sorted before they are compared with the
    // sorted list.
    shaders.sort();
    // The brackets around the list are needed: the preprocessor does not treat braces as grouping,
    // so its commas would split the macro's arguments.
    QCOMPARE(shaders, (QStringList{"axes.frag", "axes.vert", "cube.frag", "cube.vert", "cylinder.frag",
                                   "cylinder.vert", "sphere.frag", "sphere.vert"}));
    // Eight named images and 4 directions times 3 colours of arrows make 20, so an extra file in
    // the folder fails the test as well.
    QCOMPARE(QDir(":/images").entryList().size(), 20);
    // The bundle has no close.png. QIcon accepts a path that does not exist, and the gap appears
    // only as a null pixmap.
    QVERIFY(QIcon(":/images/close.png").pixmap(16, 16).isNull());
  }

  void theSplashCyclesItsPhases() {
    StartupSplashWidget splash;
    QCOMPARE(splash.size(), QSize(680, 460));
    QVERIFY(splash.windowFlags().testFlag(Qt::FramelessWindowHint));
    splash.enterLoadingMode();
    // The status line carries a round mark and two blanks before the phase, while the detail line
    // shows the bare phase.
    QCOMPARE(splash.statusText(), QString::fromUtf8("\u25CF  Starting application..."));
    QCOMPARE(splash.detailText(), QStringLiteral("Starting application..."));
    // Six ticks are more than the four phases, so the sequence has wrapped round at least once by
    // the time it is checked.
    QVERIFY(QTest::qWaitFor([&] { return splash.ticks() >= 6; }, 5000));
    // Read once, and no events are processed before the comparison, so the timer cannot move the
    // phase in between. With n = 6, 6 % 4 = 2 gives "Preparing workspace...".
    const int n = splash.ticks();
    const QStringList phases{"Starting application...", "Loading core modules...", "Preparing workspace...",
                             "Finalizing startup..."};
    QCOMPARE(splash.detailText(), phases.at(n % 4));
    splash.setPhaseText("Reading");
    QVERIFY(splash.statusText().endsWith("  Reading"));
    QCOMPARE(splash.findChild<QLabel*>("startupChip")->text(), QStringLiteral("NIVAREL-LESK"));
    splash.show();
    shell_test::screenshot(&splash, "splash");
  }

  // Runs four ways of leaving the panel. OK sends the chosen type and path, the cancel button
  // sends the cancel signal, and Escape closes the panel with neither signal.
  void theChooserReportsTheTypeOrTheCancel() {
    struct Case {
      const char* name;
      bool bonds;
      const char* button;
      int created;
      int canceled;
    };
    for (const Case& c : {Case{"species", false, "okPushButton", 1, 0}, Case{"bonds", true, "okPushButton", 1, 0},
                          Case{"cancel", false, "cancelPushButton", 0, 1}, Case{"escape", false, nullptr, 0, 0}}) {
      QPointer<ChooseCreateProjectTypePanel> panel = new ChooseCreateProjectTypePanel(nullptr, "/runs/burn.nvk");
      QSignalSpy created(panel.data(), &ChooseCreateProjectTypePanel::createProjectType);
      QSignalSpy canceled(panel.data(), &ChooseCreateProjectTypePanel::cancelCreateProject);
      panel->show();
      QCOMPARE(panel->height(), 100);
      // Equal limits mean that the height is fixed and a user cannot stretch the panel.
      QCOMPARE(panel->minimumHeight(), panel->maximumHeight());
      // Set for the bonds case only; the species case touches no radio button and so also checks
      // the default choice.
      if (c.bonds) panel->findChild<QRadioButton*>("bondsRadioButton")->setChecked(true);
      if (c.button) {
        panel->findChild<QPushButton*>(c.button)->click();
      } else {
        QTest::keyClick(panel.data(), Qt::Key_Escape);
      }
      QCOMPARE(created.size(), c.created);
      QCOMPARE(canceled.size(), c.canceled);
      if (c.created) {
        QCOMPARE(created.first().at(0).value<AnalyzerProjectType_t>(),
                 c.bonds ? analyzer::ProjectType::BondsReaxc : analyzer::ProjectType::SpeciesReaxc);
        QCOMPARE(created.first().at(1).toString(), QStringLiteral("/runs/burn.nvk"));
      }
      QVERIFY(panel->isHidden());
      QTRY_VERIFY(panel.isNull());  // deletes itself when closed
    }
  }

  void theTreeListsASpeciesProjectsItems() {
    (void)AnalyzerClear();
    AnalyzerMutableSimulator().projectType = analyzer::ProjectType::SpeciesReaxc;
    AnalyzerMutableFileContainer().setProjectPath("/runs/burn.nvk");
    FileTreeWidget tree;
    // The engine already has a project path at this point, but the header keeps its placeholder
    // until onProcessFinished reads the state.
    QCOMPARE(tree.headerItem()->text(0), QStringLiteral("untitled"));
    QSignalSpy clicked(&tree, &FileTreeWidget::itemClicked);
    tree.onProcessFinished();
    tree.onProcessFinished();  // a rebuild keeps one copy of each item
    QCOMPARE(tree.headerItem()->text(0), QStringLiteral("burn"));
    QCOMPARE(tree.topLevelItemCount(), 2);
    QCOMPARE(tree.topLevelItem(0)->text(0), QStringLiteral("Molecules"));
    QCOMPARE(tree.topLevelItem(0)->childCount(), 4);
    QCOMPARE(tree.topLevelItem(1)->text(0), QStringLiteral("Mass"));
    QCOMPARE(tree.topLevelItem(1)->child(1)->text(0), QStringLiteral("TG/DTG Curves"));
    QVERIFY(tree.topLevelItem(0)->isExpanded() && tree.topLevelItem(1)->isExpanded());
    // The signal is emitted by hand for a heading and for an entry below it. Both must be
    // translated into a ResultItemType, so headings count as items too.
    emit tree.itemDoubleClicked(tree.topLevelItem(0), 0);
    emit tree.itemDoubleClicked(tree.topLevelItem(1)->child(0), 0);
    QCOMPARE(clicked.size(), 2);
    QCOMPARE(clicked.at(0).at(0).value<ResultItemType>(), ResultItemType::Molecules);
    QCOMPARE(clicked.at(1).at(0).value<ResultItemType>(), ResultItemType::MassTable);
    QCOMPARE(tree.treeItemLabel(ResultItemType::StatisticsTable), QStringLiteral("Statistics Table"));
    {
      gui_test::LogCapture log;
      // 23 lies outside the known items; the label is then empty and the number goes to the log.
      // The block limits the log capture to this one call.
      QCOMPARE(tree.treeItemLabel(static_cast<ResultItemType>(23)), QString());
      QVERIFY(log.contains("critical|Unknown FileTreeItemType 23"));
    }
    tree.clearProjectState();
    QCOMPARE(tree.topLevelItemCount(), 0);
    // Clearing empties the tree but leaves the project's name in the header, so a caller must not
    // expect "untitled" to come back.
    QCOMPARE(tree.headerItem()->text(0), QStringLiteral("burn"));
  }

  void theTreeOfABondsProjectShowsTrajectoryOnlyWithARange() {
    (void)AnalyzerClear();
    AnalyzerMutableSimulator().projectType = analyzer::ProjectType::BondsReaxc;
    FileTreeWidget tree;
    tree.onProcessFinished();
    QCOMPARE(tree.topLevelItemCount(), 5);
    QCOMPARE(tree.topLevelItem(4)->childCount(), 2);
    // Without a range the last heading has two entries; once one is set, a rebuild adds the third.
    // The tree does not follow the engine by itself, hence the second onProcessFinished.
    AnalyzerMutableSimulator().contextLayout.trajRange = {2, 9, 1};
    tree.onProcessFinished();
    QCOMPARE(tree.topLevelItem(4)->childCount(), 3);
    QCOMPARE(tree.topLevelItem(3)->childCount(), 3);  // Statistics without "Statistics Table"
  }

  void thePanelSummarisesTheEngineState() {
    (void)AnalyzerClear();
    auto& atoms = AnalyzerMutableAtomsContainer();
    atoms.clear();
    const char* symbols[] = {"C", "H", "O", "N", "S", "Cl"};
    // Type n gets n atoms with the ids n*100 to n*100+n-1, so type 3 has 300, 301 and 302. Ids
    // stay distinct, and each row's count equals its type number, which makes mixed-up rows
    // visible.
    for (std::uint32_t type = 1; type <= 6; ++type) {
      auto atom = atoms::cloneBySymbol(symbols[type - 1]);
      for (std::uint32_t k = 0; k < type; ++k) atoms.insert(type, type * 100 + k, atom);
    }
    AnalyzerMutableOptions().temperature.initial = 300;
    AnalyzerMutableOptions().temperature.terminal = 3300;
    InformationWidget panel;
    panel.onProcessFinished();
    QTableWidget& table = *panel.table();
    QCOMPARE(panel.selector()->count(), 4);  // zero box: no "CellBox"
    QCOMPARE(panel.selector()->currentText(), QStringLiteral("Atoms"));
    QCOMPARE(table.rowCount(), 6);
    QStringList labels;
    for (int row = 0; row < 6; ++row) labels << table.verticalHeaderItem(row)->text();
    // The row labels count from 0, where a QTableWidget without labels of its own would show 1 to
    // 6.
    QCOMPARE(labels, (QStringList{"0", "1", "2", "3", "4", "5"}));
    QCOMPARE(rowTexts(table, 5), (QStringList{"6", "Cl", "35.45", "6"}));
    QCOMPARE(table.item(0, 2)->text(), QStringLiteral("12.011"));
    QCOMPARE(table.item(0, 0)->textAlignment(), int(Qt::AlignCenter));

    panel.selector()->setCurrentText("Temperature");
    QCOMPARE(rowTexts(table, 0), (QStringList{"300", "3300", "3000"}));  // no timesteps: the plain difference
    for (std::uint32_t t = 0; t < 4; ++t) AnalyzerMutableTimesteps().emplace_back(t * 10);
    // The slot is called directly because the selector already shows Temperature, and setting the
    // same text again would emit no change signal. With four timesteps the last column becomes
    // (3300 - 300) / 4 = 750.
    panel.onCurrentItemTextChanged("Temperature");
    QCOMPARE(table.item(0, 2)->text(), QStringLiteral("750"));

    panel.selector()->setCurrentText("PhaseCarbonNumber");
    // The two columns are the lower and upper bounds of three ranges, each starting where the one
    // before ends: 0 to 5, 5 to 41, and from 41 on with "~" for no upper limit.
    QCOMPARE(column(table, 0), (QStringList{"0", "5", "41"}));
    QCOMPARE(column(table, 1), (QStringList{"5", "41", "~"}));
    panel.selector()->setCurrentText("Timesteps");
    QCOMPARE(rowTexts(table, 0), (QStringList{"0", "0", "1"}));

    auto& box = AnalyzerMutableSimulator().cellBox;
    box.xhi = 10.5;
    box.yhi = 20;
    box.zlo = 5;
    // x and y have an extent but z runs from 5 to 5, so CellBox must still be left out: one flat
    // axis is enough to drop it.
    box.zhi = 5;  // a flat axis
    panel.onProcessFinished();
    QCOMPARE(panel.selector()->count(), 4);
    box.zhi = 1e7;
    panel.onProcessFinished();
    QCOMPARE(panel.selector()->count(), 5);
    panel.selector()->setCurrentText("CellBox");
    QCOMPARE(rowTexts(table, 0), (QStringList{"0", "10.5"}));
    // Numbers appear with six significant digits in the shorter notation, so 1e7 turns into
    // "1e+07" while 10.5 stays as it is.
    QCOMPARE(rowTexts(table, 2), (QStringList{"5", "1e+07"}));
    {
      gui_test::LogCapture log;
      panel.onCurrentItemTextChanged("Bonds");
      QVERIFY(log.contains("critical|Unsupported item: Bonds"));
      // An unknown name is logged and the table keeps the three CellBox rows it had, so a wrong
      // call does not blank the panel.
      QCOMPARE(table.rowCount(), 3);
    }
    panel.clearProjectState();
    QCOMPARE(panel.selector()->count(), 0);
    QCOMPARE(table.rowCount(), 0);
    QCOMPARE(table.columnCount(), 0);
    (void)AnalyzerClear();
    // The atoms are emptied by a call of their own, as at the start of the test, because engine
    // state is shared by all tests in this process.
    AnalyzerMutableAtomsContainer().clear();
  }

  void theProgressTableFollowsAStagesEvents() {
    ProgressTableWidget table;
    // Each setTaskType call replaces the rows of the one before: opening has a single stage, a new
    // bonds project three and a new species project two.
    table.setTaskType(analyzer::ProjectType::BondsReaxc, StartProjectType::OpenExisting);
    QCOMPARE(column(table, 0), (QStringList{"In-Opening"}));
    table.setTaskType(analyzer::ProjectType::BondsReaxc, StartProjectType::CreateNew);
    QCOMPARE(column(table, 0), (QStringList{"In-Detection", "In-Reaction", "In-postprocessing"}));
    table.setTaskType(analyzer::ProjectType::SpeciesReaxc, StartProjectType::CreateNew);
    QCOMPARE(column(table, 0), (QStringList{"In-Statistic", "In-postprocessing"}));
    QVERIFY(table.maximumHeight() >= 40 && table.maximumHeight() <= 400);
    QCOMPARE(table.minimumHeight(), table.maximumHeight());

    table.onProcessStarted();
    QStringList first = rowTexts(table, 0);
    QCOMPARE(first.mid(0, 3), (QStringList{"In-Statistic", "Processing", "0.00%"}));
    QVERIFY(first.at(3).contains(QRegularExpression("^\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2}:\\d{3}$")));
    struct Update {
      float progress;
      const char* status;
      const char* percent;
    };
    // The status depends on the number and not on the printed text: 0.99999 rounds to "100.00%"
    // but is still Processing, and only 1.0 switches to postprocessing.
    for (const Update& u : {Update{0.4237f, "Processing", "42.37%"}, Update{0.99999f, "Processing", "100.00%"},
                            Update{1.0f, "postprocessing", "100.00%"}}) {
      table.onProcessUpdated({u.progress, 0, 0});
      QCOMPARE(table.item(0, 1)->text(), QString(u.status));
      QCOMPARE(table.item(0, 2)->text(), QString(u.percent));
      QVERIFY(table.item(0, 5)->text().endsWith("milliseconds"));
    }
    // A batch shows as its last report.
    table.onProcessUpdatedInBatches({});
    // An empty batch has no last report, so the row must stay as the single updates left it.
    QCOMPARE(table.item(0, 2)->text(), QStringLiteral("100.00%"));
    table.onProcessStarted();
    // The last report in the batch is 0.4237 and gives 42.37%; the 0.1 before it is skipped.
    table.onProcessUpdatedInBatches({{0.1f, 0, 0}, {0.4237f, 0, 0}});
    QCOMPARE(table.item(0, 1)->text(), QStringLiteral("Processing"));
    QCOMPARE(table.item(0, 2)->text(), QStringLiteral("42.37%"));
    QVERIFY(table.item(0, 5)->text().endsWith("milliseconds"));
    table.onProcessUpdatedInBatches({{0.5f, 0, 0}, {1.0f, 0, 0}});
    QCOMPARE(table.item(0, 1)->text(), QStringLiteral("postprocessing"));
    QCOMPARE(table.item(0, 2)->text(), QStringLiteral("100.00%"));
    table.onProcessFinished();
    QCOMPARE(rowTexts(table, 0).mid(0, 3), (QStringList{"In-Finished", "Successfully", "100.00%"}));
    // Finishing a stage also starts the next one: row 1 is at Processing without a second
    // onProcessStarted.
    QCOMPARE(table.item(1, 1)->text(), QStringLiteral("Processing"));
    table.onProcessFailed("DumpFailed");
    // The failure goes to the row now being driven, row 1, with the reason after "Failed: "; the
    // finished row 0 is not the one addressed.
    QCOMPARE(rowTexts(table, 1).mid(0, 3), (QStringList{"In-postprocessing", "Failed: DumpFailed", "0.00%"}));
    table.onPostProcessFinished();  // no row is left to drive
    QCOMPARE(table.item(1, 0)->text(), QStringLiteral("In-postprocessing"));
    table.clearProjectState();
    QCOMPARE(table.rowCount(), 0);
    QCOMPARE(table.row(), 0u);
  }

  void anUnknownNewProjectTypeIsRefused() {
    ProgressTableWidget table;
    table.setTaskType(analyzer::ProjectType::SpeciesReaxc, StartProjectType::CreateNew);
    gui_test::BoxAnswerer::instance().expect(QMessageBox::Ok);
    table.setTaskType(analyzer::ProjectType::UnknownReaxc, StartProjectType::CreateNew);
    const auto boxes = gui_test::BoxAnswerer::instance().takeBoxes();
    QCOMPARE(boxes.size(), 1u);
    QCOMPARE(boxes[0].title, QStringLiteral("Unsupported Project"));
    QCOMPARE(boxes[0].text, QStringLiteral("Unsupported project type 2"));
    // The table keeps the two rows of the species project set before, so a refused type leaves the
    // earlier task in place.
    QCOMPARE(table.rowCount(), 2);
  }

  void theDialogFinishesAtFullProgress() {
    QPointer<ProgressBarWidget> dialog = new ProgressBarWidget(nullptr, nullptr, "Loading", "Downloading 2.1.7");
    QSignalSpy finished(dialog.data(), &ProgressBarWidget::finished);
    QSignalSpy canceled(dialog.data(), &ProgressBarWidget::canceled);
    dialog->show();
    dialog->updated(0.995f);
    // The bar holds whole percents and cuts off the rest, so 99.5 gives 99 and the dialog does not
    // look complete early; the label keeps two decimals.
    QCOMPARE(dialog->value(), 99);
    QCOMPARE(dialog->QProgressDialog::labelText(), QStringLiteral("Downloading 2.1.7 99.50%"));
    // Full progress turns the dialog into a notice with a new title and an OK button. Closing it
    // from then on counts as finished and not as canceled.
    dialog->updated(AnalyzerCallbackArgs_t{1.0f, 0, 0});
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Congratulation"));
    QCOMPARE(dialog->findChild<QPushButton*>()->text(), QStringLiteral("OK"));
    dialog->close();
    QCOMPARE(finished.size(), 1);
    QCOMPARE(canceled.size(), 0);
    QTRY_VERIFY(dialog.isNull());
  }

  // Cancelling ends exec at once, but the dialog object has to outlive its worker, since
  // destroying a QThread that is still running aborts the program. Both are freed only after the
  // sleep is over.
  void aCancelledDialogWaitsForItsWorker() {
    auto* worker = new SleepingThread();
    QPointer<QThread> workerGuard(worker);
    QPointer<ProgressBarWidget> dialog = new ProgressBarWidget(nullptr, worker, "Opening Project");
    QSignalSpy canceled(dialog.data(), &ProgressBarWidget::canceled);
    QSignalSpy finished(dialog.data(), &ProgressBarWidget::finished);
    // The click must be scheduled beforehand because exec below blocks; the timer fires in the
    // event loop that exec runs.
    QTimer::singleShot(300, dialog.data(), [&] {
      QVERIFY(worker->isRunning());
      dialog->findChild<QPushButton*>()->click();
    });
    dialog->exec();
    QCOMPARE(canceled.size(), 1);
    QVERIFY(!dialog.isNull());  // kept while the worker still runs
    QVERIFY(worker->isRunning());
    dialog->close();  // a second request changes nothing
    QCOMPARE(canceled.size(), 1);
    QCOMPARE(finished.size(), 0);
    // The usual five second limit would leave little room on a slow machine beyond the worker's
    // three seconds, so the wait is longer here.
    QTRY_VERIFY_WITH_TIMEOUT(dialog.isNull(), 10000);
    // The test does not delete the worker itself: once the dialog is gone the thread object has to
    // be gone too.
    QVERIFY(workerGuard.isNull());
  }

  // The counterpart without a thread: there is nothing to wait for, so one click reports the
  // cancel and the dialog soon deletes itself.
  void aDialogWithoutWorkerCancelsAtOnce() {
    QPointer<ProgressBarWidget> dialog = new ProgressBarWidget(nullptr, nullptr, "Download");
    QSignalSpy canceled(dialog.data(), &ProgressBarWidget::canceled);
    dialog->show();
    dialog->updated(0.4f);
    QCOMPARE(dialog->QProgressDialog::labelText(), QString());  // no label text: never set
    dialog->findChild<QPushButton*>()->click();
    QCOMPARE(canceled.size(), 1);
    QTRY_VERIFY(dialog.isNull());
  }
};

NIVAREL_GUI_TEST_MAIN(WidgetsTest)
#include "widgets_test.moc"
