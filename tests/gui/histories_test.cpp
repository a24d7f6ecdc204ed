// Recent-project histories: newest first, no duplicates, invalid entries dropped at start.

#include <QSettings>

#include "gui/histories.h"
#include "gui/location.h"
#include "gui_test.h"

using gui::internal::Histories;
using Answerer = gui_test::BoxAnswerer;

namespace {

// Checks the recent-project list both in memory and in the INI file behind it. The first three
// tests use the Histories singleton of this process, so entries left by one are still there for
// the next. What happens while the list is loaded can't be repeated on an instance that already
// exists, so the other tests prepare a home folder, run a child slot by name through runChild and
// then read the file the child left. The child slots hold the checks made inside that second
// process, and exit code 0 tells the parent that they passed.
QString historiesFile(const QString& home) { return home + "/.local/share/Nivarel-Lesk/projects.histories"; }

QStringList storedList(const QString& file) {
  return QSettings(file, QSettings::IniFormat).value("RecentProjects").toStringList();
}

}  // namespace

class HistoriesTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { Answerer::instance().reset(); }

  void insertMovesAPathToTheFront() {
    auto& histories = Histories::instance();
    for (const char* path : {"/p/a.nvk", "/p/b.nvk", "/p/c.nvk"}) QVERIFY(histories.insert(path));
    // Inserting a path already in the list moves it: c, b, a becomes a, c, b, still three entries.
    // The exact comparison needs a list that was empty when this test began.
    QVERIFY(histories.insert("/p/a.nvk"));
    QCOMPARE(histories.recentProjects(), (QStringList{"/p/a.nvk", "/p/c.nvk", "/p/b.nvk"}));
    // Paths are compared case-sensitively, so A.nvk is a fourth entry beside a.nvk.
    QVERIFY(histories.insert("/p/A.nvk"));
    QCOMPARE(histories.recentProjects().size(), 4);
    QCOMPARE(storedList(histories.fileName()), histories.recentProjects());
  }

  void removingAnAbsentPathStillSaves() {
    auto& histories = Histories::instance();
    // With the file gone, the stored list can match again only if remove() writes it even when
    // there was nothing to remove. That proof needs a non-empty list, here the four paths from the
    // test before.
    QFile::remove(histories.fileName());
    QVERIFY(histories.remove("/p/none.nvk"));
    QCOMPARE(storedList(histories.fileName()), histories.recentProjects());
  }

  void invalidRecentProjectIsRemovedOnlyOnYes() {
    auto& histories = Histories::instance();
    QVERIFY(histories.insert("/p/gone.nvk"));
    QWidget parent;
    Answerer::instance().expect(QMessageBox::No);
    // The result is false after either answer, since the project is invalid both times; only the
    // list shows whether No or Yes was chosen.
    QVERIFY(!histories.ensureValidRecentProjectOrPromptRemove("/p/gone.nvk", &parent));
    QVERIFY(histories.recentProjects().contains("/p/gone.nvk"));
    Answerer::instance().expect(QMessageBox::Yes);
    QVERIFY(!histories.ensureValidRecentProjectOrPromptRemove("/p/gone.nvk", &parent));
    QVERIFY(!histories.recentProjects().contains("/p/gone.nvk"));
    const auto boxes = Answerer::instance().takeBoxes();
    QCOMPARE(boxes.size(), 2u);
    QCOMPARE(boxes[0].title, "Remove Invalid Project");
    QCOMPARE(boxes[0].text, "/p/gone.nvk is invalid project, do you want to remove it from the recent list?");

    const QString real = gui_test::makeFolder("real") + "/burn.nvk";
    gui_test::writeFile(real, "outline");
    // An existing file passes although it was never inserted in the list.
    QVERIFY(histories.ensureValidRecentProjectOrPromptRemove(real, &parent));
  }

  // At start the file loses entries whose outline is gone and second copies.
  void startDropsGoneAndRepeatedEntries() {
    const QString home = gui_test::makeFolder("start");
    const QString kept = home + "/kept.nvk";
    gui_test::writeFile(kept, "outline");
    // A folder with a project's name exists on disk but does not count as an outline, so its entry
    // must go too.
    QDir().mkpath(home + "/folder.nvk");
    {
      // The scope matters: QSettings writes its pending changes when destroyed, so the file is
      // complete before the child starts.
      QSettings file(historiesFile(home), QSettings::IniFormat);
      file.setValue("RecentProjects", QStringList{kept, home + "/deleted.nvk", kept, home + "/folder.nvk"});
    }
    QCOMPARE(gui_test::runChild("childOpensTheHistories", home), 0);
    QCOMPARE(storedList(historiesFile(home)), QStringList{kept});
  }

  // A damaged file is moved aside; the list starts empty and the next project is remembered.
  void damagedFileIsMovedAsideAndTheListWorks_data() {
    QTest::addColumn<QByteArray>("damaged");
    QTest::newRow("section without bracket") << QByteArray("[General\nRecentProjects=/p/a.nvk\n");
    QTest::newRow("bare key line") << QByteArray("RecentProjects\n");
    // The length is given because the first byte is zero; without it the array would end there and
    // be empty.
    QTest::newRow("binary bytes") << QByteArray("\x00\x01\xfe\xff\x7f\x1b", 6);
  }
  void damagedFileIsMovedAsideAndTheListWorks() {
    QFETCH(QByteArray, damaged);
    const QString home = gui_test::makeFolder("damaged");
    gui_test::writeFile(historiesFile(home), damaged);
    QString output;
    QCOMPARE(gui_test::runChild("childStartsEmptyAndInserts", home, {}, &output), 0);
    QVERIFY2(output.contains("Failed: Load `" + historiesFile(home) + "` failed; moved it to `" +
                             historiesFile(home) + ".bad` and running on defaults"),
             qPrintable(output));
    QCOMPARE(gui_test::readFile(historiesFile(home) + ".bad"), damaged);
    // The child's root is this home folder, so the project it inserted is found under the same
    // path here.
    QCOMPARE(storedList(historiesFile(home)), QStringList{home + "/new.nvk"});
  }

  // An empty list is stored as an empty value; the "@Invalid()" of earlier versions reads as empty too.
  void anEmptyListIsAnEmptyValue_data() {
    QTest::addColumn<QByteArray>("stored");
    QTest::newRow("no file") << QByteArray();
    QTest::newRow("empty value") << QByteArray("[General]\nRecentProjects=\n");
    QTest::newRow("Qt's empty list") << QByteArray("[General]\nRecentProjects=@Invalid()\n");
    QTest::newRow("only gone entries") << QByteArray("[General]\nRecentProjects=/p/gone.nvk, /p/gone2.nvk\n");
  }
  void anEmptyListIsAnEmptyValue() {
    QFETCH(QByteArray, stored);
    const QString home = gui_test::makeFolder("empty");
    // The empty row stands for no file at all, so nothing is written for it.
    if (!stored.isEmpty()) gui_test::writeFile(historiesFile(home), stored);
    QCOMPARE(gui_test::runChild("childStartsEmpty", home), 0);
    // All four rows must end in the same bytes, so loading also creates a missing file and writes
    // back the list without its gone entries.
    QCOMPARE(gui_test::readFile(historiesFile(home)), QByteArray("[General]\nRecentProjects=\n"));
  }

  void folderInPlaceOfTheFileIsKept() {
    const QString home = gui_test::makeFolder("folder");
    // Writing a file below the histories path turns that path into a folder, which can't be opened
    // as a settings file.
    gui_test::writeFile(historiesFile(home) + "/keep.txt", "kept");
    QString output;
    QCOMPARE(gui_test::runChild("childCannotStore", home, {}, &output), 0);
    QVERIFY2(output.contains("Open project histories file `" + historiesFile(home) + "` failed"),
             qPrintable(output));
    QCOMPARE(gui_test::readFile(historiesFile(home) + "/keep.txt"), QByteArray("kept"));
  }

  void childOpensTheHistories() {
    GUI_TEST_CHILD_ONLY();
    QCOMPARE(Histories::instance().recentProjects().size(), 1);
  }

  void childStartsEmpty() {
    GUI_TEST_CHILD_ONLY();
    // A missing file and dropped entries both count as a successful load; only the list is empty.
    QVERIFY(Histories::instance().loadStatus().ok());
    QVERIFY(Histories::instance().recentProjects().isEmpty());
  }

  void childStartsEmptyAndInserts() {
    GUI_TEST_CHILD_ONLY();
    auto& histories = Histories::instance();
    QVERIFY(!histories.loadStatus().ok());
    QCOMPARE(histories.movedAside(), historiesFile(gui_test::root()) + ".bad");
    QVERIFY(histories.recentProjects().isEmpty());
    // The fresh file is already in place before the first insert, not created by it.
    QCOMPARE(gui_test::readFile(histories.fileName()), QByteArray("[General]\nRecentProjects=\n"));
    const QString project = gui_test::root() + "/new.nvk";
    gui_test::writeFile(project, "outline");
    QVERIFY(histories.insert(project));
    QCOMPARE(histories.recentProjects(), QStringList{project});
  }

  void childCannotStore() {
    GUI_TEST_CHILD_ONLY();
    QVERIFY(Histories::instance().recentProjects().isEmpty());
    // insert() reports the failed save through its result.
    QVERIFY(!Histories::instance().insert("/p/a.nvk"));
  }
};

NIVAREL_GUI_TEST_MAIN(HistoriesTest)
#include "histories_test.moc"
