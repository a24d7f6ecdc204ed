// The entry point in its own process, one per case, from a temporary program
// folder: the start-up checks end with their box and exit code 1; a complete
// folder starts offscreen up to the start dialog.

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDialog>
#include <QFile>
#include <QMessageBox>
#include <QProcess>
#include <QRegularExpression>
#include <QTimer>

#include <cstdio>
#include <cstring>

#include "gui/main.h"
#include "gui_test.h"

namespace {

// main sets this before NivarelMain builds the application object, because installReporter reads
// it while that object is being constructed. Set later, no reporter would be installed and the
// child would wait at its first box.
bool childMode = false;

// In a child: reports every message box on stdout and presses OK; ends the
// program once the start dialog is on screen.
void installReporter() {
  if (!childMode) return;
  // Parented to the application, so the timer ends with it and cannot fire during teardown.
  auto* timer = new QTimer(QCoreApplication::instance());
  QObject::connect(timer, &QTimer::timeout, timer, [] {
    // Polling works because a modal box runs its own event loop, in which timers keep firing while
    // the code that opened the box is blocked.
    QWidget* modal = QApplication::activeModalWidget();
    // The property marks a widget as handled. Without it a dialog that is still visible at the
    // next tick, 20 ms later, would be printed twice.
    if (!modal || !modal->isVisible() || modal->property("reported").toBool()) return;
    modal->setProperty("reported", true);
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
      // One line per box, as BOX|title|text, is the form that reported() takes apart in the
      // parent. A line break in the text would push the rest out of that line.
      std::printf("BOX|%s|%s\n", qPrintable(box->windowTitle()), qPrintable(box->text()));
      // stdout is a pipe in the child and so is buffered in blocks; flushing makes the line reach
      // the parent even if the process ends abnormally afterwards.
      std::fflush(stdout);
      box->button(QMessageBox::Ok)->click();
    } else if (modal->objectName() == QLatin1String("StartProjectWidget")) {
      std::printf("START_DIALOG|%s|%s\n", qPrintable(modal->parentWidget()->windowTitle()),
                  modal->windowTitle().toUtf8().constData());
      std::fflush(stdout);
      // Ends the event loop as a normal exit would, so that the shutdown path runs too and the
      // parent can check exit code 0 and the log's last entry.
      QCoreApplication::quit();
    }
  });
  timer->start(20);
}
// Qt calls the function from the QCoreApplication constructor. That puts the reporter inside the
// real entry point without a hook there; in the parent, where childMode is false, it returns at
// once.
Q_COREAPP_STARTUP_FUNCTION(installReporter)

struct Run {
  // Keeps -1 when the program had to be killed after the time limit; -2 stands for a crash. Both
  // differ from the codes 0 and 1 that the tests expect.
  int exitCode = -1;
  QString output;
};

// A program folder under the test root: bin/ holds a copy of this program, lib/ the build's libraries.
QString makeProgramFolder(const QString& name) {
  const QString root = gui_test::makeFolder(name);
  QDir().mkpath(root + "/bin");
  QFile::link(NIVAREL_LIB_DIR, root + "/lib");
  // A copy and not a link: on Linux Qt finds the program's path through /proc/self/exe, which
  // resolves links, so a linked program would look for its data in the build folder and not under
  // this root.
  QFile::copy(QCoreApplication::applicationFilePath(), root + "/bin/startup");
  QFile(root + "/bin/startup").setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  return root;
}

// Runs the copied program with home and XDG folders inside the test's own folder, so settings,
// history and log neither come from the user's account nor end up there. It blocks until the child
// ends or the limit is reached.
Run runProgram(const QString& root, const QString& home) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("HOME", home);
  env.insert("XDG_DATA_HOME", home + "/.local/share");
  env.insert("XDG_CONFIG_HOME", home + "/.config");
  env.insert("QT_QPA_PLATFORM", "offscreen");
  QProcess process;
  process.setProcessEnvironment(env);
  // Error output is merged in, so a failing test can print everything the child said; reported()
  // skips lines that lack its prefix.
  process.setProcessChannelMode(QProcess::MergedChannels);
  process.start(root + "/bin/startup", {"--run-nivarel-main"});
  Run run;
  if (!process.waitForFinished(60000)) {
    process.kill();
    // The second wait lets the killed process be collected before QProcess is destroyed. The run
    // returned then has no output, even if something had been printed.
    process.waitForFinished();
    return run;
  }
  run.output = QString::fromLocal8Bit(process.readAll());
  run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
  return run;
}

// Picks the lines of one kind in the order printed and cuts off the prefix: for BOX,
// "BOX|Title|Text" gives "Title|Text". The bar belongs to the prefix, so a longer word starting
// the same way does not match.
QStringList reported(const Run& run, const QString& kind) {
  QStringList lines;
  for (const QString& line : run.output.split('\n')) {
    if (line.startsWith(kind + "|")) lines << line.mid(kind.size() + 1);
  }
  return lines;
}

const QString kBuildBin = NIVAREL_BIN_DIR;

}  // namespace

class StartupTest : public QObject {
  Q_OBJECT

 private slots:
  // The expected texts hold @ROOT@ where the program folder goes, as its path is known only when
  // the test has made the folder.
  void aFailedCheckShowsItsBoxAndEndsWithOne_data() {
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("box");
    QTest::newRow("no data folder") << "none"
                                    << "Nivarel-Lesk Backend Initialize Failed|Frc files `@ROOT@/bin/data/frc_files/` not exist!";
    QTest::newRow("a file where configs goes") << "configs-file"
                                               << "Nivarel-Lesk Location Initialize Failed|Initialize application location failed!";
    QTest::newRow("no atoms.pb") << "no-atoms"
                                 << "Nivarel-Lesk Backend Initialize Failed|Atoms repository file "
                                    "@ROOT@/bin/data/atoms/atoms.pb not exist!";
  }

  void aFailedCheckShowsItsBoxAndEndsWithOne() {
    QFETCH(QString, setup);
    QFETCH(QString, box);
    const QString root = makeProgramFolder("prog-" + setup);
    const QString home = gui_test::makeFolder("home-" + setup);
    // A plain file with this name prevents a folder of the same name from being created, which
    // makes the location step fail without touching permissions.
    if (setup == "configs-file") gui_test::writeFile(root + "/bin/configs", "in the way");
    // With this folder present the first data check passes, so the run gets as far as the missing
    // atoms file.
    if (setup == "no-atoms") QDir().mkpath(root + "/bin/data/frc_files");
    const Run run = runProgram(root, home);
    QCOMPARE(run.exitCode, 1);
    // Comparing the whole list also proves that there was one box only: the program stops at the
    // first failed check.
    QCOMPARE(reported(run, "BOX"), QStringList{QString(box).replace("@ROOT@", root)});
    QVERIFY(reported(run, "START_DIALOG").isEmpty());
  }

  void aCompleteFolderStartsOffscreenUpToTheStartDialog_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("dialogTitle");
    QTest::newRow("English") << "English" << "Welcome to Nivarel";
    QTest::newRow("Chinese") << "Chinese" << QString::fromUtf8("欢迎使用 Nivarel");
  }

  void aCompleteFolderStartsOffscreenUpToTheStartDialog() {
    QFETCH(QString, language);
    QFETCH(QString, dialogTitle);
    const QString root = makeProgramFolder("prog-complete-" + language);
    const QString home = gui_test::makeFolder("home-complete-" + language);
    for (const char* folder : {"data", "resources"}) QFile::link(kBuildBin + "/" + folder, root + "/bin/" + folder);
    // The path has to agree with XDG_DATA_HOME as runProgram sets it, or the child would not find
    // the setting and would start in its default language.
    gui_test::writeFile(home + "/.local/share/Nivarel-Lesk/configs/setting.ini",
                        "[Setting]\nLanguage=" + language.toUtf8() + "\n");
    const Run run = runProgram(root, home);
    QVERIFY2(run.exitCode == 0, qPrintable(run.output));
    QCOMPARE(reported(run, "START_DIALOG"), QStringList{"Nivarel-Lesk|" + dialogTitle});
    QVERIFY(reported(run, "BOX").isEmpty());
    const QString log = QString::fromUtf8(gui_test::readFile(home + "/.local/share/Nivarel-Lesk/nvk.log"));
    // The two arguments are the program's name and the flag that runProgram passes; another
    // argument there changes this count.
    QVERIFY(log.contains("Nivarel GUI bootstrap start (argc=2)"));
    // The warm-up's lines say what a context on this platform and display does.
    const QString context = gui_test::openGLContextHere();
    // Whether a context can be created depends on the machine, so it is tried here first and the
    // expected log follows from the result. Each branch also rules out the other's message, so a
    // log holding both fails.
    if (context.isEmpty()) {
      const QRegularExpression warning(
          R"(\[W\] \[\d+\]: OpenGL warm-up failed on platform offscreen: no OpenGL context can be created\n)");
      QVERIFY2(log.contains(warning), qPrintable(log));
      QVERIFY(!log.contains("OpenGL subsystem initialized successfully"));
    } else {
      QVERIFY2(log.contains("OpenGL subsystem initialized successfully"), qPrintable(log));
      QVERIFY2(log.contains("OpenGL context warmed up: " + context), qPrintable(context + "\n" + log));
      QVERIFY(!log.contains("OpenGL warm-up failed"));
    }
    QVERIFY(log.contains("Nivarel GUI shutdown (exitCode=0)"));
  }

  // A damaged user file or an unloadable translation: the program starts, one
  // box names what was moved aside or not loaded, then the start dialog opens.
  void damagedUserFilesStartWithOneNotice_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<QString>("qm");
    QTest::addColumn<QString>("notice");
    const QString settings = "configs/setting.ini";
    const QString histories = "projects.histories";
    QTest::newRow("settings without a bracket")
        << settings << QByteArray("[Setting\nLanguage=Chinese\n") << "built"
        << "Your preferences in @USER@/configs/setting.ini could not be read. The file was moved to "
           "@USER@/configs/setting.ini.bad and the default preferences are used.";
    QTest::newRow("settings with a bare key")
        << settings << QByteArray("[Window]\nStyle=Dark\nStyle\n") << "built"
        << "Your preferences in @USER@/configs/setting.ini could not be read. The file was moved to "
           "@USER@/configs/setting.ini.bad and the default preferences are used.";
    // The length is given because the data starts with a zero byte; without it QByteArray would
    // stop there and the file would be empty.
    QTest::newRow("histories in binary")
        << histories << QByteArray("\x00\x9c\xff\x01", 4) << "built"
        << "The recent projects list @USER@/projects.histories could not be read. The file was moved to "
           "@USER@/projects.histories.bad and the list starts empty.";
    // The settings file itself is valid here, so nothing is moved aside; what fails is the
    // translation that it asks for.
    QTest::newRow("Chinese without its translation")
        << settings << QByteArray("[Setting]\nLanguage=Chinese\n") << "missing"
        << "The Chinese translation @ROOT@/bin/resources/translations/nivarel_zh_CN.qm could not be loaded. "
           "Nivarel-Lesk starts in English and keeps English as its language.";
    QTest::newRow("Chinese with a damaged translation")
        << settings << QByteArray("[Setting]\nLanguage=Chinese\n") << "damaged"
        << "The Chinese translation @ROOT@/bin/resources/translations/nivarel_zh_CN.qm could not be loaded. "
           "Nivarel-Lesk starts in English and keeps English as its language.";
  }

  // Each row spoils exactly one thing in an otherwise usable set-up and expects one box, then the
  // start dialog and exit code 0: the damage is reported, but it does not stop the program.
  void damagedUserFilesStartWithOneNotice() {
    QFETCH(QString, file);
    QFETCH(QByteArray, contents);
    QFETCH(QString, qm);
    QFETCH(QString, notice);
    const QString root = makeProgramFolder("prog-notice");
    const QString home = gui_test::makeFolder("home-notice");
    const QString user = home + "/.local/share/Nivarel-Lesk";
    QFile::link(kBuildBin + "/data", root + "/bin/data");
    if (qm == "built") {
      QFile::link(kBuildBin + "/resources", root + "/bin/resources");
    } else {
      QFile::link(kBuildBin + "/resources/styles", root + "/bin/resources/styles");
      // A real folder, not a link, so the damaged file is written under the test's root and not
      // through a link into the build's own resources. For "missing" it stays empty.
      QDir().mkpath(root + "/bin/resources/translations");
      if (qm == "damaged")
        gui_test::writeFile(root + "/bin/resources/translations/nivarel_zh_CN.qm", "not a qm");
    }
    gui_test::writeFile(user + "/" + file, contents);

    const Run run = runProgram(root, home);
    QVERIFY2(run.exitCode == 0, qPrintable(run.output));
    QCOMPARE(reported(run, "BOX"),
             QStringList{"Nivarel-Lesk Start-up Warning|" +
                         QString(notice).replace("@USER@", user).replace("@ROOT@", root)});
    // The title is English in every row, including those whose settings ask for Chinese, because
    // the unread settings or the failed translation lead back to the default language.
    QCOMPARE(reported(run, "START_DIALOG"), QStringList{"Nivarel-Lesk|Welcome to Nivarel"});
    // The moved file must match byte for byte, so the user can still recover what was in it.
    if (qm == "built") QCOMPARE(gui_test::readFile(user + "/" + file + ".bad"), contents);
    // With damaged settings the old text is now in the .bad file; with a failed translation the
    // entry must have been changed in place, or the next start would show the same notice again.
    QVERIFY(!gui_test::readFile(user + "/configs/setting.ini").contains("Language=Chinese"));
  }
};

// One program in two roles. With the flag it goes straight into the real entry point, before any
// test set-up, so the child starts as a user's program would; without it, it runs the tests that
// launch those children.
int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--run-nivarel-main") == 0) {
    childMode = true;
    return gui::NivarelMain(argc, argv);
  }
  gui_test::prepareEnvironment(argc, argv);
  QApplication app(argc, argv);
  gui_test::startApplication();
  StartupTest test;
  return QTest::qExec(&test, gui_test::testArguments(argc, argv));
}

#include "startup_test.moc"
