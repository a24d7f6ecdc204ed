// The customised reaction statistics: blocks over the project's timesteps,
// counts from the engine's reaction results, search, saving and the edge
// cases of empty blocks and projects without timesteps.

#include <QCompleter>
#include <QPrintPreviewDialog>
#include <QPushButton>
#include <QSpinBox>
#include <QStringListModel>
#include <QTableWidget>

#include "gui/table/customized_statistics_table.h"
#include "ui_customized_statistics_table.h"
#include "views_support.h"

using namespace gui::internal;
using views_test::ModalDriver;

namespace {

// Timesteps 0, 10, ... and per position the reactions with their counts.
void setProject(const std::vector<std::uint32_t>& timesteps,
                const std::vector<std::vector<std::pair<std::string, int>>>& reactions) {
  (void)AnalyzerClear();
  // The timesteps and results are the engine's global state, filled here in place; a view sees a
  // new project only after its next initialize().
  auto& steps = AnalyzerMutableTimesteps();
  steps.clear();
  for (std::uint32_t value : timesteps) steps.emplace_back(value);
  auto& results = AnalyzerMutableReactionsResults();
  results.clear();
  // Results follow the length of reactions, not of timesteps, so a shorter list gives a project
  // whose last timesteps have no result.
  for (std::size_t i = 0; i < reactions.size(); ++i) {
    auto* result = results.emplace_back(i);
    // A count is stored as the size of the reaction's group: {"C=D", 3} becomes a group of three
    // default elements.
    for (const auto& [key, count] : reactions[i]) result->groups[key].resize(static_cast<std::size_t>(count));
  }
}

// The row label comes first, "-" if there is no header item, then one text per column, empty where
// the cell has no item. A four-column table thus gives five texts.
QStringList rowTexts(QTableWidget* table, int row) {
  QStringList texts;
  texts << (table->verticalHeaderItem(row) ? table->verticalHeaderItem(row)->text() : QString("-"));
  for (int c = 0; c < table->columnCount(); ++c) texts << (table->item(row, c) ? table->item(row, c)->text() : "");
  return texts;
}

}  // namespace

// Fills the engine's global timesteps and reaction results through setProject, lets a fresh view
// read them with initialize(), then works the view's own spin boxes and buttons and checks the
// table. The order matters: the project must be in place before initialize(), and answers for
// message boxes and modal dialogs must be queued before the click that opens them. Both answerers
// are singletons, so init() resets them before each test.
class CustomizedStatisticsTableTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    ModalDriver::instance().reset();
    gui_test::BoxAnswerer::instance().reset();
  }

  void blocksCountReactionsMostFrequentFirst() {
    setProject({0, 10, 20, 30, 40}, {{{"A=B", 1}, {"C=D", 3}}, {{"A=B", 4}}, {}, {}, {{"E=F", 2}}});
    CustomizedReactionsStatisticsTableWidget view;
    view.initialize();
    Ui::CustomizedStatisticsTableWidget* ui = view.form();
    QVERIFY(view.isEnabled());
    QCOMPARE(ui->startSpinBox->value(), 0);
    QCOMPARE(ui->stopSpinBox->value(), 40);
    QCOMPARE(ui->startSpinBox->singleStep(), 10);
    QCOMPARE(ui->stepSpinBox->maximum(), 5);
    QTableWidget* table = ui->tableWidget;
    // Step 1: one row per timestep; rows without reactions stay, so labels and rows agree.
    QCOMPARE(table->rowCount(), 5);
    // The busiest block has two different reactions, and each takes a Reaction and a Count column,
    // hence four columns for every row.
    QCOMPARE(table->columnCount(), 4);
    QCOMPARE(table->horizontalHeaderItem(0)->text(), QString("Reaction"));
    QCOMPARE(table->horizontalHeaderItem(1)->text(), QString("Count"));
    QCOMPARE(rowTexts(table, 0), (QStringList{"0->0", "C=D", "3", "A=B", "1"}));
    QCOMPARE(rowTexts(table, 2), (QStringList{"20->20", "", "", "", ""}));
    QCOMPARE(rowTexts(table, 4), (QStringList{"40->40", "E=F", "2", "", ""}));
    QCOMPARE(table->columnWidth(0), 300);
    QCOMPARE(table->columnWidth(1), 80);
    QCOMPARE(table->item(0, 0)->toolTip(), QString("C=D"));

    // Step 2 from 10: the last block is shorter and ends at Stop.
    ui->startSpinBox->setValue(10);
    // Step counts timesteps, not time: from 10 the blocks are 10, 20 and 30, 40. The first holds
    // only the four A=B of timestep 10, the second only the two E=F of timestep 40.
    ui->stepSpinBox->setValue(2);
    ui->statisticsPushButton->click();
    QCOMPARE(table->rowCount(), 2);
    QCOMPARE(rowTexts(table, 0), (QStringList{"10->20", "A=B", "4"}));
    QCOMPARE(rowTexts(table, 1), (QStringList{"30->40", "E=F", "2"}));
    // Step larger than the range: one block.
    ui->stepSpinBox->setValue(4);
    ui->statisticsPushButton->click();
    QCOMPARE(table->rowCount(), 1);
    QCOMPARE(table->verticalHeaderItem(0)->text(), QString("10->40"));

    // Start above Stop comes back to Stop; Step follows the range.
    ui->stopSpinBox->setValue(20);
    // Only 10 and 20 are left in the range, so the maximum drops to 2 and pulls the step down from
    // 4.
    QCOMPARE(ui->stepSpinBox->maximum(), 2);
    QCOMPARE(ui->stepSpinBox->value(), 2);
    ui->startSpinBox->setValue(30);
    QCOMPARE(ui->startSpinBox->value(), 20);
    // The same rule from the other side: Start is now 20, so a Stop of 10 is raised to 20.
    ui->stopSpinBox->setValue(10);
    QCOMPARE(ui->stopSpinBox->value(), 20);
    // Not a timestep: Statistics changes nothing.
    ui->stopSpinBox->setValue(25);
    ui->statisticsPushButton->click();
    QCOMPARE(table->rowCount(), 1);
    views_test::saveScreenshot(&view, "customized_reactions_statistics");
  }

  void findWalksTheReactionCellsThenStartsAgain() {
    setProject({0, 10, 20}, {{{"A=B", 1}, {"AB=C", 2}}, {{"X=Y", 1}}, {{"a=b", 5}}});
    CustomizedReactionsStatisticsTableWidget view;
    view.initialize();
    Ui::CustomizedStatisticsTableWidget* ui = view.form();
    QTableWidget* table = ui->tableWidget;
    auto* completer = ui->findLineEdit->completer();
    QVERIFY(completer);
    // Suggestions follow the table row by row, most frequent first within a row: AB=C with 2 comes
    // before A=B with 1.
    QCOMPARE(qobject_cast<QStringListModel*>(completer->model())->stringList(),
             (QStringList{"AB=C", "A=B", "X=Y", "a=b"}));
    QCOMPARE(completer->filterMode(), Qt::MatchContains);
    ui->findLineEdit->setText("a=b");
    QStringList found;
    for (int i = 0; i < 2; ++i) {
      ui->findPushButton->click();
      found << table->currentItem()->text();
      // The first row has two reactions and so four cells; two selected items mean that a match
      // does not select its whole row.
      QCOMPARE(table->selectedItems().size(), 2);
    }
    // Kept before the sort below, which reorders the list in place; later checks need the match
    // that Find really showed first.
    const QString first = found.front();
    // Matching ignores case, so both A=B and a=b are found. Sorting keeps the check independent of
    // the order in which Find visits them.
    found.sort();
    QCOMPARE(found, (QStringList{"A=B", "a=b"}));
    // Both matches have been shown, so the third click brings the box instead of a cell, and the
    // click after it wraps round to the first match.
    gui_test::BoxAnswerer::instance().expect(QMessageBox::Ok);
    ui->findPushButton->click();
    QCOMPARE(gui_test::BoxAnswerer::instance().takeBoxes().at(0).title, QString("Search Complete"));
    ui->findPushButton->click();
    QCOMPARE(table->currentItem()->text(), first);
    // Rebuilding the table forgets the matches; the next Find starts afresh on the new items.
    ui->statisticsPushButton->click();
    ui->findPushButton->click();
    QCOMPARE(table->currentItem()->text(), first);
    // Only in count columns: matches but none shown.
    ui->findLineEdit->setText("5");
    // The 5 is the count of a=b. Such a hit is passed over, yet it still leads to the
    // end-of-results message and not to "No Result", which is for text found nowhere, like zzz
    // below.
    gui_test::BoxAnswerer::instance().expect(QMessageBox::Ok);
    ui->findPushButton->click();
    QCOMPARE(gui_test::BoxAnswerer::instance().takeBoxes().at(0).text,
             QString("Reached end of results, press Find again to restart."));
    ui->findLineEdit->setText("zzz");
    gui_test::BoxAnswerer::instance().expect(QMessageBox::Ok);
    ui->findPushButton->click();
    const auto boxes = gui_test::BoxAnswerer::instance().takeBoxes();
    QCOMPARE(boxes.at(0).title, QString("No Result"));
    QCOMPARE(boxes.at(0).text, QString("No zzz found in the table!"));
  }

  void savingWritesTheLabelsFirst() {
    setProject({0, 10}, {{{"A=B", 2}}, {{"C=D", 1}}});
    CustomizedReactionsStatisticsTableWidget view;
    view.initialize();
    const QString path = gui_test::makeFolder("statistics") + "/s.csv";
    QString start;
    ModalDriver::instance().answerFileDialog(path, nullptr, &start);
    gui_test::BoxAnswerer::instance().expect(QMessageBox::Ok);
    view.form()->saveAsPushButton->click();
    QCOMPARE(QFileInfo(start).fileName(), QString("statistics_table.csv"));
    // The file starts with the UTF-8 byte order mark. In the literal, the last hex escape ends
    // before "Timesteps" because T is not a hex digit.
    QCOMPARE(gui_test::readFile(path), QByteArray("\xEF\xBB\xBFTimesteps,Reaction,Count\n0->0,A=B,2\n10->10,C=D,1\n"));
    bool printed = false;
    // The callback runs while the click below is still inside the modal preview; without the
    // reject() that click would not return.
    ModalDriver::instance().then([&](QWidget* widget) {
      printed = qobject_cast<QPrintPreviewDialog*>(widget) != nullptr && widget->windowTitle() == "Print Preview";
      qobject_cast<QDialog*>(widget)->reject();
    });
    view.form()->printPushButton->click();
    QVERIFY(printed);
  }

  void withoutResultsOrTimestepsTheViewStaysEmpty() {
    setProject({0, 10}, {});
    CustomizedReactionsStatisticsTableWidget view;
    view.initialize();
    // Two timesteps but no results at all: there is nothing to count, so no block is built, and
    // saving only warns.
    QCOMPARE(view.form()->tableWidget->rowCount(), 0);
    gui_test::BoxAnswerer::instance().expect(QMessageBox::Ok);
    view.form()->saveAsPushButton->click();
    const auto boxes = gui_test::BoxAnswerer::instance().takeBoxes();
    QCOMPARE(boxes.at(0).title, QString("Warning"));
    QCOMPARE(boxes.at(0).text, QString("No data to save!"));
    // Fewer results than timesteps, with Start past the last result: no block.
    setProject({0, 10, 20}, {{{"A=B", 1}}});
    view.initialize();
    QCOMPARE(view.form()->tableWidget->rowCount(), 1);
    // Timestep 20 is position 2, but only position 0 has a result. Statistics then builds nothing
    // and the row from initialize() stays.
    view.form()->startSpinBox->setValue(20);
    view.form()->statisticsPushButton->click();
    QCOMPARE(view.form()->tableWidget->rowCount(), 1);
    // A single timestep: a step of 0 and one row labelled on both sides.
    setProject({7}, {{{"A=B", 1}}});
    view.initialize();
    // With one timestep there is no neighbour to take a spacing from, so the arrows step by 0.
    QCOMPARE(view.form()->startSpinBox->singleStep(), 0);
    QCOMPARE(view.form()->stepSpinBox->maximum(), 1);
    QCOMPARE(view.form()->tableWidget->verticalHeaderItem(0)->text(), QString("7->7"));
    setProject({}, {});
    view.initialize();
    // The same view held a row for timestep 7 before, so this also checks that initialize() clears
    // old rows and columns when the new project has no timesteps.
    QVERIFY(!view.isEnabled());
    QCOMPARE(view.form()->tableWidget->rowCount(), 0);
    QCOMPARE(view.form()->tableWidget->columnCount(), 0);
  }
};

NIVAREL_GUI_TEST_MAIN(CustomizedStatisticsTableTest)
#include "customized_statistics_table_test.moc"
