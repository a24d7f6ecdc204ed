// The interface language: reading the stored choice, switching with a
// restart, and Chinese installed at start-up.

#include <QFileInfo>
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
  void changeEvent(QEvent* event) override {
    if (event->type() == QEvent::LanguageChange) ++changes;
    QWidget::changeEvent(event);
  }
};

}  // namespace

class TranslationsTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    Answerer::instance().reset();
    if (!gui_test::isChild()) NivarelSettings::instance().setLanguage(Language::English);
  }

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
    NivarelSettings::instance().setValue("Setting/Language", stored);
    QCOMPARE(int(Translations::instance().currentLanguage()), language);
  }

  void windowsAreToldToRetranslate() {
    gui_test::LogCapture log;
    Translations::instance().installOn(nullptr);
    QVERIFY(log.contains("error|Failed: Widget is null, cannot install translation, return"));
    QVERIFY(Translations::instance().initialize(qApp));  // English: no translator to load
    Listener window;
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
    qputenv("NIVAREL_GUI_TEST_RESTARTED", marker.toLocal8Bit());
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
    QThread::msleep(200);
    QVERIFY(!QFileInfo::exists(marker));
  }

  // The restarted copy writes the arguments it was given and exits (see the test main).
  void yesStoresTheLanguageAndRestartsWithTheSameArguments() {
    const QString home = gui_test::makeFolder("restart");
    QCOMPARE(gui_test::runChild("childRestarts", home, {}, nullptr, {"-maxwarnings", "500"}), 0);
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

  void chineseWithoutItsFileFailsTheStart() {
    const QString home = gui_test::makeFolder("no-file");
    const QString app = gui_test::makeFolder("no-file-app");
    gui_test::writeFile(home + "/.local/share/Nivarel-Lesk/configs/setting.ini",
                        "[Setting]\nLanguage=Chinese\n");
    QString output;
    QCOMPARE(gui_test::runChild("childCannotLoadChinese", home, app, &output), 0);
    QVERIFY2(output.contains("Failed: Failed to load Nivarel Chinese translations from " + app +
                             "/resources/translations/nivarel_zh_CN, return"),
             qPrintable(output));
  }

  void childRestarts() {
    GUI_TEST_CHILD_ONLY();
    const QString marker = gui_test::root() + "/arguments.txt";
    qputenv("NIVAREL_GUI_TEST_RESTARTED", marker.toLocal8Bit());
    Answerer::instance().expect(QMessageBox::Yes);
    QVERIFY(Translations::instance().changeLanguage(Language::Chinese, nullptr));
    qunsetenv("NIVAREL_GUI_TEST_RESTARTED");
    QCOMPARE(Translations::instance().currentLanguage(), Language::Chinese);
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(marker).size() > 0, 20000);
  }

  void childAsksInChinese() {
    GUI_TEST_CHILD_ONLY();
    QVERIFY(Translations::instance().initialize(qApp));
    const QString path = gui_test::makeFolder("ask") + "/burn.nvk";
    gui_test::writeFile(path, "outline");
    Answerer::instance().expect(QMessageBox::No);
    QVERIFY(!gui::internal::askOverwrite(path));
    const auto boxes = Answerer::instance().takeBoxes();
    QCOMPARE(boxes.size(), 1u);
    QCOMPARE(boxes[0].title, QString::fromUtf8("确认覆盖"));
    QCOMPARE(boxes[0].text, QString::fromUtf8("文件 %1 已存在，是否覆盖？").arg(path));
  }

  void childCannotLoadChinese() {
    GUI_TEST_CHILD_ONLY();
    QVERIFY(!Translations::instance().initialize(qApp));
  }
};

NIVAREL_GUI_TEST_MAIN(TranslationsTest)
#include "translations_test.moc"
