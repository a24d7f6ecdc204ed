// The table widget family driven as a user drives it: cell and header menus,
// copy, search, column fitting, export, and Plot requests into the companion
// plot window.

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QHelpEvent>
#include <QScreen>
#include <QToolTip>

#include "gui/location.h"
#include "gui/plot/plot_widget.h"
#include "gui/qss.h"
#include "gui/table/result_table_widgets.h"
#include "shown_text_support.h"
#include "views_support.h"

using namespace gui::internal;
using views_test::ModalDriver;

namespace {

// Drives the table widgets with key presses, mouse clicks and emitted signals, and checks the
// clipboard, the menus, the column widths, the search line and the lines in the plot window.
// Menus, file dialogs and message boxes run inside the call that opens them, so their answers are
// queued with ModalDriver or BoxAnswerer before the action and checked after it. Clipboard, style
// sheet and both answer queues are shared by the whole process: init clears the queues, and the
// tests set the clipboard or restore the style themselves. Selections add up within a test until
// it calls clearSelection.
std::shared_ptr<analyzer::UIntTable> table3x2() {
  auto table = std::make_shared<analyzer::UIntTable>();
  table->headers.values = {"A", "B", "C"};
  table->index.values = {100, 200};
  table->rows = {{1, 5, 2}, {3, 4, 7}};
  return table;
}

// Gives a point in viewport coordinates, so it follows horizontal scrolling. A section that starts
// at 100 and is 80 wide, in a header 24 high, gives (140, 12).
QPoint sectionCentre(QHeaderView* header, int section) {
  return QPoint(header->sectionViewportPosition(section) + header->sectionSize(section) / 2, header->height() / 2);
}

// Right-clicks the header at `pos`, answering the menu; returns its entries.
QStringList rightClickHeader(QHeaderView* header, const QPoint& pos, const QString& choose = {}) {
  QStringList entries;
  ModalDriver::instance().answerMenu(&entries, choose);
  QTest::mousePress(header->viewport(), Qt::RightButton, {}, pos);
  QTest::mouseRelease(header->viewport(), Qt::RightButton, {}, pos);
  // An answer still waiting means that no menu took it. It is dropped so that it can't answer a
  // later menu, and the marker text keeps this case apart from an empty list, where the answer was
  // used but no entry was recorded.
  if (!ModalDriver::instance().idle()) {
    ModalDriver::instance().reset();
    return {"(no menu)"};
  }
  return entries;
}

// Adds one cell to the selection and leaves the rest of it alone, so several calls build up a
// scattered selection.
void select(TableView* view, int row, int column) {
  view->selectionModel()->select(view->model()->index(row, column), QItemSelectionModel::Select);
}

// Names come in graph order, so comparing the list also checks at which position each line was
// drawn.
QStringList lineNames(PlotWidget* plot) {
  QStringList names;
  for (int i = 0; i < plot->graphCount(); ++i) names << plot->graph(i)->name();
  return names;
}

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
 public:
  explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
  int count = 0;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++count;
    // False lets the event go on to the widget: counting must not suppress the painting it
    // measures.
    return false;
  }
};

class ActionsHeader : public HorizontalHeaderView {
 public:
  QList<QList<QAction*>> groups;
  // Starts at a value that is neither a section nor the -1 passed for a click beside the sections,
  // so a test can tell that getActions was really called.
  int asked = -2;
  QList<QList<QAction*>> getActions(int section) override {
    asked = section;
    return groups;
  }
};

}  // namespace

class TableWidgetTest : public QObject {
  Q_OBJECT

 private slots:
  // Runs once, before the first test; the recorder then serves every style row of the header test.
  void initTestCase() { recorder_ = shown_text::Recorder::install(); }

  // Runs before each test function and again before each of its data rows.
  void init() {
    ModalDriver::instance().reset();
    gui_test::BoxAnswerer::instance().reset();
  }

  void copyWritesTheSelectionsBoundingRectangle() {
    DetailedTableWidget widget;
    widget.tableModel()->setTable(table3x2());
    select(widget.getTableView(), 0, 1);
    select(widget.getTableView(), 1, 2);
    // Pressed in the view, as a user does after selecting cells.
    QTest::keyClick(widget.getTableView(), Qt::Key_C, Qt::ControlModifier);
    // Cells (0, B) and (1, C) span two rows and two columns. Each line is the row's index value
    // followed by a space and a text for each column; unselected cells within the rectangle leave
    // their text empty, so row 100 ends in a space and row 200 has two before the 7. The corner
    // above the index values is a single space.
    QCOMPARE(QApplication::clipboard()->text(), QString("  B C\n100 5 \n200  7"));
    widget.getTableView()->clearSelection();
    select(widget.getTableView(), 1, 0);
    QTest::keyClick(&widget, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(QApplication::clipboard()->text(), QString("  A\n200 3"));
    widget.getTableView()->clearSelection();
    // A known text shows that copying with nothing selected leaves the clipboard alone instead of
    // emptying it.
    QApplication::clipboard()->setText("kept");
    QTest::keyClick(&widget, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), QString("kept"));
  }

  void everyCopyShortcutOfThePlatformCopies() {
    const QList<QKeySequence> shortcuts = QKeySequence::keyBindings(QKeySequence::Copy);
    QVERIFY(shortcuts.contains(QKeySequence(Qt::CTRL | Qt::Key_Insert)));
    DetailedTableWidget widget;
    widget.tableModel()->setTable(table3x2());
    select(widget.getTableView(), 0, 1);
    for (const QKeySequence& keys : shortcuts) {
      // Put back before each shortcut; otherwise one that does nothing would pass on the text
      // copied by the one before.
      QApplication::clipboard()->setText("kept");
      QTest::keySequence(widget.getTableView(), keys);
      QVERIFY2(QApplication::clipboard()->text() == "  B\n100 5", qPrintable(keys.toString()));
    }
  }

  // Ctrl+C on a 15,000 x 30,000 table: the cells selected decide; a rectangle too wide for its
  // separators is refused as well. Cells are (column, row).
  void copyingAHugeSelectionAsksForACsvExport_data() {
    QTest::addColumn<QList<QPoint>>("cells");  // none: Ctrl+A
    QTest::addColumn<QString>("refusal");      // none: copied
    QTest::newRow("every cell")
        << QList<QPoint>{}
        << "The selection holds 450000000 cells, too many to copy. Export the table as a "
           "CSV file instead.";
    // Their rectangle holds 1026 x 1026 = 1052676 cells and is still copied. The corners below are
    // two cells as well, but their rectangle spans 15000 x 30000, so it is the distance that gets
    // them refused.
    QTest::newRow("two cells 1025 apart") << QList<QPoint>{{0, 0}, {1025, 1025}} << QString();
    QTest::newRow("two opposite corners")
        << QList<QPoint>{{0, 0}, {29999, 14999}}
        << "The selection spans 15000 rows and 30000 columns, too far apart to "
           "copy. Export the table as a CSV file instead.";
  }

  void copyingAHugeSelectionAsksForACsvExport() {
    QFETCH(QList<QPoint>, cells);
    QFETCH(QString, refusal);
    auto table = std::make_shared<analyzer::UIntTable>();
    table->index.values.resize(15000);
    for (std::uint32_t r = 0; r < 15000; ++r) table->index.values[r] = r;
    table->headers.values.resize(30000, "C");
    // Just the 1026 x 1026 corner is stored, which covers the copied case; the refusals need no
    // cells beyond the two counts.
    table->rows.resize(1026, std::vector<std::uint32_t>(1026));
    table->rows[0][0] = 7;
    table->rows[1025][1025] = 9;
    DetailedTableWidget widget;
    widget.tableModel()->setTable(table);
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    if (cells.isEmpty()) QTest::keyClick(widget.getTableView(), Qt::Key_A, Qt::ControlModifier);
    for (const QPoint& cell : cells) select(widget.getTableView(), cell.y(), cell.x());
    QApplication::clipboard()->setText("kept");
    // Queued for the refused rows alone: in the copied case a box would find no answer and fail
    // the test.
    if (!refusal.isEmpty()) gui_test::BoxAnswerer::instance().expect(QMessageBox::Ok);
    QTest::keyClick(widget.getTableView(), Qt::Key_C, Qt::ControlModifier);
    const auto boxes = gui_test::BoxAnswerer::instance().takeBoxes();
    if (!refusal.isEmpty()) {
      QCOMPARE(boxes.size(), 1u);
      QCOMPARE(boxes[0].title, QString("Copy"));
      QCOMPARE(boxes[0].text, refusal);
      QCOMPARE(QApplication::clipboard()->text(), QString("kept"));
      return;
    }
    QVERIFY(boxes.empty());
    const QStringList lines = QApplication::clipboard()->text().split('\n');
    // One header line and 1026 rows.
    QCOMPARE(lines.size(), 1027);
    QCOMPARE(lines[0], QString(" ") + QString(" C").repeated(1026));
    // Index value 0, then " 7", then one separator for each of the 1025 empty cells to its right.
    QCOMPARE(lines[1], "0 7" + QString(1025, ' '));
    // Row 499 has no selected cell but lies inside the rectangle, so it keeps its line with the
    // index value and 1026 separators.
    QCOMPARE(lines[500], "499" + QString(1026, ' '));
    QCOMPARE(lines[1026], "1025" + QString(1025, ' ') + " 9");
  }

  void theCellMenuOffersCopyThenTheGroups() {
    TableWidget widget;
    DetailedTableWidget detailed;
    detailed.resize(400, 300);
    detailed.tableModel()->setTable(table3x2());
    detailed.show();
    QVERIFY(QTest::qWaitForWindowExposed(&detailed));
    TableView* view = detailed.getTableView();
    QStringList entries;
    ModalDriver::instance().answerMenu(&entries, "Copy");
    select(view, 0, 0);
    const QRect cell = view->visualRect(view->model()->index(0, 0));
    emit view->customContextMenuRequested(cell.center());
    // The separator after Copy is there even though this widget adds no group behind it.
    QCOMPARE(entries, (QStringList{"Copy", "|"}));
    QCOMPARE(QApplication::clipboard()->text(), QString("  A\n100 1"));
    // Below the last row: no menu.
    ModalDriver::instance().answerMenu(&entries, {});
    emit view->customContextMenuRequested(QPoint(5, view->viewport()->height() - 2));
    // The answer is still waiting, which shows that no menu opened; it is then dropped so that it
    // can't answer another one.
    QVERIFY(!ModalDriver::instance().idle());
    ModalDriver::instance().reset();
  }

  void headerMenusSeparateGroupsAndReportTheSection() {
    QTableView view;
    DetailedTableModel model;
    model.setTable(table3x2());
    auto* header = new ActionsHeader();
    view.setModel(&model);
    // The view takes ownership of the header, which is why it is created with new and not deleted
    // here.
    view.setHorizontalHeader(header);
    view.resize(600, 200);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QAction a("a"), b("b"), c("c");
    header->groups = {{&a, &b}, {&c}};
    QSignalSpy chosen(header, &HeaderView::itemRightClicked);
    QCOMPARE(rightClickHeader(header, sectionCentre(header, 1), "c"), (QStringList{"a", "b", "|", "c"}));
    QCOMPARE(chosen.count(), 1);
    QCOMPARE(chosen.first().first().toInt(), 1);
    QCOMPARE(rightClickHeader(header, sectionCentre(header, 2)), (QStringList{"a", "b", "|", "c"}));
    // Closing the menu without choosing an entry must not emit itemRightClicked, so the count
    // stays at 1.
    QCOMPARE(chosen.count(), 1);
    rightClickHeader(header, QPoint(header->length() + 20, 5));
    // The click lies 20 pixels past the last section. The header still asks for actions, with -1
    // in place of a section.
    QCOMPARE(header->asked, -1);
    header->groups = {};
    QCOMPARE(rightClickHeader(header, sectionCentre(header, 0)), QStringList{"(no menu)"});
  }

  // The header re-reads the style sheet when painting; that must not make it paint for ever.
  void aStyledHeaderStopsPainting() {
    qApp->setStyleSheet("QHeaderView::section { background-color: #203040; color: white; }");
    DetailedTableWidget widget;
    widget.tableModel()->setTable(table3x2());
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    // Lets the paints caused by showing the window pass before the counter is installed.
    QTest::qWait(100);
    struct Counter : QObject {
      int paints = 0;
      bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints;
        return false;
      }
    } counter;
    widget.getHeaderView()->viewport()->installEventFilter(&counter);
    QTest::qWait(300);
    // The sheet applies to the whole application and a failing check returns at once, so it is
    // removed before the check.
    qApp->setStyleSheet({});
    QVERIFY2(counter.paints < 5, qPrintable(QString::number(counter.paints)));
  }

  void checkableHeaderKeepsTheLastBoxOfASection() {
    CheckableHeaderView header;
    // Section 2 is given twice and must end up with one entry that still has a box.
    header.setupUi({2, 5, 2});
    QCOMPARE(header.boxes().keys(), (QList<int>{2, 5}));
    QVERIFY(header.boxes().value(2) != nullptr);
    QVERIFY(!header.boxes().value(5)->isChecked());
  }

  // A molecules table of a long run: long formulas in tens of thousands of columns. Each
  // header in view reads whole (its column widened to it) or ends in "…" (a column the user
  // narrowed), highlighted or not; its tooltip holds the whole formula; a column is measured
  // only once it comes into view.
  void headersReadWholeOrElidedInEveryStyle_data() { shown_text::addStyleRows(); }
  void headersReadWholeOrElidedInEveryStyle() {
    QFETCH(int, style);
    QSS::refreshAndUpdateSettings(QSS::Style(style));
    constexpr int kColumns = 30000;
    auto table = std::make_shared<analyzer::UIntTable>();
    for (int c = 0; c < kColumns; ++c) {
      // Column 1 is named C270H149N48O102, which the tooltip check expects. Every fourth column is
      // the short H2O, the last one (29999) among them, so the width check at the end looks at
      // column 29998, which has a long formula.
      table->headers.values.push_back(c % 4 == 3 ? "H2O" : "C" + std::to_string(269 + c) + "H149N48O102");
    }
    table->index.values = {0, 1000};
    table->rows.assign(2, std::vector<std::uint32_t>(kColumns, 1));
    DetailedTableWidget widget;
    widget.tableModel()->setTable(table);
    widget.resize(900, 240);
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    HeaderView* header = widget.getHeaderView();
    // The width of a column that hasn't come into view; it has to stay the same until the table is
    // scrolled to it.
    const int unseen = header->sectionSize(kColumns - 1);
    // Narrowed by the user, as a drag of its edge does; the first is highlighted.
    header->resizeSection(1, 40);
    select(widget.getTableView(), 0, 0);
    // What the headers in view read: empty when each is whole, or elided as `elided` is.
    const auto headerFaults = [&](int elided) {
      QStringList faults;
      // Pending resizes and paints are handled first and the recorder is emptied after them, so
      // the texts below come from the grab alone.
      QApplication::processEvents();
      recorder_->texts.clear();
      header->viewport()->grab();
      QSet<int> seen;
      for (const shown_text::Text& text : recorder_->texts) {
        // A drawn text carries no section number, so its section is found from the middle of the
        // room it was drawn in.
        const int section = header->logicalIndexAt(text.room.center().x());
        const QString whole = widget.tableModel()->headerValue(section);
        seen << section;
        const QString fault = shown_text::fault(text, whole);
        if (!fault.isEmpty()) faults << fault;
        // Reports a mismatch both ways: an ellipsis (U+2026) on a column that should read whole,
        // and none on the narrowed one. With `elided` at -1 no column may have it.
        if (text.text.endsWith(QChar(0x2026)) != (section == elided)) faults << whole + " reads " + text.text;
      }
      const int first = header->visualIndexAt(0);
      const int last = header->visualIndexAt(header->viewport()->width() - 1);
      // With sections 0 to 6 in view, seven must have been drawn. `last` is negative when the
      // sections end before the right edge, and then all up to the last column count.
      if (seen.size() != (last < 0 ? kColumns : last + 1) - first) faults << "not every header in view drawn";
      return faults.join("; ");
    };
    QString faults = headerFaults(1);
    QVERIFY2(faults.isEmpty(), qPrintable(faults));
    QCOMPARE(header->sectionSize(kColumns - 1), unseen);
    // 20 pixels into a section narrowed to 40 is its middle, so the tooltip is asked for the
    // header that is shown elided.
    QHelpEvent tip(QEvent::ToolTip, QPoint(header->sectionViewportPosition(1) + 20, header->height() / 2),
                   header->viewport()->mapToGlobal(QPoint(header->sectionViewportPosition(1) + 20, 5)));
    QApplication::sendEvent(header->viewport(), &tip);
    QCOMPARE(QToolTip::text(), QString("C270H149N48O102"));
    views_test::saveScreenshot(&widget, QString("header_views_%1").arg(QTest::currentDataTag()).toLower());

    widget.getTableView()->scrollTo(widget.tableModel()->index(0, kColumns - 1));
    faults = headerFaults(-1);
    QVERIFY2(faults.isEmpty(), qPrintable(faults));
    QVERIFY(header->sectionSize(kColumns - 2) > unseen);
    QSS::refreshAndUpdateSettings(QSS::Style::Light);
  }

  // Shown under a style sheet, an idle header paints a few times, not without end (a busy
  // processor for as long as a table is open); a style chosen later still reaches it.
  void anIdleHeaderPaintsOnlyWhenSomethingChanged() {
    QSS::refreshAndUpdateSettings(QSS::Style::Light);
    DetailedTableWidget widget;
    widget.tableModel()->setTable(table3x2());
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    QWidget* header = widget.getHeaderView()->viewport();
    const QRgb light = header->grab().toImage().pixel(5, 5);
    // Installed after the first grab, because a grab sends the widget a paint event too.
    PaintCounter paints(header);
    QTest::qWait(300);
    QVERIFY2(paints.count < 5, qPrintable(QString("%1 paints in 300 ms").arg(paints.count)));
    QSS::refreshAndUpdateSettings(QSS::Style::Dark);
    // The new style has to repaint the header; those paints are let through before the count
    // starts again at zero.
    QTest::qWait(50);
    paints.count = 0;
    QTest::qWait(300);
    QVERIFY2(paints.count < 5, qPrintable(QString("%1 paints in 300 ms").arg(paints.count)));
    QVERIFY(header->grab().toImage().pixel(5, 5) != light);
    QSS::refreshAndUpdateSettings(QSS::Style::Light);
  }

  void columnsAreFittedToTheirTexts() {
    auto table = std::make_shared<analyzer::UIntTable>();
    table->headers.values = {"C20H32O19", "X"};
    table->index.values = {0};
    table->rows = {{1, 12345}};
    NumberTableWidget widget;
    widget.tableModel()->setTable(table);
    widget.horizontalHeaderResizeToContents(ResizeContentsMode::Header);
    // The widths are exact pixel counts, so they depend on the font and style in use as well as on
    // the fitting code.
    QCOMPARE(widget.getHeaderView()->sectionSize(0), 81);
    widget.horizontalHeaderResizeToContents(ResizeContentsMode::HeaderAndCells);
    QCOMPARE(widget.getHeaderView()->sectionSize(1), 50);
    // Fitting sets a width once and leaves the mode interactive, so the user can still drag the
    // columns.
    QCOMPARE(widget.getHeaderView()->sectionResizeMode(0), QHeaderView::Interactive);
  }

  void theExportSuggestsANameInTheDocumentsFolder() {
    DetailedTableWidget widget;
    widget.tableModel()->setTable(table3x2());
    QString title;
    QString start;
    // The dialog gets an empty answer, so no file is chosen; its title and suggested path are
    // recorded for the checks. An export ended this way shows no box and writes nothing.
    ModalDriver::instance().answerFileDialog({}, &title, &start);
    widget.exportData({});
    QCOMPARE(title, QString("Save File "));
    QCOMPARE(start, Location::buildPath(Location::USER_DOCUMENTS_PATH, "untitled.csv"));
    ModalDriver::instance().answerFileDialog({}, &title, &start);
    widget.exportData("molecules_table");
    QCOMPARE(start, Location::buildPath(Location::USER_DOCUMENTS_PATH, "molecules_table.csv"));
    QVERIFY(gui_test::BoxAnswerer::instance().takeBoxes().empty());
    QVERIFY(!QFileInfo::exists(start));
  }

  void searchSelectsTheColumnAHeaderNames() {
    DetailedTableWidget widget;
    widget.tableModel()->setTable(table3x2());
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    SearchableLineEdit* line = widget.getSearchLineEdit();
    QVERIFY(line->isHidden());
    QCOMPARE(line->placeholderText(), QString("searching"));
    // Shift makes it another shortcut: Ctrl+F alone opens the search line.
    QTest::keyClick(widget.getTableView(), Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(line->isHidden());
    QTest::keyClick(widget.getTableView(), Qt::Key_F, Qt::ControlModifier);
    QVERIFY(line->isVisible());
    // Focus changes arrive through the event loop, hence the waiting checks for it here and below.
    QTRY_VERIFY(line->hasFocus());
    QTest::keyClicks(line, "  B ");
    QTest::keyClick(line, Qt::Key_Return);
    // The blanks around B are ignored, and the whole column is selected, not just its header.
    QCOMPARE(widget.getTableView()->selectionModel()->selectedColumns(), (QModelIndexList{widget.getModel()->index(0, 1)}));
    QTRY_VERIFY(widget.getTableView()->hasFocus());
    // Case counts: "b" names no column. The earlier selection is cleared, and the focus stays in
    // the line so that the text can be corrected.
    line->setText("b");
    line->setFocus();
    QTRY_VERIFY(line->hasFocus());
    QTest::keyClick(line, Qt::Key_Return);
    QVERIFY(widget.getTableView()->selectionModel()->selectedIndexes().isEmpty());
    QVERIFY(line->hasFocus());
    QTest::keyClick(line, Qt::Key_Escape);
    QVERIFY(line->isHidden());

    NumberStatisticsTableWidget statistics;
    QCOMPARE(statistics.getSelectedColumn("Molecules"), -1);
    DetailedTableWidget empty;
    QCOMPARE(empty.getSelectedColumn("A"), -1);
  }

  void completionsFollowTheGivenOrder() {
    SearchableLineEdit line;
    line.setCompleterValues(std::vector<QString>{"CO2", "CO", "C2H4"});
    // The second list replaces the first. Were they added together, the prefix CO would find four
    // entries, not two. CO2 comes first as given, where sorting would put CO before it.
    line.setCompleterValues(std::vector<QString>{"CO2", "CO", "CH4"});
    QCompleter* completer = line.completer();
    QVERIFY(completer);
    completer->setCompletionPrefix("CO");
    QCOMPARE(completer->completionCount(), 2);
    completer->setCurrentRow(0);
    QCOMPARE(completer->currentCompletion(), QString("CO2"));
    QCOMPARE(completer->caseSensitivity(), Qt::CaseSensitive);
  }

  void plotRequestsDrawNamedColouredLines() {
    DetailedTableWidget widget;
    widget.resize(600, 300);
    widget.tableModel()->setTable(table3x2());
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    HeaderView* header = widget.getHeaderView();
    QCOMPARE(rightClickHeader(header, sectionCentre(header, 0), "Plot"), QStringList{"Plot"});
    PlotWidget* plot = widget.getPlotWidget();
    QVERIFY(plot->isVisible());
    QCOMPARE(plot->windowTitle(), QString("Nivarel-Lesk"));
    QCOMPARE(plot->xAxis->label(), QString("Timesteps"));
    QCOMPARE(plot->yAxis->label(), QString("Number"));
    QCOMPARE(lineNames(plot), QStringList{"A"});
    QCOMPARE(plot->graph(0)->pen().color(), QColor(Qt::blue));
    QVERIFY(plot->legend->visible());
    QCOMPARE(plot->graph(0)->dataCount(), 2);
    // The x value is the row's index value and the y value is the cell: row 1 of column A gives
    // (200, 3).
    QCOMPARE(plot->graph(0)->data()->at(1)->key, 200.0);
    QCOMPARE(plot->graph(0)->data()->at(1)->value, 3.0);
    // The same column again draws nothing new; with two columns selected both are drawn.
    rightClickHeader(header, sectionCentre(header, 0), "Plot");
    QCOMPARE(plot->graphCount(), 1);
    select(widget.getTableView(), 0, 1);
    select(widget.getTableView(), 0, 2);
    rightClickHeader(header, sectionCentre(header, 2), "Plot");
    QCOMPARE(lineNames(plot), (QStringList{"A", "B", "C"}));
    QCOMPARE(plot->graph(1)->pen().color(), QColor(Qt::red));
    QCOMPARE(plot->graph(2)->pen().color(), QColor(Qt::green));

    // Delete B: C moves down and keeps its name; B can be drawn again, nothing is overwritten.
    plot->graph(1)->setSelection(QCPDataSelection(plot->graph(1)->data()->dataRange()));
    QSignalSpy removed(plot, &PlotWidget::removeOne);
    QTest::keyClick(plot, Qt::Key_Delete);
    QCOMPARE(removed.count(), 1);
    QCOMPARE(removed.first().first().toInt(), 1);
    QCOMPARE(lineNames(plot), (QStringList{"A", "C"}));
    // getLines maps a name to its graph position. Removing position 1 moves C from 2 to 1, and the
    // map has to follow, or a later request would address the wrong graph.
    QCOMPARE(widget.getLines().value("C"), 1);
    // With B and C still selected, the request would cover both columns and not just the clicked
    // one.
    widget.getTableView()->clearSelection();
    rightClickHeader(header, sectionCentre(header, 1), "Plot");
    QCOMPARE(lineNames(plot), (QStringList{"A", "C", "B"}));
    QCOMPARE(widget.getLines().value("B"), 2);
    QCOMPARE(widget.getLines().value("C"), 1);

    // A closed window with lines is replaced by a fresh one with the new line alone, in blue.
    plot->close();
    rightClickHeader(header, sectionCentre(header, 2), "Plot");
    PlotWidget* fresh = widget.getPlotWidget();
    QCOMPARE(lineNames(fresh), QStringList{"C"});
    QCOMPARE(fresh->graph(0)->pen().color(), QColor(Qt::blue));
    views_test::saveScreenshot(fresh, "table_plot_window");
  }

  // However many columns the first Plot draws, its window opens at half the screen, centred;
  // later requests leave it the size and place the user gave it, and a window closed and
  // plotted into again opens at half the screen once more.
  void aPlotWindowOpensAtHalfTheScreen_data() {
    QTest::addColumn<QList<int>>("columns");
    QTest::newRow("one column") << QList<int>{0};
    QTest::newRow("three columns") << QList<int>{0, 1, 2};
  }

  void aPlotWindowOpensAtHalfTheScreen() {
    QFETCH(QList<int>, columns);
    auto table = std::make_shared<analyzer::UIntTable>();
    table->headers.values = {"A", "B", "C", "D"};
    table->index.values = {100, 200};
    table->rows = {{1, 5, 2, 8}, {3, 4, 7, 6}};
    DetailedTableWidget widget;
    widget.resize(600, 300);
    widget.tableModel()->setTable(table);
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    for (int c : columns) select(widget.getTableView(), 0, c);
    // Emitting the signal stands for choosing Plot in the header menu; with several columns
    // selected, all of them are drawn.
    emit widget.getHeaderView()->plot(columns.last());
    PlotWidget* plot = widget.getPlotWidget();
    QCOMPARE(plot->graphCount(), columns.size());
    QVERIFY(plot->isVisible());
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const auto opensAtHalfTheScreen = [&screen](PlotWidget* window) {
      QCOMPARE(window->size(), screen.size() / 2);
      // On a screen of 800 x 600 the window is 400 x 300 and its corner is at (200, 150).
      QCOMPARE(window->pos(),
               QPoint((screen.width() - window->width()) / 2, (screen.height() - window->height()) / 2));
    };
    opensAtHalfTheScreen(plot);
    // A failing QCOMPARE inside the lambda returns from the lambda alone, so the test has to stop
    // itself here.
    if (QTest::currentTestFailed()) return;
    views_test::saveScreenshot(plot, QString("table_plot_first_%1_lines").arg(columns.size()));

    plot->resize(320, 240);
    plot->move(30, 40);
    widget.getTableView()->clearSelection();
    // The first column is drawn already and adds no line, while column 3 adds D. Together they
    // account for the one extra graph checked after the loop.
    for (int c : {columns.first(), 3}) {
      emit widget.getHeaderView()->plot(c);
      QCOMPARE(widget.getPlotWidget(), plot);
      QCOMPARE(plot->size(), QSize(320, 240));
      QCOMPARE(plot->pos(), QPoint(30, 40));
    }
    QCOMPARE(plot->graphCount(), columns.size() + 1);

    plot->close();
    emit widget.getHeaderView()->plot(1);
    QVERIFY(widget.getPlotWidget()->isVisible());
    opensAtHalfTheScreen(widget.getPlotWidget());
  }

  // Ctrl+A, Plot: above the lines a plot shows legibly the user is asked first, and a request
  // beyond what one plot draws at once is refused.
  void plotOnAWideSelection_data() {
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("answer");  // the button for the box, or 0 for none
    QTest::addColumn<QString>("box");
    QTest::addColumn<int>("lines");
    QTest::newRow("50 lines, no question") << 50 << 10 << 0 << QString() << 50;
    QTest::newRow("1600 x 1000, No") << 1600 << 1000 << int(QMessageBox::No)
                                     << "Plot 1600 lines? A plot shows about 50 lines legibly." << 0;
    QTest::newRow("1600 x 1000, Yes") << 1600 << 1000 << int(QMessageBox::Yes)
                                      << "Plot 1600 lines? A plot shows about 50 lines legibly." << 1600;
    QTest::newRow("2001 lines")
        << 2001 << 2 << int(QMessageBox::Ok)
        << "The selection holds 2001 columns, too many to plot at once. Select at most 2000 "
           "columns."
        << 0;
    // 21 x 500000 is 10.5 million points. The 20 columns named in the message would make 10
    // million, so here the row count lowers the limit well below 2000 columns.
    QTest::newRow("21 x 500000 points")
        << 21 << 500000 << int(QMessageBox::Ok)
        << "The selection holds 21 columns, too many to plot at once. Select at "
           "most 20 columns."
        << 0;
  }

  void plotOnAWideSelection() {
    QFETCH(int, columns);
    QFETCH(int, rows);
    QFETCH(int, answer);
    QFETCH(QString, box);
    QFETCH(int, lines);
    auto table = std::make_shared<analyzer::UIntTable>();
    for (int c = 0; c < columns; ++c) table->headers.values.push_back("F" + std::to_string(c));
    table->index.values.resize(static_cast<std::size_t>(rows));
    // Dense rows where they are few enough; the point bound counts the rows alone.
    if (rows <= 1000) {
      for (int r = 0; r < rows; ++r) {
        table->index.values[static_cast<std::size_t>(r)] = static_cast<std::uint32_t>(10 * r);
        table->rows.emplace_back(static_cast<std::size_t>(columns));
        // Values run from 0 to at most 96. The cell at (0, 0) is always 0, which the check of the
        // y range relies on.
        for (int c = 0; c < columns; ++c) table->rows.back()[static_cast<std::size_t>(c)] = (r + c) % 97;
      }
    } else {
      table->rows.resize(static_cast<std::size_t>(rows));
    }
    DetailedTableWidget widget;
    widget.tableModel()->setTable(table);
    widget.getTableView()->selectAll();
    if (answer != 0) gui_test::BoxAnswerer::instance().expect(QMessageBox::StandardButton(answer));
    emit widget.getHeaderView()->plot(columns - 1);
    const auto boxes = gui_test::BoxAnswerer::instance().takeBoxes();
    QCOMPARE(boxes.size(), box.isEmpty() ? 0u : 1u);
    if (!box.isEmpty()) {
      QCOMPARE(boxes[0].title, QString("Plot"));
      QCOMPARE(boxes[0].text, box);
    }
    PlotWidget* plot = widget.getPlotWidget();
    QCOMPARE(widget.getLines().size(), lines);
    if (lines == 0) {
      // After No or a refusal the window stays hidden, and its plot still has the single empty
      // graph of an unused one.
      QVERIFY(plot->isHidden());
      QCOMPARE(plot->graphCount(), 1);
      QCOMPARE(plot->graph(0)->dataCount(), 0);
      return;
    }
    // The lines selected, in column order, each with every row; the axes span them all.
    QCOMPARE(plot->graphCount(), lines);
    for (int c : {0, lines / 2, lines - 1}) {
      QCOMPARE(plot->graph(c)->name(), QString("F%1").arg(c));
      QCOMPARE(plot->graph(c)->dataCount(), rows);
      QCOMPARE(plot->graph(c)->pen().color(), GetGlobalColors().at(c % 16));
    }
    // The largest (r + c) is rows + columns - 2, capped at 96 by the remainder. With 10 rows and
    // 50 columns that is 58, and a margin of one percent at both ends gives -0.58 to 58.58.
    const double top = std::min(96, rows + columns - 2);
    QCOMPARE(plot->yAxis->range(), QCPRange(-top * 0.01, top + top * 0.01));
    // Every line has the same index values as its keys, so the range of the first one is that of
    // them all.
    QCOMPARE(plot->xAxis->range(), plot->getRange<AxisName::Key>(0));
  }

  // Right of the last section, or on a table without columns, there is no Plot entry.
  void noPlotWhereThereIsNoColumn() {
    MassTableWidget mass;
    mass.resize(600, 300);
    mass.show();
    QVERIFY(QTest::qWaitForWindowExposed(&mass));
    HeaderView* header = mass.getHeaderView();
    // The table has no columns yet, so even a point well inside the header belongs to no section.
    QCOMPARE(rightClickHeader(header, QPoint(50, 5)), QStringList{});
    auto table = std::make_shared<analyzer::FloatTable>();
    table->headers.values = {"Gas", "Liquid", "Solid", "TG", "DTG"};
    table->index.values = {0, 10};
    table->rows = {{1, 0, 0, 1, 0}, {0.5F, 0.5F, 0, 0.5F, -0.05F}};
    mass.tableModel()->setTable(table);
    QCOMPARE(rightClickHeader(header, QPoint(header->length() + 10, 5)), QStringList{});
    QVERIFY(mass.getPlotWidget()->isHidden());
    QCOMPARE(rightClickHeader(header, sectionCentre(header, 4), "Plot"), QStringList{"Plot"});
    QCOMPARE(mass.getPlotWidget()->yAxis->label(), QString("Mass"));
    // The cell is a float widened to double, so it is compared with the widened -0.05F; the double
    // literal -0.05 is a different value.
    QCOMPARE(mass.getPlotWidget()->graph(0)->data()->at(1)->value, static_cast<double>(-0.05F));
  }

  // The number table's index is only a row number: its Plot is drawn against the Timesteps column.
  void theNumberTablePlotsAgainstItsTimesteps() {
    auto table = std::make_shared<analyzer::UIntTable>();
    table->headers.values = {"Timesteps", "Molecules Number"};
    table->index.values = {0, 1, 2, 3};
    // The row at 5000 has no molecule number. It must give no point at all, not one at zero, so
    // three points remain of four rows.
    table->rows = {{0, 50}, {5000}, {10000, 70}, {15000, 60}};
    NumberTableWidget widget;
    widget.resize(600, 300);
    widget.tableModel()->setTable(table);
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    HeaderView* header = widget.getHeaderView();
    // Timesteps is the x axis here, so its own header offers no Plot.
    QCOMPARE(rightClickHeader(header, sectionCentre(header, 0)), QStringList{});
    // Both columns selected: Timesteps stays the x and is no line of its own.
    select(widget.getTableView(), 0, 0);
    select(widget.getTableView(), 0, 1);
    QCOMPARE(rightClickHeader(header, sectionCentre(header, 1), "Plot"), QStringList{"Plot"});
    QCOMPARE(lineNames(widget.getPlotWidget()), QStringList{"Molecules Number"});
    QCPGraph* line = widget.getPlotWidget()->graph(0);
    QCOMPARE(line->dataCount(), 3);
    QList<QPointF> points;
    for (auto it = line->data()->constBegin(); it != line->data()->constEnd(); ++it) points << QPointF(it->key, it->value);
    QCOMPARE(points, (QList<QPointF>{{0, 50}, {10000, 70}, {15000, 60}}));
  }

  void aRowWithoutTheColumnGivesNoPointAndShiftsNothing() {
    auto table = std::make_shared<analyzer::UIntTable>();
    table->headers.values = {"A", "B"};
    table->index.values = {10, 20, 30};
    table->rows = {{1, 2}, {3}, {5, 6}};
    StatisticsTableWidget widget;
    widget.tableModel()->setTable(table);
    emit widget.getHeaderView()->plot(1);
    QCPGraph* line = widget.getPlotWidget()->graph(0);
    QCOMPARE(line->dataCount(), 2);
    // The second point is (30, 6), from the third row. Had the gap shifted the values, the 6 would
    // stand at 20.
    QCOMPARE(line->data()->at(1)->key, 30.0);
    QCOMPARE(line->data()->at(1)->value, 6.0);
    // The table has no column 7; the request is ignored and the line drawn before stays the only
    // one.
    emit widget.getHeaderView()->plot(7);
    QCOMPARE(widget.getLines().size(), 1);
  }

 private:
  // Set in initTestCase and read by the header style test, which empties its texts before each
  // grab.
  shown_text::Recorder* recorder_ = nullptr;
};

NIVAREL_GUI_TEST_MAIN(TableWidgetTest)
#include "table_widget_test.moc"
