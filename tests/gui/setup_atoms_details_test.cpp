// The atom details editor through its table and buttons: rows from the atom
// text and the engine's user atoms, cell edits accepted and refused, adding,
// deleting, moving and restoring rows, and OK writing the engine's user atoms.

#include <QDialogButtonBox>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>

#include "analyzer/exports.h"
#include "gui/widgets/setup_atoms_details.h"
#include "gui_test.h"
#include "panels_support.h"
#include "tool_panels_support.h"

using gui::internal::SetupAtomsDetailsPanel;
using tools_test::child;

namespace {

// Works the atom details editor through its table and buttons, then compares the rows shown and
// the engine's user atoms. Edits stay in the editor until OK or accept() writes them to the
// engine. A message box waits for its answer, so a test calls expect() before the step that opens
// one and collects it with takeBoxes() afterwards. The engine's atoms are global: init() empties
// them and resets the answerer before each test, and cleanup() fails a test that leaves a box
// uncollected.
gui_test::BoxAnswerer& answerer() { return gui_test::BoxAnswerer::instance(); }

QTableWidget* atomTable(QWidget* editor) { return child<QTableWidget>(editor, "tableWidget"); }
QPushButton* button(QWidget* editor, const char* name) { return child<QPushButton>(editor, name); }

// The rows as "type|symbol|mass|limit".
QStringList rows(QWidget* editor) {
  QStringList result;
  QTableWidget* t = atomTable(editor);
  for (int row = 0; row < t->rowCount(); ++row) {
    QStringList cells;
    // Each of the four cells must have an item, since item() gives null for a cell without one.
    for (int column = 0; column < 4; ++column) cells << t->item(row, column)->text();
    result << cells.join('|');
  }
  return result;
}

// The swap replaces the whole list, so an empty argument clears it. If a type is given twice, the
// first atom stays.
void setEngineAtoms(std::initializer_list<std::pair<uint32_t, atoms::Atom>> entries) {
  analyzer::UserAtoms atoms;
  for (const auto& [type, atom] : entries) atoms.try_emplace(type, atom);
  AnalyzerMutableUserAtoms().swap(atoms);
}

atoms::Atom withMass(const char* symbol, float mass) {
  atoms::Atom atom(symbol);
  atom.mass = mass;
  return atom;
}

}  // namespace

class SetupAtomsDetailsTest : public QObject {
  Q_OBJECT

 private slots:
  // The tests rely on the element records; when initTestCase fails, Qt Test runs none of the test
  // slots.
  void initTestCase() { QVERIFY(panels_test::loadElements()); }
  void init() {
    answerer().reset();
    setEngineAtoms({});
  }
  void cleanup() { QVERIFY2(answerer().takeBoxes().empty(), "a box was left unchecked"); }

  void rowsComeFromTheTextAndTheEngine_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("expected");
    // The engine's atoms keep their limits; library records take the default (none while the setting is off).
    QTest::newRow("engine atoms when empty") << "" << QStringList{"1|C|13.5|4", "2|O|15.999|2"};
    QTest::newRow("unknown token skipped") << "C Qq O" << QStringList{"1|C|13.5|4", "2|O|15.999|2"};
    // Types are numbered from 1 in the order of the text. Carbon is type 1 in the engine but
    // becomes type 2 here, while its mass and limit are kept.
    QTest::newRow("engine atom by symbol") << "H C" << QStringList{"1|H|1.008|-1", "2|C|13.5|4"};
    // A symbol in the text is found in either case and shown as the library spells it.
    QTest::newRow("library record") << "n" << QStringList{"1|N|14.007|-1"};
  }
  void rowsComeFromTheTextAndTheEngine() {
    QFETCH(QString, text);
    QFETCH(QStringList, expected);
    // The library's mass for carbon is 12.011, so 13.5 marks a row that came from the engine's
    // record.
    setEngineAtoms({{1, withMass("C", 13.5f)}, {2, atoms::Atom("O")}});
    SetupAtomsDetailsPanel editor(nullptr);
    editor.initialize(text);
    QCOMPARE(rows(&editor), expected);
    QVERIFY(!button(&editor, "restorePushButton")->isEnabled());
  }

  // A refused edit puts the old cell back, so those rows expect the first row as it was. A new
  // symbol also brings the mass of its element: "cl" gives 35.45.
  void cellEdits_data() {
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("title");  // empty: accepted
    QTest::addColumn<QString>("row");
    QTest::newRow("symbol takes the new element") << 1 << "cl" << "" << "1|cl|35.45|-1";
    QTest::newRow("unknown symbol") << 1 << "Qq" << "Invalid Atom Symbol" << "1|C|12.011|-1";
    QTest::newRow("mass") << 2 << "13" << "" << "1|C|13|-1";
    QTest::newRow("empty mass") << 2 << "" << "Setup Atom Mass Failed" << "1|C|12.011|-1";
    QTest::newRow("letters as mass") << 2 << "abc" << "Setup Atom Mass Failed" << "1|C|12.011|-1";
    QTest::newRow("zero mass") << 2 << "0" << "Setup Atom Mass Failed" << "1|C|12.011|-1";
    QTest::newRow("negative mass") << 2 << "-2" << "Setup Atom Mass Failed" << "1|C|12.011|-1";
    // Both nan and inf can be read as numbers, so the editor has to refuse them by value and not
    // only by whether the text parses.
    QTest::newRow("nan mass") << 2 << "nan" << "Setup Atom Mass Failed" << "1|C|12.011|-1";
    QTest::newRow("inf mass") << 2 << "inf" << "Setup Atom Mass Failed" << "1|C|12.011|-1";
    // Hydrogen in the second row already has type 2.
    QTest::newRow("duplicate type") << 0 << "2" << "Duplicated Atom Type" << "1|C|12.011|-1";
    QTest::newRow("type letters") << 0 << "x" << "Setup Atom Failed" << "1|C|12.011|-1";
    QTest::newRow("new type") << 0 << "7" << "" << "7|C|12.011|-1";
    QTest::newRow("limit") << 3 << "3" << "" << "1|C|12.011|3";
    QTest::newRow("limit letters") << 3 << "z" << "Set Atom Bond-Limited Failed" << "1|C|12.011|-1";
  }
  void cellEdits() {
    QFETCH(int, column);
    QFETCH(QString, text);
    QFETCH(QString, title);
    QFETCH(QString, row);
    SetupAtomsDetailsPanel editor(nullptr);
    editor.initialize("C H");
    // The box opens while setText is still running, so its answer has to be queued beforehand.
    if (!title.isEmpty()) answerer().expect(QMessageBox::Ok);
    atomTable(&editor)->item(0, column)->setText(text);
    const auto boxes = answerer().takeBoxes();
    QCOMPARE(boxes.size(), std::size_t{title.isEmpty() ? 0u : 1u});
    if (!title.isEmpty()) QCOMPARE(boxes.at(0).title, title);
    QCOMPARE(rows(&editor).at(0), row);

    editor.accept();
    // The cell keeps "cl" as typed, but the engine's record has the library's spelling. After a
    // refused edit, OK still goes through and writes carbon.
    const atoms::Atom* first = AnalyzerUserAtoms().get(text == "cl" ? "Cl" : "C");
    QVERIFY(first);
    if (text == "cl") {
      // The whole record of the new element, not the old one's number, name, colour and radius.
      QCOMPARE(first->number, 17u);
      QCOMPARE(first->name, atoms::atomBySymbol("Cl").name);
      QCOMPARE(first->color, atoms::atomBySymbol("Cl").color);
      QCOMPARE(first->radius, atoms::atomBySymbol("Cl").radius);
    }
  }

  void addDeleteMoveAndRestore() {
    SetupAtomsDetailsPanel editor(nullptr);
    editor.initialize("C H O N S");
    QTableWidget* t = atomTable(&editor);
    // One selected cell is enough to mark its row: the rows of H and N are deleted together.
    t->setCurrentCell(1, 0);
    t->item(3, 0)->setSelected(true);
    button(&editor, "removePushButton")->click();
    QCOMPARE(rows(&editor), (QStringList{"1|C|12.011|-1", "3|O|15.999|-1", "5|S|32.06|-1"}));
    button(&editor, "addPushButton")->click();
    // The remaining types keep their numbers 1, 3 and 5. The new row gets 6, one above the
    // largest, and not the free 2.
    QCOMPARE(rows(&editor).last(), QString("6|X|0|-1"));

    t->clearSelection();
    t->setCurrentCell(0, 1);
    // The first row has nowhere further up to go.
    QVERIFY(!button(&editor, "upPushButton")->isEnabled());
    QVERIFY(button(&editor, "downPushButton")->isEnabled());
    button(&editor, "downPushButton")->click();
    // The type moves along with its row, so the types now stand as 3, 1.
    QCOMPARE(rows(&editor).mid(0, 2), (QStringList{"3|O|15.999|-1", "1|C|12.011|-1"}));
    // The current cell follows the moved row, so a second click would move the same atom on.
    QCOMPARE(t->currentRow(), 1);

    // A selected mass cell restores the library's mass.
    t->item(1, 2)->setText("20");
    t->clearSelection();
    t->setCurrentCell(1, 2);
    QVERIFY(button(&editor, "restorePushButton")->isEnabled());
    button(&editor, "restorePushButton")->click();
    QCOMPARE(rows(&editor).at(1), QString("1|C|12.011|-1"));

    // Every cell selected: back to the rows shown at opening.
    t->selectAll();
    QVERIFY(button(&editor, "restorePushButton")->isEnabled());
    button(&editor, "restorePushButton")->click();
    // The deleted H and N are back and the added X is gone.
    QCOMPARE(rows(&editor).size(), 5);
    QCOMPARE(rows(&editor).at(4), QString("5|S|32.06|-1"));
    t->selectAll();
    // Selecting everything again changes nothing: the table already equals the opening rows, so
    // there is nothing to restore.
    QVERIFY(!button(&editor, "restorePushButton")->isEnabled());

    QSignalSpy accepted(&editor, &QDialog::accepted);
    child<QDialogButtonBox>(&editor, "buttonBox")->button(QDialogButtonBox::Ok)->click();
    QCOMPARE(accepted.count(), 1);
    QCOMPARE(AnalyzerUserAtoms().size(), std::size_t{5});
    // Nitrogen had been deleted before the restore, so this shows that OK writes the restored
    // rows.
    QCOMPARE(AnalyzerUserAtoms().atoms.at(4).symbol, std::string("N"));
  }

  // An added row keeps the placeholder until it names an element: OK refuses it, naming the row.
  void okRefusesARowLeftAsX() {
    setEngineAtoms({{1, withMass("C", 13.5f)}});
    SetupAtomsDetailsPanel editor(nullptr);
    editor.initialize("C H");
    button(&editor, "addPushButton")->click();
    QCOMPARE(rows(&editor).last(), QString("3|X|0|-1"));
    QSignalSpy accepted(&editor, &QDialog::accepted);
    answerer().expect(QMessageBox::Ok);
    child<QDialogButtonBox>(&editor, "buttonBox")->button(QDialogButtonBox::Ok)->click();
    const auto boxes = answerer().takeBoxes();
    QCOMPARE(boxes.size(), std::size_t{1});
    QCOMPARE(boxes.at(0).title, QString("Invalid Atom Symbol"));
    QCOMPARE(boxes.at(0).text,
             QString("Row 3 (type 3) has the symbol X, which is no element: enter an element symbol "
                     "or delete the row"));
    QCOMPARE(accepted.count(), 0);
    // A refused OK writes nothing, not even the two proper rows: the engine still has its single
    // carbon.
    QCOMPARE(AnalyzerUserAtoms().size(), std::size_t{1});
    // The editor goes to the symbol cell that needs an entry. Index 2 is the row the message calls
    // 3.
    QCOMPARE(atomTable(&editor)->currentRow(), 2);
    QCOMPARE(atomTable(&editor)->currentColumn(), 1);

    atomTable(&editor)->item(2, 1)->setText("o");
    // No answer is queued this time, as no box should open; cleanup() would report one.
    child<QDialogButtonBox>(&editor, "buttonBox")->button(QDialogButtonBox::Ok)->click();
    QCOMPARE(accepted.count(), 1);
    QCOMPARE(AnalyzerUserAtoms().atoms.at(3).symbol, std::string("O"));
  }

  void cancelLeavesTheEngineAtoms() {
    setEngineAtoms({{1, withMass("C", 13.5f)}});
    SetupAtomsDetailsPanel editor(nullptr);
    editor.initialize("");
    editor.show();
    // The new mass is accepted by the table, so there is an edit for Cancel to discard.
    atomTable(&editor)->item(0, 2)->setText("14");
    panels_test::screenshot(&editor, "setup_atoms_details");
    child<QDialogButtonBox>(&editor, "buttonBox")->button(QDialogButtonBox::Cancel)->click();
    // A float holds 13.5 exactly, so a direct comparison is enough.
    QCOMPARE(AnalyzerUserAtoms().get("C")->mass, 13.5f);
  }
};

NIVAREL_GUI_TEST_MAIN(SetupAtomsDetailsTest)
#include "setup_atoms_details_test.moc"
