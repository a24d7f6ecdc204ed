// The main window through its real widgets and the real engine: defaults and
// settings, the start-up sequence, a species project on the example from the
// start dialog to "finished", failures of a run, and opening, cancelling,
// closing and reopening saved projects.

#include <QComboBox>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QSplitter>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTableWidget>
#include <QTreeWidget>

#include <thread>

#include "analyzer/global_thread_pool.h"
#include "gui/histories.h"
#include "gui/location.h"
#include "gui/settings.h"
#include "gui/task_threads.h"
#include "gui/translations.h"
#include "gui/widgets/central_frame.h"
#include "gui/widgets/choose_create_project_type.h"
#include "gui/widgets/file_tree_widget.h"
#include "gui/widgets/information_widget.h"
#include "gui/widgets/help_pages.h"
#include "gui/widgets/mainwindow.h"
#include "gui/widgets/periodic_elements_table_widget.h"
#include "gui/widgets/progress_bar.h"
#include "gui/widgets/progress_table.h"
#include "gui/widgets/create_species_based_project.h"
#include "gui/widgets/stacked_area_widget.h"
#include "gui/widgets/start_project_widget.h"
#include "gui/widgets/startup_splash_widget.h"
#include "gui/widgets/welcome_background.h"
#include "shell_test_support.h"
#include "ui_mainwindow.h"

using namespace gui::internal;
using gui_test::BoxAnswerer;
using gui_test::whenModal;

namespace {

// Leaves the recent list holding exactly `paths`, newest first. A newly inserted project goes to
// the top of the list, so the insertion runs backwards: with p0 to p11, p11 goes in first and p0
// last, and p0 ends up newest. An empty list just clears the history.
void setHistory(const QStringList& paths) {
  for (const QString& path : Histories::instance().recentProjects()) (void)Histories::instance().remove(path);
  for (auto it = paths.rbegin(); it != paths.rend(); ++it) (void)Histories::instance().insert(*it);
}

// Gives a menu as the user sees it: hidden actions are skipped and a separator becomes "-".
// Neighbouring separators are not merged, which is why the expected list for the Tools menu starts
// with two of them.
QStringList texts(const QList<QAction*>& actions) {
  QStringList list;
  for (QAction* action : actions) {
    if (action->isVisible()) list << (action->isSeparator() ? QStringLiteral("-") : action->text());
  }
  return list;
}

// Reads a whole row as strings. Each cell of that row must hold an item, because
// QTableWidget::item() returns null for a cell that was never filled and the result is used
// unchecked.
QStringList tableRow(const QTableWidget* table, int row) {
  QStringList list;
  for (int column = 0; column < table->columnCount(); ++column) list << table->item(row, column)->text();
  return list;
}

// Flattens the tree into one list: the header text first, then each group followed by its
// children, which are indented by two spaces. It goes two levels deep, so anything below a child
// would not show up in a comparison.
QStringList treeTexts(const QTreeWidget* tree) {
  QStringList list{tree->headerItem()->text(0)};
  for (int i = 0; i < tree->topLevelItemCount(); ++i) {
    const QTreeWidgetItem* group = tree->topLevelItem(i);
    list << group->text(0);
    for (int j = 0; j < group->childCount(); ++j) list << "  " + group->child(j)->text(0);
  }
  return list;
}

// One string per row, with the cells joined by '|'. A row with the cells 1, C, 12 and 40 becomes
// "1|C|12|40", the same form the full-run test builds from the engine's atom data.
QStringList panelTexts(InformationWidget* panel) {
  QStringList list;
  for (int row = 0; row < panel->table()->rowCount(); ++row) list << tableRow(panel->table(), row).join('|');
  return list;
}

// Keeps every worker of the engine's pool busy for `ms`, so a stage that needs the pool is still running.
void blockPool(int ms) {
  analyzer::GlobalThreadPool* pool = AnalyzerGlobalThreadPool();
  // One sleeping task per thread, since each sleeper holds one worker. Nothing here waits for the
  // tasks, so the caller goes on at once and has about `ms` milliseconds to do what must happen
  // before the pool is free again.
  for (std::uint64_t i = 0; i < pool->threadCount(); ++i) {
    (void)pool->submit([ms] { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); });
  }
}

// The settings that must be locked while a run is going and released afterwards. The language
// actions are left out because they stay clickable during a run and answer with a "Project
// Running" box instead.
QList<QAction*> settingsToggles(MainWindow& window) {
  Ui::MainWindow* ui = window.form();
  return {ui->actionOpenAfterExport, ui->actionDumpReadableResults, ui->actionEnableAtomValenceLimit,
          ui->actionEnable3DComputationWithoutTrajectory, ui->actionChemTraceLayoutTopToBottom,
          ui->actionChemTraceLayoutLeftToRight};
}

// An earlier run's project at `outline`: its outline and results folder, each file holding "old".
QStringList writeOldProject(const QString& outline) {
  // Drops the four characters of ".nvk", so "/x/old.nvk" gives the results folder "/x/old". An
  // outline path with an extension of another length would give a wrong folder.
  const QString folder = outline.chopped(4);
  // notes.txt is the marker among these files: a test looks for its absence to tell that the old
  // results folder was cleared out, not merely written over by files of the same names.
  const QStringList files{outline, folder + "/dump/context.dp", folder + "/molecules/molecules.dp",
                          folder + "/mass/mass.dp", folder + "/notes.txt"};
  for (const QString& file : files) gui_test::writeFile(file, "old");
  return files;
}

// The blank in front makes the match a whole last word: "/runs/a.nvk finished" matches "finished",
// but "unfinished" does not. A status that is just the one word does not match either, so tests
// for a bare "ready" compare the full text.
bool statusEndsWith(MainWindow& window, const QString& word) {
  return window.statusText().endsWith(QLatin1Char(' ') + word);
}

// The example cut short in a later block: its last data line loses half of its counts.
QString truncatedExample(const QString& folder) {
  const QList<QByteArray> lines = gui_test::readFile(shell_test::kExample).split('\n');
  QByteArray cut;
  for (int i = 0; i < 61; ++i) cut += lines.at(i) + '\n';
  cut += lines.at(61).left(lines.at(61).size() / 2) + '\n';
  const QString path = folder + "/cut.species.out";
  gui_test::writeFile(path, cut);
  return path;
}

}  // namespace

// Stands in for the desktop's web browser.
class UrlRecorder : public QObject {
  Q_OBJECT

 public:
  // Not owned. It has to be set before the first URL arrives, since open() appends through it
  // without a null check.
  QList<QUrl>* urls = nullptr;
  // QDesktopServices finds the handler by its name through the meta-object system, so the method
  // must stay invokable and keep the name that is passed to setUrlHandler().
  Q_INVOKABLE void open(const QUrl& url) { urls->append(url); }
};

// Qt Test runs the private slots in the order they are declared, and this class depends on it. The
// full run has to come before the tests that reopen, damage or cancel its project, and the exit
// test has to stay last because it stops the engine's pool. Slots whose names start with "child"
// do their work in a separate process started by another test.
class MainWindowTest : public QObject {
  Q_OBJECT

  QString savedProject_;  // the project the full run saved, reopened by later tests
  // The tree and atom panel as they looked straight after the run. Reopening the saved project
  // must give the same texts, which shows that saving and loading lose nothing visible there.
  QStringList savedTree_;
  QStringList savedPanel_;

 private slots:
  // Qt Test calls init() before and cleanup() after each test function and each data row. The
  // reset drops answers an earlier test queued but did not use, so they cannot answer a box of the
  // next one.
  void init() { BoxAnswerer::instance().reset(); }

  void cleanup() {
    QCOMPARE(BoxAnswerer::instance().takeBoxes().size(), 0u);  // every box was expected and taken
  }

  // Help > Update runs the update check; the default host never resolves.
  void helpUpdateAsksTheUpdateServer() {
    MainWindow window;
    // The answer is queued before the trigger because the box is modal: it opens and is answered
    // inside trigger(), and takeBoxes() already holds it when trigger() returns. The other tests
    // with boxes follow the same order.
    BoxAnswerer::instance().expect(QMessageBox::Ok);
    window.form()->actionUpdate->trigger();
    const auto boxes = BoxAnswerer::instance().takeBoxes();
    QCOMPARE(boxes.size(), 1u);
    QCOMPARE(boxes[0].title, QStringLiteral("Updater Request Failed"));
    QCOMPARE(boxes[0].text, QStringLiteral("Failed to connect update.nivarel-lesk.invalid"));
  }

  // Relies on untouched settings, so it has to run before the toggle test, which leaves the
  // valence limit and the top-to-bottom layout stored; init() does not undo such settings.
  void aFreshWindowShowsItsDefaults() {
    MainWindow window;
    Ui::MainWindow* ui = window.form();
    QCOMPARE(window.windowTitle(), QStringLiteral("Nivarel-Lesk"));
    // With this attribute an accepted close deletes the window. A MainWindow on the stack must
    // therefore not be closed by a test; the tests that do end their window create it with new and
    // watch it through a QPointer.
    QVERIFY(window.testAttribute(Qt::WA_DeleteOnClose));
    QCOMPARE(window.pages()->currentWidget(), static_cast<QWidget*>(window.welcomePage()));
    QCOMPARE(window.welcomePage()->windowTitle(), QStringLiteral("Welcome to Nivarel-Lesk"));
    QVERIFY(ui->actionLight->isChecked() && ui->actionEnglish->isChecked());
    QVERIFY(ui->actionChemTraceLayoutLeftToRight->isChecked() && !ui->actionChemTraceLayoutTopToBottom->isChecked());
    for (QAction* toggle : {ui->actionOpenAfterExport, ui->actionDumpReadableResults,
                            ui->actionEnableAtomValenceLimit, ui->actionEnable3DComputationWithoutTrajectory}) {
      QVERIFY(!toggle->isChecked());
    }
    QVERIFY(!ui->actionExport->isEnabled());
    QVERIFY(!ui->actionVisualizationTrajectory->isVisible());
    QCOMPARE(texts(ui->menuHelp->actions()),
             (QStringList{"&Documentation", "&Web Site", "-", "&About", "&Update"}));
    QCOMPARE(texts(ui->menuTools->actions()), (QStringList{"-", "-", "&Generate Data File", "&Extract ParamQeq File",
                                                           "-", "&Elements Periodic Table"}));
    QCOMPARE(texts(ui->menuFile->actions()), (QStringList{"&New", "&Open", "Close", "-", "Export", "-", "&Exit"}));
    QCOMPARE(texts(window.menuBar()->actions()), (QStringList{"&File", "Settings", "&Tools", "&Window", "&Help"}));
    QVERIFY(ui->actionUpdate->isEnabled());
    QVERIFY(ui->actionElementsPeriodicTable->isEnabled());
    QCOMPARE(ui->actionOpen->menu(), window.recentMenu());
    // A missing resource gives an icon without sizes and no error, so asking for the 200 by 200
    // size shows that the image really is built into the program.
    QVERIFY(QIcon(":/images/new.png").availableSizes().contains(QSize(200, 200)));
    // Resetting without a project must be harmless: the title stays the bare program name and the
    // tree stays empty.
    window.resetProjectCache();
    QCOMPARE(window.windowTitle(), QStringLiteral("Nivarel-Lesk"));
    QCOMPARE(window.tree()->topLevelItemCount(), 0);
  }

  // Each trigger() flips a toggle that starts unchecked, and the stored value must follow at once.
  // The dump switch is also read by the engine through its own settings object, so both places are
  // checked.
  void togglesArePersistedAndTheEngineSwitchFollows() {
    MainWindow window;
    Ui::MainWindow* ui = window.form();
    ui->actionDumpReadableResults->trigger();
    ui->actionEnableAtomValenceLimit->trigger();
    ui->actionChemTraceLayoutTopToBottom->trigger();
    ui->actionDark->trigger();
    NivarelSettings& settings = NivarelSettings::instance();
    QVERIFY(settings.value("Setting/DumpReadableResults").toBool());
    QVERIFY(AnalyzerSettings().dumpReadableResults);
    QVERIFY(settings.value("Setting/EnableAtomValenceLimit").toBool());
    QCOMPARE(settings.value("ChemTrace/LayoutDirection").toString(), QStringLiteral("TopToBottom"));
    QCOMPARE(settings.value("Window/Style").toString(), QStringLiteral("Dark"));
    // A second window built while the first still exists reads its check marks from the stored
    // settings, which shows that the values were saved and are not just the state of the first
    // window's actions.
    MainWindow again;
    QVERIFY(again.form()->actionDumpReadableResults->isChecked());
    QVERIFY(again.form()->actionChemTraceLayoutTopToBottom->isChecked());
    QVERIFY(again.form()->actionDark->isChecked());
    // Puts back the dump switch and the light style and shows that switching off reaches the
    // engine too. The valence limit and the top-to-bottom layout stay stored for the tests that
    // follow.
    ui->actionDumpReadableResults->trigger();
    QVERIFY(!AnalyzerSettings().dumpReadableResults);
    ui->actionLight->trigger();
  }

  void theAdminStyleChecksNoStyleAction() {
    NivarelSettings::instance().setValue("Window/Style", "Admin");
    // The capture has to exist before the window, because the message is logged while the window
    // is being constructed.
    gui_test::LogCapture log;
    MainWindow window;
    QVERIFY(log.contains("critical|Unknown style setting 3"));
    QVERIFY(!window.form()->actionLight->isChecked() && !window.form()->actionOrange->isChecked() &&
            !window.form()->actionDark->isChecked());
    // The window must not replace a style it has no action for with a default; the stored name has
    // to survive its start.
    QCOMPARE(NivarelSettings::instance().value("Window/Style").toString(), QStringLiteral("Admin"));
    // Stores the light style again; otherwise later windows in this process would start with
    // "Admin" and log the same critical line.
    window.form()->actionLight->trigger();
  }

  // After No, the check mark has to be on English and the active translation must be unchanged.
  // Checking one of the two would miss a window that shows one language as selected while using
  // another.
  void aDeclinedLanguageSwitchChangesNothing() {
    MainWindow window;
    BoxAnswerer::instance().expect(QMessageBox::No);
    window.form()->actionChinese->trigger();
    const auto boxes = BoxAnswerer::instance().takeBoxes();
    QCOMPARE(boxes.size(), 1u);
    QCOMPARE(boxes[0].title, QStringLiteral("Language Switch"));
    QVERIFY(window.form()->actionEnglish->isChecked());
    QCOMPARE(Translations::instance().currentLanguage(), Language::English);
  }

  // Without a configured site, Help and the start dialog's Help open the README beside the programs.
  void helpOpensTheShippedDocumentationAndAboutNamesTheBuild() {
    // The README is written beside the programs, where the window looks for it. It is removed
    // further down, so the same commands can be tried with the file and without it.
    const QString readme = Location::APP_PATH + "/README.md";
    gui_test::writeFile(readme, "# Nivarel\n");
    MainWindow window;
    QList<QUrl> opened;
    UrlRecorder handler;
    handler.urls = &opened;
    // The handler is registered for the "file" scheme because the README is opened as a local file
    // URL. Qt keeps a pointer to the handler object, so it must be unregistered before `handler`
    // goes out of scope.
    QDesktopServices::setUrlHandler("file", &handler, "open");
    window.form()->actionDocumentation->trigger();
    window.form()->actionWebSite->trigger();
    {
      // The panel is shown without its own modal loop, so the click on Help can be made directly.
      // It is deleted by hand at the end of the block, as the Help button must leave it open.
      QPointer<StartProjectPanel> panel = new StartProjectPanel(&window);
      panel->show();
      panel->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Help)->click();
      QVERIFY(panel->isVisible());  // the dialog stays
      delete panel.data();
    }
    QDesktopServices::unsetUrlHandler("file");
    // Three equal entries: one from Documentation, one from Web Site and one from the dialog's
    // Help button.
    QCOMPARE(opened, QList<QUrl>(3, QUrl::fromLocalFile(readme)));
    // A site named by the build is opened over https.
    QCOMPARE(helpAddress("nivarel.org", "/NivarelUserManual"), QStringLiteral("https://nivarel.org/NivarelUserManual"));
    // An empty path adds nothing, not even a trailing slash, so the address is just the scheme and
    // the host.
    QCOMPARE(helpAddress("nivarel.org", ""), QStringLiteral("https://nivarel.org"));

    // Nothing here opens files (no desktop services offscreen); then the file is gone: each box names it.
    for (int i = 0; i < 3; ++i) BoxAnswerer::instance().expect(QMessageBox::Ok);
    window.form()->actionDocumentation->trigger();
    // Removing the file between the two commands separates the two messages: the first box reports
    // a README that exists but could not be opened, the second one a README that is missing.
    QFile::remove(readme);
    window.form()->actionWebSite->trigger();
    window.form()->actionAbout->trigger();
    auto boxes = BoxAnswerer::instance().takeBoxes();
    QCOMPARE(boxes.size(), 3u);
    QCOMPARE(boxes[0].title, QStringLiteral("Error"));
    QCOMPARE(boxes[0].text, "Failed to open the documentation, you can read the file directly:\n" + readme);
    QCOMPARE(boxes[1].text, "The documentation file is missing:\n" + readme);
    QCOMPARE(boxes[2].title, QStringLiteral("Nivarel-Lesk - About"));
    QVERIFY(boxes[2].text.contains("Nivarel Home page: " + QUrl::fromLocalFile(readme).toString() + "\n"));
    // About is opened a second time to show that its text does not change from one call to the
    // next. The checks on system, revision and date then use the second text.
    BoxAnswerer::instance().expect(QMessageBox::Ok);
    window.form()->actionAbout->trigger();
    const QString again = BoxAnswerer::instance().takeBoxes().at(0).text;
    QCOMPARE(boxes[2].text, again);
    QVERIFY(again.contains("System  : linux-x64\n"));
    // The revision is some text, a dash and 40 lower-case hex digits. The '$' also requires it to
    // be the last thing in the box, so a line added below it would fail here.
    QVERIFY(again.contains(QRegularExpression("Revision: .+-[0-9a-f]{40}$")));
    QVERIFY(again.contains(QRegularExpression("Datetime: \\d{4}-\\d{2}-\\d{2}\n")));
  }

  // A status text stays until the next one: hovering a menu entry (a status tip) does not clear it.
  void theStatusTextStaysWhenAMenuEntryIsHovered() {
    MainWindow window;
    window.resize(900, 500);
    window.show();
    QCOMPARE(window.statusText(), QStringLiteral("Ready"));
    window.showProjectBarMessage("/runs/burn.nvk", "finished");
    // An empty tip is what Qt sends when the pointer leaves a menu entry. By default QMainWindow
    // passes both kinds to the status bar, where the first would cover the text and the second
    // would clear it, so both are sent here.
    for (const QString& tip : {QStringLiteral("Create a new project"), QString()}) {
      QStatusTipEvent hover(tip);
      QApplication::sendEvent(&window, &hover);
      QCOMPARE(window.statusText(), QStringLiteral("/runs/burn.nvk finished"));
    }
    auto* label = window.statusBar()->findChild<QLabel*>("statusLabel");
    // A temporary status bar message hides the ordinary widgets, so a visible label shows that no
    // tip has covered it. The width check makes sure that long project paths get most of the bar.
    QVERIFY(label && label->isVisible() && label->width() > window.width() / 2);
    shell_test::screenshot(window.statusBar(), "status_bar_finished");
  }

  // Tools > Elements Periodic Table leaves the table alone when it is the active window.
  void thePeriodicTableIsLeftAsItIsWhenActive() {
    MainWindow window;
    window.show();
    window.form()->actionElementsPeriodicTable->trigger();
    auto* table = window.findChild<ElementsPeriodicTablePanel*>();
    QVERIFY(table && table->isVisible());
    // Maximised is a state the command would visibly change if it restored the table. If the state
    // is still there after the next trigger, an active table was left alone.
    table->showMaximized();
    QApplication::setActiveWindow(table);
    QTRY_VERIFY(table->isActiveWindow());
    window.form()->actionElementsPeriodicTable->trigger();
    QVERIFY(table->windowState() & Qt::WindowMaximized);
    // The opposite case: a minimised table that is not active must come back in its normal state,
    // and the later count of one shows that the same table is reused instead of a second one being
    // created.
    table->showMinimized();
    QApplication::setActiveWindow(&window);
    QTRY_VERIFY(!table->isActiveWindow());
    window.form()->actionElementsPeriodicTable->trigger();
    QCOMPARE(table->windowState(), Qt::WindowNoState);
    QCOMPARE(window.findChildren<ElementsPeriodicTablePanel*>().size(), 1);
    table->close();
  }

  void eachToolCommandOpensItsOwnPanel() {
    MainWindow window;
    for (QAction* action : {window.form()->actionGenerateDataFile, window.form()->actionExtractForceFieldData}) {
      QVERIFY(action->isEnabled());
      const QString panelClass = action == window.form()->actionGenerateDataFile
                                     ? QStringLiteral("gui::internal::GenerateDataFilePanel")
                                     : QStringLiteral("gui::internal::ExtractParamQeqFilePanel");
      // Collects the visible top-level widgets by class name, so the test needs no header for the
      // panels. The QPointers turn null when a panel is deleted, which the checks below wait for.
      auto panels = [&] {
        QList<QPointer<QWidget>> found;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
          if (widget->inherits(panelClass.toLatin1()) && widget->isVisible()) found << widget;
        }
        return found;
      };
      action->trigger();
      // The second trigger is deliberate: a tool command opens a new panel each time, unlike the
      // periodic table, and closing one of the two must leave the other open.
      action->trigger();
      const auto open = panels();
      QCOMPARE(open.size(), 2);
      // The panels have no parent, so nothing else would free them; deletion on close does it.
      // That deletion is deferred, hence the waiting checks after each close().
      QVERIFY(open[0]->testAttribute(Qt::WA_DeleteOnClose) && open[0]->parentWidget() == nullptr);
      open[0]->close();
      QTRY_VERIFY(open[0].isNull());
      QVERIFY(!open[1].isNull() && open[1]->isVisible());
      if (action == window.form()->actionGenerateDataFile) shell_test::screenshot(open[1], "generate_data_panel");
      open[1]->close();
      QTRY_VERIFY(open[1].isNull());
    }
  }

  void theStartDialogOpensOnceAfterTheFadeIn() {
    setHistory({});
    QPointer<MainWindow> window = new MainWindow();
    int dialogs = 0;
    double opacityAtDialog = -1;
    // Arms a watcher for one start dialog. It has to be armed before each start-up, because the
    // dialog runs its own event loop and the test could not reach it from outside.
    auto catchDialog = [&] {
      return whenModal<StartProjectPanel>([&](StartProjectPanel* panel) {
        ++dialogs;
        opacityAtDialog = window->windowOpacity();
        shell_test::screenshot(window, "main_window_welcome");
        shell_test::screenshot(panel, "start_dialog");
        panel->reject();  // Esc: no request
      }, 3000);
    };
    catchDialog();
    window->onStartRequested();
    QVERIFY(window->splash() != nullptr);
    QPointer<StartupSplashWidget> card = window->splash();
    QTRY_COMPARE_WITH_TIMEOUT(dialogs, 1, 5000);
    // Full opacity at the moment the dialog appears means that the fade-in was over, not just
    // under way. The starting value of -1 cannot be mistaken for a real opacity.
    QCOMPARE(opacityAtDialog, 1.0);
    QVERIFY(card.isNull());
    QVERIFY(window->isVisible());
    QPointer<QTimer> watcher = catchDialog();
    window->onStartRequested();  // a second start-up shows the splash but no dialog
    QTest::qWait(1500);
    QCOMPARE(dialogs, 1);
    // The second watcher did not find a dialog. It is deleted so that it cannot catch the start
    // dialog of a later test; the QPointer makes this harmless if the watcher has already removed
    // itself.
    delete watcher.data();
    delete window.data();
  }

  void aSpeciesProjectRunsFromTheStartDialogToFinished() {
    setHistory({});
    const QString folder = gui_test::makeFolder("run");
    const QString project = folder + "/cellulose.nvk";
    MainWindow window;
    window.resize(1100, 760);
    window.show();
    // Set as the last step of the checks made during the run. If that callback does not run, or
    // one of its checks returns early, the flag stays false and the test fails later instead of
    // passing without those checks.
    bool checkedMidRun = false;
    whenModal<StartProjectPanel>([](StartProjectPanel* panel) {
      panel->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
    // The name is given without an extension, and the window has to add ".nvk" itself: "cellulose"
    // becomes the project cellulose.nvk. The handlers here are armed up front because each dialog
    // opens inside the call that starts the sequence.
    shell_test::answerFileDialog(folder + "/cellulose");
    whenModal<ChooseCreateProjectTypePanel>([](ChooseCreateProjectTypePanel* panel) {
      shell_test::screenshot(panel, "type_chooser");
      panel->findChild<QPushButton*>("okPushButton")->click();
    });
    whenModal<CreateSpeciesBasedProjectPanel>([&](CreateSpeciesBasedProjectPanel* panel) {
      QCOMPARE(window.windowTitle(), "Nivarel-Lesk - " + project);
      QVERIFY(statusEndsWith(window, "starting"));
      panel->findChild<QLineEdit*>("speciesFilePathLineEdit")->setText(shell_test::kExample);
      panel->findChild<QLineEdit*>("atomicSymbolLineEdit")->setText("C H O");
      shell_test::screenshot(panel, "species_inputs");
      // Runs right after the window has started the processing thread.
      connect(panel, &CreateSpeciesBasedProjectPanel::finished, this, [&] {
        QVERIFY(window.stageRunning());
        Ui::MainWindow* ui = window.form();
        QVERIFY(!ui->actionNew->isEnabled() && !ui->actionOpen->isEnabled() && !ui->actionClose->isEnabled());
        QVERIFY(!window.recentMenu()->isEnabled());
        for (QAction* toggle : settingsToggles(window)) QVERIFY2(!toggle->isEnabled(), qPrintable(toggle->text()));
        QCOMPARE(window.pages()->currentWidget(), static_cast<QWidget*>(window.workArea()));
        QVERIFY(window.workArea()->leftSplitter->isHidden());
        // One refusal each for closing the window, File > Exit and the language switch. They share
        // the title "Project Running" and must leave the window open and the language as it was.
        for (int i = 0; i < 3; ++i) BoxAnswerer::instance().expect(QMessageBox::Ok);
        QVERIFY(!window.close());
        window.onExitRequested();
        window.form()->actionChinese->trigger();  // a restart would end the run
        const auto boxes = BoxAnswerer::instance().takeBoxes();
        QCOMPARE(boxes.size(), 3u);
        for (const auto& box : boxes) QCOMPARE(box.title, QStringLiteral("Project Running"));
        QVERIFY(window.form()->actionEnglish->isChecked());
        QCOMPARE(Translations::instance().currentLanguage(), Language::English);
        QVERIFY(window.isVisible());
        // The refused exit must not have touched the engine. A real exit stops the pool and brings
        // the worker count to zero, as the last test shows, and the run would then wait for
        // workers that are gone.
        QVERIFY(AnalyzerGlobalThreadPool()->workerCount() > 0);
        checkedMidRun = true;
      });
      blockPool(3000);  // the initialisation needs no pool; the run then waits for it
      panel->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Ok)->click();
    });
    BoxAnswerer::instance().expect(QMessageBox::Ok);  // "Congratulation"
    window.showStartProjectTypePanel();
    QVERIFY(shell_test::waitFor([&] { return statusEndsWith(window, "finished"); }));
    QVERIFY(checkedMidRun);
    const auto boxes = BoxAnswerer::instance().takeBoxes();
    QCOMPARE(boxes.size(), 1u);
    QCOMPARE(boxes[0].title, QStringLiteral("Congratulation"));

    QCOMPARE(window.statusText(), project + " finished");
    QVERIFY(window.form()->actionNew->isEnabled() && window.form()->actionClose->isEnabled());
    for (QAction* toggle : settingsToggles(window)) QVERIFY(toggle->isEnabled());
    QVERIFY(QFileInfo(project).isFile());
    const ProgressTableWidget* rows = window.progress();
    // Row 0 is the processing stage and row 1 is the save after it. The comparison stops after the
    // third column, so further columns may change without affecting this test.
    QCOMPARE(rows->rowCount(), 2);
    for (int row = 0; row < 2; ++row) {
      QCOMPARE(tableRow(rows, row).mid(0, 3), (QStringList{"In-Finished", "Successfully", "100.00%"}));
    }
    QCOMPARE(treeTexts(window.tree()),
             (QStringList{"cellulose", "Molecules", "  Molecular Table", "  Total Molecular Counts",
                          "  Molecules Count vs Time", "  Molecules Count Plot", "Mass", "  Mass Distribution",
                          "  TG/DTG Curves"}));
    QStringList atoms;
    // Builds the expected panel rows from the engine's own data, so no atom counts of the example
    // are written down here. Atoms are counted per type by adding up the matches, and %g drops
    // trailing zeros: a mass of 16.0 is shown as "16". The panel must list the types in the order
    // of this map.
    for (const auto& [type, atom] : AnalyzerAtomsContainer().typeToAtom) {
      std::size_t count = 0;
      for (const auto& [id, idType] : AnalyzerAtomsContainer().idToType) count += idType == type;
      atoms << QString("%1|%2|%3|%4").arg(type).arg(QString::fromStdString(atom->symbol))
                   .arg(QString::asprintf("%g", atom->mass)).arg(count);
    }
    QCOMPARE(panelTexts(window.information()), atoms);
    QCOMPARE(Histories::instance().recentProjects().value(0), project);
    QVERIFY(window.processingThread() && window.postProcessingThread());
    QVERIFY(!window.workArea()->leftSplitter->isHidden());
    // The tree shows the result pages; a table page lets Export act on it.
    const int pages = window.results()->count();
    QVERIFY(pages > 1);
    // Sends the tree's signal directly in place of a mouse double click. The first child of the
    // first group is "Molecular Table", so the page shown must be the molecules table.
    emit window.tree()->itemDoubleClicked(window.tree()->topLevelItem(0)->child(0), 0);
    ResultItemType shown{};
    QVERIFY(window.results()->currentItem(shown));
    QCOMPARE(shown, ResultItemType::MoleculesTable);
    QVERIFY(window.form()->actionExport->isEnabled());
    shell_test::screenshot(&window, "main_window_after_run");
    // Reached only when the checks above have passed, because a failing check returns from the
    // function. After a failed run the path stays empty, and the tests that depend on it stop at
    // their first line.
    savedProject_ = project;
    savedTree_ = treeTexts(window.tree());
    savedPanel_ = panelTexts(window.information());
  }

  // File > New over an earlier project, agreed to: it stays through the chooser and the project
  // dialog and goes only when the new run starts.
  void aReplacedProjectGoesOnlyWhenTheNewRunStarts() {
    const QString folder = gui_test::makeFolder("replaced");
    const QString project = folder + "/old.nvk";
    const QStringList oldFiles = writeOldProject(project);
    MainWindow window;
    window.show();
    // Compares all files of the old project. It is called from inside the dialogs, after the
    // overwrite was agreed to, because that is the period in which nothing may have been deleted
    // yet.
    const auto intact = [&] {
      for (const QString& file : oldFiles) QCOMPARE(gui_test::readFile(file), QByteArray("old"));
    };
    bool replacedAtStart = false;
    shell_test::answerFileDialog(project);
    // The two answers are queued in the order the boxes come: Yes to the overwrite before the type
    // chooser opens, and later Ok when the run has finished.
    BoxAnswerer::instance().expect(QMessageBox::Yes);  // "Confirm Overwrite"
    whenModal<ChooseCreateProjectTypePanel>([&](ChooseCreateProjectTypePanel* panel) {
      intact();
      panel->findChild<QPushButton*>("okPushButton")->click();
    });
    whenModal<CreateSpeciesBasedProjectPanel>([&](CreateSpeciesBasedProjectPanel* panel) {
      intact();
      panel->findChild<QLineEdit*>("speciesFilePathLineEdit")->setText(shell_test::kExample);
      panel->findChild<QLineEdit*>("atomicSymbolLineEdit")->setText("C H O");
      // Runs right after the window has written the new outline and started the run.
      connect(panel, &CreateSpeciesBasedProjectPanel::finished, this, [&] {
        // Checked at the moment the project dialog finishes, not at the end of the run: the old
        // folder's marker must be gone and the outline must already hold the new XML. Checking
        // later could not tell when the old project was replaced.
        replacedAtStart =
            !QFileInfo::exists(folder + "/old/notes.txt") && gui_test::readFile(project).contains("<Project");
      });
      panel->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Ok)->click();
    });
    BoxAnswerer::instance().expect(QMessageBox::Ok);  // "Congratulation"
    window.form()->actionNew->trigger();
    QVERIFY(shell_test::waitFor([&] { return statusEndsWith(window, "finished"); }));
    const auto boxes = BoxAnswerer::instance().takeBoxes();
    QCOMPARE(boxes.size(), 2u);
    QCOMPARE(boxes[0].title, QStringLiteral("Confirm Overwrite"));
    QCOMPARE(boxes[1].title, QStringLiteral("Congratulation"));
    QVERIFY(replacedAtStart);
    QVERIFY(gui_test::readFile(folder + "/old/dump/context.dp") != QByteArray("old"));
    QCOMPARE(Histories::instance().recentProjects().value(0), project);
  }

  // Cancelling New at the chooser or at the project dialog ends the application (a child
  // process here) and leaves the project it would have replaced as it was.
  void aCancelledNewLeavesTheOldProject_data() {
    QTest::addColumn<QString>("step");
    // The row name and the value must stay the same. The value is used to select the row in the
    // child process and to look for it in the child's output, both of which go by row name.
    QTest::newRow("chooser") << "chooser";
    QTest::newRow("project dialog") << "project dialog";
  }
  void aCancelledNewLeavesTheOldProject() {
    QFETCH(QString, step);
    // The blank in the row name is replaced, so "project dialog" gives the folder
    // "cancel-new-project-dialog". This folder becomes the child's home, and that is where the
    // child finds the old project.
    const QString home = gui_test::makeFolder(QStringLiteral("cancel-new-%1").arg(step).replace(' ', '-'));
    const QStringList oldFiles = writeOldProject(home + "/old.nvk");
    QString output;
    QCOMPARE(gui_test::runChild("childCancelsNewOverAnOldProject:" + step, home, {}, &output), 0);
    // An exit code of zero could also come from a child that ran nothing, so the PASS line for
    // this very row is required as well.
    QVERIFY2(output.contains("PASS   : MainWindowTest::childCancelsNewOverAnOldProject(" + step + ")"),
             qPrintable(output));
    // Checked here after the child has ended, so a deletion made while the application shuts down
    // would be noticed too.
    for (const QString& file : oldFiles) QCOMPARE(gui_test::readFile(file), QByteArray("old"));
  }

  void childCancelsNewOverAnOldProject_data() { aCancelledNewLeavesTheOldProject_data(); }
  void childCancelsNewOverAnOldProject() {
    // Child slots are listed in the test class like the others, so the parent process would run
    // them too. This guard keeps them to the child, where ending the application does no harm to
    // other tests.
    GUI_TEST_CHILD_ONLY();
    QFETCH(QString, step);
    const QString project = QDir::homePath() + "/old.nvk";
    QPointer<MainWindow> window = new MainWindow();
    window->show();
    shell_test::answerFileDialog(project);
    BoxAnswerer::instance().expect(QMessageBox::Yes);
    // In the "chooser" row this click cancels at once. In the other row it goes on with Ok, and
    // the cancel comes from the project dialog, whose watcher is armed for that row alone.
    whenModal<ChooseCreateProjectTypePanel>([step](ChooseCreateProjectTypePanel* panel) {
      panel->findChild<QPushButton*>(step == "chooser" ? "cancelPushButton" : "okPushButton")->click();
    });
    if (step == "project dialog") {
      whenModal<CreateSpeciesBasedProjectPanel>([](CreateSpeciesBasedProjectPanel* panel) {
        panel->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Cancel)->click();
      });
    }
    window->form()->actionNew->trigger();
    // Cancelling must close the window, which deletes itself, so the QPointer turning null is the
    // sign that the application is ending.
    QTRY_VERIFY(window.isNull());
    QCOMPARE(BoxAnswerer::instance().takeBoxes().size(), 1u);
    QCOMPARE(gui_test::readFile(project), QByteArray("old"));
    QCOMPARE(Histories::instance().recentProjects().value(0), project);  // still a project to open
  }

  void aRunCutShortFailsAndStartsNothingMore() {
    const QString folder = gui_test::makeFolder("cut");
    const QString project = folder + "/cut.nvk";
    MainWindow window;
    // Takes the place of the dialogs: the project is prepared, the inputs are set and the
    // initialisation thread is run by the test itself. The initialisation must have finished
    // before the processing is requested.
    QVERIFY(window.prepareProjectStart(project, analyzer::ProjectType::SpeciesReaxc));
    shell_test::prepareSpeciesInputs(truncatedExample(folder), project);
    TaskInitThread init;
    // The spy is created before the thread starts, so a very quick finish cannot be missed.
    QSignalSpy initialised(&init, &QThread::finished);
    init.start();
    QVERIFY(initialised.wait(60000));
    // The initialisation has to succeed on the cut file. This places the failure in the later
    // reading of the blocks, which is the stage under test.
    QVERIFY2(init.status().ok(), init.status().to_string().c_str());
    BoxAnswerer::instance().expect(QMessageBox::Ok);
    window.onStartProcessRequested();
    QVERIFY(shell_test::waitFor([&] { return window.form()->actionNew->isEnabled(); }));
    // Leaves time for things that must not happen, such as a second box or the start of the save,
    // before the results are read.
    QTest::qWait(200);
    const auto boxes = BoxAnswerer::instance().takeBoxes();
    QCOMPARE(boxes.size(), 1u);
    QCOMPARE(boxes[0].title, QStringLiteral("InvalidSpeciesContent"));
    QCOMPARE(window.postProcessingThread(), nullptr);
    // The failed stage keeps the step it had reached, "In-Statistic", with the error beside it.
    // The save's row stays empty because that stage was not started.
    QCOMPARE(tableRow(window.progress(), 0).mid(0, 2),
             (QStringList{"In-Statistic", "Failed: InvalidSpeciesContent"}));
    QCOMPARE(window.progress()->item(1, 1)->text(), QString());
    QCOMPARE(window.tree()->topLevelItemCount(), 0);
    QCOMPARE(window.information()->selector()->count(), 0);
    QCOMPARE(window.results()->count(), 1);  // the live plot only: no result pages from partial tables
    QVERIFY(statusEndsWith(window, "failed"));
  }

  void aFailedSaveShowsAsFailed() {
    const QString folder = gui_test::makeFolder("save-fails");
    const QString project = folder + "/blocked.nvk";
    MainWindow window;
    QVERIFY(window.prepareProjectStart(project, analyzer::ProjectType::SpeciesReaxc));
    shell_test::prepareSpeciesInputs(shell_test::kExample, project);
    TaskInitThread init;
    QSignalSpy initialised(&init, &QThread::finished);
    init.start();
    QVERIFY(initialised.wait(60000));
    blockPool(2000);
    BoxAnswerer::instance().expect(QMessageBox::Ok);  // "Congratulation"
    BoxAnswerer::instance().expect(QMessageBox::Ok);  // the save's failure
    window.onStartProcessRequested();
    // While the run waits for the pool, files take the places of the result folders the save writes into.
    for (const char* part : {"dump", "molecules", "mass"}) {
      // The folders exist once the run has been requested, so each must be removed before a file
      // can take its name. This has to be done within the two seconds for which the pool is
      // blocked.
      QDir(folder + "/blocked/" + part).removeRecursively();
      gui_test::writeFile(folder + "/blocked/" + part, "in the way");
    }
    // Three conditions are needed: the save's thread has been created, no stage is running, and
    // the window has unlocked its actions. Without the first, the wait could end before the save
    // has begun.
    QVERIFY(shell_test::waitFor([&] { return window.postProcessingThread() && !window.stageRunning() &&
                                             window.form()->actionNew->isEnabled(); }));
    QTest::qWait(200);
    const auto boxes = BoxAnswerer::instance().takeBoxes();
    QCOMPARE(boxes.size(), 2u);
    // The save can fail while the run's box is still open: the two boxes come in either order.
    const int congratulation = boxes[0].title == QStringLiteral("Congratulation") ? 0 : 1;
    QCOMPARE(boxes[congratulation].title, QStringLiteral("Congratulation"));
    // The other one of the two boxes: index 1 when the success box came first, index 0 when it
    // came second.
    const auto& failure = boxes[1 - congratulation];
    const analyzer::Status& status = window.postProcessingThread()->status();
    QVERIFY(!status.ok());
    QCOMPARE(failure.title, QString::fromUtf8(AnalyzerErrorName(status.code())));
    QCOMPARE(window.progress()->item(1, 1)->text(), "Failed: " + failure.title);
    QVERIFY(statusEndsWith(window, "failed"));
  }

  void anOutlinePathThatIsAFolderStartsNoRun() {
    const QString folder = gui_test::makeFolder("folder-outline");
    const QString project = folder + "/taken.nvk";
    // A folder with the outline's own name makes writing the outline fail. No initialisation
    // thread is run here, since the failure comes before any stage is started and no processing
    // thread may be created.
    QDir().mkpath(project);
    MainWindow window;
    QVERIFY(window.prepareProjectStart(project, analyzer::ProjectType::SpeciesReaxc));
    shell_test::prepareSpeciesInputs(shell_test::kExample, project);
    BoxAnswerer::instance().expect(QMessageBox::Ok);
    window.onStartProcessRequested();
    const auto boxes = BoxAnswerer::instance().takeBoxes();
    QCOMPARE(boxes.size(), 1u);
    QCOMPARE(boxes[0].title, QStringLiteral("WriteOutlineFrameWorkFailed"));
    QCOMPARE(window.processingThread(), nullptr);
    QCOMPARE(window.windowTitle(), "Nivarel-Lesk - " + project);
    QVERIFY(window.form()->actionNew->isEnabled());
  }

  void aTruncatedProjectFileFailsToOpen() {
    const QString folder = gui_test::makeFolder("bad-open");
    const QString project = folder + "/bad.nvk";
    // The XML breaks off inside a tag, so the outline cannot be read. The window must then look as
    // if nothing had been opened, with its bare title and the welcome page.
    gui_test::writeFile(project, "<?xml version=\"1.0\"?>\n<Nivarel");
    MainWindow window;
    BoxAnswerer::instance().expect(QMessageBox::Ok);
    window.onOpenRequested(project);
    const auto boxes = BoxAnswerer::instance().takeBoxes();
    QCOMPARE(boxes.size(), 1u);
    QCOMPARE(boxes[0].title, QStringLiteral("Open Project Failed"));
    QCOMPARE(window.windowTitle(), QStringLiteral("Nivarel-Lesk"));
    QCOMPARE(window.pages()->currentWidget(), static_cast<QWidget*>(window.welcomePage()));
  }

  void aProjectWhoseTablesAreDamagedFailsToLoad() {
    QVERIFY(!savedProject_.isEmpty());
    const QString folder = gui_test::makeFolder("damaged");
    const QString source = QFileInfo(savedProject_).absolutePath();
    // Works on a copy because the tests after this one still open the original project. The
    // outline and the files of the three result folders are copied, and one table of the copy is
    // then spoilt.
    QVERIFY(QFile::copy(savedProject_, folder + "/cellulose.nvk"));
    for (const char* part : {"dump", "molecules", "mass"}) {
      QDir().mkpath(folder + "/cellulose/" + part);
      for (const QString& name : QDir(source + "/cellulose/" + part).entryList(QDir::Files)) {
        QVERIFY(QFile::copy(source + "/cellulose/" + part + "/" + name, folder + "/cellulose/" + part + "/" + name));
      }
    }
    gui_test::writeFile(folder + "/cellulose/molecules/molecules.dp", "not a table");
    const QString project = folder + "/cellulose.nvk";
    MainWindow window;
    QPointer<ProgressBarWidget> seenDialog;
    // The watcher notes the dialog but does not click anything. The failure itself has to close
    // it, or the open request below would not return.
    whenModal<ProgressBarWidget>([&](ProgressBarWidget* dialog) { seenDialog = dialog; });
    BoxAnswerer::instance().expect(QMessageBox::Ok);
    window.onOpenRequested(project);  // returns when the failure has closed the dialog
    QVERIFY(shell_test::waitFor([&] { return !window.stageRunning() && window.form()->actionOpen->isEnabled(); }));
    QTest::qWait(100);
    const auto boxes = BoxAnswerer::instance().takeBoxes();
    QCOMPARE(boxes.size(), 1u);
    QCOMPARE(boxes[0].title, QStringLiteral("Open Project Failed"));
    QVERIFY2(boxes[0].text.contains("molecules.dp"), qPrintable(boxes[0].text));
    QTRY_VERIFY(seenDialog.isNull());
    QCOMPARE(window.pages()->currentWidget(), static_cast<QWidget*>(window.welcomePage()));
    // The title differs from the case of the unreadable outline: here the outline was read and the
    // project was taken on before its tables failed, so the title still names it.
    QCOMPARE(window.windowTitle(), "Nivarel-Lesk - " + project);
    QCOMPARE(window.tree()->topLevelItemCount(), 0);
    // Compares the eight characters of "Failed: " and leaves the error name after it open.
    QCOMPARE(window.progress()->item(0, 1)->text().left(8), QStringLiteral("Failed: "));
    QVERIFY(window.statusText() != QStringLiteral("ready"));
  }

  // After Cancel the dialog never shows again; the status bar says the load winds down, then "ready".
  void aCancelledOpenFillsNothingAndStaysHidden() {
    QVERIFY(!savedProject_.isEmpty());
    MainWindow window;
    QPointer<ProgressBarWidget> progress;
    int valueAtCancel = -2;
    whenModal<ProgressBarWidget>([&](ProgressBarWidget* dialog) {
      // Waits until the load is really running before pressing Cancel; otherwise the cancel could
      // come before there is anything to stop.
      QVERIFY(QTest::qWaitFor([&] { return window.stageRunning(); }, 5000));
      progress = dialog;
      valueAtCancel = dialog->value();
      dialog->findChild<QPushButton*>()->click();
    });
    blockPool(2000);  // the load waits for the pool: the cancel comes first
    window.onOpenRequested(savedProject_);
    QVERIFY(window.stageRunning());  // the cancelled load winds down until the engine returns
    QVERIFY(!window.form()->actionNew->isEnabled() && !window.form()->actionOpen->isEnabled() &&
            !window.form()->actionClose->isEnabled());
    QCOMPARE(window.statusText(), "Cancelling the opening of " + savedProject_ + "...");
    QCOMPARE(window.windowTitle(), "Nivarel-Lesk - " + savedProject_);
    bool shownAgain = false;
    // The condition is evaluated again and again while waiting, so it also serves as a watch: if
    // the dialog shows itself or its value moves even once, `shownAgain` stays true.
    QVERIFY(shell_test::waitFor([&] {
      if (progress && (progress->isVisible() || progress->value() != valueAtCancel)) shownAgain = true;
      return !window.stageRunning() && window.form()->actionOpen->isEnabled();
    }));
    QVERIFY(!shownAgain);
    QCOMPARE(window.statusText(), QStringLiteral("ready"));
    QTRY_VERIFY(progress.isNull());  // freed once its worker has ended
    QCOMPARE(window.pages()->currentWidget(), static_cast<QWidget*>(window.welcomePage()));
    QCOMPARE(window.tree()->topLevelItemCount(), 0);
    QCOMPARE(window.information()->selector()->count(), 0);
    QCOMPARE(window.results()->count(), 1);
    // The engine may keep no table or an empty one; a table with rows would mean that the
    // cancelled load had still filled in results.
    QVERIFY(AnalyzerTableResults().molecules.table == nullptr || AnalyzerTableResults().molecules.table->rows.empty());
    QCOMPARE(Histories::instance().recentProjects().value(0), savedProject_);
  }

  void aClosedProjectReopensFromTheRecentList() {
    QVERIFY(!savedProject_.isEmpty());
    MainWindow window;
    window.resize(1100, 760);
    window.show();
    whenModal<ProgressBarWidget>([&](ProgressBarWidget* dialog) {
      QPointer<ProgressBarWidget> guard(dialog);
      const auto answer = [&window, guard] {
        QCOMPARE(guard->windowTitle(), QStringLiteral("Congratulation"));
        shell_test::screenshot(&window, "main_window_reopened");
        guard->findChild<QPushButton*>()->click();
      };
      // The button may be pressed only when the dialog has reached 100 and the status bar says
      // "finished", so the dialog is polled until both hold. The click ends the dialog's loop, and
      // that lets the menu entry's trigger() return.
      gui_test::poll(
          [&window, guard, answer] {
            if (!guard || guard->progress() < 100 || !statusEndsWith(window, "finished")) return false;
            answer();
            return true;
          },
          20, -1);
    });
    window.rebuildRecentProjectsMenu();
    QAction* entry = nullptr;
    for (QAction* action : window.recentMenu()->actions()) {
      // The tooltip holds the full path, while the visible text can be shortened and has its '&'
      // doubled, so the entry is looked up by the tooltip.
      if (action->toolTip() == savedProject_) entry = action;  // its text may be elided
    }
    QVERIFY(entry);
    entry->trigger();
    QCOMPARE(treeTexts(window.tree()), savedTree_);
    QCOMPARE(panelTexts(window.information()), savedPanel_);
    QVERIFY(window.results()->count() > 1);
    QVERIFY(window.form()->actionExport->isEnabled());  // the molecules plot on screen can be exported
    QCOMPARE(window.pages()->currentWidget(), static_cast<QWidget*>(window.workArea()));
    QCOMPARE(tableRow(window.progress(), 0).mid(0, 3), (QStringList{"In-Finished", "Successfully", "100.00%"}));
    QCOMPARE(window.windowTitle(), "Nivarel-Lesk - " + savedProject_);

    // Closing clears the window but not the project: the outline stays on disk and the project
    // stays first in the recent list.
    window.form()->actionClose->trigger();
    QCOMPARE(window.pages()->currentWidget(), static_cast<QWidget*>(window.welcomePage()));
    QCOMPARE(window.windowTitle(), QStringLiteral("Nivarel-Lesk"));
    QCOMPARE(window.tree()->topLevelItemCount(), 0);
    QVERIFY(!window.form()->actionExport->isEnabled());
    QVERIFY(QFileInfo(savedProject_).isFile());
    QCOMPARE(Histories::instance().recentProjects().value(0), savedProject_);
    window.form()->actionClose->trigger();  // a second close just clears again
    QCOMPARE(window.windowTitle(), QStringLiteral("Nivarel-Lesk"));
  }

  void theOpenDialogStartsOnAnUntitledProject() {
    const QString documents = Location::USER_DOCUMENTS_PATH;
    QDir().mkpath(documents);
    MainWindow window;
    // The first pass has no untitled.nvk and the dialog must not select it; the second pass
    // creates the file and the dialog must. In both passes it opens in the documents folder, which
    // has to exist first.
    for (bool present : {false, true}) {
      if (present) gui_test::writeFile(documents + "/untitled.nvk", "x");
      QString directory;
      QStringList selected;
      whenModal<QFileDialog>([&](QFileDialog* dialog) {
        // The state is read while the dialog is open, since it can no longer be asked once the
        // call has returned. It is then rejected, so nothing is opened.
        directory = dialog->directory().absolutePath();
        selected = dialog->selectedFiles();
        dialog->reject();
      });
      window.showOpenExistingProjectPanel();
      QCOMPARE(directory, QDir(documents).absolutePath());
      QCOMPARE(selected.value(0) == QDir(documents).absoluteFilePath("untitled.nvk"), present);
    }
    QFile::remove(documents + "/untitled.nvk");
    QCOMPARE(window.windowTitle(), QStringLiteral("Nivarel-Lesk"));  // cancelled: nothing opened
  }

  void theRecentMenuListsTheTenNewest() {
    const QString folder = gui_test::makeFolder("recent");
    QStringList paths;
    QDir(folder).mkdir("R&D");
    // Twelve projects for a menu of ten, so p10 and p11 must drop out. The first one lies in a
    // folder "R&D", because a bare '&' in a menu text would be swallowed as a shortcut mark.
    for (int i = 0; i < 12; ++i) {
      paths << QString(i == 0 ? "%1/R&D/p%2.nvk" : "%1/p%2.nvk").arg(folder).arg(i);
      gui_test::writeFile(paths.last(), "x");
    }
    setHistory(paths);
    MainWindow window;
    window.rebuildRecentProjectsMenu();
    QStringList shown;  // as a menu draws them: "&&" is one "&", a single "&" a mnemonic
    QStringList stored;
    // Skips the first two entries, "Open Project..." and the separator. For the same reason the
    // first project is entry 2 further down.
    for (QAction* action : window.recentMenu()->actions().mid(2)) {
      QVERIFY2(QKeySequence::mnemonic(action->text()).isEmpty(), qPrintable(action->text()));
      shown << QString(action->text()).replace("&&", "&");
      stored << action->toolTip();
    }
    QCOMPARE(stored, paths.mid(0, 10));
    for (int i = 0; i < shown.size(); ++i) {  // whole, or elided in its middle under a deep test root
      const QString fault = shell_test::recentPathFault(shown[i], paths[i]);
      QVERIFY2(fault.isEmpty(), qPrintable(fault));
    }
    QCOMPARE(texts(window.recentMenu()->actions()).mid(0, 2), (QStringList{"Open Project...", "-"}));
    // With its file deleted, the newest entry leads to a question instead of an opened project.
    // The box must name the real path, including "R&D", which shows that the entry does not work
    // from its menu text.
    QFile::remove(paths[0]);
    BoxAnswerer::instance().expect(QMessageBox::No);
    window.recentMenu()->actions().at(2)->trigger();  // the entry acts on the stored path
    QVERIFY(BoxAnswerer::instance().takeBoxes().at(0).text.contains(paths[0]));
    setHistory({});
    window.rebuildRecentProjectsMenu();
    QCOMPARE(texts(window.recentMenu()->actions()), (QStringList{"Open Project...", "-", "(No Recent Projects)"}));
    QVERIFY(!window.recentMenu()->actions().last()->isEnabled());
  }

  void aRecentEntryWhoseFileIsGoneIsOfferedForRemoval() {
    const QString folder = gui_test::makeFolder("gone");
    setHistory({folder + "/gone.nvk"});
    MainWindow window;
    BoxAnswerer::instance().expect(QMessageBox::Yes);
    window.openRecentProject(folder + "/gone.nvk");
    const auto boxes = BoxAnswerer::instance().takeBoxes();
    QCOMPARE(boxes.size(), 1u);
    QCOMPARE(boxes[0].title, QStringLiteral("Remove Invalid Project"));
    QVERIFY(Histories::instance().recentProjects().isEmpty());
    // The menu is not rebuilt by the test here, so the window itself has to refresh it after
    // removing the entry.
    QCOMPARE(texts(window.recentMenu()->actions()).last(), QStringLiteral("(No Recent Projects)"));
  }

  // SIGTERM while a run is being saved: the save stops and the run it cut short leaves no outline or results.
  void aTerminationDuringTheSaveRemovesTheUnfinishedRun() {
    const QString home = gui_test::makeFolder("terminate-save");
    QString output;
    QCOMPARE(gui_test::runChild("childTerminatesDuringTheSave", home, {}, &output), 0);
    // The two log lines show how the child ended: the save stopped because it was asked to, and
    // the unfinished run was removed. The missing files alone could also mean that the run had not
    // got as far as saving.
    QVERIFY2(output.contains("AnalyzerPostprocessing stopped on request"), qPrintable(output.right(3000)));
    QVERIFY2(output.contains("Removing the unfinished run `" + home + "/saving.nvk`"), qPrintable(output.right(3000)));
    QVERIFY(!QFileInfo::exists(home + "/saving.nvk"));
    QVERIFY(!QFileInfo::exists(home + "/saving"));
  }

  void childTerminatesDuringTheSave() {
    GUI_TEST_CHILD_ONLY();
    const QString project = gui_test::root() + "/saving.nvk";
    auto* window = new MainWindow();
    QPointer<MainWindow> guard(window);
    QVERIFY(window->prepareProjectStart(project, analyzer::ProjectType::SpeciesReaxc));
    shell_test::prepareSpeciesInputs(shell_test::kExample, project);
    TaskInitThread init;
    QSignalSpy initialised(&init, &QThread::finished);
    init.start();
    QVERIFY(initialised.wait(60000));
    // The save's dumps wait behind busy workers: the termination comes while it runs.
    connect(window->getTaskProcessThread(), &QThread::finished, [] { blockPool(1500); });
    BoxAnswerer::instance().expect(QMessageBox::Ok);  // "Congratulation", unless the termination closes it
    window->onStartProcessRequested();
    // The termination must hit the save and not the processing before it, so the test waits until
    // the save's thread exists and is running.
    QVERIFY(shell_test::waitFor([&] { return window->postProcessingThread() && window->postProcessingThread()->isRunning(); }));
    window->terminate();
    // The window goes away only after the stopped save has been wound up, hence the long limit.
    // The outline must be gone by then, before the process ends.
    QTRY_VERIFY_WITH_TIMEOUT(guard.isNull(), 20000);
    QVERIFY(!QFileInfo::exists(project));
    (void)BoxAnswerer::instance().takeBoxes();  // the success box, when it came before the termination
  }

  // The last test: File > Exit from a box over the window closes the box, and the
  // window (deleted on close) only once the box's loop has returned; the engine's pool stops for good.
  void exitFromABoxClosesTheBoxFirstThenTheWindow() {
    auto* window = new MainWindow();
    QPointer<MainWindow> guard(window);
    window->show();
    {
      // The box is a stack object with the window as its parent. If the window were deleted while
      // the box is open, it would delete the box as its child and the box would be destroyed a
      // second time at the end of this block.
      QMessageBox box(QMessageBox::Information, "Over the window", "A box of the main window", QMessageBox::Ok,
                      window);
      box.setProperty("nivarelAnswered", true);  // this one is answered by the exit
      // The timer fires inside the box's own event loop, which is what makes the exit come from
      // "over" the window. The guard after exec() shows that the window outlived that loop.
      QTimer::singleShot(50, window, [window] { window->form()->actionExit->trigger(); });
      box.exec();
      QVERIFY(guard);  // still there while the box's loop ran
    }
    QTRY_VERIFY(guard.isNull());
    // Makes sure that the pool was really created in this process, so that the count of zero below
    // means a stopped pool and not one that was never started.
    QVERIFY(analyzer::GlobalThreadPool::created_);
    QCOMPARE(AnalyzerGlobalThreadPool()->workerCount(), 0u);
  }
};

NIVAREL_GUI_TEST_MAIN(MainWindowTest)
#include "mainwindow_test.moc"
