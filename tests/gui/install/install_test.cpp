// `cmake --install` into a temporary prefix gives programs that start there and
// find everything they need: the launcher (run under xvfb-run) shows its main
// window and start dialog with the GUI library mapped from the prefix and ends
// cleanly on SIGTERM; the command-line programs run; the application folder
// holds what the application looks for beside itself and the README's pictures.

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <signal.h>

#include <memory>
#include <vector>

#include "gui_test.h"

namespace {

struct Result {
  int code = -1;
  QString output;
};

// Runs a program to its end with our libraries reachable only through RUNPATHs.
Result run(const QString& program, const QStringList& arguments, int timeoutMs = 60000) {
  QProcess process;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.remove("LD_LIBRARY_PATH");
  process.setProcessEnvironment(env);
  process.setProcessChannelMode(QProcess::MergedChannels);
  process.start(program, arguments);
  if (!process.waitForFinished(timeoutMs)) {
    process.kill();
    process.waitForFinished();
    return {-1, "timed out: " + program};
  }
  const QString output = QString::fromLocal8Bit(process.readAll());
  return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1, output};
}

// Whether a window with exactly this title becomes visible within the time given.
bool windowShows(const QString& title, int timeoutMs) {
  const Result found =
      run("xdotool", {"search", "--sync", "--onlyvisible", "--name", "^" + title + "$"}, timeoutMs);
  return found.code == 0 && !found.output.trimmed().isEmpty();
}

// The files a running process has mapped, by their real paths.
QStringList mappedFiles(qint64 pid) {
  QStringList files;
  const QString maps = QString::fromUtf8(gui_test::readFile(QString("/proc/%1/maps").arg(pid)));
  for (const QString& line : maps.split('\n', Qt::SkipEmptyParts)) {
    if (line.contains('/')) files << QFileInfo(line.mid(line.indexOf('/'))).canonicalFilePath();
  }
  return files;
}

}  // namespace

class InstallTest : public QObject {
  Q_OBJECT

  QString prefix;
  QString app;  // the installed application folder

 private slots:
  void initTestCase() {
    prefix = gui_test::makeFolder("prefix");
    app = prefix + "/" NIVAREL_INSTALL_APP_DIR;
    const Result install = run(NIVAREL_CMAKE, {"--install", NIVAREL_BUILD_DIR, "--prefix", prefix}, 120000);
    QVERIFY2(install.code == 0, qPrintable(install.output));
  }

  void theApplicationFolderHoldsWhatTheApplicationReads() {
    QStringList needed{"data/atoms/atoms.pb", "data/frc_files", "configs/server.ini",
                       "resources/translations/nivarel_zh_CN.qm", "README.md"};
    for (const char* style : {"light", "orange", "dark", "kestrov"}) {
      needed << QString("resources/styles/%1.qss").arg(style);
    }
    const QString readme = QString::fromUtf8(gui_test::readFile(NIVAREL_SOURCE_DIR "/README.md"));
    for (const QRegularExpressionMatch& picture :
         QRegularExpression("\\]\\((docs/images/[^)]+)\\)").globalMatch(readme)) {
      needed << picture.captured(1);
    }
    QVERIFY(needed.contains("docs/images/main_window.png"));
    QStringList missing;
    for (const QString& path : needed) {
      if (!QFileInfo::exists(app + "/" + path)) missing << path;
    }
    QCOMPARE(missing, QStringList());
    QCOMPARE(QFileInfo(prefix + "/bin/nivarel-launcher").canonicalFilePath(),
             QFileInfo(app + "/nivarel-launcher").canonicalFilePath());
    const QString entry =
        QString::fromUtf8(gui_test::readFile(prefix + "/share/applications/nivarel-launcher.desktop"));
    QVERIFY2(entry.contains("\nExec=" + prefix + "/bin/nivarel-launcher\n"), qPrintable(entry));
    QVERIFY(QFileInfo::exists(prefix + "/share/icons/hicolor/256x256/apps/nivarel-launcher.png"));
  }

  // Installs into several prefixes at once, from one build: each desktop entry names its own.
  void installsAtOnceEachNameTheirOwnPrefix() {
    constexpr int kInstalls = 8;
    std::vector<std::unique_ptr<QProcess>> installs;
    QStringList prefixes;
    for (int i = 0; i < kInstalls; ++i) {
      prefixes << gui_test::makeFolder(QString("prefix-%1").arg(i));
      installs.push_back(std::make_unique<QProcess>());
      installs.back()->setProcessChannelMode(QProcess::MergedChannels);
      installs.back()->start(NIVAREL_CMAKE, {"--install", NIVAREL_BUILD_DIR, "--prefix", prefixes.back()});
    }
    for (int i = 0; i < kInstalls; ++i) {
      QVERIFY(installs[i]->waitForFinished(120000));
      QVERIFY2(installs[i]->exitCode() == 0, installs[i]->readAll().constData());
      const QString entry = QString::fromUtf8(
          gui_test::readFile(prefixes[i] + "/share/applications/nivarel-launcher.desktop"));
      QVERIFY2(entry.contains("\nExec=" + prefixes[i] + "/bin/nivarel-launcher\n"), qPrintable(entry));
    }
  }

  void theCommandLineProgramsRunFromThePrefix() {
    const QString results = gui_test::makeFolder("demo") + "/cellulose";
    const Result analysis = run(prefix + "/bin/nivarel-analyzer",
                                {"--specs", NIVAREL_SOURCE_DIR "/examples/cellulose.species.out", "--results",
                                 results, "--atoms", "C", "H", "O", "--cpu", "2"});
    QVERIFY2(analysis.code == 0, qPrintable(analysis.output));
    QVERIFY(QFileInfo::exists(results + ".nvk"));
    QVERIFY(QFileInfo::exists(results + "/mass"));
    const Result usage = run(prefix + "/bin/struct2data", {"-help"});  // the usage, with exit code 1
    QVERIFY2(usage.output.contains("USAGE: struct2data [-help] ROOTNAME"), qPrintable(usage.output));
  }

  void theLauncherStartsFromThePrefixAndEndsOnSigterm() {
    if (qEnvironmentVariableIsEmpty("DISPLAY")) QSKIP("needs an X server: run under xvfb-run -a");
    if (QStandardPaths::findExecutable("xdotool").isEmpty()) QSKIP("needs xdotool");
    const QString home = gui_test::makeFolder("launcher-home");
    QProcess launcher;
    launcher.setProcessEnvironment(gui_test::launcherEnvironment(home));
    launcher.setProcessChannelMode(QProcess::MergedChannels);
    launcher.start(prefix + "/bin/nivarel-launcher", {});
    QVERIFY(launcher.waitForStarted());

    // The start dialog comes once the main window has taken over from the splash.
    const bool started = windowShows("Welcome to Nivarel", 60000);
    if (!started) launcher.waitForFinished(1000);
    QVERIFY2(started, launcher.readAll().constData());
    QVERIFY(windowShows("Nivarel-Lesk", 5000));
    QVERIFY(launcher.state() == QProcess::Running);
    const QStringList mapped = mappedFiles(launcher.processId());
    QVERIFY(mapped.contains(QFileInfo(prefix + "/lib/libnivarel-gui.so").canonicalFilePath()));
    QVERIFY(mapped.contains(QFileInfo(prefix + "/lib/libnivarel-analyzer.so").canonicalFilePath()));

    ::kill(static_cast<pid_t>(launcher.processId()), SIGTERM);
    QVERIFY(launcher.waitForFinished(20000));
    QCOMPARE(launcher.exitStatus(), QProcess::NormalExit);
    QCOMPARE(launcher.exitCode(), 0);
    const QString log = QString::fromUtf8(gui_test::readFile(home + "/.local/share/Nivarel-Lesk/nvk.log"));
    const QString folder = QFileInfo(app).canonicalFilePath();
    QVERIFY2(log.contains("getAppPath(): " + folder + "\n"), qPrintable(log));
    QVERIFY(log.contains("getAppResourcesPath(): " + folder + "/resources\n"));
    QVERIFY(log.contains("Application backend initialized successfully"));
    QVERIFY(log.contains("Nivarel GUI shutdown (exitCode=0)"));
  }
};

NIVAREL_GUI_TEST_MAIN(InstallTest)
#include "install_test.moc"
