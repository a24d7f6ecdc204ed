// The interface language: reading the stored choice, switching with a
// restart, and Chinese installed at start-up.

#include <QAbstractButton>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QThread>

#include "gui/file_stream.h"
#include "gui/location.h"
#include "gui/settings.h"
#include "gui/translations.h"
#include "gui_test.h"

using gui::internal::Language;
using gui::internal::NivarelSettings;
using gui::internal::Translations;
using Answerer = gui_test::BoxAnswerer;

namespace {

// Counts the language-change events it receives.
class Listener : public QWidget {
 public:
  int changes = 0;

 protected:
  // Counts first, then passes the event on so that QWidget still handles it.
  void changeEvent(QEvent* event) override {
    if (event->type() == QEvent::LanguageChange) ++changes;
    QWidget::changeEvent(event);
  }
};

}  // namespace

// Tests that need a fresh start with their own settings come in pairs: one slot prepares a home
// folder and runs a child process, naming the child slot to execute, and an exit code of 0 means
// that slot passed. The child slots carry GUI_TEST_CHILD_ONLY and do the checks that depend on
// start-up.
class TranslationsTest : public QObject {
  Q_OBJECT

 private slots:
  // Runs before each test, so no expected answer or stored language leaks from the one before. A
  // child process keeps its settings, because the parent may have written the language under test
  // there.
  void init() {
    Answerer::instance().reset();
    if (!gui_test::isChild()) NivarelSettings::instance().setLanguage(Language::English);
  }

  // The match is case-sensitive: "chinese" is not recognised and reads as English, like an unknown
  // name.
  void storedLanguageIsReadExactly_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("language");
    QTest::newRow("Chinese") << "Chinese" << int(Language::Chinese);
    QTest::newRow("chinese") << "chinese" << int(Language::English);
    QTest::newRow("unknown") << "Klingon" << int(Language::English);
  }
  void storedLanguageIsReadExactly() {
    QFETCH(QString, stored);
    QFETCH(int, language);
    // Writes the raw key instead of calling setLanguage, which takes only a Language and could not
    // store a misspelt name.
    NivarelSettings::instance().setValue("Setting/Language", stored);
    QCOMPARE(int(Translations::instance().currentLanguage()), language);
  }

  void windowsAreToldToRetranslate() {
    gui_test::LogCapture log;
    Translations::instance().installOn(nullptr);
    QVERIFY(log.contains("error|Failed: Widget is null, cannot install translation, return"));
    QVERIFY(Translations::instance().initialize(qApp));  // English: no translator to load
    Listener window;
    // The later counts are taken relative to this one, so events received earlier do not matter.
    // installOn and retranslate must each add exactly one, with no event loop run in between.
    const int before = window.changes;
    Translations::instance().installOn(&window);
    QCOMPARE(window.changes, before + 1);
    Translations::instance().retranslate();
    QCOMPARE(window.changes, before + 2);
  }

  void theCurrentLanguageAsksNothing() {
    QVERIFY(!Translations::instance().changeLanguage(Language::English, nullptr));
    QVERIFY(Answerer::instance().takeBoxes().empty());
  }

  void answeringNoChangesNothing() {
    const QString marker = gui_test::makeFolder("no-restart") + "/arguments.txt";
    // The variable names the file a restarted copy would write its arguments to, so an unwanted
    // restart would leave a trace.
    qputenv("NIVAREL_GUI_TEST_RESTARTED", marker.toLocal8Bit());
    // The answer is queued before changeLanguage, since the question is asked inside that call.
    Answerer::instance().expect(QMessageBox::No);
    QWidget parent;
    const bool restarted = Translations::instance().changeLanguage(Language::Chinese, &parent);
    qunsetenv("NIVAREL_GUI_TEST_RESTARTED");
    QVERIFY(!restarted);
    const auto boxes = Answerer::instance().takeBoxes();
    QCOMPARE(boxes.size(), 1u);
    QCOMPARE(boxes[0].title, "Language Switch");
    QCOMPARE(
        boxes[0].text,
        "The language will be changed to Chinese.\n\nThe application will restart for the change to take "
        "effect.\n\nDo you want to continue?");
    QCOMPARE(Translations::instance().currentLanguage(), Language::English);
    // Gives a wrongly started copy a moment to write its file before its absence is checked.
    QThread::msleep(200);
    QVERIFY(!QFileInfo::exists(marker));
  }

  // The restarted copy writes the arguments it was given and exits (see the test main).
  void yesStoresTheLanguageAndRestartsWithTheSameArguments() {
    const QString home = gui_test::makeFolder("restart");
    // The extra arguments are there to be handed on by the restart. The child's root is this home
    // folder, so its marker file is found here.
    QCOMPARE(gui_test::runChild("childRestarts", home, {}, nullptr, {"-maxwarnings", "500"}), 0);
    // The whole content is compared, so a lost, added or reordered argument fails.
    QCOMPARE(gui_test::readFile(home + "/arguments.txt"), QByteArray("childRestarts\n-maxwarnings\n500\n"));
    QVERIFY(gui_test::readFile(home + "/.local/share/Nivarel-Lesk/configs/setting.ini")
                .contains("Language=Chinese"));
  }

  void chineseIsInstalledAtStart() {
    const QString home = gui_test::makeFolder("chinese");
    gui_test::writeFile(home + "/.local/share/Nivarel-Lesk/configs/setting.ini",
                        "[Setting]\nLanguage=Chinese\n");
    QCOMPARE(gui_test::runChild("childAsksInChinese", home), 0);
  }

  // Qt's own texts (standard buttons, the file dialog) follow the stored language.
  void qtsOwnTextsFollowTheLanguage_data() {
    QTest::addColumn<QString>("language");
    QTest::newRow("Chinese") << "Chinese";
    QTest::newRow("English") << "English";
  }
  void qtsOwnTextsFollowTheLanguage() {
    QFETCH(QString, language);
    const QString home = gui_test::makeFolder("qt-" + language);
    gui_test::writeFile(home + "/.local/share/Nivarel-Lesk/configs/setting.ini",
                        "[Setting]\nLanguage=" + language.toUtf8() + "\n");
    // The slot name is put together from the row: "Chinese" runs childShowsQtsTextsChinese, so the
    // language names and slot names must stay in step.
    QCOMPARE(gui_test::runChild("childShowsQtsTexts" + language, home), 0);
  }

  // No translation file, or one that is not a translation: the start goes on in English and stores it.
  void unloadableChineseStartsInEnglish_data() {
    QTest::addColumn<QByteArray>("qm");
    // An empty array stands for no file at all: the test body then skips writing it.
    QTest::newRow("missing") << QByteArray();
    QTest::newRow("not a translation") << QByteArray("\x3c\xb8\x64\x18 garbage");
  }
  void unloadableChineseStartsInEnglish() {
    QFETCH(QByteArray, qm);
    const QString home = gui_test::makeFolder("unloadable");
    const QString app = gui_test::makeFolder("unloadable-app");
    const QString file = app + "/resources/translations/nivarel_zh_CN.qm";
    if (!qm.isEmpty()) gui_test::writeFile(file, qm);
    const QString settings = home + "/.local/share/Nivarel-Lesk/configs/setting.ini";
    gui_test::writeFile(settings, "[Setting]\nLanguage=Chinese\n");
    QString output;
    // The child must succeed despite the bad translation; its output is captured for the messages
    // checked below.
    QCOMPARE(gui_test::runChild("childStartsInEnglish", home, app, &output), 0);
    QVERIFY2(output.contains("Failed: Failed to load Nivarel Chinese translations from " + app +
                             "/resources/translations/nivarel_zh_CN, return"),
             qPrintable(output));
    QVERIFY2(output.contains("Starting in English and storing English as the language"), qPrintable(output));
    // The file said Chinese before the start, so English here shows that the fallback was written
    // back.
    QVERIFY(gui_test::readFile(settings).contains("Language=English"));
  }

  void childRestarts() {
    GUI_TEST_CHILD_ONLY();
    const QString marker = gui_test::root() + "/arguments.txt";
    qputenv("NIVAREL_GUI_TEST_RESTARTED", marker.toLocal8Bit());
    Answerer::instance().expect(QMessageBox::Yes);
    // The call returns true in the old process, which keeps running while the new copy starts.
    QVERIFY(Translations::instance().changeLanguage(Language::Chinese, nullptr));
    qunsetenv("NIVAREL_GUI_TEST_RESTARTED");
    QCOMPARE(Translations::instance().currentLanguage(), Language::Chinese);
    // The copy is a separate process, so its file is polled for. The size is tested rather than
    // existence, because a file can exist before anything is written to it.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(marker).size() > 0, 20000);
  }

  void childAsksInChinese() {
    GUI_TEST_CHILD_ONLY();
    QVERIFY(Translations::instance().initialize(qApp));
    const QString path = gui_test::makeFolder("ask") + "/burn.nvk";
    // The file has to exist, or there would be nothing to ask about overwriting.
    gui_test::writeFile(path, "outline");
    Answerer::instance().expect(QMessageBox::No);
    QVERIFY(!gui::internal::askOverwrite(path));
    const auto boxes = Answerer::instance().takeBoxes();
    QCOMPARE(boxes.size(), 1u);
    QCOMPARE(boxes[0].title, QString::fromUtf8("确认覆盖"));
    QCOMPARE(boxes[0].text, QString::fromUtf8("文件 %1 已存在，是否覆盖？").arg(path));
  }

  void childStartsInEnglish() {
    GUI_TEST_CHILD_ONLY();
    // initialize reports success even though the Chinese file could not be loaded; the failure
    // shows in unloadedTranslation, which holds the file's path.
    QVERIFY(Translations::instance().initialize(qApp));
    QCOMPARE(Translations::instance().currentLanguage(), Language::English);
    QCOMPARE(Translations::instance().unloadedTranslation(),
             gui::internal::Location::getAppResourcesPath() + "/translations/nivarel_zh_CN.qm");
    // With no translation in effect, tr hands back its source text.
    QCOMPARE(QObject::tr("Confirm Overwrite"), "Confirm Overwrite");
  }

  void childShowsQtsTextsChinese() {
    GUI_TEST_CHILD_ONLY();
    expectQtTexts({QString::fromUtf8("确定"), QString::fromUtf8("取消"), QString::fromUtf8("查找范围：")});
  }
  void childShowsQtsTextsEnglish() {
    GUI_TEST_CHILD_ONLY();
    expectQtTexts({"OK", "Cancel", "Look in:"});
  }

 private:
  // Takes the expected texts in the order OK, Cancel, look-in label. Translations are initialised
  // first because the box and dialog pick up their texts when they are built.
  static void expectQtTexts(const QStringList& texts) {
    QVERIFY(Translations::instance().initialize(qApp));
    QMessageBox box(QMessageBox::Question, "t", "q", QMessageBox::Ok | QMessageBox::Cancel);
    QCOMPARE(box.button(QMessageBox::Ok)->text(), texts[0]);
    QCOMPARE(box.button(QMessageBox::Cancel)->text(), texts[1]);
    QFileDialog dialog;
    // The label is a child widget of Qt's own dialog; a native dialog would offer no such widget
    // to find.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    auto* lookIn = dialog.findChild<QLabel*>("lookInLabel");
    QVERIFY(lookIn);
    QCOMPARE(lookIn->text(), texts[2]);
  }
};

NIVAREL_GUI_TEST_MAIN(TranslationsTest)
#include "translations_test.moc"
