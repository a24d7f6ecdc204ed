// The periodic table through its buttons: the grid, the information box from
// the element library, choosing in choose mode, series refused, browse mode,
// Help's address, and every button readable in every style.

#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPointer>
#include <QSignalSpy>
#include <QUrl>

#include "gui/qss.h"
#include "gui/widgets/periodic_elements_table_widget.h"
#include "gui_test.h"
#include "panels_support.h"
#include "shown_text_support.h"
#include "tool_panels_support.h"

using gui::internal::ElementsPeriodicTablePanel;
using gui::internal::PeriodicTableButton;
using gui::internal::QSS;
using tools_test::child;

namespace {

// A user's double click: a click, then the double-click press.
void doubleClick(QWidget* widget) {
  QTest::mouseClick(widget, Qt::LeftButton);
  QTest::mouseDClick(widget, Qt::LeftButton);
}

// Looks a button up by its exact text, which for the two series is "57-71" or "89-103". A missing
// text ends the whole run through qFatal, so callers use the result without a null check.
PeriodicTableButton* button(QWidget* panel, const QString& text) {
  for (auto* candidate : panel->findChildren<PeriodicTableButton*>()) {
    if (candidate->text() == text) return candidate;
  }
  qFatal("no button %s", qPrintable(text));
}

// Joins the four labels of the information box as number|symbol|name|mass, so one comparison
// covers the whole box, for example "1|H|Hydrogen|1.008". A series has no number or mass of its
// own and shows "-" in both places.
QString info(QWidget* panel) {
  return QStringList{child<QLabel>(panel, "atomicNumberLabel")->text(), child<QLabel>(panel, "atomicSymbolLabel")->text(),
                     child<QLabel>(panel, "atomicNameLabel")->text(), child<QLabel>(panel, "atomicMassLabel")->text()}
      .join('|');
}

// The box must hold the asked button: QDialogButtonBox::button() returns null for a standard
// button it was not given.
void press(QWidget* panel, QDialogButtonBox::StandardButton which) {
  child<QDialogButtonBox>(panel, "buttonBox")->button(which)->click();
}

}  // namespace

// Stands in for the web browser. QDesktopServices invokes a URL handler by its slot name with a
// QUrl, so the receiver must be a QObject whose slot is spelled exactly as the name given to
// setUrlHandler, here "open".
class UrlCatcher : public QObject {
  Q_OBJECT

 public:
  QList<QUrl> urls;

 public slots:
  void open(const QUrl& url) { urls << url; }
};

class PeriodicElementsTableTest : public QObject {
  Q_OBJECT

 private slots:
  // Runs once before the other tests. The library has to be loaded first, because the symbol check
  // and the information box texts below rest on its records.
  void initTestCase() {
    QVERIFY(panels_test::loadElements());
    recorder_ = shown_text::Recorder::install();
  }
  // Runs before each test function and each data row, so answers or boxes left by a test that
  // stopped early do not reach the next one.
  void init() { gui_test::BoxAnswerer::instance().reset(); }

  void gridHoldsEveryElementAndBothSeries() {
    ElementsPeriodicTablePanel panel(nullptr, false);
    const auto buttons = panel.findChildren<PeriodicTableButton*>();
    // 118 elements and the two series buttons make 120.
    QCOMPARE(buttons.size(), 120);
    QSet<QString> texts;
    for (auto* item : buttons) {
      // An unset property reads as an invalid QVariant, which toBool() turns into false, so a
      // button without it fails as well.
      QVERIFY(item->property("pteitem").toBool());
      texts << item->text();
      if (item->text() != "57-71" && item->text() != "89-103") {
        QVERIFY2(atoms::validSymbol(item->text().toStdString()), qPrintable(item->text()));
      }
    }
    // The set drops duplicates, so 120 texts here mean that no element appears twice and none is
    // left out.
    QCOMPARE(texts.size(), 120);
    // A new panel starts on hydrogen: its button is checked and the box is filled before any
    // click.
    QVERIFY(button(&panel, "H")->isChecked());
    QCOMPARE(panel.size(), QSize(890, 600));
    QCOMPARE(info(&panel), QString("1|H|Hydrogen|1.008"));
    panel.show();
    panels_test::screenshot(&panel, "periodic_elements_table");
  }

  // Each row pairs a button's text with the line info() must give after a click. The last two rows
  // are the series, which show their range as the symbol and a group name.
  void clickShowsTheLibraryRecord_data() {
    QTest::addColumn<QString>("symbol");
    QTest::addColumn<QString>("shown");
    QTest::newRow("uranium") << "U" << "92|U|Uranium|238.03";
    QTest::newRow("helium") << "He" << "2|He|Helium|4.0026";
    QTest::newRow("carbon") << "C" << "6|C|Carbon|12.011";
    QTest::newRow("oganesson") << "Og" << "118|Og|Oganesson|294";
    QTest::newRow("lanthanides") << "57-71" << "-|57-71|Lanthanides|-";
    QTest::newRow("actinides") << "89-103" << "-|89-103|Actinides|-";
  }
  void clickShowsTheLibraryRecord() {
    QFETCH(QString, symbol);
    QFETCH(QString, shown);
    ElementsPeriodicTablePanel panel(nullptr, false);
    button(&panel, symbol)->click();
    QCOMPARE(info(&panel), shown);
    QVERIFY(button(&panel, symbol)->isChecked());
    // Hydrogen was checked at the start, so this shows that a click moves the check and does not
    // add a second one.
    QVERIFY(!button(&panel, "H")->isChecked());
  }

  void chooseModeEmitsOneElementAndCloses() {
    // OK before any click closes without a choice.
    {
      // With WA_DeleteOnClose the panel deletes itself when closed and the QPointer then turns
      // null, which is how these tests see the closing. The deletion comes later through the event
      // loop, hence QTRY_VERIFY below.
      QPointer<ElementsPeriodicTablePanel> panel = new ElementsPeriodicTablePanel(nullptr, true);
      panel->setAttribute(Qt::WA_DeleteOnClose);
      QSignalSpy chosen(panel.data(), &ElementsPeriodicTablePanel::acceptChosenAtom);
      panel->show();
      press(panel, QDialogButtonBox::Ok);
      QCOMPARE(chosen.count(), 0);
      QTRY_VERIFY(panel.isNull());
    }
    QPointer<ElementsPeriodicTablePanel> panel = new ElementsPeriodicTablePanel(nullptr, true);
    panel->setAttribute(Qt::WA_DeleteOnClose);
    QSignalSpy chosen(panel.data(), &ElementsPeriodicTablePanel::acceptChosenAtom);
    panel->show();
    button(panel, "57-71")->click();
    // The answer is queued before the press, because the message box appears while the click is
    // still being handled.
    gui_test::BoxAnswerer::instance().expect(QMessageBox::Ok);
    press(panel, QDialogButtonBox::Ok);
    const auto boxes = gui_test::BoxAnswerer::instance().takeBoxes();
    QCOMPARE(boxes.size(), std::size_t{1});
    QCOMPARE(boxes.at(0).title, QString("Invalid Selection"));
    QCOMPARE(boxes.at(0).text, QString("Cannot add element groups, please select a specific element"));
    QVERIFY(panel->isVisible());

    // A double click on a series selects it but neither closes the panel nor emits a choice.
    doubleClick(button(panel, "89-103"));
    QCOMPARE(info(panel), QString("-|89-103|Actinides|-"));
    QVERIFY(panel->isVisible());
    QCOMPARE(chosen.count(), 0);

    button(panel, "Fe")->click();
    press(panel, QDialogButtonBox::Ok);
    // The spy has watched since the panel was made, so a count of 1 also covers the refused
    // attempts before it.
    QCOMPARE(chosen.count(), 1);
    QCOMPARE(chosen.at(0).at(0).toString(), QString("Fe"));
    QTRY_VERIFY(panel.isNull());
  }

  void doubleClickChoosesInChooseModeOnly() {
    QPointer<ElementsPeriodicTablePanel> chooser = new ElementsPeriodicTablePanel(nullptr, true);
    chooser->setAttribute(Qt::WA_DeleteOnClose);
    QSignalSpy chosen(chooser.data(), &ElementsPeriodicTablePanel::acceptChosenAtom);
    chooser->show();
    doubleClick(button(chooser, "Og"));
    QCOMPARE(chosen.count(), 1);
    QCOMPARE(chosen.at(0).at(0).toString(), QString("Og"));
    QTRY_VERIFY(chooser.isNull());

    // This panel lives on the stack and is not set to delete on close. Closing only hides it, so
    // it can be shown again with sodium still selected.
    ElementsPeriodicTablePanel browser(nullptr, false);
    QSignalSpy browsed(&browser, &ElementsPeriodicTablePanel::acceptChosenAtom);
    browser.show();
    doubleClick(button(&browser, "Na"));
    QCOMPARE(info(&browser), QString("11|Na|Sodium|22.99"));
    QVERIFY(browser.isVisible());
    press(&browser, QDialogButtonBox::Ok);
    QVERIFY(!browser.isVisible());
    browser.show();
    QCOMPARE(info(&browser), QString("11|Na|Sodium|22.99"));
    press(&browser, QDialogButtonBox::Cancel);
    QVERIFY(!browser.isVisible());
    // Neither the double click nor OK emits a choice in browse mode.
    QCOMPARE(browsed.count(), 0);
  }

  // Each button, unchecked and checked, draws its whole text in its room, and the text
  // stands out from the button's colour at WCAG's 4.5:1 at least.
  void everyButtonReadsWholeInEveryStyle_data() { shown_text::addStyleRows(); }
  void everyButtonReadsWholeInEveryStyle() {
    QFETCH(int, style);
    // The style is applied before the panel is built, so its buttons are created under it.
    QSS::refreshAndUpdateSettings(QSS::Style(style));
    ElementsPeriodicTablePanel panel(nullptr, false);
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    button(&panel, "89-103")->click();
    panels_test::screenshot(&panel,
                            QString("periodic_elements_table_%1").arg(QTest::currentDataTag()).toLower());
    QStringList faults;
    for (auto* item : panel.findChildren<PeriodicTableButton*>()) {
      for (bool checked : {false, true}) {
        item->setChecked(checked);
        // Cleared for each drawing, so the recorder holds only what this button drew in this
        // state.
        recorder_->texts.clear();
        const QImage image = shown_text::magnified(item);
        // Exactly one text is needed before front() is read; a button that drew none or several is
        // noted and skipped.
        if (recorder_->texts.size() != 1) {
          faults << QString("%1 drew %2 texts").arg(item->text()).arg(recorder_->texts.size());
          continue;
        }
        const QString fault = shown_text::fault(recorder_->texts.front(), item->text());
        if (!fault.isEmpty()) faults << fault;
        // Inside the border, which a checked button draws in its text colour.
        const double ratio = shown_text::drawnContrast(image, image.rect().adjusted(12, 12, -12, -12));
        // Faults are gathered over all buttons and both states, so a single run names each bad
        // one.
        if (ratio < 4.5)
          faults << QString("%1 (checked %2): contrast %3").arg(item->text()).arg(checked).arg(ratio);
      }
    }
    // The light style comes back before the check, since a failing QVERIFY2 leaves the function at
    // once and later tests would run in this row's style.
    QSS::refreshAndUpdateSettings(QSS::Style::Light);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join("; ")));
  }

  void helpOpensTheAtomicWeightsReport() {
    UrlCatcher catcher;
    // Takes over https links for the length of the press, so no browser starts. The handler is
    // removed before the checks, which may return early and destroy the catcher.
    QDesktopServices::setUrlHandler("https", &catcher, "open");
    ElementsPeriodicTablePanel panel(nullptr, false);
    press(&panel, QDialogButtonBox::Help);
    QDesktopServices::unsetUrlHandler("https");
    QCOMPARE(catcher.urls.size(), 1);
    QVERIFY(catcher.urls.at(0).path().endsWith(
        "/publication/296467525_AtomicWeightsOfTheElements_2013_IUPAC_Technical_Report"));
  }

 private:
  // Set once in initTestCase and shared by the style rows, which empty its list before each
  // drawing.
  shown_text::Recorder* recorder_ = nullptr;
};

NIVAREL_GUI_TEST_MAIN(PeriodicElementsTableTest)
#include "periodic_elements_table_widget_test.moc"
