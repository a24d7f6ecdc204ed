// The result table models: counts, texts and formats read on demand from the
// engine table, checked by Qt's model tester on empty, ragged and large tables
// and on those of a run of the bundled example.

#include <QAbstractItemModelTester>

#include "gui/table/table_model.h"
#include "table_models_support.h"
#include "views_support.h"

using namespace gui::internal;
using views_test::testModel;

namespace {

// Fills engine tables by hand or from a run, hands them to the result table models as shared
// pointers and compares the counts, texts and flags the models give back. makeTable serves the
// small hand-written tables; testModel sets, removes and sets a table again under Qt's model
// tester, which reports a broken rule as a failure of the running test. The run in the last test
// depends on its order: project, init thread, process thread, then the results, with AnalyzerClear
// at the end because it drops the tables that the results hold.
template <typename Table>
std::shared_ptr<Table> makeTable(std::vector<std::string> headers, std::vector<std::uint32_t> index,
                                 std::vector<std::vector<typename std::decay_t<decltype(Table().rows[0][0])>>> rows) {
  auto table = std::make_shared<Table>();
  table->headers.values = std::move(headers);
  table->index.values = std::move(index);
  table->rows = std::move(rows);
  return table;
}

}  // namespace

class TableModelTest : public QObject {
  Q_OBJECT

 private slots:
  void aModelWithoutTableIsEmpty() {
    DetailedTableModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QCOMPARE(model.rowCount(), 0);
    QCOMPARE(model.columnCount(), 0);
    // Row 0 and column 0 are out of range already while no table is set, so the text getters must
    // give an empty string here and not reach through a null table.
    QCOMPARE(model.indexValue(0), QString());
    QCOMPARE(model.headerValue(0), QString());
    QCOMPARE(model.cellValue(0, 0), QString());
    TableModel base;
    QCOMPARE(base.rowCount(), 0);
  }

  // More index values than rows, and a row shorter than the headers.
  void raggedTablesShowZeroesOrBlanks() {
    // Three index values stand over two rows, and the second row has one cell for two headers:
    // cell (1, 1) is missing from its row, and row 2 is missing altogether.
    auto numbers = makeTable<analyzer::UIntTable>({"H2O", "CO2"}, {100, 200, 300}, {{5, 3}, {7}});
    testModel<DetailedTableModel>(numbers);
    testModel<NumberTableModel>(numbers);
    testModel<StatisticsTableModel>(numbers);
    DetailedTableModel model;
    model.setTable(numbers);
    // The row count follows the index values, not the stored rows, so a row without data still
    // shows.
    QCOMPARE(model.rowCount(), 3);
    QCOMPARE(model.columnCount(), 2);
    QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), QString("CO2"));
    QCOMPARE(model.headerData(2, Qt::Vertical).toString(), QString("300"));
    QVERIFY(!model.headerData(2, Qt::Vertical, Qt::ToolTipRole).isValid());
    // Row 7 is past the three index values; a numeric table answers "0" there too.
    QCOMPARE(model.indexValue(7), QString("0"));
    QCOMPARE(model.data(model.index(0, 0)).toString(), QString("5"));
    QCOMPARE(model.data(model.index(1, 1)).toString(), QString("0"));
    QCOMPARE(model.data(model.index(2, 0)).toString(), QString("0"));
    QCOMPARE(model.data(model.index(0, 0), Qt::TextAlignmentRole).toUInt(), static_cast<unsigned>(Qt::AlignCenter));
    QVERIFY(!model.data(model.index(0, 0), Qt::EditRole).isValid());
    QVERIFY(!model.headerData(0, Qt::Horizontal, Qt::TextAlignmentRole).isValid());
    QVERIFY(!(model.flags(model.index(0, 0)) & Qt::ItemIsEditable));
    QVERIFY(!model.setData(model.index(0, 0), 9));
    QCOMPARE(model.cellValue(0, 0), QString("5"));

    // In a text table a gap reads as an empty string and not as "0": row 1 stores just "CO", and
    // row 2 stores nothing.
    auto texts = makeTable<analyzer::StringTable>({"Molecules", "Number"}, {0, 1, 2}, {{"H2O", "12"}, {"CO"}});
    testModel<NumberStatisticsTableModel>(texts);
    NumberStatisticsTableModel textModel;
    textModel.setTable(texts);
    QCOMPARE(textModel.cellValue(1, 0), QString("CO"));
    QCOMPARE(textModel.cellValue(1, 1), QString());
    QCOMPARE(textModel.cellValue(2, 0), QString());
  }

  void massCellsHaveSixSignificantDigits() {
    // Six digits turn 1234567 into 1.23457e+06 and 3.14159265 into 3.14159. They also hide that
    // 0.1F is not exactly 0.1.
    const std::vector<float> values{0.5F, 100.0F, 1234567.0F, 0.000012F, 0.1F, 3.14159265F, -0.0123F};
    const QStringList expected{"0.5", "100", "1.23457e+06", "1.2e-05", "0.1", "3.14159", "-0.0123"};
    auto table = makeTable<analyzer::FloatTable>({"Gas", "Liquid", "Solid", "TG", "DTG", "a", "b"}, {0}, {values});
    testModel<MassTableModel>(table);
    MassTableModel model;
    model.setTable(table);
    for (int c = 0; c < expected.size(); ++c) QCOMPARE(model.cellValue(0, c), expected[c]);
  }

  // The model holds the engine's table, not a copy: a large table costs nothing more.
  void aLargeTableIsReadInPlace() {
    auto table = std::make_shared<analyzer::UIntTable>();
    table->index.values.resize(15000);
    table->headers.values.resize(30000, "C2H4");
    // Three stored rows of 30000 cells stand in for 15000, so 90000 values are allocated where the
    // model shows 450 million cells. Row 2 is the last with data; row 14999 reads as 0.
    table->rows.assign(3, std::vector<std::uint32_t>(30000, 7));
    table->headers.values[29999] = "CO2";
    table->index.values[14999] = 74995000;
    DetailedTableModel model;
    model.setTable(table);
    QCOMPARE(model.table.get(), table.get());
    QCOMPARE(model.rowCount(), 15000);
    QCOMPARE(model.columnCount(), 30000);
    QCOMPARE(model.data(model.index(2, 29999)).toString(), QString("7"));
    QCOMPARE(model.data(model.index(14999, 29999)).toString(), QString("0"));
    QCOMPARE(model.headerData(29999, Qt::Horizontal).toString(), QString("CO2"));
    QCOMPARE(model.headerData(14999, Qt::Vertical).toString(), QString("74995000"));
  }

  // Every table of a run of the bundled example through the tester.
  void everyTableOfARunPassesTheModelTester() {
    views_test::prepareSpeciesProject(NIVAREL_SOURCE_DIR "/examples/cellulose.species.out",
                                      gui_test::makeFolder("models"), "cellulose");
    TaskInitThread init;
    QVERIFY(views_test::runToCompletion(init));
    TaskProcessThread process;
    QVERIFY(views_test::runToCompletion(process));
    QCOMPARE(process.status().to_string(), std::string("[0]"));
    const auto& results = AnalyzerTableResults();
    views_test::testEveryModel(results);
    // A model keeps its table alive after the engine has dropped it.
    MassTableModel kept;
    kept.setTable(results.mass.table);
    // Read while the engine still has the table, so the comparison after the clear sets this text
    // against one read through the model's own pointer.
    const QString before = kept.cellValue(10, 3);
    (void)AnalyzerClear();
    QVERIFY(!AnalyzerTableResults().mass.table);
    QCOMPARE(kept.cellValue(10, 3), before);
    QCOMPARE(kept.headerValue(4), QString("DTG"));
  }
};

NIVAREL_GUI_TEST_MAIN(TableModelTest)
#include "table_model_test.moc"
