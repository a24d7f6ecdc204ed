// The built launcher as a user starts it, on a real X server (run under
// xvfb-run): splash, main window and start dialog appear, SIGTERM ends it
// cleanly; and it links one library of ours with an $ORIGIN-relative RUNPATH.

#include <QElapsedTimer>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <signal.h>

#include "gui_test.h"

namespace {

QString run(const QString& program, const QStringList& arguments, int timeoutMs = 30000) {
  QProcess process;
  process.start(program, arguments);
  if (!process.waitForFinished(timeoutMs)) {
    process.kill();
    process.waitForFinished();
  }
  return QString::fromLocal8Bit(process.readAllStandardOutput());
}

// The sizes of the visible windows with exactly this title.
QStringList visibleWindowSizes(const QString& title) {
  QStringList sizes;
  const QStringList ids = run("xdotool", {"search", "--onlyvisible", "--name", "^" + title + "$"}, 5000)
                              .split('\n', Qt::SkipEmptyParts);
  for (const QString& id : ids) {
    const QRegularExpressionMatch match =
        QRegularExpression("Geometry: (\\d+x\\d+)").match(run("xdotool", {"getwindowgeometry", id}, 5000));
    if (match.hasMatch()) sizes << match.captured(1);
  }
  return sizes;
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
    const QString entry = QString::fromUtf8(gui_test::readFile(share + "/applications/nivarel-launcher.desktop"));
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
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("QT_QPA_PLATFORM");
    env.insert("HOME", home);
    env.insert("XDG_DATA_HOME", home + "/.local/share");
    env.insert("XDG_CONFIG_HOME", home + "/.config");
    QProcess launcher;
    launcher.setProcessEnvironment(env);
    launcher.setProcessChannelMode(QProcess::MergedChannels);
    launcher.start(NIVAREL_LAUNCHER, {});
    QVERIFY(launcher.waitForStarted());

    QStringList seen;  // every window size named "Nivarel-Lesk" seen, in order
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 30000 && run("xdotool", {"search", "--onlyvisible", "--name", "^Welcome to Nivarel$"}, 5000)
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
    QVERIFY2(seen.size() >= 2 && seen.first() == "680x460", qPrintable(seen.join(", ")));  // the card, then the window
    QVERIFY(launcher.state() == QProcess::Running);

    ::kill(static_cast<pid_t>(launcher.processId()), SIGTERM);
    QVERIFY(launcher.waitForFinished(20000));
    QCOMPARE(launcher.exitStatus(), QProcess::NormalExit);
    QCOMPARE(launcher.exitCode(), 0);
    const QString log = QString::fromUtf8(gui_test::readFile(home + "/.local/share/Nivarel-Lesk/nvk.log"));
    QVERIFY(log.contains("OpenGL subsystem initialized successfully"));
    QVERIFY(log.contains("Nivarel GUI shutdown (exitCode=0)"));
  }
};

NIVAREL_GUI_TEST_MAIN(LauncherTest)
#include "launcher_test.moc"
