// The built launcher as a user starts it, on a real X server (run under
// xvfb-run): splash, main window and start dialog appear and are painted
// (the screen is saved as build/screenshots/launcher_screen.png), SIGTERM ends
// it cleanly; and it links one library of ours with an $ORIGIN-relative RUNPATH.

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QStandardPaths>

#include <signal.h>

#include <algorithm>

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
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("QT_QPA_PLATFORM");
    env.remove("LD_LIBRARY_PATH");  // our libraries must come through the RUNPATH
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
    QVERIFY(log.contains("OpenGL subsystem initialized successfully"));
    QVERIFY(log.contains("Nivarel GUI shutdown (exitCode=0)"));
  }
};

// As the harness's main, but on the X server when there is one, so that the
// screen the launcher shows on can be grabbed.
int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", "xcb");
  }
  gui_test::prepareEnvironment(argc, argv);
  QApplication app(argc, argv);
  gui_test::startApplication();
  LauncherTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "launcher_test.moc"
