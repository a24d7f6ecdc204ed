// The start dialog and the new-project save dialog: modes, the OK button's
// checks, the recent list, the pre-open check, what a new project may
// replace and when it does.

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>

#include "gui/histories.h"
#include "gui/widgets/project_replacement.h"
#include "gui/widgets/start_project_widget.h"
#include "shell_test_support.h"

using namespace gui::internal;

namespace {

using gui_test::BoxAnswerer;

// Empties the store entry by entry, then inserts from the back, so the first path goes in last and
// ends up newest: for {a, b} the inserts are b, then a. A QVERIFY that fails in here leaves only
// this helper; the calling test runs on with the failure recorded.
void setHistory(const QStringList& paths) {
  for (const QString& path : Histories::instance().recentProjects()) QVERIFY(Histories::instance().remove(path));
  for (auto it = paths.rbegin(); it != paths.rend(); ++it) QVERIFY(Histories::instance().insert(*it));
}

// Holds one panel for a scope and looks its children up by object name on each call. A child
// renamed in the panel makes findChild return null, and the test then crashes on the pointer
// instead of failing a comparison.
struct Dialog {
  // QPointer turns null if the panel deletes itself first, so the delete in the destructor is then
  // a no-op and not a second deletion.
  QPointer<StartProjectPanel> panel = new StartProjectPanel(nullptr);
  QLineEdit* path() const { return panel->findChild<QLineEdit*>("projectPathLineEdit"); }
  QListWidget* list() const { return panel->findChild<QListWidget*>("recentProjectListWidget"); }
  // The standard role picks the button, so the lookup does not depend on its label or on the
  // language in use.
  QPushButton* ok() const { return panel->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok); }
  QRadioButton* open() const { return panel->findChild<QRadioButton*>("openExistingProjectRadioButton"); }
  QRadioButton* create() const { return panel->findChild<QRadioButton*>("createNewProjectRadioButton"); }
  ~Dialog() { delete panel.data(); }
};

}  // namespace

class StartProjectTest : public QObject {
  Q_OBJECT

 private slots:
  // Qt Test calls init before each test and before each data row, so answers queued by a row that
  // failed early cannot reach the boxes of the next one.
  void init() { BoxAnswerer::instance().reset(); }

  // Each row sets up files and a history and names the mode and OK state that must follow. An
  // empty history means create mode, where OK needs no path; otherwise open mode is on and OK
  // depends on the path in the field.
  void theModeAndOkFollowTheRecentList_data() {
    QTest::addColumn<QStringList>("files");     // files made before the dialog opens
    QTest::addColumn<QStringList>("history");   // recent list, newest first
    QTest::addColumn<QString>("typed");         // typed into the path field afterwards, when not empty
    QTest::addColumn<bool>("openMode");
    QTest::addColumn<bool>("okEnabled");
    const QString dir = gui_test::makeFolder("modes");
    QTest::newRow("empty list") << QStringList{} << QStringList{} << QString() << false << true;
    QTest::newRow("full list") << QStringList{dir + "/a.nvk", dir + "/b.nvk"}
                               << QStringList{dir + "/a.nvk", dir + "/b.nvk"} << QString() << true << true;
    // The field takes the newest entry, gone.nvk, which has no file. OK stays off although the
    // second entry, b.nvk, exists: the list is not searched for a usable one.
    QTest::newRow("newest missing") << QStringList{dir + "/b.nvk"} << QStringList{dir + "/gone.nvk", dir + "/b.nvk"}
                                    << QString() << true << false;
    // The file is written under exactly this name, so the case of the suffix is all that can turn
    // OK off here.
    QTest::newRow("upper-case NVK") << QStringList{dir + "/c.NVK"} << QStringList{dir + "/c.NVK"} << QString()
                                    << true << false;
    // The blank is typed in front of a path that exists; OK has to stay on, so the check must look
    // at the trimmed text.
    QTest::newRow("leading blank") << QStringList{dir + "/a.nvk"} << QStringList{dir + "/a.nvk"}
                                   << QString(" " + dir + "/a.nvk") << true << true;
  }

  void theModeAndOkFollowTheRecentList() {
    QFETCH(QStringList, files);
    QFETCH(QStringList, history);
    QFETCH(QString, typed);
    QFETCH(bool, openMode);
    QFETCH(bool, okEnabled);
    for (const QString& file : files) gui_test::writeFile(file, "x");
    // The history has to be in place before the panel is built, because the comparisons below
    // expect the mode, the list and the field to be settled right after construction.
    setHistory(history);
    Dialog dialog;
    QCOMPARE(dialog.open()->isChecked(), openMode);
    QCOMPARE(dialog.create()->isChecked(), !openMode);
    QCOMPARE(dialog.path()->isEnabled(), openMode);
    QCOMPARE(dialog.list()->isEnabled(), openMode);
    QCOMPARE(dialog.list()->count(), history.size());
    // value(0) yields an empty string for an empty history, where at(0) would assert; one line
    // thus covers the empty row as well.
    QCOMPARE(dialog.path()->text(), history.value(0));
    if (!typed.isEmpty()) dialog.path()->setText(typed);
    // Compared last, so that it sees the typed text where a row has one, and the text taken from
    // the history where it has none.
    QCOMPARE(dialog.ok()->isEnabled(), okEnabled);
  }

  // Covers both uses of the list: a double click copies an entry to the field, and the Delete key
  // removes the current entry from the widget and from the stored history alike.
  void theListPutsPathsInTheFieldAndDeletesEntries() {
    const QString dir = gui_test::makeFolder("list");
    gui_test::writeFile(dir + "/a.nvk", "x");
    gui_test::writeFile(dir + "/b.nvk", "x");
    setHistory({dir + "/a.nvk", dir + "/b.nvk"});
    Dialog dialog;
    dialog.panel->show();
    dialog.panel->activateWindow();
    // Keyboard focus and shortcuts work only in an active window, so the test waits for activation
    // before it sends keys; without the wait the Delete presses below could be lost.
    QVERIFY(QTest::qWaitForWindowActive(dialog.panel.data()));
    // The signal is emitted directly, which avoids working out pixel positions. Item 1 is b.nvk,
    // while the field starts with the newest entry, a.nvk, so the next check sees a real change.
    emit dialog.list()->itemDoubleClicked(dialog.list()->item(1));
    QCOMPARE(dialog.path()->text(), dir + "/b.nvk");
    // The values are the entries left after each press: two at first, then 1, then 0. Focus and
    // current row are set anew in each round, so the result does not hang on where the previous
    // removal left them.
    for (int left : {1, 0}) {
      dialog.list()->setFocus();
      dialog.list()->setCurrentRow(0);
      QTest::keySequence(dialog.list(), QKeySequence::Delete);
      QCOMPARE(dialog.list()->count(), left);
      QCOMPARE(Histories::instance().recentProjects().size(), left);
    }
    QVERIFY(dialog.create()->isChecked());  // the last one gone: new mode
    QVERIFY(!dialog.path()->isEnabled());
    QVERIFY(dialog.ok()->isEnabled());
  }

  void aProjectThatFailsThePreOpenCheckStaysListedOnNo_data() {
    QTest::addColumn<QString>("around");  // what the path field holds around the listed path
    QTest::newRow("as listed") << QString("%1");
    QTest::newRow("pasted with blanks") << QString("  %1 ");
  }

  // The click on OK runs into two boxes in turn: the engine's error, then the question whether to
  // remove the entry. Answering No must leave the history, the panel's start signal and the
  // engine's project path as the checks below state.
  void aProjectThatFailsThePreOpenCheckStaysListedOnNo() {
    QFETCH(QString, around);
    const QString dir = gui_test::makeFolder("truncated");
    const QString path = dir + "/cut.nvk";
    // The XML stops inside the Project tag, before its closing bracket, so no parser can accept
    // it.
    gui_test::writeFile(path, "<?xml version=\"1.0\"?>\n<Nivarel><Project name=\"cut\"");
    // The check is run here first, on the same path, to obtain the status the dialog should
    // report. The box is then compared with the engine's own name and message, so a rewording
    // there needs no change in this test.
    AnalyzerMutableFileContainer().setProjectPath(path.toStdString());
    const analyzer::Status expected = AnalyzerPreopening();
    // Guards the set-up: if the engine accepted the file, no box would appear and the comparisons
    // below would mean nothing.
    QVERIFY(!expected.ok());
    setHistory({path});
    Dialog dialog;
    dialog.path()->setText(around.arg(path));  // the check and the open both take the trimmed path
    QSignalSpy started(dialog.panel.data(), &StartProjectPanel::startRequested);
    // Both answers are queued before the click, since the click returns only when the modal boxes
    // are closed. They are used in order: Ok for the error, No for the removal.
    BoxAnswerer::instance().expect(QMessageBox::Ok);
    BoxAnswerer::instance().expect(QMessageBox::No);
    dialog.ok()->click();
    const auto boxes = BoxAnswerer::instance().takeBoxes();
    // The size is checked before boxes[0] and boxes[1] are read; QCOMPARE returns from the test on
    // a mismatch, which keeps the indexing in range.
    QCOMPARE(boxes.size(), 2u);
    QCOMPARE(boxes[0].title, QString::fromUtf8(AnalyzerErrorName(expected.code())));
    QCOMPARE(boxes[0].text, QString::fromStdString(std::string(expected.message())));
    QCOMPARE(boxes[1].title, QStringLiteral("Remove Invalid Project"));
    QCOMPARE(started.size(), 0);
    QCOMPARE(Histories::instance().recentProjects(), QStringList{path});
    // In the row with blanks this shows that the engine was given the trimmed path, since the
    // comparison is with the path as listed.
    QCOMPARE(QString::fromStdString(AnalyzerFileContainer().projectPath()), path);
  }

  // Uses a bare QPointer and no Dialog helper, because the panel is expected to delete itself once
  // it is cancelled.
  void cancelAsksTheApplicationToEnd() {
    setHistory({});
    QPointer<StartProjectPanel> panel = new StartProjectPanel(nullptr);
    QSignalSpy exit(panel.data(), &StartProjectPanel::exitRequested);
    QSignalSpy started(panel.data(), &StartProjectPanel::startRequested);
    panel->show();
    panel->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click();
    QCOMPARE(exit.size(), 1);
    QCOMPARE(started.size(), 0);
    // The deletion happens from the event loop and not inside the click, so the macro keeps
    // processing events until the pointer turns null or its time runs out.
    QTRY_VERIFY(panel.isNull());
  }

  void aNewProjectNeedsANvkNameAndConsentToReplace_data() {
    QTest::addColumn<QString>("chosen");        // file name given to the save dialog, in a fresh folder
    QTest::addColumn<bool>("oldProject");       // a project file and its result folder exist beforehand
    QTest::addColumn<QString>("otherFile");     // a file that must survive, when not empty
    QTest::addColumn<QList<int>>("answers");    // buttons for the boxes, in order
    QTest::addColumn<QString>("result");        // expected result file name; empty: nothing chosen
    QTest::addColumn<bool>("agreed");           // the old project is to be replaced when the run starts
    QTest::newRow("bare name") << "burn" << false << "" << QList<int>{} << "burn.nvk" << false;
    QTest::newRow("nvk name") << "burn.nvk" << false << "" << QList<int>{} << "burn.nvk" << false;
    // The chosen name is that of an existing input file. The refusal takes one box and yields no
    // path, and the file must keep its contents; a suffix appended blindly would give
    // run.species.out.nvk instead.
    QTest::newRow("species input refused")
        << "run.species.out" << false << "run.species.out" << QList<int>{QMessageBox::Ok} << "" << false;
    QTest::newRow("existing project, yes")
        << "old.nvk" << true << "" << QList<int>{QMessageBox::Yes} << "old.nvk" << true;
    QTest::newRow("existing project, no")
        << "old.nvk" << true << "" << QList<int>{QMessageBox::No} << "" << false;
    // There is no old.nvk, only the folder old/ with a dump in it. That alone is enough to bring
    // up the question, and the agreement is still recorded under the outline's path.
    QTest::newRow("result folder only")
        << "old.nvk" << false << "" << QList<int>{QMessageBox::Yes} << "old.nvk" << true;
    QTest::newRow("cancelled") << "" << false << "" << QList<int>{} << "" << false;
  }

  // One question names all a new project would replace; nothing is deleted before its run starts.
  void aNewProjectNeedsANvkNameAndConsentToReplace() {
    QFETCH(QString, chosen);
    QFETCH(bool, oldProject);
    QFETCH(QString, otherFile);
    QFETCH(QList<int>, answers);
    QFETCH(QString, result);
    QFETCH(bool, agreed);
    // Each row works in a folder named after its tag, with blanks turned into underscores, as in
    // new-bare_name. Files made for one row therefore cannot trigger a question in another.
    const QString dir = gui_test::makeFolder(QString("new-%1").arg(QTest::currentDataTag()).replace(' ', '_'));
    const bool folderOnly = QString(QTest::currentDataTag()) == "result folder only";
    if (oldProject) gui_test::writeFile(dir + "/old.nvk", "outline");
    if (oldProject || folderOnly) gui_test::writeFile(dir + "/old/dump/context.dp", "dump");
    if (!otherFile.isEmpty()) gui_test::writeFile(dir + "/" + otherFile, "species");
    setHistory({});
    for (int answer : answers) BoxAnswerer::instance().expect(QMessageBox::StandardButton(answer));
    // Armed before the call below, which blocks in the modal file dialog. An empty chosen name is
    // passed on as an empty path, which makes the helper reject the dialog.
    shell_test::answerFileDialog(chosen.isEmpty() ? QString() : dir + "/" + chosen);
    const QString path = selectNewProjectPath(nullptr);
    const auto boxes = BoxAnswerer::instance().takeBoxes();
    QCOMPARE(path, result.isEmpty() ? QString() : dir + "/" + result);
    QCOMPARE(int(boxes.size()), answers.size());
    if (chosen == "old.nvk") {
      QCOMPARE(boxes[0].title, QStringLiteral("Confirm Overwrite"));
      // The box lists one path per line: two lines when outline and folder both exist, one when
      // only the folder does. Matching from "replaces:" on makes sure that nothing else is listed
      // first.
      const QString named = oldProject ? dir + "/old.nvk\n" + dir + "/old\n" : dir + "/old\n";
      QVERIFY2(boxes[0].text.contains("replaces:\n" + named), qPrintable(boxes[0].text));
    }
    if (chosen == "run.species.out") QCOMPARE(boxes.back().title, QStringLiteral("Invalid Project File"));
    if (!otherFile.isEmpty()) QCOMPARE(gui_test::readFile(dir + "/" + otherFile), QByteArray("species"));
    // Holds for the Yes row too: agreeing only records a decision, and the old outline and dump
    // stay on disk until a run starts.
    if (oldProject) QCOMPARE(gui_test::readFile(dir + "/old.nvk"), QByteArray("outline"));
    if (oldProject || folderOnly)
      QCOMPARE(gui_test::readFile(dir + "/old/dump/context.dp"), QByteArray("dump"));
    // The rows run in one process, so an agreement from the row before must be gone by now.
    // "cancelled" follows "result folder only", which agreed, and still expects an empty string.
    QCOMPARE(ProjectReplacement::agreedOutline(), agreed ? dir + "/old.nvk" : QString());
    // The path enters the history as soon as it is chosen, before any project file is written; a
    // refused or cancelled choice leaves the history empty.
    QCOMPARE(Histories::instance().recentProjects(), path.isEmpty() ? QStringList{} : QStringList{path});
  }

  void onlyTheAgreedProjectGoesWhenItsRunStarts_data() {
    QTest::addColumn<int>("answer");          // to the question about old.nvk; 0: no question (a fresh path)
    QTest::addColumn<QString>("runProject");  // the engine's project when the run starts
    QTest::addColumn<bool>("replaced");
    QTest::newRow("agreed") << int(QMessageBox::Yes) << "old.nvk" << true;
    QTest::newRow("declined") << int(QMessageBox::No) << "old.nvk" << false;
    QTest::newRow("agreed, another project runs") << int(QMessageBox::Yes) << "other.nvk" << false;
    QTest::newRow("a fresh path its scan filled") << 0 << "fresh.nvk" << false;
  }

  // Plays the whole course: ask, let the engine's project differ or not, then start the run. Only
  // a Yes for the very project that runs may remove files; the twin project "other" shows that
  // nothing else is touched.
  void onlyTheAgreedProjectGoesWhenItsRunStarts() {
    QFETCH(int, answer);
    QFETCH(QString, runProject);
    QFETCH(bool, replaced);
    const QString dir =
        gui_test::makeFolder(QString("run-%1").arg(QTest::currentDataTag()).replace(' ', '_'));
    for (const QString& name : {QString("old"), QString("other")}) {
      gui_test::writeFile(dir + "/" + name + ".nvk", "outline");
      gui_test::writeFile(dir + "/" + name + "/dump/context.dp", "dump");
      gui_test::writeFile(dir + "/" + name + "/mass/mass.csv", "readable copy");
    }
    // The agreement is static state that outlives a test, so it is dropped here before the row
    // builds its own.
    ProjectReplacement::forget();
    const QString asked = answer ? dir + "/old.nvk" : dir + "/fresh.nvk";
    if (answer) BoxAnswerer::instance().expect(QMessageBox::StandardButton(answer));
    // confirm returns false for No alone. With answer 0 there is nothing to replace, so it must
    // return true without a box, which the next line checks.
    QCOMPARE(ProjectReplacement::confirm(nullptr, asked), answer != QMessageBox::No);
    QCOMPARE(int(BoxAnswerer::instance().takeBoxes().size()), answer ? 1 : 0);
    if (!answer) {
      // What an initialisation writes for a fresh path is not asked about again.
      gui_test::writeFile(dir + "/fresh/dump/context.dp", "scan");
      // The folder fresh/ exists by now and would normally bring up the question. Since the path
      // was confirmed while still free, the second call has to pass silently.
      QVERIFY(ProjectReplacement::confirm(nullptr, asked));
      QCOMPARE(BoxAnswerer::instance().takeBoxes().size(), 0u);
    }

    // Set after the question, as the engine's project at run time is what the agreement is
    // compared with. In the third row it is other.nvk although old.nvk was agreed to, and then
    // neither of them is removed.
    AnalyzerMutableFileContainer().setProjectPath((dir + "/" + runProject).toStdString());
    AnalyzerMutableSimulator().projectType = analyzer::ProjectType::SpeciesReaxc;
    // True means that the run may go on, not that something was replaced: the declined and fresh
    // rows expect it too.
    QVERIFY(ProjectReplacement::replaceBeforeRun());
    QCOMPARE(QFileInfo::exists(dir + "/old.nvk"), !replaced);
    QCOMPARE(QFileInfo::exists(dir + "/old/mass/mass.csv"), !replaced);
    QCOMPARE(QFileInfo::exists(dir + "/old/dump/context.dp"), !replaced);
    QCOMPARE(gui_test::readFile(dir + "/other/mass/mass.csv"), QByteArray("readable copy"));
    if (!answer) QCOMPARE(gui_test::readFile(dir + "/fresh/dump/context.dp"), QByteArray("scan"));
    if (replaced) {
      // The run writes its tables into empty item folders.
      for (const char* item : {"dump", "molecules", "mass"}) {
        // QDir::isEmpty is also true for a folder that does not exist, so this line alone does not
        // prove the folders are there; the count below does that.
        QVERIFY(QDir(dir + "/old/" + item).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot));
      }
      // Exactly three entries remain, one per item folder, so no file of the old project is left
      // beside them.
      QCOMPARE(QDir(dir + "/old").entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size(), 3);
    }
    QCOMPARE(ProjectReplacement::agreedOutline(), QString());  // settled for that run only
  }
};

NIVAREL_GUI_TEST_MAIN(StartProjectTest)
#include "start_project_test.moc"
