// Application paths: the path builder, the extension remover and the folders made at start-up.

#include <QDir>
#include <QFileInfo>

#include "gui/location.h"
#include "gui_test.h"

using gui::internal::Location;

// Compares the path helpers with tables of inputs and runs Location::initialize() against a test
// home, reading back folders, statics and log lines. The two table tests change no shared state.
// The initialize slots do: they work on APP_PATH, USER_APP_PATH and the environment of the whole
// process, so both put APP_PATH back before they end.
class LocationTest : public QObject {
  Q_OBJECT

 private slots:
  // The rows call buildPath themselves, so the slot below merely compares finished results.
  void buildPathJoinsCleanedParts_data() {
    QTest::addColumn<QString>("joined");
    QTest::addColumn<QString>("expected");
    QTest::newRow("base and name") << Location::buildPath(QString("/home/me/.local/share"), "Nivarel-Lesk")
                                   << "/home/me/.local/share/Nivarel-Lesk";
    QTest::newRow("padded part") << Location::buildPath(QString("  /a/b  "), " c ") << "/a/b/c";
    QTest::newRow("blank part skipped") << Location::buildPath(QString(" /a/b/ "), "   ") << "/a/b";
    QTest::newRow("empty part skipped") << Location::buildPath(QString("/a"), QString(), "b") << "/a/b";
    // A leading slash does not restart the path at the root, as it would with the / operator of
    // std::filesystem.
    QTest::newRow("rooted part appended") << Location::buildPath(QString("/a/"), QString("/b/")) << "/a/b";
    QTest::newRow("dot-dot resolved") << Location::buildPath(QString("/a/b"), "..", "c") << "/a/c";
    QTest::newRow("repeated separators") << Location::buildPath(QString("/a//b///"), "c") << "/a/b/c";
    QTest::newRow("all empty") << Location::buildPath(QString(), "") << "";
  }
  void buildPathJoinsCleanedParts() {
    QFETCH(QString, joined);
    QFETCH(QString, expected);
    QCOMPARE(joined, expected);
  }

  void removeExtensionDropsTheLastSuffix_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("expected");
    QTest::newRow("outline") << "/p/run.nvk"
                             << "/p/run";
    QTest::newRow("two suffixes") << "/p/a.tar.gz"
                                  << "/p/a.tar";
    QTest::newRow("no suffix") << "/p/noext"
                               << "/p/noext";
    // A relative path comes back absolute, resolved against the current directory.
    QTest::newRow("relative") << "r/x.csv" << QDir::currentPath() + "/r/x";
  }
  void removeExtensionDropsTheLastSuffix() {
    QFETCH(QString, path);
    QFETCH(QString, expected);
    QCOMPARE(Location::removeExtension(path), expected);
  }

  void initializeMakesAndLogsTheApplicationFolders() {
    gui_test::LogCapture log;
    QVERIFY(Location::initialize());
    const QString user = gui_test::root() + "/home/.local/share/Nivarel-Lesk";
    QCOMPARE(Location::USER_APP_PATH, user);
    QVERIFY(QFileInfo(user).isDir());
    for (const char* name : {"getAppPath()", "getAppConfigsPath()", "getAppDataPath()",
                             "getAppResourcesPath()", "getUserAppPath()", "getUserDocumentsPath()"}) {
      QVERIFY2(log.contains(std::string("info|") + name + ": "), name);
    }
    QVERIFY(log.contains("info|getUserAppPath(): " + user.toStdString() + "\n"));
    Location::APP_PATH = gui_test::appPath();
  }

  void initializeStopsAtAUserDataFolderThatCannotBeMade() {
    // A regular file in the path makes the folder creation fail even for root, which file
    // permissions would not.
    const QString blocker = gui_test::root() + "/blocker";
    gui_test::writeFile(blocker, "a file where a folder should be");
    const QByteArray previous = qgetenv("XDG_DATA_HOME");
    const QString previousApp = Location::APP_PATH;
    qputenv("XDG_DATA_HOME", (blocker + "/share").toLocal8Bit());
    // Held by pointer so that the capture can end before the recovering initialize() below logs
    // its own lines.
    auto log = std::make_unique<gui_test::LogCapture>();
    const bool made = Location::initialize();
    const std::string logged = log->text();
    log.reset();
    // The environment and the statics are restored before the first check on the failed run,
    // because a failing QVERIFY returns from the slot at once.
    qputenv("XDG_DATA_HOME", previous);
    QVERIFY(Location::initialize());
    Location::APP_PATH = previousApp;

    QVERIFY(!made);
    QVERIFY(logged.find("error|Failed: mkdirs `" + blocker.toStdString() +
                        "/share/Nivarel-Lesk` failed, return") != std::string::npos);
    // The two lines mark where the run stopped: the resources path was logged before the failure,
    // the documents path was not reached.
    QVERIFY(logged.find("info|getAppResourcesPath(): ") != std::string::npos);
    QVERIFY(logged.find("getUserDocumentsPath()") == std::string::npos);
  }
};

NIVAREL_GUI_TEST_MAIN(LocationTest)
#include "location_test.moc"
