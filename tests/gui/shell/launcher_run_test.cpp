// A run of 90,090 frames in the built launcher on a real X server (run under xvfb-run): the
// window system's close request as processing starts and as the processing thread ends, and
// File > Exit while it processes, never end the run: each that reaches the window is refused
// with "Project Running" (one that comes while the run's success box is open is held back by
// that box); the run completes, its project opens, and once the window has closed no process is
// left. The screen at the end of the run is saved as build/screenshots/long_run_end.png.

#include <QFileInfo>

#include "analyzer/exports.h"
#include "gui_test.h"
#include "launcher_support.h"

using launcher_test::LauncherProcess;
using launcher_test::requestClose;

namespace {

// Dismisses the box with this title when it shows within `timeoutMs`; true when it did.
bool dismiss(LauncherProcess& launcher, const QString& title, int timeoutMs) {
  const QString box = launcher.window(title, timeoutMs);
  if (box.isEmpty()) return false;
  launcher.keys(box, {"Return"});
  return true;
}

// The end of the launcher's log and the windows on screen, for a failure's message.
QString tail(LauncherProcess& launcher) {
  QStringList windows;
  for (const QString& id : launcher_test::run("xdotool", {"search", "--onlyvisible", "--name", "."}, 5000)
                               .split('\n', Qt::SkipEmptyParts))
    windows << launcher_test::run("xdotool", {"getwindowname", id}, 5000).trimmed();
  return launcher.log().right(900) + "\nwindows: " + windows.join(", ");
}

bool gone(LauncherProcess& launcher, const QString& title, int timeoutMs) {
  QElapsedTimer clock;
  clock.start();
  while (!launcher.window(title, 0).isEmpty()) {
    if (clock.elapsed() > timeoutMs) return false;
    QTest::qWait(5);
  }
  return true;
}

}  // namespace

class LauncherRunTest : public QObject {
  Q_OBJECT

 private slots:
  void closeRequestsNeverEndARun() {
    if (launcher_test::needsDisplay()) QSKIP("needs an X server and xdotool: run under xvfb-run -a");
    const QString folder = gui_test::makeFolder("long-run");
    const QString species = launcher_test::longSpeciesFile(folder, 9009, 10);  // 90,090 frames
    const QString project = folder + "/long.nvk";
    LauncherProcess launcher(gui_test::makeFolder("long-run-home"));
    QVERIFY(launcher.start());
    const launcher_test::SpeciesProjectWindows windows =
        launcher_test::openSpeciesProjectDialog(launcher, project);
    QVERIFY2(!windows.dialog.isEmpty(), qPrintable(launcher.log()));
    const QString main = windows.main;
    QVERIFY(!main.isEmpty());
    launcher_test::startSpeciesRun(launcher, windows.dialog, species);

    // As processing starts, once the project dialog has gone (a dialog holds back every close).
    QVERIFY2(launcher.waitForLog("TaskProcessThread started", 120000, 2), qPrintable(tail(launcher)));
    QVERIFY(gone(launcher, "Create Species-Based New Project", 20000));
    QVERIFY(requestClose(main));
    QVERIFY2(dismiss(launcher, "Project Running", 20000), qPrintable(tail(launcher)));
    QVERIFY(gone(launcher, "Project Running", 20000));

    // File > Exit while it processes: refused, unless processing ended meanwhile and its success
    // box holds the keys back.
    launcher.keys(main, {"alt+f", "e"});
    const bool exitRefused = dismiss(launcher, "Project Running", 3000);
    QVERIFY2(exitRefused || launcher.log().contains("TaskProcessThread finished"),
             qPrintable(tail(launcher)));

    // The moment the processing thread ends: the window handles that end first and shows its
    // success box, which holds the request back, or the request comes before and is refused.
    QVERIFY2(launcher.waitForLog("TaskProcessThread finished", 120000, 1), qPrintable(tail(launcher)));
    QVERIFY(requestClose(main));
    QElapsedTimer clock;
    clock.start();
    while (!dismiss(launcher, "Congratulation", 0)) {
      dismiss(launcher, "Project Running", 0);
      QVERIFY2(clock.elapsed() < 60000 && launcher.running(), qPrintable(tail(launcher)));
      QTest::qWait(10);
    }

    QVERIFY2(launcher.waitForLog("Post-processing finished", 120000), qPrintable(tail(launcher)));
    // A refusal whose box the success box covered before its key came is still open.
    while (dismiss(launcher, "Project Running", 500)) QVERIFY(gone(launcher, "Project Running", 20000));
    QTest::qWait(300);
    launcher_test::saveScreen("long_run_end");
    const QString log = launcher.log();
    QVERIFY2(!log.contains("stopped ThreadPool") && !log.contains("SubmitDumpTaskFailed"),
             qPrintable(tail(launcher)));
    QVERIFY2(!log.contains("Nivarel GUI shutdown"), qPrintable(tail(launcher)));  // no request was taken
    QVERIFY2(log.count("Project Running: ") >= (exitRefused ? 2 : 1), qPrintable(tail(launcher)));

    // The saved project opens.
    AnalyzerMutableFileContainer().setProjectPath(project.toStdString());
    const analyzer::Status preopened = AnalyzerPreopening();
    QVERIFY2(preopened.ok(), preopened.to_string().c_str());
    const analyzer::Status opened = AnalyzerOpening({});
    QVERIFY2(opened.ok(), opened.to_string().c_str());
    QCOMPARE(AnalyzerTableResults().molecules.numberTable->rows.size(), std::size_t{90090});

    // Closed once the run is over: the process ends.
    QVERIFY(requestClose(main));
    const int code = launcher.exitCode(30000);
    QVERIFY2(code == 0, qPrintable(tail(launcher)));
    QVERIFY(launcher.log().contains("Nivarel GUI shutdown (exitCode=0)"));
    QVERIFY(QFileInfo(project).isFile());
  }
};

NIVAREL_LAUNCHER_TEST_MAIN(LauncherRunTest)

#include "launcher_run_test.moc"
