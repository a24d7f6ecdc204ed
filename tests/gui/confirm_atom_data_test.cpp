// The atom-type table and the "Confirm Atom Data" dialog on hand-made
// mappings: id changes by double-click, Expand, Merge, renaming and the
// renumbering it leads to, the mass check and the write-back on OK, Cancel.

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>

#include <memory>

#include "gui/tools/generate_data_file_widget.h"
#include "gui_test.h"
#include "tool_panels_support.h"

using analyzer::AtomItem;
using gui::internal::AtomsTableWidget;
using gui::internal::ConfirmDataContextWidget;
using Groups = std::map<std::uint32_t, std::vector<AtomItem>>;

namespace {

// The symbol stays empty, as nothing has been typed yet. Items sharing the default mass can be
// merged without the question about different masses.
AtomItem item(std::uint32_t id, const char* name, double mass = 12.011) {
  return AtomItem{id, mass, name, ""};
}

// Contents whose mapping is `groups`, each group's first item giving its Masses row.
std::unique_ptr<analyzer::GenerateDataContents> contentsOf(const Groups& groups) {
  auto contents = std::make_unique<analyzer::GenerateDataContents>();
  contents->text.mapper.merged_items = groups;
  // Needs at least one item per group, since front() of an empty vector is undefined. The row
  // keeps its first item's input id, which may differ from the group id: in "2:a,b 5:c" the row of
  // group 2 holds input id 1.
  for (const auto& [id, items] : groups) contents->text.mapper.atom_items[id] = items.front();
  return contents;
}

// The group ids and their members' names, "1:a,b 2:c".
QString groupsText(const Groups& groups) {
  // Groups come out by ascending id because the map is ordered, so a result can be compared as one
  // string whatever order the groups were made in.
  QStringList parts;
  for (const auto& [id, items] : groups) {
    QStringList names;
    for (const auto& member : items) names << QString::fromStdString(member.type_name);
    parts << QString::number(id) + ":" + names.join(',');
  }
  return parts.join(' ');
}

// Only adds check marks. A merge or expand that rebuilds the table drops the old marks, so the
// tests call this again with the new row numbers before the next button.
void check(QTableWidget* table, std::initializer_list<int> rows) {
  for (const int row : rows) tools_test::idBox(table, row)->setChecked(true);
}

void doubleClickId(QTableWidget* table, int row) {
  // visualRect is in viewport coordinates, so the event goes to the viewport and not to the table.
  // The click lands near the cell's corner, two pixels in, instead of at its centre.
  const QRect cell = table->visualRect(table->model()->index(row, 0));
  QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, cell.topLeft() + QPoint(2, 2));
}

// Goes through the real button, so the mass check, the renumbering and the write-back all run as
// they do for a user.
void clickOk(ConfirmDataContextWidget& dialog) {
  tools_test::child<QDialogButtonBox>(&dialog, "buttonBox")->button(QDialogButtonBox::Ok)->click();
}

}  // namespace

// Each test builds a mapping with contentsOf, opens the dialog on it, works the table and buttons,
// and then compares the table rows or the mapping. The dialog works on the caller's contents
// through a plain pointer, so the contents are declared before the dialog and outlive it. Boxes
// are answered by the shared BoxAnswerer, which must know its answer before the action that raises
// the box.
class ConfirmAtomDataTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { gui_test::BoxAnswerer::instance().reset(); }

  void aDoubleClickOnTheIdAsksForANewId_data() {
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("withRowSeven");
    QTest::addColumn<QString>("boxTitle");
    QTest::addColumn<QString>("shown");
    // Wider than 32 bits with a sign, so that 4294967295 fits and -1 stays free to mean that no
    // signal is expected.
    QTest::addColumn<qlonglong>("newId");  // -1: no signal
    QTest::newRow("blanks around 12") << " 12 " << false << ""
                                      << "12" << 12ll;
    // The text is kept as typed while the signal carries the number, so "007" is shown and 7 is
    // sent.
    QTest::newRow("007 without a row 7") << "007" << false << ""
                                         << "007" << 7ll;
    // The clash is found by number, not by text: "007" collides with the row whose id reads "7".
    QTest::newRow("007 with a row 7") << "007" << true << "Conflicted Atom ID"
                                      << "1" << -1ll;
    // The row's own id is no conflict with itself, and the signal is still sent, from 1 to 1.
    QTest::newRow("own id") << "1" << false << ""
                            << "1" << 1ll;
    QTest::newRow("zero") << "0" << false << ""
                          << "0" << 0ll;
    QTest::newRow("fraction") << "1.5" << false << "Invalid Atom ID"
                              << "1" << -1ll;
    QTest::newRow("letters") << "abc" << false << "Invalid Atom ID"
                             << "1" << -1ll;
    // This is 2^32, one more than an unsigned 32-bit id can hold; the row after it takes the
    // largest id that fits.
    QTest::newRow("beyond 32 bits") << "4294967296" << false << "Invalid Atom ID"
                                    << "1" << -1ll;
    QTest::newRow("largest") << "4294967295" << false << ""
                             << "4294967295" << 4294967295ll;
    // A null string stands for a cancelled question. Like the blank answer below, it leaves the id
    // alone without any box.
    QTest::newRow("cancel") << QString() << false << ""
                            << "1" << -1ll;
    QTest::newRow("blank") << "  " << false << ""
                           << "1" << -1ll;
  }

  void aDoubleClickOnTheIdAsksForANewId() {
    QFETCH(QString, answer);
    QFETCH(bool, withRowSeven);
    QFETCH(QString, boxTitle);
    QFETCH(QString, shown);
    QFETCH(qlonglong, newId);
    Groups groups{{1, {item(1, "c")}}, {2, {item(2, "h")}}};
    if (withRowSeven) groups[7] = {item(7, "o")};
    auto contents = contentsOf(groups);
    ConfirmDataContextWidget dialog(contents.get(), nullptr);
    // Reset fills the table from the mapping. Tests that do not go through updateDataContents call
    // it themselves before they touch a row.
    dialog.updateTable(ConfirmDataContextWidget::UpdateTableType::Reset);
    AtomsTableWidget* table = dialog.table();
    dialog.resize(689, 320);
    dialog.show();
    // Checked beforehand so that the end of the test can tell whether the double-click or the new
    // id disturbed the check mark.
    tools_test::idBox(table, 0)->setChecked(true);
    QSignalSpy changed(table, &AtomsTableWidget::atomIdChanged);

    // Both answers have to be in place before the double-click, because the question and a
    // possible box are dealt with before doubleClickId returns.
    tools_test::answerInput(answer);
    if (!boxTitle.isEmpty()) gui_test::BoxAnswerer::instance().expect(QMessageBox::Ok);
    doubleClickId(table, 0);

    const auto boxes = gui_test::BoxAnswerer::instance().takeBoxes();
    QCOMPARE(boxes.size(), boxTitle.isEmpty() ? 0u : 1u);
    if (!boxTitle.isEmpty()) {
      QCOMPARE(boxes[0].title, boxTitle);
      QVERIFY2(boxes[0].text.contains(answer.trimmed()), qPrintable(boxes[0].text));
    }
    QCOMPARE(tools_test::idBox(table, 0)->text(), shown);
    QVERIFY(tools_test::idBox(table, 0)->isChecked());
    QCOMPARE(changed.count(), newId < 0 ? 0 : 1);
    if (newId >= 0) {
      // The signal carries the old id and then the new one, both as int. The largest id arrives as
      // -1, and the cast through uint32_t turns it back into 4294967295 before it is compared.
      QCOMPARE(changed[0][0].toInt(), 1);
      QCOMPARE(static_cast<qlonglong>(static_cast<std::uint32_t>(changed[0][1].toInt())), newId);
    }
  }

  void onlyTheIdColumnAsksForAnId() {
    auto contents = contentsOf({{1, {item(1, "c")}}});
    ConfirmDataContextWidget dialog(contents.get(), nullptr);
    dialog.updateTable(ConfirmDataContextWidget::UpdateTableType::Reset);
    dialog.show();
    AtomsTableWidget* table = dialog.table();
    QSignalSpy changed(table, &AtomsTableWidget::atomIdChanged);
    // Symbol, mass and member names; a double-click there may open a cell editor but must not ask
    // for an id.
    for (const int column : {1, 2, 3}) {
      const QRect cell = table->visualRect(table->model()->index(0, column));
      QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, cell.center());
    }
    QCOMPARE(changed.count(), 0);
    QVERIFY(!table->item(0, 3)->flags().testFlag(Qt::ItemIsEditable));
    QVERIFY(table->item(0, 1)->flags().testFlag(Qt::ItemIsEditable));
    // A row reads id|symbol|mass|members. The symbol is empty here, and the mass is shown with six
    // decimals.
    QCOMPARE(tools_test::rows(table), QStringList{"1||12.011000|c"});
  }

  void expandSplitsCheckedGroupsWithASharedCounter_data() {
    QTest::addColumn<QString>("start");
    QTest::addColumn<QList<int>>("checkedRows");
    QTest::addColumn<QString>("expanded");
    // The first member keeps the group's id and the others take the lowest free ids in turn. Here
    // 1 and 2 are taken, so b gets 3 and c gets 4.
    QTest::newRow("three items") << "1:a,b,c 2:d" << QList<int>{0} << "1:a 2:d 3:b 4:c";
    // The search for free ids starts at 1, not at the group's own id: a keeps 2 and b lands below
    // it on 1, so b's row comes first.
    QTest::newRow("gap below") << "2:a,b 5:c" << QList<int>{0} << "1:b 2:a 5:c";
    // One counter serves both groups: b takes 3, so d has to go on to 4.
    QTest::newRow("two groups") << "1:a,b 2:c,d" << QList<int>{0, 1} << "1:a 2:c 3:b 4:d";
    QTest::newRow("fills the gap of a merge") << "1:a,b 3:c" << QList<int>{0} << "1:a 2:b 3:c";
  }

  void expandSplitsCheckedGroupsWithASharedCounter() {
    QFETCH(QString, start);
    QFETCH(QList<int>, checkedRows);
    QFETCH(QString, expanded);
    Groups groups;
    std::uint32_t input = 1;
    for (const QString& part : start.split(' ')) {
      const QStringList idAndNames = part.split(':');
      // Input ids run on across the groups, independent of the group ids: "2:a,b 5:c" gives a, b
      // and c the input ids 1, 2 and 3.
      for (const QString& name : idAndNames[1].split(','))
        groups[idAndNames[0].toUInt()].push_back(item(input++, qPrintable(name)));
    }
    auto contents = contentsOf(groups);
    ConfirmDataContextWidget dialog(contents.get(), nullptr);
    dialog.updateTable(ConfirmDataContextWidget::UpdateTableType::Reset);
    for (const int row : checkedRows) tools_test::idBox(dialog.table(), row)->setChecked(true);
    tools_test::child<QPushButton>(&dialog, "expendPushButton")->click();
    QStringList ids;
    for (int row = 0; row < dialog.table()->rowCount(); ++row)
      ids << tools_test::idBox(dialog.table(), row)->text();
    QStringList expectedIds;
    // The expected text is cut the same way as the table, "3:b" giving the id "3" here and the
    // member "b" below, and both lists are compared in row order.
    for (const QString& part : expanded.split(' ')) expectedIds << part.section(':', 0, 0);
    QCOMPARE(ids, expectedIds);
    QStringList names;
    for (const QString& row : tools_test::rows(dialog.table())) names << row.section('|', 3);
    QStringList expectedNames;
    for (const QString& part : expanded.split(' ')) expectedNames << part.section(':', 1);
    QCOMPARE(names, expectedNames);
  }

  void expandOrMergeWithNothingCheckedKeepsTypedValues() {
    auto contents = contentsOf({{1, {item(1, "c"), item(2, "cp")}}, {2, {item(3, "h", 1.008)}}});
    ConfirmDataContextWidget dialog(contents.get(), nullptr);
    dialog.updateTable(ConfirmDataContextWidget::UpdateTableType::Reset);
    // Typed only into the table, not into the mapping, so a rebuild from the mapping would lose
    // it. That makes it a probe for whether the buttons rebuilt anything.
    dialog.table()->item(0, 1)->setText("C");
    tools_test::child<QPushButton>(&dialog, "expendPushButton")->click();
    tools_test::child<QPushButton>(&dialog, "mergePushButton")->click();
    QCOMPARE(tools_test::rows(dialog.table()), (QStringList{"1|C|12.011000|c,cp", "2||1.008000|h"}));
    // A checked single-item group rebuilds the table: typed values and check marks are gone.
    check(dialog.table(), {1});
    tools_test::child<QPushButton>(&dialog, "expendPushButton")->click();
    QCOMPARE(tools_test::rows(dialog.table()), (QStringList{"1||12.011000|c,cp", "2||1.008000|h"}));
    QVERIFY(!tools_test::idBox(dialog.table(), 1)->isChecked());
  }

  void mergeJoinsCheckedRowsIntoTheTopOne() {
    auto contents = contentsOf({{1, {item(1, "c")}}, {2, {item(2, "h", 1.008)}}, {3, {item(3, "cp")}}});
    ConfirmDataContextWidget dialog(contents.get(), nullptr);
    dialog.updateTable(ConfirmDataContextWidget::UpdateTableType::Reset);
    // The rows need not be adjacent. The lower one's members are appended to the top row, which
    // keeps id 1, and id 2 between them stays untouched. Equal masses mean no question.
    check(dialog.table(), {0, 2});
    tools_test::child<QPushButton>(&dialog, "mergePushButton")->click();
    QVERIFY(gui_test::BoxAnswerer::instance().takeBoxes().empty());
    QCOMPARE(tools_test::rows(dialog.table()), (QStringList{"1||12.011000|c,cp", "2||1.008000|h"}));
  }

  void mergeOfDifferentMassesAsks() {
    auto contents =
        contentsOf({{1, {item(1, "c", 12.0)}}, {2, {item(2, "o", 16.0)}}, {3, {item(3, "o2", 15.9994)}}});
    ConfirmDataContextWidget dialog(contents.get(), nullptr);
    dialog.updateTable(ConfirmDataContextWidget::UpdateTableType::Reset);
    check(dialog.table(), {0, 1, 2});
    gui_test::BoxAnswerer::instance().expect(QMessageBox::No);
    tools_test::child<QPushButton>(&dialog, "mergePushButton")->click();
    auto boxes = gui_test::BoxAnswerer::instance().takeBoxes();
    QCOMPARE(boxes.size(), 1u);
    QCOMPARE(boxes[0].title, QString("Confirm Merge of Multiple Atoms"));
    // Masses are listed in ascending order, not in row order: the rows hold 12, 16 and 15.9994.
    QCOMPARE(boxes[0].text,
             QString("The selected atoms have different atomic masses (12 15.9994 16). Do you want to "
                     "proceed with merging them?"));
    QCOMPARE(dialog.table()->rowCount(), 3);
    QVERIFY(tools_test::idBox(dialog.table(), 2)->isChecked());

    // Refusing kept the rows and their check marks, so the second click merges the same three
    // rows. The joined row shows the mass of its first member, 12.
    gui_test::BoxAnswerer::instance().expect(QMessageBox::Yes);
    tools_test::child<QPushButton>(&dialog, "mergePushButton")->click();
    QCOMPARE(tools_test::rows(dialog.table()), QStringList{"1||12.000000|c,o,o2"});
  }

  void renamingMovesTheGroupAndOkNumbersTypesFromOne() {
    // h-BN style: bbn, nbn, bbe, nbe; nbe merged into bbe, then bbn renamed to 9.
    auto contents = contentsOf({{1, {item(1, "bbn", 10.811)}},
                                {2, {item(2, "nbn", 14.0067)}},
                                {3, {item(3, "bbe", 1.008)}},
                                {4, {item(4, "nbe", 1.008)}}});
    ConfirmDataContextWidget dialog(contents.get(), nullptr);
    dialog.updateTable(ConfirmDataContextWidget::UpdateTableType::Reset);
    // A label inside a hidden window is never visible, so the visibility checks below mean
    // something only once the dialog is shown.
    dialog.show();
    // The dialog says which ids OK renumbers, as they come to differ from 1..N.
    auto* renumbering = tools_test::child<QLabel>(&dialog, "renumberLabel");
    QVERIFY(!renumbering->isVisible());
    // Joins nbn and bbe under id 2, which leaves the ids 1, 2 and 4 and therefore a gap for the
    // label to report.
    check(dialog.table(), {1, 2});
    gui_test::BoxAnswerer::instance().expect(QMessageBox::Yes);  // nbn and bbe differ in mass
    tools_test::child<QPushButton>(&dialog, "mergePushButton")->click();
    QCOMPARE(gui_test::BoxAnswerer::instance().takeBoxes().size(), 1u);
    QVERIFY(renumbering->isVisible());
    QCOMPARE(renumbering->text(),
             QString("LAMMPS numbers atom types from 1 without gaps, so OK renumbers them: 4 becomes 3."));
    // Expanding gives bbe the free id 3 again. The ids are back to 1..4, so the label disappears.
    check(dialog.table(), {1});
    tools_test::child<QPushButton>(&dialog, "expendPushButton")->click();
    QVERIFY(!renumbering->isVisible());
    // Joins bbe and nbe under id 3. Both weigh 1.008, so no question comes up, and the ids 1, 2, 3
    // have no gap.
    check(dialog.table(), {2, 3});
    tools_test::child<QPushButton>(&dialog, "mergePushButton")->click();
    QVERIFY(!renumbering->isVisible());
    tools_test::answerInput("9");
    doubleClickId(dialog.table(), 0);
    // The renamed group keeps its place in the table, so row 0 now carries id 9. Renumbering goes
    // by ascending id instead: 2, 3, 9 become 1, 2, 3.
    QCOMPARE(tools_test::rows(dialog.table()),
             (QStringList{"9||10.811000|bbn", "2||14.006700|nbn", "3||1.008000|bbe,nbe"}));
    QVERIFY(renumbering->isVisible());
    QCOMPARE(renumbering->text(), QString("LAMMPS numbers atom types from 1 without gaps, so OK renumbers "
                                          "them: 2 becomes 1, 3 becomes 2, 9 becomes 3."));
    QDir().mkpath(NIVAREL_BIN_DIR "/../screenshots");
    dialog.grab().save(NIVAREL_BIN_DIR "/../screenshots/confirm_atom_data_renumbering.png");
    // Symbols are typed by row, and row 0 is the group with id 9. Its "B" must follow bbn to type
    // 3.
    dialog.table()->item(0, 1)->setText("B");
    dialog.table()->item(1, 1)->setText(" N ");
    dialog.table()->item(2, 1)->setText("H");

    gui_test::LogCapture log;
    QSignalSpy confirmed(&dialog, &ConfirmDataContextWidget::confirmed);
    clickOk(dialog);
    QCOMPARE(confirmed.count(), 1);
    QVERIFY(!dialog.isVisible());
    // The dialog writes into the contents it was given, so the result is read there and not from
    // the dialog.
    const auto& mapper = contents->text.mapper;
    QCOMPARE(groupsText(mapper.merged_items), QString("1:nbn 2:bbe,nbe 3:bbn"));
    QCOMPARE(mapper.atom_items.size(), 3u);
    // The typed symbol is stored with its blanks, " N ", and the item's id is now the new type
    // number instead of the input id.
    QCOMPARE(mapper.atom_items.at(1), (AtomItem{1, 14.0067, "nbn", " N "}));
    QCOMPARE(mapper.atom_items.at(2), (AtomItem{2, 1.008, "bbe,nbe", "H"}));
    QCOMPARE(mapper.atom_items.at(3), (AtomItem{3, 10.811, "bbn", "B"}));
    // The members keep their input ids, which the Atoms section is mapped by.
    QCOMPARE(mapper.merged_items.at(2)[1].id, 4u);
    QVERIFY2(log.contains("Atom types renumbered 1..3: 2->1 3->2 9->3"), log.text().c_str());
  }

  void aMassThatIsNotANumberAboveZeroKeepsTheDialogOpen_data() {
    QTest::addColumn<QString>("mass");
    QTest::newRow("empty") << "";
    QTest::newRow("letters") << "abc";
    QTest::newRow("zero") << "0";
    QTest::newRow("negative") << "-1.0";
    // Qt reads "inf" as a number, so a check for a failed conversion alone would let it through.
    QTest::newRow("infinite") << "inf";
  }

  void aMassThatIsNotANumberAboveZeroKeepsTheDialogOpen() {
    QFETCH(QString, mass);
    // The id 5 differs from the row number 1, so the message shows that it names the atom by id
    // and not by row.
    auto contents = contentsOf({{1, {item(1, "c")}}, {5, {item(5, "h", 1.008)}}});
    const auto before = contents->text.mapper.atom_items;
    ConfirmDataContextWidget dialog(contents.get(), nullptr);
    dialog.updateTable(ConfirmDataContextWidget::UpdateTableType::Reset);
    dialog.show();
    dialog.table()->item(1, 2)->setText(mass);
    QSignalSpy confirmed(&dialog, &ConfirmDataContextWidget::confirmed);
    gui_test::BoxAnswerer::instance().expect(QMessageBox::Ok);
    clickOk(dialog);
    const auto boxes = gui_test::BoxAnswerer::instance().takeBoxes();
    QCOMPARE(boxes.size(), 1u);
    QCOMPARE(boxes[0].title, QString("Invalid Atom Mass"));
    QCOMPARE(boxes[0].text, QString("The mass \"%1\" of atom 5 is not a number above 0.").arg(mass));
    QVERIFY(dialog.isVisible());
    QCOMPARE(confirmed.count(), 0);
    // The whole map is compared, so the valid first row must not have been written either.
    QVERIFY(contents->text.mapper.atom_items == before);
  }

  void okWritesOneItemPerRowAndCancelNothing() {
    auto contents = contentsOf({{1, {item(1, "c")}}, {2, {item(2, "h", 1.008)}}});
    const auto before = contents->text.mapper;
    ConfirmDataContextWidget dialog(contents.get(), nullptr);
    QSignalSpy confirmed(&dialog, &ConfirmDataContextWidget::confirmed);

    // Armed first, because updateDataContents returns only after the dialog is closed, and the
    // handler is what closes it.
    gui_test::whenModal<ConfirmDataContextWidget>([](ConfirmDataContextWidget* shown) {
      shown->table()->item(0, 1)->setText("C");
      tools_test::child<QDialogButtonBox>(shown, "buttonBox")->button(QDialogButtonBox::Cancel)->click();
    });
    dialog.updateDataContents(contents.get());
    QCOMPARE(confirmed.count(), 0);
    QVERIFY(contents->text.mapper.atom_items == before.atom_items);
    QVERIFY(contents->text.mapper.merged_items == before.merged_items);

    gui_test::whenModal<ConfirmDataContextWidget>([](ConfirmDataContextWidget* shown) {
      // The table shows the mapping again, not what was typed before Cancel.
      QCOMPARE(tools_test::rows(shown->table()).first(), QString("1||12.011000|c"));
      shown->table()->item(0, 1)->setText("C");
      clickOk(*shown);
    });
    // The same dialog object is used again, so this call has to refill the table from the mapping;
    // the handler checks that before typing.
    dialog.updateDataContents(contents.get());
    QCOMPARE(confirmed.count(), 1);
    QCOMPARE(contents->text.mapper.atom_items.size(), 2u);
    QCOMPARE(contents->text.mapper.atom_items.at(1).symbol, std::string("C"));

    gui_test::LogCapture log;
    // No modal handler is armed for this call, so a null pointer must be logged and must return
    // without opening the dialog.
    dialog.updateDataContents(nullptr);
    QVERIFY(log.contains("error|Failed: , return"));
  }
};

NIVAREL_GUI_TEST_MAIN(ConfirmAtomDataTest)
#include "confirm_atom_data_test.moc"
