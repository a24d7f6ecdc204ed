// Installer publishing and the administrator variant's settings.

#include <QDir>
#include <QFileInfo>

#include "gui/installer.h"
#include "gui/kestrov_settings.h"
#include "gui/location.h"
#include "gui_test.h"

using gui::internal::Installer;
using gui::internal::InstallerDatabase;
using gui::internal::KestrovSettings;
using gui::internal::Settings;

namespace {

// Fills folders with small files named like setup programs, lets the installer code choose and
// copy the newest, and compares the returned version, the log and the files left behind. The
// settings are tried in a child process: a parent slot first prepares a home and an application
// folder, runChild then runs a slot whose name begins with child, and the parent looks at the
// files afterwards. Those folders must be filled before the child starts, since it reads them as
// soon as it opens the settings.
QString message(const gui::internal::StatusOrString& result) {
  return QString::fromStdString(std::string(result.status().message()));
}

QString message(const gui::internal::GuiStatus& status) {
  return QString::fromStdString(std::string(status.message()));
}

// The star also matches nothing at all, so besides the versioned names this takes in
// NivarelLeskSetup.exe, the underscore form and the latest copy itself.
const QString kLesk = "NivarelLeskSetup*.exe";

}  // namespace

class InstallerTest : public QObject {
  Q_OBJECT

 private slots:
  void versionsComeFromTheFileName_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QList<int>>("version");
    QTest::newRow("plain") << "NivarelLeskSetup-2.1.10.exe" << QList<int>{2, 1, 10};
    QTest::newRow("leading zeros") << "NivarelLeskSetup-2.01.6.exe" << QList<int>{2, 1, 6};
    // The 9.9.9 belongs to the folder; counting it would give an unversioned installer a version.
    QTest::newRow("versioned folder") << "/releases-9.9.9/NivarelLeskSetup.exe" << QList<int>{};
    // 123456789012 does not fit an int, whose largest value is 2147483647, so the list ends before
    // it and keeps {2, 1}.
    QTest::newRow("part too large") << "NivarelLeskSetup-2.1.123456789012.exe" << QList<int>{2, 1};
  }
  void versionsComeFromTheFileName() {
    QFETCH(QString, name);
    QFETCH(QList<int>, version);
    QCOMPARE(Installer::getVersion(name), version);
  }

  // Both bad inputs give an empty list and are told apart by the log: an empty filter is a
  // warning, a missing folder an error. updateLatestInstaller reports the missing folder through
  // its status.
  void listingNeedsAFilterAndAFolder() {
    gui_test::LogCapture log;
    QVERIFY(Installer::getInstallers(gui_test::root(), "").isEmpty());
    QVERIFY(Installer::getInstallers(gui_test::root() + "/none", kLesk).isEmpty());
    QVERIFY(log.contains("warning|Empty filter to get installers"));
    QVERIFY(log.contains("error|Failed: Directory `" + gui_test::root().toStdString() +
                         "/none` not exists, return"));
    const auto missing = Installer::updateLatestInstaller(gui_test::root() + "/none", kLesk);
    QCOMPARE(message(missing), "Latest installer directory " + gui_test::root() + "/none not exists");
  }

  // Numeric comparison, in a folder whose own name carries a version; a second run copies nothing.
  void theNewestIsPublishedUnderItsLatestName() {
    const QString folder = gui_test::makeFolder("release-3.0.0");
    // As text 2.1.6 sorts after 2.1.10, because 6 is greater than 1 in the third part; a string
    // comparison would publish the bytes "six".
    gui_test::writeFile(folder + "/NivarelLeskSetup-2.1.6.exe", "six");
    gui_test::writeFile(folder + "/NivarelLeskSetup-2.1.10.exe", "ten");
    gui_test::writeFile(folder + "/NivarelLeskSetup-latest.exe", "old latest");
    auto result = Installer::updateLatestInstaller(folder, kLesk);
    QVERIFY(result.ok());
    QCOMPARE(result.value(), "2.1.10");
    QCOMPARE(gui_test::readFile(folder + "/NivarelLeskSetup-latest.exe"), QByteArray("ten"));
    QCOMPARE(QDir(folder).entryList(QDir::Files).size(), 3);

    gui_test::LogCapture log;
    result = Installer::updateLatestInstaller(folder, kLesk);
    QCOMPARE(result.value(), "2.1.10");
    QVERIFY(log.contains("info|Latest installer '" + folder.toStdString() +
                         "/NivarelLeskSetup-latest.exe' is identical to '" + folder.toStdString() +
                         "/NivarelLeskSetup-2.1.10.exe', keeping existing"));
  }

  // The filter matches without regard to case, and so does the latest name:
  // the newest installer replaces the latest copy whatever the case of either.
  void caseBlindMatchingPublishesWhatItReports_data() {
    QTest::addColumn<QString>("newest");
    QTest::addColumn<QString>("oldLatest");
    QTest::addColumn<QString>("published");
    QTest::newRow("upper-case extension") << "NivarelLeskSetup-2.2.0.EXE"
                                          << "NivarelLeskSetup-latest.exe"
                                          << "NivarelLeskSetup-latest.exe";
    QTest::newRow("other-case name") << "nivarelleskSETUP-2.2.0.exe"
                                     << "NivarelLeskSetup-latest.exe"
                                     << "NivarelLeskSetup-latest.exe";
    // An existing copy keeps its own spelling when its contents are replaced.
    QTest::newRow("upper-case latest copy") << "NivarelLeskSetup-2.2.0.exe"
                                            << "NivarelLeskSetup-LATEST.EXE"
                                            << "NivarelLeskSetup-LATEST.EXE";
    // With no copy to follow, the new name takes its extension from the newest installer, hence
    // .EXE.
    QTest::newRow("no latest copy yet") << "NivarelLeskSetup-2.2.0.EXE"
                                        << ""
                                        << "NivarelLeskSetup-latest.EXE";
  }
  void caseBlindMatchingPublishesWhatItReports() {
    QFETCH(QString, newest);
    QFETCH(QString, oldLatest);
    QFETCH(QString, published);
    const QString folder = gui_test::makeFolder("case");
    gui_test::writeFile(folder + "/NivarelLeskSetup-2.1.6.exe", "2.1.6");
    gui_test::writeFile(folder + "/" + newest, "2.2.0");
    if (!oldLatest.isEmpty()) gui_test::writeFile(folder + "/" + oldLatest, "2.1.6");
    const auto result = Installer::updateLatestInstaller(folder, kLesk);
    QVERIFY(result.ok());
    QCOMPARE(result.value(), "2.2.0");
    QCOMPARE(gui_test::readFile(folder + "/" + published), QByteArray("2.2.0"));
    // Two versioned files and one latest copy in each row; on a case-sensitive file system a
    // second copy in another spelling would make four.
    QCOMPARE(QDir(folder).entryList(QDir::Files).size(), 3);
  }

  // The version is still read after an underscore, yet no latest copy is made, so a returned
  // version alone does not prove that a latest file exists.
  void aNameWithoutTheDashedVersionIsLeftAlone() {
    const QString folder = gui_test::makeFolder("underscore");
    gui_test::writeFile(folder + "/NivarelLeskSetup_2.1.6.exe", "six");
    const auto result = Installer::updateLatestInstaller(folder, kLesk);
    QCOMPARE(result.value(), "2.1.6");
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{"NivarelLeskSetup_2.1.6.exe"});
    QCOMPARE(gui_test::readFile(folder + "/NivarelLeskSetup_2.1.6.exe"), QByteArray("six"));
  }

  // A matching file without a version counts as success with an empty string, while a filter that
  // matches nothing is an error. Callers have to test for the empty version themselves.
  void unversionedInstallersGiveAnEmptyVersion() {
    const QString folder = gui_test::makeFolder("unversioned");
    gui_test::writeFile(folder + "/NivarelLeskSetup.exe", "x");
    const auto result = Installer::updateLatestInstaller(folder, kLesk);
    QVERIFY(result.ok());
    QCOMPARE(result.value(), QString());
    QCOMPARE(message(Installer::updateLatestInstaller(folder, "NivarelTovuSetup*.exe")),
             "No installers found in " + folder);
  }

  // A folder standing at the latest name cannot be replaced: it is kept and nothing is copied.
  void anUnreplaceableLatestNameKeepsWhatIsThere() {
    const QString folder = gui_test::makeFolder("blocked");
    gui_test::writeFile(folder + "/NivarelLeskSetup-2.1.6.exe", "six");
    // Writing below this path makes the latest name a folder, and the file inside keeps it from
    // being removed as an empty one.
    gui_test::writeFile(folder + "/NivarelLeskSetup-latest.exe/keep.txt", "kept");
    const auto result = Installer::updateLatestInstaller(folder, kLesk);
    QVERIFY(!result.ok());
    QCOMPARE(message(result),
             "Failed to remove existing latest installer " + folder + "/NivarelLeskSetup-latest.exe");
    QCOMPARE(gui_test::readFile(folder + "/NivarelLeskSetup-latest.exe/keep.txt"), QByteArray("kept"));
  }

  // The administrator settings in a child process of their own (kestrov.ini lies in its application folder).
  void administratorSettingsPublishBothEditions() {
    const QString home = gui_test::makeFolder("kestrov-home");
    const QString app = gui_test::makeFolder("kestrov-app");
    const QString installers = home + "/.local/share/Nivarel-Lesk/data/installers";
    gui_test::writeFile(installers + "/NivarelLeskSetup-2.1.6.exe", "lesk");
    gui_test::writeFile(installers + "/NivarelTovuSetup-1.0.2.exe", "tovu");
    QCOMPARE(gui_test::runChild("childPublishes", home, app), 0);
    QCOMPARE(gui_test::readFile(installers + "/NivarelLeskSetup-latest.exe"), QByteArray("lesk"));
    QCOMPARE(gui_test::readFile(installers + "/NivarelTovuSetup-latest.exe"), QByteArray("tovu"));
  }

  // The unversioned Lesk installer gives an empty version, which initialize() turns into an error
  // and returns before it reaches Tovu. A valid 1.0.2 lies ready, so the absent latest file shows
  // that the second step did not run.
  void unversionedLeskStopsBeforeTovu() {
    const QString home = gui_test::makeFolder("kestrov-unversioned");
    const QString app = gui_test::makeFolder("kestrov-unversioned-app");
    const QString installers = home + "/.local/share/Nivarel-Lesk/data/installers";
    gui_test::writeFile(installers + "/NivarelLeskSetup.exe", "lesk");
    gui_test::writeFile(installers + "/NivarelTovuSetup-1.0.2.exe", "tovu");
    QCOMPARE(gui_test::runChild("childFindsNoLesk", home, app), 0);
    QVERIFY(!QFileInfo::exists(installers + "/NivarelTovuSetup-latest.exe"));
  }

  void unreadableAdministratorFileRunsOnDefaults_data() {
    QTest::addColumn<bool>("folder");
    QTest::newRow("malformed") << false;
    QTest::newRow("folder in its place") << true;
  }
  // A malformed file is moved to kestrov.ini.bad with its bytes unchanged, which keeps the text
  // for repair; a folder is left where it stands. Either way the child must exit with 0.
  void unreadableAdministratorFileRunsOnDefaults() {
    QFETCH(bool, folder);
    const QString home = gui_test::makeFolder("kestrov-bad");
    const QString app = gui_test::makeFolder("kestrov-bad-app");
    const QString ini = app + "/configs/kestrov.ini";
    if (folder) {
      gui_test::writeFile(ini + "/keep.txt", "kept");
    } else {
      gui_test::writeFile(ini, "[Installer\nLeskPath=/x\n");
    }
    QString output;
    QCOMPARE(gui_test::runChild("childRunsOnDefaults", home, app, &output), 0);
    if (folder) {
      QCOMPARE(gui_test::readFile(ini + "/keep.txt"), QByteArray("kept"));
      QVERIFY2(output.contains("Settings file `" + ini + "` is a folder; running on defaults"),
               qPrintable(output));
    } else {
      QCOMPARE(gui_test::readFile(ini + ".bad"), QByteArray("[Installer\nLeskPath=/x\n"));
      QVERIFY2(output.contains("moved it to `" + ini + ".bad`"), qPrintable(output));
    }
  }

  // Run by administratorSettingsPublishBothEditions. The steps build on each other: no version is
  // stored at first, a rejected path leaves no key, a version set by hand is stored, and automatic
  // updating then replaces it.
  void childPublishes() {
    GUI_TEST_CHILD_ONLY();
    auto& settings = Settings<KestrovSettings>::instance();
    const auto status = settings.initialize();
    QVERIFY2(status.ok(), status.message().data());
    QVERIFY(!settings.contains("Installer/LeskLatestVersion"));

    QCOMPARE(message(settings.setLeskInstallersPath(gui_test::root() + "/none")),
             "Lesk installer directory " + gui_test::root() + "/none not found");
    QVERIFY(!settings.contains("Installer/LeskPath"));
    QCOMPARE(message(settings.setLeskLatestVersion("2.1")), "The lesk version 2.1 is invalid");
    QVERIFY(settings.setLeskLatestVersion("2.1.6-beta").ok());
    QCOMPARE(settings.value("Installer/LeskLatestVersion").toString(), "2.1.6-beta");
    // The setter's version shows up in two places, the settings and the database object, and both
    // have to agree.
    QCOMPARE(InstallerDatabase::instance().leskLatestVersion, "2.1.6-beta");

    // The value set by hand differs from the file's version, so 2.1.6-beta turning into 2.1.6
    // proves that initialize() took the version from the installer again.
    settings.setValue("Installer/AutoUpdateLatestVersion", true);
    QVERIFY(settings.initialize().ok());
    QCOMPARE(settings.value("Installer/LeskLatestVersion").toString(), "2.1.6");
    QCOMPARE(InstallerDatabase::instance().tovuLatestVersion, "1.0.2");
  }

  void childFindsNoLesk() {
    GUI_TEST_CHILD_ONLY();
    QCOMPARE(message(Settings<KestrovSettings>::instance().initialize()),
             "No valid latest lesk installer found");
  }

  // The load status is set without a call to initialize(). For the malformed file, the absent
  // LeskPath shows that nothing was taken over from the line after the broken header.
  void childRunsOnDefaults() {
    GUI_TEST_CHILD_ONLY();
    auto& settings = Settings<KestrovSettings>::instance();
    QVERIFY(!settings.loadStatus().ok());
    QVERIFY(!settings.contains("Installer/LeskPath"));
  }
};

NIVAREL_GUI_TEST_MAIN(InstallerTest)
#include "installer_test.moc"
