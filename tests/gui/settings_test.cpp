// The user settings store: defaults, typed values, the engine switch, and
// files that do not read (run on defaults, never end the process).

#include <QFileInfo>
#include <QSignalSpy>

#include "analyzer/exports.h"
#include "gui/location.h"
#include "gui/settings.h"
#include "gui_test.h"

using gui::internal::Language;
using gui::internal::NivarelSettings;
using gui::internal::QSS;
using gui::internal::TraceDirection;

namespace {

// Checks the settings store in this process and, for files that cannot be read, in child
// processes. The state of the file when the store opens it is what matters there, so those tests
// prepare a home folder, run one child slot in it, and then look at the files and the output left
// behind. All tests of this process share one store: the check of the defaults has to stay first,
// before a setter has run, and Qt Test keeps the order of declaration.
QString settingsFile(const QString& home) { return home + "/.local/share/Nivarel-Lesk/configs/setting.ini"; }

}  // namespace

class SettingsTest : public QObject {
  Q_OBJECT

 private slots:
  void missingFileGivesTheDefaults() {
    auto& settings = NivarelSettings::instance();
    QVERIFY(settings.loadStatus().ok());
    QVERIFY(!settings.openExploreAfterExport());
    QVERIFY(!settings.value("Setting/EnableAtomValenceLimit", false).toBool());
    QCOMPARE(settings.getStyle(), QSS::Style::Light);
    QCOMPARE(settings.getChemTraceLayoutDirection(), TraceDirection::LeftToRight);
    QVERIFY(!AnalyzerSettings().dumpReadableResults);
  }

  // The switch goes both ways, so neither check can pass on a value that was there before. It ends
  // on false, which leaves the engine as the defaults have it.
  void readableResultsReachTheEngineAndTheFile() {
    auto& settings = NivarelSettings::instance();
    settings.enableDumpReadableResults(true);
    QVERIFY(AnalyzerSettings().dumpReadableResults);
    settings.enableDumpReadableResults(false);
    QVERIFY(!AnalyzerSettings().dumpReadableResults);
    QVERIFY(
        gui_test::readFile(settingsFile(gui_test::root() + "/home")).contains("DumpReadableResults=false"));
  }

  // Names must match in case and without extra blanks. Whatever does not match reads as the
  // default, Light or LeftToRight.
  void storedNamesReadBackExactly_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("expected");
    QTest::newRow("style Dark") << "Window/Style"
                                << "Dark" << int(QSS::Style::Dark);
    QTest::newRow("style dark") << "Window/Style"
                                << "dark" << int(QSS::Style::Light);
    QTest::newRow("style with blank") << "Window/Style"
                                      << "Dark " << int(QSS::Style::Light);
    QTest::newRow("style Admin") << "Window/Style"
                                 << "Admin" << int(QSS::Style::Admin);
    QTest::newRow("direction TopToBottom") << "ChemTrace/LayoutDirection"
                                           << "TopToBottom" << int(TraceDirection::TopToBottom);
    QTest::newRow("direction topToBottom") << "ChemTrace/LayoutDirection"
                                           << "topToBottom" << int(TraceDirection::LeftToRight);
  }
  void storedNamesReadBackExactly() {
    QFETCH(QString, key);
    QFETCH(QString, stored);
    QFETCH(int, expected);
    auto& settings = NivarelSettings::instance();
    // The plain setValue gets past the typed setters, which write only proper names.
    settings.setValue(key, stored);
    const int read =
        key == "Window/Style" ? int(settings.getStyle()) : int(settings.getChemTraceLayoutDirection());
    QCOMPARE(read, expected);
  }

  void aGivenStyleNameWinsOverTheStoredOne() {
    auto& settings = NivarelSettings::instance();
    settings.setStyle(QSS::Style::Dark);
    QCOMPARE(settings.getStyle("Orange"), QSS::Style::Orange);
    // A given name that does not match leads to Light; the stored Dark is not used as a second
    // choice.
    QCOMPARE(settings.getStyle("Orange "), QSS::Style::Light);
  }

  void setStyleFlushesBeforeItSignals() {
    auto& settings = NivarelSettings::instance();
    QByteArray onDisk;
    int carried = -1;
    auto connection = connect(&settings, &NivarelSettings::styleChanged, this, [&](std::uint8_t style) {
      carried = style;
      // Reading the file inside the signal handler shows what was on disk at that moment; a write
      // made after the signal would be missed.
      onDisk = gui_test::readFile(settings.fileName());
    });
    settings.setStyle(QSS::Style::Dark);
    // The handler refers to local variables, so it has to go before they do; a later setStyle
    // would otherwise write to variables that no longer exist.
    disconnect(connection);
    // The signal carries the style as a number, 2 for Dark.
    QCOMPARE(carried, 2);
    QVERIFY(onDisk.contains("Style=Dark"));
  }

  void settersWriteNames() {
    auto& settings = NivarelSettings::instance();
    settings.setLanguage(Language::Chinese);
    settings.setChemTraceLayoutDirection(TraceDirection::TopToBottom);
    const QByteArray text = gui_test::readFile(settings.fileName());
    QVERIFY(text.contains("Language=Chinese"));
    QVERIFY(text.contains("LayoutDirection=TopToBottom"));
    // The store is shared with the tests that follow, so the language is set back.
    settings.setLanguage(Language::English);
  }

  void enumerationNames() {
    QCOMPARE(EnumIO<QSS::Style>::tryFrom("Dark"), QSS::Style::Dark);
    QVERIFY(!EnumIO<QSS::Style>::tryFrom("dark"));
    QVERIFY(!EnumIO<QSS::Style>::tryFrom("Dark "));
    QCOMPARE(EnumIO<QSS::Style>::str(QSS::Style::Admin), std::string_view("Admin"));
    QCOMPARE(EnumIO<Language>::str(Language::Chinese), std::string_view("Chinese"));
    // A number without a name gives an empty text instead of ending the program.
    QCOMPARE(EnumIO<QSS::Style>::str(static_cast<QSS::Style>(9)), std::string_view(""));
  }

  // Damage Qt finds when it opens the file (a section header without its
  // bracket) and damage it finds only at the first read of a key (a key line
  // without "=", binary bytes): each file is moved aside before anything is
  // written, and the store runs on defaults.
  void damagedFileIsMovedAsideBeforeAnyWrite_data() {
    QTest::addColumn<QByteArray>("damaged");
    QTest::newRow("section without bracket") << QByteArray("[Window\nStyle=Dark\n");
    QTest::newRow("bare key line") << QByteArray("[Setting]\nLanguage=Chinese\nDumpReadableResults\n");
    // The length is spelled out because the bytes contain zeros, at the first of which a plain C
    // string would end: 8 + 4 + 4 + 2 = 18.
    QTest::newRow("binary bytes") << QByteArray("\x89PNG\r\n\x1a\n\x00\x00\x00\rIHDR\xff\xfe", 18);
  }
  void damagedFileIsMovedAsideBeforeAnyWrite() {
    QFETCH(QByteArray, damaged);
    const QString home = gui_test::makeFolder("damaged");
    gui_test::writeFile(settingsFile(home), damaged);
    QString output;
    // The child's checks count here as well: 0 is returned only if they all held.
    QCOMPARE(gui_test::runChild("childRunsOnDefaults", home, {}, &output), 0);
    QVERIFY2(output.contains("Failed: Load `" + settingsFile(home) + "` failed; moved it to `" +
                             settingsFile(home) + ".bad` and running on defaults"),
             qPrintable(output));
    QCOMPARE(gui_test::readFile(settingsFile(home) + ".bad"), damaged);
    // The new file holds the child's single write and nothing else, so no value of the damaged
    // file was carried over.
    QCOMPARE(gui_test::readFile(settingsFile(home)), QByteArray("[Setting]\nEnableAtomValenceLimit=true\n"));
  }

  // An empty file is a store without values, not damage.
  void emptyFileIsKept() {
    const QString home = gui_test::makeFolder("empty");
    gui_test::writeFile(settingsFile(home), "");
    QCOMPARE(gui_test::runChild("childReadsTheFile", home), 0);
    QVERIFY(!QFileInfo::exists(settingsFile(home) + ".bad"));
  }

  // A folder where the file should be: logged, left in place, the store runs on defaults.
  void folderInPlaceOfTheFileIsKept() {
    const QString home = gui_test::makeFolder("folder");
    // Writing below setting.ini makes setting.ini itself a folder.
    gui_test::writeFile(settingsFile(home) + "/keep.txt", "kept");
    QString output;
    QCOMPARE(gui_test::runChild("childRunsOnDefaults", home, {}, &output), 0);
    QVERIFY2(output.contains("is a folder; running on defaults"), qPrintable(output));
    QCOMPARE(gui_test::readFile(settingsFile(home) + "/keep.txt"), QByteArray("kept"));
  }

  // Serves both the damaged files and the folder, so its checks must hold for either.
  void childRunsOnDefaults() {
    GUI_TEST_CHILD_ONLY();
    auto& settings = NivarelSettings::instance();
    QVERIFY(!settings.loadStatus().ok());
    // In a child, root() is the home folder given to runChild, without the "/home" that the
    // parent's own path has.
    const QString file = settingsFile(gui_test::root());
    // A folder stays where it is, so no new place is reported for it.
    QCOMPARE(settings.movedAside(), QFileInfo(file).isDir() ? QString() : file + ".bad");
    // Dark and Chinese appear in the damaged files, so Light and English show that neither was
    // taken from them.
    QCOMPARE(settings.getStyle(), QSS::Style::Light);
    QCOMPARE(settings.value("Setting/Language", "English").toString(), "English");
    // The parent compares the whole file with this one write; a further setter here would have to
    // be added there too.
    settings.enableAtomValenceLimit(true);
    QVERIFY(settings.value("Setting/EnableAtomValenceLimit", false).toBool());
  }

  void childReadsTheFile() {
    GUI_TEST_CHILD_ONLY();
    auto& settings = NivarelSettings::instance();
    QVERIFY(settings.loadStatus().ok());
    QVERIFY(settings.movedAside().isEmpty());
    QCOMPARE(settings.getStyle(), QSS::Style::Light);
  }
};

NIVAREL_GUI_TEST_MAIN(SettingsTest)
#include "settings_test.moc"
