// The QEq panel on the shared ReaxFF force fields: the rows written and shown.

#include <QPushButton>
#include <QTextEdit>

#include "gui/tools/extract_param_qeq_file_widget.h"
#include "gui_test.h"
#include "tool_panels_support.h"

using gui::internal::ExtractParamQeqFilePanel;
using tools_test::child;

// Drives the panel as a user would: it fills both path fields, clicks the button, waits for the
// extraction and then checks that the file on disk and the text widget agree. The C/H/O row
// compares whole parameter lines; the other row compares symbols.
class ExtractParamQeqFilePanelTestdataTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { gui_test::BoxAnswerer::instance().reset(); }

  void sharedForceFields_data() {
    QTest::addColumn<QString>("forceField");
    QTest::addColumn<QStringList>("rows");
    QTest::newRow("C/H/O") << "ffield.reax.cho"
                           << QStringList{"1     5.8678   14.0000    0.9000   # C",
                                          "2     5.3200   14.8732    1.0206   # H",
                                          "3     8.5000   17.9978    1.0503   # O"};
    QTest::newRow("I/Pb/Cs with a dummy") << "IPbCs.ff" << QStringList();
  }

  void sharedForceFields() {
    QFETCH(QString, forceField);
    QFETCH(QStringList, rows);
    const QString path = NIVAREL_SHARED_TESTDATA "/ffield/" + forceField;
    // The force fields may be absent from a checkout, so a missing one skips this data row instead
    // of failing it.
    if (!QFileInfo::exists(path)) QSKIP("the shared force field is not present");
    ExtractParamQeqFilePanel panel(nullptr);
    const QString output = gui_test::makeFolder("qeq") + "/" + forceField + ".params.qeq";
    child<QLineEdit>(&panel, "inputFileLineEdit")->setText(path);
    child<QLineEdit>(&panel, "outputFileLineEdit")->setText(output);
    child<QPushButton>(&panel, "extractPushButton")->click();
    // The extraction goes on after the click returns; qWait keeps the event loop running so that
    // it can finish, for at most 60 s.
    for (int waited = 0; panel.isExtracting() && waited < 60000; waited += 10) QTest::qWait(10);
    QVERIFY(gui_test::BoxAnswerer::instance().takeBoxes().empty());

    const QString written = QString::fromUtf8(gui_test::readFile(output));
    QCOMPARE(child<QTextEdit>(&panel, "paramQeqTextEdit")->toPlainText(), written);
    // Drops the two lines above the parameter rows. The file ends with a line break, so the split
    // leaves one empty last element, removed below.
    const QStringList lines = written.split('\n').mid(2, -1);
    QCOMPARE(lines.last(), QString());
    const QStringList parameterRows = lines.mid(0, lines.size() - 1);
    if (!rows.isEmpty()) {
      QCOMPARE(parameterRows, rows);
      return;
    }
    QStringList symbols;
    // Section -1 is the text after the last blank: a row ending in "# C" gives "C".
    for (const QString& row : parameterRows) symbols << row.section(' ', -1);
    QCOMPARE(symbols, (QStringList{"I", "Pb", "Cs", "X"}));
  }
};

NIVAREL_GUI_TEST_MAIN(ExtractParamQeqFilePanelTestdataTest)
#include "extract_param_qeq_file_panel_testdata_test.moc"
