// The QEq panel through its controls and the real engine on small ReaxFF
// fixtures: the enabling rules, the written and shown file, the engine's
// failures, an existing output, and the refused close while a run is in progress.

#include <QCloseEvent>
#include <QPushButton>
#include <QTextEdit>

#include "gui/tools/extract_param_qeq_file_widget.h"
#include "gui_test.h"
#include "tool_panels_support.h"

using gui::internal::ExtractParamQeqFilePanel;
using tools_test::child;

namespace {

// Two elements in the layout of a ReaxFF atom block (made-up parameters).
const QByteArray kForceField =
    "Reactive MD-force field: test\n"
    " 39       ! Number of general parameters\n"
    "  2    ! Nr of atoms; atomID;ro(sigma); Val;atom mass;Rvdw;Dij;gamma;ro(pi);Val(e)\n"
    "            alfa;gamma(w);Val(angle);p(ovun5);n.u.;chiEEM;etaEEM;n.u.\n"
    "            ro(pipi);p(lp2);Heat increment;p(boc4);p(boc3);p(boc5),n.u.;n.u.\n"
    "            p(ovun2);p(val3);n.u.;Val(boc);p(val5);n.u.;n.u.;n.u.\n"
    " C    1.3000   4.0000  12.0000   1.9000   0.1800   0.9100   1.1000   4.0000\n"
    "      9.7000   2.1000   4.0000  33.0000  79.0000   5.5000   7.2500   0.0000\n"
    "      1.2000   0.0000 199.0000   8.6000  34.7000  13.3000   0.8500   0.0000\n"
    "     -2.8000   2.5000   1.0500   4.0000   2.9600   0.0000   0.0000   0.0000\n"
    " H    0.7800   1.0000   1.0080   1.5900   0.0400   0.8000  -0.1000   1.0000\n"
    "      9.3500   5.0500   1.0000   0.0000 121.0000   4.5000   6.5000   1.0000\n"
    "     -0.1000   0.0000  62.4000   1.9700   3.3500   0.7500   1.0600   0.0000\n"
    "    -15.7000   2.1400   1.0300   1.0000   2.8700   0.0000   0.0000   0.0000\n"
    "  1      ! Nr of bonds; Edis1;LPpen;n.u.;pbe1;pbo5;13corr;pbo6\n";

// Each row holds the element's position, the chiEEM value, twice the etaEEM value, and gamma, with
// the element symbol as a trailing comment. For C, chiEEM is 5.5000, etaEEM is 7.2500 and gamma is
// 0.9100, so the third column is 2 x 7.25 = 14.5000. For H it is 2 x 6.5 = 13.0000. Changing one
// of these numbers in kForceField means changing it here too.
const char kRows[] =
    "1     5.5000   14.5000    0.9100   # C\n"
    "2     4.5000   13.0000    0.8000   # H\n";

QLineEdit* field(QWidget* panel, const char* name) { return child<QLineEdit>(panel, name); }
QPushButton* extractButton(QWidget* panel) { return child<QPushButton>(panel, "extractPushButton"); }

// Taking the boxes also clears the record, so each call yields only those shown since the previous
// call, and a test can count boxes step by step.
std::vector<gui_test::BoxAnswerer::Box> boxes() { return gui_test::BoxAnswerer::instance().takeBoxes(); }

// Waits for the run to end: the panel leaves its running state once the result is handled.
bool finished(ExtractParamQeqFilePanel& panel) {
  // qWait keeps the event loop turning, which the panel needs to handle the end of its worker; a
  // plain sleep would never let isExtracting() turn false. The limit of about 60 seconds makes a
  // stuck run a failed check instead of a hang.
  for (int waited = 0; panel.isExtracting() && waited < 60000; waited += 10) QTest::qWait(10);
  return !panel.isExtracting();
}

}  // namespace

// Qt Test runs each private slot as a test, apart from init and the _data function. The tests
// share only the two paths below, which init sets afresh, so none depends on what another one
// wrote.
class ExtractParamQeqFilePanelTest : public QObject {
  Q_OBJECT

  QString folder_;
  QString forceField_;

 private slots:
  // Qt Test calls this before every test function and again before every data row, so pending box
  // answers and a changed force field do not carry over.
  void init() {
    gui_test::BoxAnswerer::instance().reset();
    folder_ = gui_test::makeFolder("qeq");
    forceField_ = folder_ + "/ffield.reax.test";
    gui_test::writeFile(forceField_, kForceField);
  }

  void extractWritesAndShowsTheParameterFile() {
    // The panel deletes itself once closed, so a test that closes it allocates it with new and
    // watches it through a QPointer. The tests that never close it can keep it on the stack.
    auto* panel = new ExtractParamQeqFilePanel(nullptr);
    QPointer<ExtractParamQeqFilePanel> alive(panel);
    panel->show();
    QCOMPARE(panel->windowTitle(), QString("Extract ParamQeq File"));
    QVERIFY(!extractButton(panel)->isEnabled());
    QVERIFY(child<QTextEdit>(panel, "paramQeqTextEdit")->isReadOnly());

    // The force-field field enables Extract only for an existing file, tried trimmed.
    field(panel, "inputFileLineEdit")->setText(folder_ + "/missing");
    QVERIFY(!extractButton(panel)->isEnabled());
    field(panel, "inputFileLineEdit")->setText(" " + forceField_ + " ");
    QVERIFY(extractButton(panel)->isEnabled());
    field(panel, "outputFileLineEdit")->setText("  ");
    QVERIFY(!extractButton(panel)->isEnabled());
    // Neither new nor new/folder exists yet, so the run has to create the missing folders before
    // it can write.
    const QString output = folder_ + "/new/folder/test.params.qeq";
    field(panel, "outputFileLineEdit")->setText(" " + output);
    QVERIFY(extractButton(panel)->isEnabled());

    gui_test::LogCapture log;
    extractButton(panel)->click();
    QVERIFY(finished(*panel));
    QVERIFY(boxes().empty());
    const QString written = QString::fromUtf8(gui_test::readFile(output));
    QVERIFY(written.startsWith("# Nivarel extracted param qeq file "));
    // The rest of the first line is not compared. Dropping that line leaves an empty line followed
    // by the rows, hence the leading line break.
    QCOMPARE(written.section('\n', 1), QString("\n") + kRows);
    QCOMPARE(child<QTextEdit>(panel, "paramQeqTextEdit")->toPlainText(), written);
    QVERIFY(!child<QTextEdit>(panel, "paramQeqTextEdit")->isReadOnly());
    // The fields held padded paths, but the log must show them without the surrounding spaces.
    QVERIFY(log.contains("input='" + forceField_.toStdString() + "' output='" + output.toStdString() + "'"));
    QVERIFY(extractButton(panel)->isEnabled());

    // A second run asks before it replaces the file; No starts nothing.
    gui_test::writeFile(output, "earlier\n");
    // The answer has to be queued before the click, because the question opens inside click() and
    // blocks it until answered.
    gui_test::BoxAnswerer::instance().expect(QMessageBox::No);
    extractButton(panel)->click();
    auto shown = boxes();
    QCOMPARE(shown.size(), 1u);
    QCOMPARE(shown[0].title, QString("File Existed"));
    QCOMPARE(shown[0].text, "The file " + output + " exists, continue to rewrite?");
    QVERIFY(!panel->isExtracting());
    QCOMPARE(gui_test::readFile(output), QByteArray("earlier\n"));
    gui_test::BoxAnswerer::instance().expect(QMessageBox::Yes);
    extractButton(panel)->click();
    QVERIFY(finished(*panel));
    QCOMPARE(boxes().size(), 1u);
    QVERIFY(gui_test::readFile(output).endsWith(kRows));

    // QPixmap::save does not create folders, so the target must exist first.
    QDir().mkpath(NIVAREL_BIN_DIR "/../screenshots");
    panel->grab().save(NIVAREL_BIN_DIR "/../screenshots/extract_param_qeq_file.png");
    child<QPushButton>(panel, "exitPushButton")->click();
    // Deletion may come only after control returns to the event loop, so the check is retried
    // instead of made once.
    QTRY_VERIFY(alive.isNull());
  }

  void engineFailuresAreShownWithTheirNames_data() {
    QTest::addColumn<QByteArray>("contents");  // empty: no force-field file
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    QTest::newRow("no file") << QByteArray() << "FileNotFound"
                             << "The force filed file `` not found";
    QByteArray seven = kForceField;
    // Only the C row contains this text. Cutting its last two numbers leaves the symbol and six
    // numbers, which are the seven tokens of the row's name.
    seven.replace("   0.9100   1.1000   4.0000\n", "   0.9100\n");
    QTest::newRow("seven tokens")
        << seven << "InvalidForceFiledContent"
        << "The line ` C    1.3000   4.0000  12.0000   1.9000   0.1800   0.9100` is invalid";
  }

  void engineFailuresAreShownWithTheirNames() {
    QFETCH(QByteArray, contents);
    QFETCH(QString, title);
    QFETCH(QString, text);
    ExtractParamQeqFilePanel panel(nullptr);
    // With empty contents the input field stays blank, although init has written a valid force
    // field to the folder. That is why the expected message has nothing between its backquotes.
    if (!contents.isEmpty()) {
      gui_test::writeFile(forceField_, contents);
      field(&panel, "inputFileLineEdit")->setText(forceField_);
    }
    const QString output = folder_ + "/test.params.qeq";
    // An output path alone enables Extract: the engine reports the missing force field.
    field(&panel, "outputFileLineEdit")->setText(output);
    gui_test::BoxAnswerer::instance().expect(QMessageBox::Ok);
    extractButton(&panel)->click();
    QVERIFY(finished(panel));
    const auto shown = boxes();
    QCOMPARE(shown.size(), 1u);
    QCOMPARE(shown[0].title, title);
    QCOMPARE(shown[0].text, text);
    // A failed run must leave neither an output file nor any text in the panel.
    QVERIFY(!QFileInfo::exists(output));
    QVERIFY(child<QTextEdit>(&panel, "paramQeqTextEdit")->toPlainText().isEmpty());
  }

  void aFolderAtTheOutputPathIsAWriteError() {
    ExtractParamQeqFilePanel panel(nullptr);
    const QString output = folder_ + "/folder";
    QDir().mkpath(output);
    field(&panel, "inputFileLineEdit")->setText(forceField_);
    field(&panel, "outputFileLineEdit")->setText(output);
    // The folder counts as an existing output, so the overwrite question comes first and takes
    // Yes; the write error follows and takes Ok.
    gui_test::BoxAnswerer::instance().expect(QMessageBox::Yes);
    gui_test::BoxAnswerer::instance().expect(QMessageBox::Ok);
    extractButton(&panel)->click();
    QVERIFY(finished(panel));
    const auto shown = boxes();
    QCOMPARE(shown.size(), 2u);
    QCOMPARE(shown[1].title, QString("Write ParamQeq File Error"));
    QCOMPARE(shown[1].text, "Failed to write ParamQeq to " + output);
    QVERIFY(QFileInfo(output).isDir());
    // The text is shown all the same.
    QVERIFY(child<QTextEdit>(&panel, "paramQeqTextEdit")->toPlainText().endsWith(kRows));
  }

  void aRunningExtractionKeepsThePanelOpen() {
    auto* panel = new ExtractParamQeqFilePanel(nullptr);
    QPointer<ExtractParamQeqFilePanel> alive(panel);
    panel->show();
    const QString output = folder_ + "/test.params.qeq";
    field(panel, "inputFileLineEdit")->setText(forceField_);
    field(panel, "outputFileLineEdit")->setText(output);
    extractButton(panel)->click();

    // Until the worker's end has been handled: Extract disabled, every way of closing refused.
    QVERIFY(panel->isExtracting());
    QVERIFY(!extractButton(panel)->isEnabled());
    // Editing a field makes the panel work out again whether Extract is enabled, and valid paths
    // alone must not enable it during a run.
    field(panel, "outputFileLineEdit")->setText(output + "2");
    QVERIFY(!extractButton(panel)->isEnabled());
    child<QPushButton>(panel, "exitPushButton")->click();
    QVERIFY(panel->isVisible());
    QTest::keyClick(panel, Qt::Key_Escape);
    QVERIFY(panel->isVisible());
    // A close event starts out accepted, so finding it not accepted afterwards shows that the
    // panel refused it.
    QCloseEvent windowButton;
    QApplication::sendEvent(panel, &windowButton);
    QVERIFY(!windowButton.isAccepted());
    QVERIFY(!alive.isNull() && panel->isVisible());
    // A request that arrives anyway leaves the running run's records alone.
    field(panel, "inputFileLineEdit")->setText(folder_ + "/other");
    // The slot is called directly because the disabled button would swallow a click. The input now
    // names a missing file, so a request that got through would likely show up as a box.
    panel->onExtractRequested();
    QVERIFY(boxes().empty());
    // Extract is enabled again after the run only if the input field names an existing file, so
    // the valid path is put back first.
    field(panel, "inputFileLineEdit")->setText(forceField_);

    QVERIFY(finished(*panel));
    // The output field has ended in "2" since the edit above, yet the result is at the first path:
    // a run keeps the paths it started with.
    QVERIFY(gui_test::readFile(output).endsWith(kRows));
    QVERIFY(extractButton(panel)->isEnabled());
    QTest::keyClick(panel, Qt::Key_Escape);
    QTRY_VERIFY(alive.isNull());
  }

  // The destructor returns only once the run has read every row of the force field into the panel's records.
  void aPanelDestroyedDuringARunWaitsForIt() {
    auto panel = std::make_unique<ExtractParamQeqFilePanel>(nullptr);
    field(panel.get(), "inputFileLineEdit")->setText(forceField_);
    field(panel.get(), "outputFileLineEdit")->setText(folder_ + "/test.params.qeq");
    // The capture must exist before the click, since the worker may log its rows at once.
    gui_test::LogCapture log;
    extractButton(panel.get())->click();
    QVERIFY(panel->isExtracting());
    panel.reset();
    // No events are processed between the reset and this check, so both rows must have been logged
    // by the time the destructor returned. The doubled value is logged as a plain number, 14.5,
    // while the other two keep the digits of the force field.
    QVERIFY2(log.contains("ForceFiled param-qeq: [1 5.5000 14.5 0.9100  # C]") &&
                 log.contains("ForceFiled param-qeq: [2 4.5000 13 0.8000  # H]"),
             log.text().c_str());
    // Gives anything still queued by the finished run a chance to arrive; without it, the check
    // for boxes could pass merely because no events had been processed.
    QTest::qWait(50);
    QVERIFY(boxes().empty());
  }
};

NIVAREL_GUI_TEST_MAIN(ExtractParamQeqFilePanelTest)
#include "extract_param_qeq_file_panel_test.moc"
