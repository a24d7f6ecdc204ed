// The built launcher as a user starts it, on a real X server (run under
// xvfb-run): splash, main window and start dialog appear and are painted
// (the screen is saved as build/screenshots/launcher_screen.png), SIGTERM ends
// it cleanly; and it links one library of ours with an $ORIGIN-relative RUNPATH.
// SIGTERM at awkward moments (a box over a dialog, the project dialog open, a
// run of a long species file, the open of a large project) ends it with 0 and
// leaves nothing half written; a cancelled open never shows its dialog again.

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>

#include <signal.h>

#include <algorithm>

#include "gui/location.h"
#include "gui_test.h"
#include "launcher_support.h"

using launcher_test::LauncherProcess;
using launcher_test::longSpeciesFile;
using launcher_test::needsDisplay;
using launcher_test::run;
using launcher_test::saveScreen;

namespace {

// A window's rectangle on the screen.
QRect windowRect(const QString& id) {
  const QString geometry = run("xdotool", {"getwindowgeometry", id}, 5000);
  const QRegularExpressionMatch at = QRegularExpression("Position: (\\d+),(\\d+)").match(geometry);
  const QRegularExpressionMatch size = QRegularExpression("Geometry: (\\d+)x(\\d+)").match(geometry);
  if (!at.hasMatch() || !size.hasMatch()) return {};
  return {at.captured(1).toInt(), at.captured(2).toInt(), size.captured(1).toInt(), size.captured(2).toInt()};
}

// The sizes of the visible windows with exactly this title.
QStringList visibleWindowSizes(const QString& title) {
  QStringList sizes;
  const QStringList ids = run("xdotool", {"search", "--onlyvisible", "--name", "^" + title + "$"}, 5000)
                              .split('\n', Qt::SkipEmptyParts);
  for (const QString& id : ids) {
    const QRect rect = windowRect(id);
    if (rect.isValid()) sizes << QString("%1x%2").arg(rect.width()).arg(rect.height());
  }
  return sizes;
}

// Waits until the only visible window with this title is not `cardSize` (the
// start-up card has gone and the main window is mapped); returns its size, or
// "" when that does not happen in time.
QString waitForMainWindow(const QString& title, const QString& cardSize, int timeoutMs) {
  run("xdotool", {"search", "--sync", "--onlyvisible", "--name", "^" + title + "$"}, timeoutMs);
  QElapsedTimer clock;
  clock.start();
  do {
    const QStringList sizes = visibleWindowSizes(title);
    if (sizes.size() == 1 && sizes.first() != cardSize) return sizes.first();
    QTest::qWait(20);
  } while (clock.elapsed() < timeoutMs);
  return {};
}

// How many colours an image has, and the share of its pixels the commonest one covers.
struct ColourSpread {
  int distinct = 0;
  double commonestShare = 1.0;
};

ColourSpread colourSpread(const QImage& image) {
  const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
  QHash<QRgb, qint64> counts;
  for (int y = 0; y < rgb.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
    for (int x = 0; x < rgb.width(); ++x) ++counts[line[x]];
  }
  qint64 commonest = 0;
  for (const qint64 count : counts) commonest = std::max(commonest, count);
  const qint64 pixels = qint64(rgb.width()) * rgb.height();
  return {static_cast<int>(counts.size()), pixels ? double(commonest) / double(pixels) : 1.0};
}

bool looksPainted(const ColourSpread& spread) { return spread.distinct > 16 && spread.commonestShare < 0.9; }

// Grabs the whole X screen until two grabs in a row are alike and painted
// (windows that are mapped may not be drawn yet); returns the last grab.
QImage grabSettledScreen(int timeoutMs) {
  QImage previous;
  QImage current;
  QElapsedTimer clock;
  clock.start();
  do {
    current = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    if (current == previous && looksPainted(colourSpread(current))) break;
    previous = current;
    QTest::qWait(50);
  } while (clock.elapsed() < timeoutMs);
  return current;
}

// The file a running process has mapped for the shared library with this name, or "".
QString mappedLibrary(qint64 pid, const QString& name) {
  const QString maps = QString::fromUtf8(gui_test::readFile(QString("/proc/%1/maps").arg(pid)));
  for (const QString& line : maps.split('\n', Qt::SkipEmptyParts)) {
    const QString path = line.section(' ', -1);
    if (QFileInfo(path).fileName() == name) return QFileInfo(path).canonicalFilePath();
  }
  return {};
}

// A saved project of that file, made by the command-line driver; its outline's path.
QString savedProject(const QString& folder, const QString& species) {
  run(NIVAREL_BIN_DIR "/nivarel-analyzer", {"--specs", species, "--results", folder + "/big", "--atoms", "C", "H", "O"},
      120000);
  return folder + "/big.nvk";
}

// Every file under a folder with its bytes' size and modification time.
QStringList snapshot(const QString& folder) {
  QStringList list;
  QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QFileInfo info(it.next());
    list << QString("%1 %2 %3").arg(info.filePath()).arg(info.size()).arg(info.lastModified().toMSecsSinceEpoch());
  }
  list.sort();
  return list;
}

}  // namespace

class LauncherTest : public QObject {
  Q_OBJECT

 private slots:
  void itLinksTheGuiLibraryOnly() {
    const QString dynamic = run("readelf", {"-d", NIVAREL_LAUNCHER});
    QStringList ours;
    for (const QRegularExpressionMatch& match :
         QRegularExpression("Shared library: \\[(libnivarel[^\\]]*)\\]").globalMatch(dynamic)) {
      ours << match.captured(1);
    }
    QCOMPARE(ours, QStringList{"libnivarel-gui.so"});
    QVERIFY2(dynamic.contains("Library runpath: [$ORIGIN/../lib]"), qPrintable(dynamic));
  }

  void itHasADesktopEntryAndA256PixelIcon() {
    const QString share = NIVAREL_BIN_DIR "/../share";
    const QString entry =
        QString::fromUtf8(gui_test::readFile(share + "/applications/nivarel-launcher.desktop"));
    QVERIFY(entry.startsWith("[Desktop Entry]\n"));
    QVERIFY(entry.contains("\nExec=" NIVAREL_LAUNCHER "\n"));
    QVERIFY(entry.contains("\nIcon=nivarel-launcher\n"));
    const QImage icon(share + "/icons/hicolor/256x256/apps/nivarel-launcher.png");
    QCOMPARE(icon.size(), QSize(256, 256));
    QVERIFY(icon.hasAlphaChannel());
  }

  void itShowsSplashWindowAndStartDialogAndEndsOnSigterm() {
    if (qEnvironmentVariableIsEmpty("DISPLAY")) QSKIP("needs an X server: run under xvfb-run -a");
    if (QStandardPaths::findExecutable("xdotool").isEmpty()) QSKIP("needs xdotool");
    const QString home = gui_test::makeFolder("launcher-home");
    QProcess launcher;
    launcher.setProcessEnvironment(gui_test::launcherEnvironment(home));  // libraries through the RUNPATH
    launcher.setProcessChannelMode(QProcess::MergedChannels);
    launcher.start(NIVAREL_LAUNCHER, {});
    QVERIFY(launcher.waitForStarted());

    QStringList seen;  // every window size named "Nivarel-Lesk" seen, in order
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 30000 &&
           run("xdotool", {"search", "--onlyvisible", "--name", "^Welcome to Nivarel$"}, 5000)
               .trimmed()
               .isEmpty()) {
      for (const QString& size : visibleWindowSizes("Nivarel-Lesk")) {
        if (!seen.contains(size)) seen << size;
      }
      QTest::qWait(15);
    }
    for (const QString& size : visibleWindowSizes("Nivarel-Lesk")) {
      if (!seen.contains(size)) seen << size;
    }
    QVERIFY2(!run("xdotool", {"search", "--sync", "--onlyvisible", "--name", "^Welcome to Nivarel$"}, 10000)
                  .trimmed()
                  .isEmpty(),
             qPrintable(launcher.readAll()));
    QVERIFY2(seen.size() >= 2 && seen.first() == "680x460",
             qPrintable(seen.join(", ")));  // the card, then the window
    QVERIFY(launcher.state() == QProcess::Running);
    QCOMPARE(mappedLibrary(launcher.processId(), "libnivarel-gui.so"),
             QFileInfo(NIVAREL_LIB_DIR "/libnivarel-gui.so").canonicalFilePath());

    const QString mainSize = waitForMainWindow("Nivarel-Lesk", "680x460", 10000);
    QVERIFY2(!mainSize.isEmpty(), qPrintable(visibleWindowSizes("Nivarel-Lesk").join(", ")));
    const QImage screen = grabSettledScreen(10000);
    const QString folder = NIVAREL_BIN_DIR "/../screenshots";
    QDir().mkpath(folder);
    QVERIFY(screen.save(folder + "/launcher_screen.png"));
    const ColourSpread spread = colourSpread(screen);
    QVERIFY2(looksPainted(spread), qPrintable(QString("%1 colours, the commonest on %2 of the screen")
                                                  .arg(spread.distinct)
                                                  .arg(spread.commonestShare)));
    const QStringList mainExtent = mainSize.split('x');  // the window covers a good part of the screen
    QVERIFY2(mainExtent[0].toDouble() * mainExtent[1].toDouble() >= 0.3 * screen.width() * screen.height(),
             qPrintable(mainSize));

    ::kill(static_cast<pid_t>(launcher.processId()), SIGTERM);
    QVERIFY(launcher.waitForFinished(20000));
    QCOMPARE(launcher.exitStatus(), QProcess::NormalExit);
    QCOMPARE(launcher.exitCode(), 0);
    const QString log = QString::fromUtf8(gui_test::readFile(home + "/.local/share/Nivarel-Lesk/nvk.log"));
    // The context the warm-up made current on this display, not a claim.
    const QString context = gui_test::openGLContextHere();
    QVERIFY(!context.isEmpty());
    QVERIFY(log.contains("OpenGL subsystem initialized successfully"));
    QVERIFY2(log.contains("OpenGL context warmed up: " + context), qPrintable(context + "\n" + log));
    QVERIFY(log.contains("Nivarel GUI shutdown (exitCode=0)"));
  }

  // The start, save and type dialogs close over the main window: where they stood, the window
  // draws itself again (an X server without a compositor keeps what a window does not redraw).
  void closedDialogsLeaveNoTraceOnTheMainWindow() {
    if (needsDisplay()) QSKIP("needs an X server and xdotool: run under xvfb-run -a");
    const QString folder = gui_test::makeFolder("trace");
    const QString project = folder + "/trace.nvk";
    LauncherProcess launcher(gui_test::makeFolder("trace-home"));
    QVERIFY(launcher.start());
    const launcher_test::SpeciesProjectWindows windows =
        launcher_test::openSpeciesProjectDialog(launcher, project);
    QVERIFY2(!windows.dialog.isEmpty(), qPrintable(launcher.log()));
    QVERIFY(!windows.main.isEmpty());
    QTest::qWait(300);
    const QImage screen = grabSettledScreen(5000).convertToFormat(QImage::Format_RGB32);
    saveScreen("closed_dialogs_over_main_window");
    const QRect dialog = windowRect(windows.dialog);
    // The empty page between the tool bar and the status bar, beside the species dialog.
    const QRect page = windowRect(windows.main).adjusted(10, 80, -10, -40);
    QVERIFY(!dialog.isEmpty() && !page.isEmpty());
    QHash<QRgb, qint64> colours;
    for (int y = page.top(); y <= page.bottom(); ++y) {
      for (int x = page.left(); x <= page.right(); ++x) {
        if (!dialog.adjusted(-4, -4, 4, 4).contains(x, y)) ++colours[screen.pixel(x, y)];
      }
    }
    QVERIFY2(colours.size() <= 2, qPrintable(QString("%1 colours beside the dialog").arg(colours.size())));
    QCOMPARE(launcher.terminate(), 0);
  }

  // A box over the start dialog (the pre-open check of a damaged project) and SIGTERM.
  void sigtermWithABoxOverADialogEndsCleanly() {
    if (needsDisplay()) QSKIP("needs an X server and xdotool: run under xvfb-run -a");
    const QString home = gui_test::makeFolder("term-box");
    const QString damaged = home + "/damaged.nvk";
    gui_test::writeFile(damaged, "not an outline");
    LauncherProcess::writeHistory(home, {damaged});
    LauncherProcess launcher(home);
    QVERIFY(launcher.start());
    const QString dialog = launcher.window("Welcome to Nivarel");
    QVERIFY2(!dialog.isEmpty(), qPrintable(launcher.output()));
    launcher.keys(dialog, {"Return"});  // OK on the newest recent project
    QVERIFY2(launcher.waitForLog("Try to open project"), qPrintable(launcher.log()));
    QTest::qWait(300);
    saveScreen("terminate_box_over_start_dialog");
    QCOMPARE(launcher.terminate(), 0);
    QVERIFY(launcher.log().contains("Termination requested"));
    QVERIFY(launcher.log().contains("Nivarel GUI shutdown (exitCode=0)"));
    QCOMPARE(gui_test::readFile(damaged), QByteArray("not an outline"));
  }

  // The species project dialog open, then during its run: SIGTERM ends with 0, no run is left behind.
  void sigtermInTheProjectDialogAndDuringARunLeavesNoUnfinishedProject() {
    if (needsDisplay()) QSKIP("needs an X server and xdotool: run under xvfb-run -a");
    const QString folder = gui_test::makeFolder("term-run");
    const QString species = longSpeciesFile(folder, 1500);
    for (const bool running : {false, true}) {
      const QString home = gui_test::makeFolder(running ? "term-run-home-2" : "term-run-home-1");
      const QString project = folder + (running ? "/run.nvk" : "/dialog.nvk");
      LauncherProcess launcher(home);
      QVERIFY(launcher.start());
      const QString panel = launcher_test::openSpeciesProjectDialog(launcher, project).dialog;
      QVERIFY2(!panel.isEmpty(), qPrintable(launcher.log()));
      if (running) {
        launcher_test::startSpeciesRun(launcher, panel, species);
        QVERIFY2(launcher.waitForLog("TaskProcessThread started"), qPrintable(launcher.log()));
        QTest::qWait(100);
        saveScreen("terminate_during_run");
      } else {
        QTest::qWait(300);
        saveScreen("terminate_project_dialog");
      }
      const int code = launcher.terminate();
      const QString log = launcher.log();
      QVERIFY2(code == 0, qPrintable(QString::number(code) + "\n" + log.right(3000)));
      QVERIFY(log.contains("Nivarel GUI shutdown (exitCode=0)"));
      QVERIFY2(!log.contains("Post-processing finished"), qPrintable(log.right(2000)));
      if (running) QVERIFY2(log.contains("Removing the unfinished run"), qPrintable(log.right(2000)));
      QVERIFY(!QFileInfo::exists(project));
      QVERIFY(!QFileInfo::exists(gui::internal::Location::removeExtension(project)));
    }
  }

  // A large saved project: SIGTERM during its open, and a cancelled open that never comes back.
  void sigtermDuringAnOpenAndACancelledOpenOfALargeProject() {
    if (needsDisplay()) QSKIP("needs an X server and xdotool: run under xvfb-run -a");
    const QString folder = gui_test::makeFolder("term-open");
    const QString project = savedProject(folder, longSpeciesFile(folder, 1500));
    QVERIFY(QFileInfo(project).isFile());
    const QStringList before = snapshot(folder);
    for (const bool cancel : {false, true}) {
      const QString home = gui_test::makeFolder(cancel ? "term-open-home-2" : "term-open-home-1");
      LauncherProcess::writeHistory(home, {project});
      LauncherProcess launcher(home);
      QVERIFY(launcher.start());
      const QString start = launcher.window("Welcome to Nivarel");
      QVERIFY2(!start.isEmpty(), qPrintable(launcher.output()));
      launcher.keys(start, {"Return"});
      const QString progress = launcher.window("Opening Project");
      QVERIFY2(!progress.isEmpty(), qPrintable(launcher.log()));
      QVERIFY2(launcher.waitForLog("Start to load project"), qPrintable(launcher.log().right(3000)));
      if (cancel) {
        launcher.keys(progress, {"Return"});  // its one button: Cancel
        QVERIFY2(launcher.waitForLog("has be canceled"), qPrintable(launcher.log()));
        saveScreen("cancelled_open_status");
        QVERIFY2(launcher.waitForLog("Canceled open of"), qPrintable(launcher.log()));
        QTest::qWait(500);
        saveScreen("cancelled_open_ended");
        QCOMPARE(launcher.window("Opening Project", 0), QString());
        QCOMPARE(launcher.window("Congratulation", 0), QString());
        QVERIFY(!launcher.log().contains("Project open workflow finished"));
      } else {
        saveScreen("terminate_during_open");
      }
      QCOMPARE(launcher.terminate(), 0);
      const QString log = launcher.log();
      QVERIFY(log.contains("Nivarel GUI shutdown (exitCode=0)"));
      QVERIFY2(log.contains("AnalyzerOpening stopped on request"), qPrintable(log.right(2000)));
    }
    QCOMPARE(snapshot(folder), before);  // opening writes nothing
  }
};

NIVAREL_LAUNCHER_TEST_MAIN(LauncherTest)

#include "launcher_test.moc"
