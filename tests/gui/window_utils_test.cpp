// Window utilities: elapsed-time text, splitter layouts, and sizing on
// offscreen screens of known sizes (and on none).

#include <QBoxLayout>
#include <QFontMetrics>
#include <QLabel>
#include <QScreen>
#include <QSplitter>

#include "gui/window_utils.h"
#include "gui_test.h"

namespace {

// Runs `testFunction` in a child whose offscreen platform has the given screens.
int runOnScreens(const QString& testFunction, const QString& screensJson) {
  // Each child gets a folder named after its test function, so the screen files of different
  // children do not overwrite each other.
  const QString home = gui_test::makeFolder(testFunction);
  const QString config = home + "/screens.json";
  gui_test::writeFile(config, ("{\"screens\": [" + screensJson + "]}").toUtf8());
  // The platform plugin is chosen when an application starts, so the variable must be set before
  // the child runs; this process keeps the screens it started with.
  qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config).toLocal8Bit());
  const int code = gui_test::runChild(testFunction, home);
  // Back to the plain offscreen platform, or every later child would inherit these screens.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  return code;
}

// One screen at the origin with a pixel ratio of 1, so the expected positions are plain offsets in
// the given pixels.
QString screen(int width, int height) {
  return QString(
             "{\"name\": \"s\", \"x\": 0, \"y\": 0, \"width\": %1, \"height\": %2, \"logicalDpi\": 96, "
             "\"logicalBaseDpi\": 96, \"dpr\": 1}")
      .arg(width)
      .arg(height);
}

}  // namespace

class WindowUtilsTest : public QObject {
  Q_OBJECT

 private slots:
  void elapsedTimeNamesEveryUnit_data() {
    QTest::addColumn<int>("seconds");
    QTest::addColumn<QString>("text");
    // 3725 = 3600 + 2 * 60 + 5, and zero units are still written. 90061 = 86400 + 3600 + 60 + 1
    // puts a one in every unit.
    QTest::newRow("an hour and a bit") << 3725 << "0 days 1 hours 2 minutes 5 seconds";
    QTest::newRow("a day and a bit") << 90061 << "1 days 1 hours 1 minutes 1 seconds";
    // A negative span is divided towards zero: -90 gives -1 minute and a remainder of -30 seconds,
    // and both keep their sign.
    QTest::newRow("backwards") << -90 << "0 days 0 hours -1 minutes -30 seconds";
  }
  void elapsedTimeNamesEveryUnit() {
    QFETCH(int, seconds);
    QFETCH(QString, text);
    const QDateTime start(QDate(2024, 5, 1), QTime(10, 0));
    QCOMPARE(gui::internal::calcElapsedDatetime(start, start.addSecs(seconds)), text);
  }

  void splitterLayoutTakesStretchesAndPolicies() {
    QWidget host;
    auto* a = new QLabel("a");
    auto* b = new QLabel("b");
    auto* c = new QLabel("c");
    // Fixed differs from the Expanding passed below, so the check on a's policy can only pass if
    // the policy was really replaced.
    a->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    // Both lists are shorter than the widget list: stretches reach a and b, the policy only a.
    // Widgets past the end of a list keep what they had.
    QBoxLayout* layout =
        gui::internal::createHorizontalSplitterBoxLayout({a, b, c}, {1, 2}, {QSizePolicy::Expanding});
    // The host takes over the layout and the widgets in it, so everything made with new above is
    // freed when the host leaves scope.
    host.setLayout(layout);
    QCOMPARE(layout->contentsMargins(), QMargins(0, 0, 0, 0));
    QCOMPARE(layout->spacing(), 0);
    auto* splitter = qobject_cast<QSplitter*>(layout->itemAt(0)->widget());
    QVERIFY(splitter);
    QCOMPARE(splitter->orientation(), Qt::Horizontal);
    QCOMPARE(splitter->count(), 3);
    QVERIFY(splitter->opaqueResize());
    QCOMPARE(a->sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
    // Only the direction along the splitter is changed; the policy across it stays as set above.
    QCOMPARE(a->sizePolicy().verticalPolicy(), QSizePolicy::Preferred);
    QCOMPARE(b->sizePolicy().horizontalStretch(), 2);
    QCOMPARE(c->sizePolicy().horizontalStretch(), 0);
  }

  void splitterStretchesSetTheFirstWidgetsAndTheInitialSizes() {
    QWidget host;
    auto* a = new QLabel("a");
    auto* b = new QLabel("b");
    auto* c = new QLabel("c");
    // An empty policy list is allowed. The same stretches now have to land in the vertical
    // component of each size policy.
    QBoxLayout* layout = gui::internal::createVerticalSplitterBoxLayout({a, b, c}, {1, 2}, {});
    host.setLayout(layout);
    auto* splitter = qobject_cast<QSplitter*>(layout->itemAt(0)->widget());
    QCOMPARE(splitter->orientation(), Qt::Vertical);
    QCOMPARE(a->sizePolicy().verticalStretch(), 1);
    QCOMPARE(b->sizePolicy().verticalStretch(), 2);
    QCOMPARE(c->sizePolicy().verticalStretch(), 0);
    const QList<int> sizes = splitter->sizes();  // 100 and 200, scaled to the splitter's room
    // Two pixels of slack absorb whole-pixel rounding: sizes of 100 and 201 are off the 1:2 ratio
    // by 1 and still pass.
    QVERIFY2(qAbs(sizes[1] - 2 * sizes[0]) <= 2,
             qPrintable(QString::number(sizes[0]) + " " + QString::number(sizes[1])));
  }

  // A text shown in a width: whole when it fits, else with "…" and never wider; a path keeps its file name.
  void elidedPathsKeepTheirFileName_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("characters");  // the width, in average characters
    QTest::addColumn<QString>("kept");    // what the shown text ends with
    // The folders alone take over 360 characters, far beyond 80, while the file name and its
    // suffix take 28 and still fit.
    const QString deep = "/runs/" + QString("burn_series/").repeated(30) + "cellulose_2000K.nvk finished";
    QTest::newRow("fits") << "/runs/burn.nvk starting" << 40 << "/runs/burn.nvk starting";
    QTest::newRow("deep path") << deep << 80 << "/cellulose_2000K.nvk finished";
    // An empty ending matches any text, so this row and the two after it check only the width and
    // the ellipsis: their last path part is itself too wide to keep.
    QTest::newRow("narrow") << deep << 12 << "";
    QTest::newRow("no folder") << QString("x").repeated(300) << 20 << "";
    QTest::newRow("a file name wider than the width")
        << "/r/" + QString("n").repeated(200) + ".nvk" << 30 << "";
  }
  void elidedPathsKeepTheirFileName() {
    QFETCH(QString, text);
    QFETCH(int, characters);
    QFETCH(QString, kept);
    const QFontMetrics metrics(QApplication::font());
    // The width follows the font in use, so the rows do not depend on which fonts a machine has.
    const int width = characters * metrics.averageCharWidth();
    const QString shown = gui::internal::elidedPath(text, metrics, width);
    QVERIFY2(metrics.horizontalAdvance(shown) <= width, qPrintable(shown));
    QVERIFY2(shown == text || shown.contains(QChar(0x2026)), qPrintable(shown));
    QVERIFY2(shown.endsWith(kept), qPrintable(shown));
    // Holds in both directions: a text that fits must come back untouched, and one that does not
    // fit must be changed.
    QCOMPARE(shown == text, metrics.horizontalAdvance(text) <= width);
  }

  // Qt Test runs every private slot, so the child functions below are slots too and open with
  // GUI_TEST_CHILD_ONLY; here only the exit code of the child counts.
  void sizingOnAScreenOf1366By768() { QCOMPARE(runOnScreens("childSizes1366", screen(1366, 768)), 0); }
  void sizingOnAScreenOf1920By1080() { QCOMPARE(runOnScreens("childSizes1920", screen(1920, 1080)), 0); }
  void sizingWithoutAScreenChangesNothing() { QCOMPARE(runOnScreens("childHasNoScreen", ""), 0); }

  void childSizes1366() {
    GUI_TEST_CHILD_ONLY();
    QCOMPARE(gui::internal::getDesktopSize(0.5f, 0.5f), QSize(683, 384));
    QWidget widget;
    gui::internal::resizeWidgetAndMoveToCenter(&widget, 0.7f, 0.7f);
    // Fractions are cut, not rounded: 1366 * 0.7 = 956.2 gives 956 and 768 * 0.7 = 537.6 gives
    // 537.
    QCOMPARE(widget.size(), QSize(956, 537));
    // Half of the room left over: (1366 - 956) / 2 = 205, and (768 - 537) / 2 = 115.5 is cut to
    // 115.
    QCOMPARE(widget.pos(), QPoint(205, 115));
  }

  void childSizes1920() {
    GUI_TEST_CHILD_ONLY();
    QWidget widget;
    gui::internal::resizeWidgetAndMoveToCenter(&widget, 0.7f, 0.7f);
    // 0.7f lies slightly below 0.7, so a product taken in double and then cut would give 1343
    // here; in float it rounds to exactly 1344.
    QCOMPARE(widget.size(), QSize(1344, 756));
    QCOMPARE(widget.pos(), QPoint(288, 162));
    widget.resize(100, 50);
    gui::internal::moveToCenter(&widget);
    // Centring alone uses the current size: (1920 - 100) / 2 = 910 and (1080 - 50) / 2 = 515.
    QCOMPARE(widget.pos(), QPoint(910, 515));
  }

  void childHasNoScreen() {
    GUI_TEST_CHILD_ONLY();
    QVERIFY(QGuiApplication::screens().isEmpty());
    QWidget widget;
    // A size and position unlike any default, so that a stray resize or move shows.
    widget.resize(300, 200);
    widget.move(7, 9);
    gui_test::LogCapture log;
    gui::internal::resizeWidgetAndMoveToCenter(&widget, 0.7f, 0.7f);
    gui::internal::moveToCenter(&widget);
    // Without a screen the answer is the default QSize, which is invalid (-1 by -1), not a size of
    // zero.
    QCOMPARE(gui::internal::getDesktopSize(0.5f, 0.5f), QSize());
    QCOMPARE(widget.size(), QSize(300, 200));
    QCOMPARE(widget.pos(), QPoint(7, 9));
    QVERIFY(
        log.contains("warning|No screen to size a window for (resizeWidgetAndMoveToCenter); left unchanged"));
  }
};

NIVAREL_GUI_TEST_MAIN(WindowUtilsTest)
#include "window_utils_test.moc"
