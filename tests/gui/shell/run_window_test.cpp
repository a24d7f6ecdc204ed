// The main window over a run of the example, through its real widgets and the real engine: a
// close or File > Exit while the species dialog initialises, and in the gap between the
// processing thread's end and the window's handling of it, is refused with "Project Running";
// the run then completes and its project is complete. A 400-character project path: the status
// text shows elided with the whole text as tooltip, and the window stays narrower than a
// 1920-pixel screen after the run and after File > Close.

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>

#include "analyzer/global_thread_pool.h"
#include "gui/histories.h"
#include "gui/widgets/choose_create_project_type.h"
#include "gui/widgets/create_species_based_project.h"
#include "gui/widgets/elided_label.h"
#include "gui/widgets/mainwindow.h"
#include "gui/widgets/start_project_widget.h"
#include "shell_test_support.h"
#include "ui_mainwindow.h"

using namespace gui::internal;
using gui_test::BoxAnswerer;
using gui_test::whenModal;

namespace {

QStringList titles(const std::vector<BoxAnswerer::Box>& boxes) {
  QStringList list;
  for (const auto& box : boxes) list << box.title;
  list.sort();
  return list;
}

bool statusEndsWith(MainWindow& window, const QString& word) {
  return window.statusText().endsWith(QLatin1Char(' ') + word);
}

// Prepares and initialises a species project of the example at `project`, as the species dialog does.
bool initialise(MainWindow& window, const QString& project) {
  if (!window.prepareProjectStart(project, analyzer::ProjectType::SpeciesReaxc)) return false;
  shell_test::prepareSpeciesInputs(shell_test::kExample, project);
  TaskInitThread init;
  QSignalSpy initialised(&init, &QThread::finished);
  init.start();
  return initialised.wait(60000) && init.status().ok();
}

// A project path of exactly `length` characters in folders under the test's root.
QString projectPathOfLength(int length) {
  QString path = gui_test::makeFolder("deep");
  const QString name = QStringLiteral("/cellulose.nvk");
  while (path.size() + 1 + 60 + name.size() < length)
    path += QLatin1Char('/') + QString(60, QLatin1Char('f'));
  path += QLatin1Char('/') + QString(length - path.size() - 1 - name.size(), QLatin1Char('g'));
  QDir().mkpath(path);
  return path + name;
}

}  // namespace

class RunWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { BoxAnswerer::instance().reset(); }
  void cleanup() { BoxAnswerer::instance().reset(); }

  void requestsBetweenProcessingAndItsHandlingAreRefused_data() {
    QTest::addColumn<bool>("exit");
    QTest::newRow("close") << false;
    QTest::newRow("File > Exit") << true;
  }

  void requestsBetweenProcessingAndItsHandlingAreRefused() {
    QFETCH(bool, exit);
    const QString project = gui_test::makeFolder(exit ? "gap-exit" : "gap-close") + "/cellulose.nvk";
    MainWindow window;
    window.show();
    QVERIFY(initialise(window, project));
    bool inTheGap = false;
    // The last progress report reaches the window before the thread's end; waiting here for that
    // end leaves the window's handling of it queued: the request comes in the gap.
    connect(window.getTaskProcessThread(), &TaskProcessThread::updated, &window,
            [&](const AnalyzerCallbackArgs_t& args) {
              if (args.progress < 1.0f || inTheGap) return;
              QVERIFY(window.processingThread()->wait(60000));
              inTheGap = true;
              QVERIFY(!window.stageRunning());
              BoxAnswerer::instance().expect(QMessageBox::Ok);  // the refusal
              BoxAnswerer::instance().expect(QMessageBox::Ok);  // "Congratulation", shown under it
              if (exit) {
                window.form()->actionExit->trigger();
              } else {
                QVERIFY(!window.close());
              }
              QVERIFY(window.isVisible());
            });
    window.onStartProcessRequested();
    QVERIFY(shell_test::waitFor([&] { return statusEndsWith(window, "finished"); }));
    QVERIFY(inTheGap);
    QCOMPARE(titles(BoxAnswerer::instance().takeBoxes()), (QStringList{"Congratulation", "Project Running"}));
    QVERIFY(window.isVisible());
    QVERIFY(AnalyzerGlobalThreadPool()->workerCount() > 0);

    // The run saved everything: its project passes the check that opening starts with.
    AnalyzerMutableFileContainer().setProjectPath(project.toStdString());
    const analyzer::Status status = AnalyzerPreopening();
    QVERIFY2(status.ok(), status.to_string().c_str());
  }

  // OK in the species dialog starts the initialisation: from then on the run is under way.
  void requestsWhileTheDialogInitialisesAreRefused() {
    for (const QString& path : Histories::instance().recentProjects())
      (void)Histories::instance().remove(path);
    const QString folder = gui_test::makeFolder("initialising");
    MainWindow window;
    window.show();
    whenModal<StartProjectPanel>([](StartProjectPanel* panel) {
      panel->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
    shell_test::answerFileDialog(folder + "/cellulose");
    whenModal<ChooseCreateProjectTypePanel>(
        [](ChooseCreateProjectTypePanel* panel) { panel->findChild<QPushButton*>("okPushButton")->click(); });
    bool refused = false;
    QStringList shown;
    whenModal<CreateSpeciesBasedProjectPanel>([&](CreateSpeciesBasedProjectPanel* panel) {
      panel->findChild<QLineEdit*>("speciesFilePathLineEdit")->setText(shell_test::kExample);
      panel->findChild<QLineEdit*>("atomicSymbolLineEdit")->setText("C H O");
      panel->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Ok)->click();
      QVERIFY(panel->isInitializing());
      QVERIFY(window.processingThread() == nullptr || !window.processingThread()->isRunning());
      QVERIFY(window.runInProgress());
      for (int i = 0; i < 2; ++i) BoxAnswerer::instance().expect(QMessageBox::Ok);
      QVERIFY(!window.close());
      window.onExitRequested();
      // The run may go on to its end while the refusals are open.
      shown = titles(BoxAnswerer::instance().takeBoxes());
      QCOMPARE(shown.count("Project Running"), 2);
      refused = true;
    });
    BoxAnswerer::instance().expect(QMessageBox::Ok);  // "Congratulation"
    window.showStartProjectTypePanel();
    QVERIFY(shell_test::waitFor([&] { return statusEndsWith(window, "finished"); }));
    QVERIFY(refused);
    shown += titles(BoxAnswerer::instance().takeBoxes());
    shown.sort();
    QCOMPARE(shown, (QStringList{"Congratulation", "Project Running", "Project Running"}));
    QVERIFY(window.isVisible());
    QVERIFY(!window.runInProgress());
    QVERIFY(QFileInfo(folder + "/cellulose/molecules/molecules.dp").isFile());
  }

  // The last test: its window closes, and with it the engine's pool.
  void aLongProjectPathKeepsTheWindowOnAScreen() {
    const QString project = projectPathOfLength(400);
    QCOMPARE(project.size(), 400);
    auto* window = new MainWindow();
    QPointer<MainWindow> guard(window);
    window->resize(1280, 800);
    window->show();
    QVERIFY(initialise(*window, project));
    BoxAnswerer::instance().expect(QMessageBox::Ok);  // "Congratulation"
    window->onStartProcessRequested();
    QVERIFY(shell_test::waitFor([&] { return statusEndsWith(*window, "finished"); }));
    QCoreApplication::processEvents();

    auto* label = window->statusBar()->findChild<ElidedLabel*>("statusLabel");
    QVERIFY(label);
    QCOMPARE(label->fullText(), project + " finished");
    QCOMPARE(label->toolTip(), project + " finished");
    QVERIFY2(label->text().contains(QChar(0x2026)), qPrintable(label->text()));
    QVERIFY2(label->text().endsWith("/cellulose.nvk finished"), qPrintable(label->text()));
    QTRY_VERIFY(label->fontMetrics().horizontalAdvance(label->text()) <= label->contentsRect().width());
    shell_test::screenshot(window, "long_path_after_run");
    shell_test::screenshot(window->statusBar(), "status_bar_long_path");
    for (const char* step : {"after the run", "after File > Close"}) {
      QVERIFY2(window->minimumSizeHint().width() <= 1920, step);
      QVERIFY2(window->minimumWidth() <= 1920, step);
      QVERIFY2(window->frameGeometry().width() <= 1920,
               qPrintable(QString("%1: %2").arg(step).arg(window->width())));
      window->form()->actionClose->trigger();
      QCoreApplication::processEvents();
    }
    shell_test::screenshot(window, "long_path_after_close");
    QCOMPARE(window->width(), 1280);

    window->close();
    QTRY_VERIFY(guard.isNull());
    QCOMPARE(AnalyzerGlobalThreadPool()->workerCount(), 0u);
  }
};

NIVAREL_GUI_TEST_MAIN(RunWindowTest)
#include "run_window_test.moc"
