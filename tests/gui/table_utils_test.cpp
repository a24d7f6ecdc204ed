// CSV export of models and item tables, formula-safe fields, the outcome
// boxes, opening the written file, and check boxes in table cells.

#include <QDesktopServices>
#include <QLayout>
#include <QTableWidget>
#include <QThreadPool>
#include <QUrl>

#include "gui/settings.h"
#include "gui/table/table_model.h"
#include "gui/table/table_utils.h"
#include "views_support.h"

using namespace gui::internal;

namespace {

// Exports models and item tables to files in fresh temporary folders, then compares the raw bytes
// or the parsed fields with what was put in. An export reports its outcome in a modal box, so a
// test has to queue the button before the call and take the recorded boxes after it; exportModel
// does both for the plain case. Opened receives the file URLs that would otherwise go to the
// desktop. The check box test writes no file and looks at cell widgets alone.
std::shared_ptr<analyzer::StringTable> textTable(std::vector<std::string> headers,
                                                 std::vector<std::vector<std::string>> rows) {
  auto table = std::make_shared<analyzer::StringTable>();
  table->headers.values = std::move(headers);
  // This has to come before `rows` is moved away, since the loop reads its size. Two rows get the
  // index values 100 and 200.
  for (std::uint32_t i = 0; i < rows.size(); ++i) table->index.values.push_back(100 * (i + 1));
  table->rows = std::move(rows);
  return table;
}

// Exports the model and returns the boxes it showed.
std::vector<gui_test::BoxAnswerer::Box> exportModel(TableModel& model, const QString& path) {
  // Queued first because the box is answered while exportData is still running; a box that finds
  // no queued answer fails the test.
  gui_test::BoxAnswerer::instance().expect(QMessageBox::Ok);
  model.exportData(path);
  return gui_test::BoxAnswerer::instance().takeBoxes();
}

}  // namespace

class Opened : public QObject {
  Q_OBJECT
 public:
  QList<QUrl> urls;
 public slots:
  // QDesktopServices calls the handler by its name with a QUrl, so this has to stay a slot with
  // that name and one URL parameter.
  void open(const QUrl& url) { urls.append(url); }
};

class TableUtilsTest : public QObject {
  Q_OBJECT

 private slots:
  // QtTest runs this before each test function, so answers or boxes left by one test don't reach
  // the next.
  void init() { gui_test::BoxAnswerer::instance().reset(); }

  void aResultTableIsWrittenWithItsIndexAndByteOrderMark() {
    auto table = std::make_shared<analyzer::UIntTable>();
    table->headers.values = {"H2O", "CO2"};
    table->index.values = {100};
    table->rows = {{5, 3}};
    DetailedTableModel model;
    model.setTable(table);
    const QString path = gui_test::makeFolder("csv1") + "/t.csv";
    const auto boxes = exportModel(model, path);
    QCOMPARE(boxes.size(), 1u);
    QCOMPARE(boxes[0].title, QString("Congratulation"));
    QCOMPARE(boxes[0].text, QString("Export succeed"));
    // The first three bytes are the UTF-8 byte order mark. The "\xBF" escape ends at the T because
    // T is no hex digit; a header starting with A to F would be swallowed by it.
    QCOMPARE(gui_test::readFile(path), QByteArray("\xEF\xBB\xBFTimesteps,H2O,CO2\n100,5,3\n"));

    // Another suffix: the same lines without the mark; no rows: the header line alone.
    auto empty = std::make_shared<analyzer::UIntTable>();
    empty->headers.values = {"A"};
    model.setTable(empty);
    const QString text = gui_test::makeFolder("csv2") + "/t.txt";
    QCOMPARE(exportModel(model, text).size(), 1u);
    QCOMPARE(gui_test::readFile(text), QByteArray("Timesteps,A\n"));
  }

  void headersAreTrimmedOrNamedAndFieldsEscaped() {
    NumberStatisticsTableModel model;
    // The second header is blank after trimming and is named by its position counted from 1,
    // "Column 2". Cells aren't trimmed: " x " keeps its blanks. The quotes and commas are checked
    // by parsing the file back.
    model.setTable(textTable({" H2O ", "   ", "a,b"}, {{" x ", "he said \"hi\"", "1,2"}}));
    const QString path = gui_test::makeFolder("csv3") + "/t.csv";
    exportModel(model, path);
    const auto rows = views_test::readCsv(path);
    QCOMPARE(rows[0], (QStringList{"Timesteps", "H2O", "Column 2", "a,b"}));
    QCOMPARE(rows[1], (QStringList{"100", " x ", "he said \"hi\"", "1,2"}));
  }

  // Texts a spreadsheet would run as formulas get a leading quote; numbers stay.
  void formulaLikeFieldsAreNeutralised() {
    const std::vector<std::string> risky{"=1+1", "+A1", "-2+3", "@SUM(A1)", "\tcmd", "\rcmd"};
    // "-0.5" and "+3" start with the same signs as "-2+3" and "+A1"; being numbers as a whole is
    // what spares them the quote.
    const std::vector<std::string> numbers{"-0.5", "1.2e-05", "+3", "-0.0123", "CO2", ""};
    NumberStatisticsTableModel model;
    model.setTable(textTable(risky, {risky, numbers}));
    const QString path = gui_test::makeFolder("csv4") + "/t.csv";
    exportModel(model, path);
    const auto rows = views_test::readCsv(path);
    QCOMPARE(rows.size(), 3);
    QStringList quoted;
    for (const auto& text : risky) quoted << "'" + QString::fromStdString(text);
    // Headers are trimmed first, so a leading tab or CR is gone before the check.
    QCOMPARE(rows[0].mid(1), quoted.mid(0, 4) + QStringList({"cmd", "cmd"}));
    QCOMPARE(rows[1].mid(1), quoted);
    QCOMPARE(rows[2].mid(1), (QStringList{"-0.5", "1.2e-05", "+3", "-0.0123", "CO2", ""}));
    // "-inf1" begins like a number but isn't one to its end, so it is quoted.
    QCOMPARE(neutraliseFormula("-inf1"), QString("'-inf1"));
  }

  void failuresAreReportedAndNothingSucceeds() {
    DetailedTableModel model;
    const QString folder = gui_test::makeFolder("csv5");
    // A plain file takes the place of a folder in the path, which makes opening fail whatever
    // rights the user running the test has.
    gui_test::writeFile(folder + "/file", "x");
    gui_test::BoxAnswerer::instance().expect(QMessageBox::Ok);
    model.exportData(folder + "/file/t.csv");
    auto boxes = gui_test::BoxAnswerer::instance().takeBoxes();
    QCOMPARE(boxes.size(), 1u);
    QCOMPARE(boxes[0].title, QString("Open File Error"));
    QVERIFY(boxes[0].text.startsWith("Failed to open file " + folder + "/file/t.csv: "));

    gui_test::BoxAnswerer::instance().expect(QMessageBox::Ok);
    saveTableModelToFile(nullptr, folder + "/n.csv", ",", true, "Timesteps");
    boxes = gui_test::BoxAnswerer::instance().takeBoxes();
    QCOMPARE(boxes.size(), 1u);
    QCOMPARE(boxes[0].title, QString("Export Error"));
    QCOMPARE(boxes[0].text, QString("Invalid table model"));
    gui_test::BoxAnswerer::instance().expect(QMessageBox::Ok);
    saveTableWidgetToFile(nullptr, folder + "/n.csv", ",", true, "Timesteps");
    QCOMPARE(gui_test::BoxAnswerer::instance().takeBoxes().at(0).text, QString("Invalid table"));
    // Checked after both null calls: neither the missing model nor the missing item table may
    // leave a file behind.
    QVERIFY(!QFileInfo::exists(folder + "/n.csv"));
  }

  void anItemTableIsWrittenWithEmptyFieldsForMissingItems() {
    QTableWidget table(2, 2);
    table.setHorizontalHeaderItem(0, new QTableWidgetItem("Reaction"));
    table.setVerticalHeaderItem(0, new QTableWidgetItem("0->5"));
    table.setItem(0, 0, new QTableWidgetItem("A=B"));
    table.setItem(1, 1, new QTableWidgetItem("3"));
    const QString path = gui_test::makeFolder("csv6") + "/t.csv";
    gui_test::BoxAnswerer::instance().expect(QMessageBox::Ok);
    saveTableWidgetToFile(&table, path, ",", true, "Timesteps");
    // The second header has no item and becomes "Column 2", while a missing row header or cell
    // becomes an empty field. The last line ",,3" is thus no row header, no cell, then 3.
    QCOMPARE(gui_test::readFile(path), QByteArray("\xEF\xBB\xBFTimesteps,Reaction,Column 2\n0->5,A=B,\n,,3\n"));
  }

  void theWrittenFileIsOpenedOnlyWhenAsked() {
    Opened opened;
    QDesktopServices::setUrlHandler("file", &opened, "open");
    TableModel model;
    const QString folder = gui_test::makeFolder("csv7");
    exportModel(model, folder + "/off.csv");
    // Work in the thread pool and events it may have posted are both drained first; otherwise an
    // empty list could merely mean that the opening was still on its way.
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    QVERIFY(opened.urls.isEmpty());
    NivarelSettings::instance().enableOpenExploreAfterExport(true);
    exportModel(model, folder + "/on.csv");
    QThreadPool::globalInstance()->waitForDone();
    QTRY_COMPARE(opened.urls.size(), 1);
    QCOMPARE(opened.urls[0], QUrl::fromLocalFile(folder + "/on.csv"));
    // The setting and the URL handler outlive this function, and the handler points at the local
    // `opened`, so both are put back before it ends.
    NivarelSettings::instance().enableOpenExploreAfterExport(false);
    QDesktopServices::unsetUrlHandler("file");
  }

  void cellCheckBoxes() {
    QTableWidget table(2, 2);
    QVERIFY(getTableCheckBox(&table, 0, 0) == nullptr);
    // A cell can hold a widget that has no check box; the lookup must give null for it as it does
    // for an empty cell.
    table.setCellWidget(1, 1, new QWidget());
    QVERIFY(getTableCheckBox(&table, 1, 1) == nullptr);
    QCheckBox* box = createTableCellCheckBox(&table, 0, 1, "7", true, Qt::AlignCenter);
    QCOMPARE(getTableCheckBox(&table, 0, 1), box);
    QCOMPARE(box->text(), QString("7"));
    QVERIFY(box->isChecked());
    // The check box sits inside a container widget, and the alignment belongs to that container's
    // layout.
    QCOMPARE(table.cellWidget(0, 1)->layout()->alignment(), Qt::AlignCenter);
    // Creating a box in an occupied cell replaces the cell's widget, and the table deletes the old
    // one, so `box` must not be used from here on.
    QCheckBox* replaced = createTableCellCheckBox(&table, 0, 1, "8", false, Qt::AlignLeft);
    QCOMPARE(getTableCheckBox(&table, 0, 1), replaced);
    QVERIFY(!replaced->isChecked());
  }
};

NIVAREL_GUI_TEST_MAIN(TableUtilsTest)
#include "table_utils_test.moc"
