// The plot widget's ranges, line removal and reset, and the image export
// dialog writing PNG, JPG, BMP and PDF files read back at their asked size.

#include <QDesktopServices>
#include <QFile>
#include <QThreadPool>
#include <QUrl>
#include <QImage>
#include <QListWidget>
#include <QRegularExpression>

#include "gui/location.h"
#include "gui/plot/plot_widget.h"
#include "gui/plot/save_image_widget.h"
#include "gui/qss.h"
#include "gui/settings.h"
#include "gui/table/result_table_widgets.h"
#include "gui/widgets/stacked_area_widget.h"
#include "ui_save_image_widget.h"
#include "views_support.h"

using namespace gui::internal;
using views_test::ModalDriver;

namespace {

// Gives n evenly spaced values with both ends included: range(5, 20, 4) is 5, 10, 15, 20. n must
// be at least 2, because the step divides by n - 1.
QList<double> range(double from, double to, int n) {
  QList<double> values;
  for (int i = 0; i < n; ++i) values << from + (to - from) * i / (n - 1);
  return values;
}

// A plot of three named lines on the left axis.
void fill(PlotWidget& plot) {
  // Qt::red, Qt::green and Qt::blue are consecutive GlobalColor values, so the lines are red,
  // green and blue. Their y values run 0 to 10, 10 to 20 and 20 to 30, which keeps them apart in a
  // picture.
  for (int i = 0; i < 3; ++i) {
    // A new plot already has one graph, so index 0 reuses it, while 1 and 2 each add one.
    QCPGraph* line = plot.getGraph(i, plot.xAxis, plot.yAxis);
    line->setName(QString("line%1").arg(i));
    line->setPen(QPen(QColor(Qt::GlobalColor(Qt::red + i)), 3));
    plot.plot(range(0, 10, 11), range(10 * i, 10 * i + 10, 11), line, 0);
  }
}

// Opens the export dialog on `plot` with `path`, lets `adjust` set it up, and accepts it.
void exportWith(PlotWidget& plot, const QString& path, std::function<void(PlotImageOptionsDialog*)> adjust = {}) {
  // The handler is queued before exportImage is called, because the export dialog runs inside that
  // call. `adjust` is captured by value and may be empty.
  ModalDriver::instance().then([adjust](QWidget* widget) {
    auto* dialog = qobject_cast<PlotImageOptionsDialog*>(widget);
    QVERIFY(dialog);
    if (adjust) adjust(dialog);
    dialog->accept();
  });
  plot.exportImage(path);
}

int dotsPerMetre(const QString& path) { return QImage(path).dotsPerMeterX(); }

// The commonest colour of the tick labels on screen: the strip under the plot's axis rect
// without its background. Glyph cores carry the text colour itself; their edges are blends.
QColor tickLabelInk(PlotWidget* plot) {
  // RGB32 makes each pixel opaque, so equal colours compare as equal QRgb values.
  const QImage image = plot->grab().toImage().convertToFormat(QImage::Format_RGB32);
  const QRect rect = plot->axisRect()->rect();
  // One pixel near the top left corner stands for the whole background.
  const QRgb background = image.pixel(2, 2);
  QHash<QRgb, int> counts;
  for (int y = rect.bottom() + 2; y < image.height(); ++y) {
    for (int x = rect.left(); x <= rect.right(); ++x) {
      if (image.pixel(x, y) != background) ++counts[image.pixel(x, y)];
    }
  }
  QRgb commonest = background;
  // The background was never counted, so counts.value() gives 0 for it and the first colour met
  // takes its place. A strip without any labels leaves the background colour as the result, which
  // then fails the caller's comparison.
  for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
    if (it.value() > counts.value(commonest)) commonest = it.key();
  }
  return QColor(commonest);
}

}  // namespace

// Receives file URLs in place of the desktop's own viewer. The slot is found by its name "open",
// so renaming it breaks the setUrlHandler call below.
class Opened : public QObject {
  Q_OBJECT
 public:
  QList<QUrl> urls;
 public slots:
  void open(const QUrl& url) { urls.append(url); }
};

class PlotWidgetTest : public QObject {
  Q_OBJECT

 private slots:
  // Both helpers are shared singletons: handlers and answers left over from one test would
  // otherwise meet the next test's dialogs.
  void init() {
    ModalDriver::instance().reset();
    gui_test::BoxAnswerer::instance().reset();
  }

  void rangesHaveAOnePercentMargin() {
    PlotWidget plot(nullptr, "X", "Y");
    QCOMPARE(plot.graphCount(), 1);
    const QCPRange before = plot.xAxis->range();
    // Replotting a graph that has no data must leave the axis as it was.
    plot.replotGraph(0);
    QCOMPARE(plot.xAxis->range(), before);
    plot.plot(range(0, 10, 11), range(10, 20, 11), 0);
    // The values span 10 to 20, so the margin is 1% of 10, or 0.1 on each side.
    QCOMPARE(plot.yAxis->range().lower, 9.9);
    QCOMPARE(plot.yAxis->range().upper, 20.1);
    QCPGraph* second = plot.getGraph(1, plot.xAxis, plot.yAxis);
    plot.plot(range(5, 20, 4), range(10, 20, 4), second, 0);
    // The range covers both graphs, not just the last one plotted: 0 to 10 together with 5 to 20
    // gives 0 to 20, and 1% of 20 is the 0.2 margin.
    QCOMPARE(plot.xAxis->range().lower, -0.2);
    QCOMPARE(plot.xAxis->range().upper, 20.2);
    // One point gives a zero-width range, which the axis refuses.
    PlotWidget single(nullptr, "X", "Y");
    single.plot(3.0, 4.0, 0);
    QVERIFY(single.xAxis->range().lower != 3.0 || single.xAxis->range().upper != 3.0);
    // getRange gives the bare data range without the margin, here a single point.
    QCOMPARE(single.getRange<AxisName::Key>(0), QCPRange(3, 3));
    // An index past the end adds one graph and does not fill the gap: asking for 5 with two graphs
    // present gives the graph at position 2.
    QCPGraph* added = plot.getGraph(5, plot.xAxis, plot.yAxis);
    QCOMPARE(plot.graphCount(), 3);
    QCOMPARE(added, plot.graph(2));
  }

  void theMiddleButtonRestoresTheComputedView() {
    PlotWidget plot(nullptr, "X", "Y");
    plot.resize(400, 300);
    plot.plot(range(0, 10, 11), range(10, 20, 11), 0);
    plot.xAxis->setRange(3, 4);
    // The press alone is enough. It drops the range set by hand and returns to the data's 0 to 10
    // with its 0.1 margin.
    QTest::mousePress(&plot, Qt::MiddleButton, {}, QPoint(200, 150));
    QCOMPARE(plot.xAxis->range(), QCPRange(-0.1, 10.1));
  }

  void deleteRemovesSelectedLinesReportingTheirPositions() {
    PlotWidget plot(nullptr, "X", "Y");
    fill(plot);
    // A fourth graph with no data, used below to show that an empty graph does not count as
    // selected.
    plot.getGraph(3, plot.xAxis, plot.yAxis);
    QSignalSpy removed(&plot, &PlotWidget::removeOne);
    // A QCPDataRange runs from its begin up to but not including its end: (0, 1) selects the first
    // point, while (0, 0) selects nothing.
    plot.graph(1)->setSelection(QCPDataSelection(QCPDataRange(0, 1)));
    plot.graph(3)->setSelection(QCPDataSelection(QCPDataRange(0, 0)));
    // Graphs are not removable until setGraphsRemovable(true), so this key press must do nothing
    // although graph 1 is selected.
    QTest::keyClick(&plot, Qt::Key_Delete);
    QCOMPARE(removed.count(), 0);
    plot.setGraphsRemovable(true);
    // The empty graph needs a point before a selection on it can hold anything.
    plot.graph(3)->addData(1, 1);
    plot.graph(3)->setSelection(QCPDataSelection(QCPDataRange(0, 1)));
    QTest::keyClick(&plot, Qt::Key_Delete);
    QCOMPARE(removed.count(), 2);
    // Each reported position is the one valid at that moment. Removing graph 1 moves graph 3 down
    // to 2, so a receiver must apply the signals one by one, in order.
    QCOMPARE(removed[0].first().toInt(), 1);
    QCOMPARE(removed[1].first().toInt(), 2);
    QCOMPARE(plot.graphCount(), 2);
    plot.show();
    // With both remaining graphs selected, one is removed and the last is kept but emptied, so the
    // plot never falls below one graph. The plot, having nothing left to show, hides itself.
    for (int i = 0; i < plot.graphCount(); ++i) plot.graph(i)->setSelection(QCPDataSelection(QCPDataRange(0, 1)));
    QTest::keyClick(&plot, Qt::Key_Delete);
    QCOMPARE(plot.graphCount(), 1);
    QCOMPARE(plot.graph(0)->dataCount(), 0);
    QVERIFY(plot.isHidden());
  }

  void theMenuOffersResetSettingsAndSave() {
    PlotWidget plot(nullptr, "X", "Y");
    plot.resize(300, 200);
    plot.show();
    QStringList entries;
    // The menu's answer and the handler of the dialog it opens are both queued before the event is
    // sent, since the menu and the dialog run inside sendEvent.
    ModalDriver::instance().answerMenu(&entries, "Settings...");
    QString title;
    ModalDriver::instance().then([&](QWidget* widget) {
      title = widget->windowTitle();
      qobject_cast<QDialog*>(widget)->reject();
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(10, 10), plot.mapToGlobal(QPoint(10, 10)));
    QApplication::sendEvent(&plot, &event);
    // The "|" entry is the separator between resetting the view and the other two actions.
    QCOMPARE(entries, (QStringList{"Reset View", "|", "Settings...", "Save as Image..."}));
    QCOMPARE(title, QString("Plot Settings"));
  }

  void settingsModeEditsOneCheckedLineAndAppliesToThePlot() {
    PlotWidget plot(nullptr, "X", "Y");
    fill(plot);
    // A pen unlike that of the other lines, so the dialog's fields show whether they were read
    // from the line that is checked.
    plot.graph(2)->setPen(QPen(Qt::black, 2, Qt::DashDotLine));
    PlotImageOptionsDialog dialog(&plot, PlotImageOptionsDialog::Mode::Settings, {});
    Ui::SaveImageWidget* ui = dialog.form();
    QVERIFY(ui->previewContainer->isHidden());
    QListWidget* list = ui->graphListWidget;
    QCOMPARE(list->count(), 3);
    list->item(2)->setCheckState(Qt::Checked);
    QCOMPARE(list->item(0)->checkState(), Qt::Unchecked);
    QCOMPARE(list->item(2)->checkState(), Qt::Checked);
    QCOMPARE(ui->lineStyleComboBox->currentText(), QString("Dash Dot"));
    // Unchecking the only checked line is undone, so there is always one line for the pen fields
    // to edit.
    list->item(2)->setCheckState(Qt::Unchecked);
    QCOMPARE(list->item(2)->checkState(), Qt::Checked);
    ui->lineWidthSpinBox->setValue(4.5);
    ui->transparentBgCheckBox->setChecked(true);
    QVERIFY(!ui->backgroundColorButton->isEnabled());
    ui->addHorizontalLinesCheckBox->setChecked(true);
    // Parts are trimmed, and empty or non-numeric ones are skipped, so this text yields two lines,
    // at 1 and at 2.5.
    ui->horizontalLinesEdit->setText(" 1 , , abc, 2.5 ");
    ui->gridStyleComboBox->setCurrentIndex(2);
    ui->showSubGridCheckBox->setChecked(true);
    dialog.accept();
    // The new width reaches the plot's own line, while the dash style, which was not edited, stays
    // as it was.
    QCOMPARE(plot.graph(2)->pen().widthF(), 4.5);
    QCOMPARE(plot.graph(2)->pen().style(), Qt::DashDotLine);
    QCOMPARE(plot.itemCount(), 2);
    QCOMPARE(qobject_cast<QCPItemLine*>(plot.item(1))->start->coords().y(), 2.5);
    QCOMPARE(plot.xAxis->grid()->pen().style(), Qt::DotLine);
    // The sub-grid has no colour field of its own here: its colour is the grid's, lightened by
    // QColor::lighter(150).
    QCOMPARE(plot.xAxis->grid()->subGridPen().color(), plot.xAxis->grid()->pen().color().lighter(150));
    QCOMPARE(plot.backgroundBrush().color().alpha(), 0);
    QCOMPARE(plot.axisRect(0)->autoMargins(), QCP::msNone);
  }

  void imagesHaveTheAskedSizeAndResolution() {
    PlotWidget plot(nullptr, "Timestep", "Number");
    fill(plot);
    const QString folder = gui_test::makeFolder("images");
    // The dialog's starting size is 512 x 256, so a scale of 2 gives the 1024 x 512 pixels
    // expected below.
    auto scaled = [](PlotImageOptionsDialog* dialog) { dialog->form()->scaleDoubleSpinBox->setValue(2.0); };
    for (const char* suffix : {"png", "jpg", "bmp"}) {
      const QString path = folder + "/plot." + suffix;
      // A successful export ends with a message box, whose OK has to be queued before the export
      // starts.
      gui_test::BoxAnswerer::instance().expect(QMessageBox::Ok);
      exportWith(plot, path, scaled);
      QCOMPARE(gui_test::BoxAnswerer::instance().takeBoxes().at(0).title, QString("Congratulation"));
      const QImage image(path);
      QCOMPARE(image.size(), QSize(1024, 512));
      // 3779 dots per metre is 96 dots per inch: 96 / 0.0254 = 3779.5, cut to a whole number. The
      // scale changes the pixel count but not this value.
      QCOMPARE(image.dotsPerMeterX(), 3779);
    }
    for (const char* suffix : {"png", "bmp"}) {
      const QString path = folder + "/dpcm." + suffix;
      gui_test::BoxAnswerer::instance().expect(QMessageBox::Ok);
      exportWith(plot, path, [](PlotImageOptionsDialog* dialog) {
        dialog->form()->resolutionSpinBox->setValue(40);
        dialog->form()->resolutionUnitComboBox->setCurrentText("DPCM");
      });
      // 40 dots per centimetre times 100 is 4000 per metre, which shows that the chosen unit is
      // taken into account.
      QCOMPARE(dotsPerMetre(path), 4000);
    }
    // The PDF page is width x height points.
    gui_test::BoxAnswerer::instance().expect(QMessageBox::Ok);
    exportWith(plot, folder + "/plot.pdf");
    const QByteArray pdf = gui_test::readFile(folder + "/plot.pdf");
    // Finds the page size as "/MediaBox [0 0 width height]" in the raw file, allowing for varying
    // blanks and decimals.
    const QRegularExpression box(R"(/MediaBox\s*\[\s*0\s+0\s+([\d.]+)\s+([\d.]+)\s*\])");
    // Latin-1 maps each byte to one character, so the binary parts of the PDF cannot upset the
    // search.
    const auto match = box.match(QString::fromLatin1(pdf));
    QVERIFY(match.hasMatch());
    QCOMPARE(match.captured(1).toDouble(), 512.0);
    QCOMPARE(match.captured(2).toDouble(), 256.0);
    views_test::saveScreenshot(&plot, "plot_export_source");
  }

  void uncheckedLinesAreLeftOutOfTheFileOnly() {
    PlotWidget plot(nullptr, "X", "Y");
    fill(plot);
    const QString path = gui_test::makeFolder("unchecked") + "/two.png";
    gui_test::BoxAnswerer::instance().expect(QMessageBox::Ok);
    // The legend and grid are switched off so that only the lines can bring colour into the
    // picture, and antialiasing so that their pixels keep the pure pen colour.
    exportWith(plot, path, [](PlotImageOptionsDialog* dialog) {
      dialog->form()->graphListWidget->item(1)->setCheckState(Qt::Unchecked);
      dialog->form()->showLegendCheckBox->setChecked(false);
      dialog->form()->showGridCheckBox->setChecked(false);
      dialog->form()->antiAliasingCheckBox->setChecked(false);
      views_test::saveScreenshot(dialog, "plot_export_dialog");
    });
    // The export works on its own view of the lines: leaving one out of the file must not hide it
    // in the source plot.
    QVERIFY(plot.graph(1)->visible());
    const QImage image = QImage(path).convertToFormat(QImage::Format_RGB32);
    bool red = false, green = false;
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) {
        const QRgb p = image.pixel(x, y);
        // Matches pixels close to pure red or pure green, which leaves out the white background,
        // the black text and the blue line.
        red = red || (qRed(p) > 200 && qGreen(p) < 60 && qBlue(p) < 60);
        green = green || (qGreen(p) > 200 && qRed(p) < 60 && qBlue(p) < 60);
      }
    }
    QVERIFY(red);     // line 0, Qt::red
    QVERIFY(!green);  // line 1, Qt::green, unchecked
  }

  void pathsWithoutASupportedEndingFail() {
    PlotWidget plot(nullptr, "X", "Y");
    fill(plot);
    // A bare name gets .png and goes to the documents folder.
    gui_test::BoxAnswerer::instance().expect(QMessageBox::Ok);
    exportWith(plot, "report");
    const QString report = Location::buildPath(Location::USER_DOCUMENTS_PATH, "report.png");
    QCOMPARE(QImage(report).size(), QSize(512, 256));
    // The file must not land in the working directory, where a relative name would normally point.
    QVERIFY(!QFile::exists("report.png"));
    QCOMPARE(gui_test::BoxAnswerer::instance().takeBoxes().size(), 1u);
    const QString folder = gui_test::makeFolder("bad");
    // The ending is matched by exact spelling, so neither the upper-case .PNG nor .jpeg counts as
    // supported. Both names must fail with a message and leave no file behind.
    for (const QString& name : {QString("report.PNG"), QString("report.jpeg")}) {
      gui_test::BoxAnswerer::instance().expect(QMessageBox::Ok);
      exportWith(plot, folder + "/" + name);
      const auto boxes = gui_test::BoxAnswerer::instance().takeBoxes();
      QCOMPARE(boxes.size(), 1u);
      QCOMPARE(boxes[0].title, QString("Save Image Failed"));
      QCOMPARE(boxes[0].text, "Save image to " + folder + "/" + name + " failed");
      QVERIFY(!QFile::exists(folder + "/" + name));
    }
    // An empty path asks for one; cancelling keeps the dialog open and writes nothing.
    QString title, start;
    bool stillOpen = false;
    ModalDriver::instance().then([&](QWidget* widget) {
      auto* dialog = qobject_cast<PlotImageOptionsDialog*>(widget);
      // Accepting with an empty path opens a file dialog, so its answer is queued first. The empty
      // answer stands for a cancel.
      ModalDriver::instance().answerFileDialog({}, &title, &start);
      QTimer::singleShot(0, dialog, [&stillOpen, dialog] {
        dialog->accept();
        stillOpen = dialog->isVisible();
        // The dialog stays open after the cancel, so it has to be rejected here for exportImage to
        // return.
        dialog->reject();
      });
    });
    plot.exportImage({});
    QCOMPARE(title, QString("Save Image"));
    // The file dialog starts in the documents folder with a suggested name.
    QCOMPARE(start, Location::buildPath(Location::USER_DOCUMENTS_PATH, "untitled.png"));
    QVERIFY(stillOpen);
  }

  void aWrittenImageIsOpenedOnlyWhenAskedAndOnlyOnSuccess() {
    PlotWidget plot(nullptr, "X", "Y");
    fill(plot);
    Opened opened;
    QDesktopServices::setUrlHandler("file", &opened, "open");
    NivarelSettings::instance().enableOpenExploreAfterExport(true);
    const QString folder = gui_test::makeFolder("opened");
    gui_test::BoxAnswerer::instance().expect(QMessageBox::Ok);
    // The failing export comes first. The single URL found at the end is the good file's, so the
    // failed one opened nothing.
    exportWith(plot, folder + "/bad.tif");
    gui_test::BoxAnswerer::instance().expect(QMessageBox::Ok);
    exportWith(plot, folder + "/good.png");
    // Work still in the global thread pool is finished before the URLs are counted, and
    // QTRY_COMPARE then runs the event loop for calls that arrive late.
    QThreadPool::globalInstance()->waitForDone();
    QTRY_COMPARE(opened.urls.size(), 1);
    QCOMPARE(opened.urls[0], QUrl::fromLocalFile(folder + "/good.png"));
    // The setting and the handler hold for the whole process, and `opened` is a local object, so
    // both are undone before the function ends.
    NivarelSettings::instance().enableOpenExploreAfterExport(false);
    QDesktopServices::unsetUrlHandler("file");
  }

  // Settings > Style > Dark with the mass plot and a plotted column's window open: both are
  // redrawn at once, their tick labels in the dark style's text colour.
  void aStyleChangeRedrawsEveryOpenPlot() {
    MassPlotWidget mass(nullptr);
    mass.resize(500, 300);
    // range(0, 100, 5) gives 0, 25, 50, 75 and 100, one x value for each of the five entries in
    // both lists.
    mass.plot(range(0, 100, 5), {1, 0.8, 0.6, 0.5, 0.4}, {0, -0.2, -0.2, -0.1, -0.1});
    mass.show();
    auto table = std::make_shared<analyzer::FloatTable>();
    table->headers.values = {"Gas", "Liquid", "Solid", "TG", "DTG"};
    table->index.values = {0, 10, 20};
    // One row for each index value and one column for each header; the column plotted below is
    // number 3, TG.
    table->rows = {{0, 0, 1, 1, 0}, {0.2F, 0, 0.8F, 0.8F, -0.2F}, {0.5F, 0.1F, 0.4F, 0.4F, -0.4F}};
    MassTableWidget massTable;
    massTable.tableModel()->setTable(table);
    // Emitting the header's own signal takes the same path as asking for a plot from the column
    // header, after which getPlotWidget() returns the window it opened.
    emit massTable.getHeaderView()->plot(3);
    PlotWidget* column = massTable.getPlotWidget();
    QVERIFY(QTest::qWaitForWindowExposed(&mass));
    QVERIFY(QTest::qWaitForWindowExposed(column));
    QCoreApplication::processEvents();
    const QList<PlotWidget*> plots{&mass, column};
    // The comparison only means something when starting from the light style, so that is checked
    // first.
    QCOMPARE(NivarelSettings::instance().getStyle(), QSS::Style::Light);
    for (PlotWidget* plot : plots) QCOMPARE(tickLabelInk(plot), QSS::getPlotTextColor(QSS::Style::Light));

    QSS::refreshAndUpdateSettings(QSS::Style::Dark);
    // Lets pending repaints run before the plots are grabbed. Nothing is replotted by hand, so the
    // new colours can only come from the style change.
    QCoreApplication::processEvents();
    for (PlotWidget* plot : plots) {
      QCOMPARE(tickLabelInk(plot), QSS::getPlotTextColor(QSS::Style::Dark));
      // The same corner pixel that tickLabelInk takes as background, so label and background
      // colours are both checked.
      QCOMPARE(plot->grab().toImage().pixelColor(2, 2), QSS::getBackgroundColor(QSS::Style::Dark));
    }
    views_test::saveScreenshot(&mass, "plot_style_dark_mass");
    views_test::saveScreenshot(column, "plot_style_dark_column");
    // The style is shared by the whole process; later tests expect to start from the light one.
    QSS::refreshAndUpdateSettings(QSS::Style::Light);
  }

  // An export over an existing file asks first; No returns to the dialog and keeps the file.
  void anExportAsksBeforeReplacingAFile() {
    PlotWidget plot(nullptr, "X", "Y");
    fill(plot);
    const QString path = gui_test::makeFolder("replace") + "/plot.png";
    // These bytes are not an image, so reading a 512 x 256 picture from the path later proves that
    // the file was replaced.
    const QByteArray old("an earlier picture");
    gui_test::writeFile(path, old);
    const QString question = path + " already exists.\nDo you want to replace it?";
    bool stillOpen = false;
    ModalDriver::instance().then([&](QWidget* widget) {
      auto* dialog = qobject_cast<PlotImageOptionsDialog*>(widget);
      QVERIFY(dialog);
      // Both accepts happen in one dialog. The first is answered No and must leave it open; the
      // second gets Yes to the question and then OK to the success box, in the order queued.
      gui_test::BoxAnswerer::instance().expect(QMessageBox::No);
      dialog->accept();
      stillOpen = dialog->isVisible();
      gui_test::BoxAnswerer::instance().expect(QMessageBox::Yes);
      gui_test::BoxAnswerer::instance().expect(QMessageBox::Ok);
      dialog->accept();
    });
    plot.exportImage(path);
    QVERIFY(stillOpen);
    const auto boxes = gui_test::BoxAnswerer::instance().takeBoxes();
    // The question twice, then the success message.
    QCOMPARE(boxes.size(), 3u);
    QCOMPARE(boxes[0].title, QString("Save Image"));
    QCOMPARE(boxes[0].text, question);
    QCOMPARE(boxes[1].text, question);
    QCOMPARE(boxes[2].title, QString("Congratulation"));
    QCOMPARE(QImage(path).size(), QSize(512, 256));

    // No keeps the old file byte for byte, whatever the dialog does next.
    gui_test::writeFile(path, old);
    ModalDriver::instance().then([&](QWidget* widget) {
      auto* dialog = qobject_cast<PlotImageOptionsDialog*>(widget);
      gui_test::BoxAnswerer::instance().expect(QMessageBox::No);
      dialog->accept();
      // Closes the dialog that No has kept open, so that exportImage returns.
      dialog->reject();
    });
    plot.exportImage(path);
    // Only the question appeared: no success or failure message follows a No.
    QCOMPARE(gui_test::BoxAnswerer::instance().takeBoxes().size(), 1u);
    QCOMPARE(gui_test::readFile(path), old);

    // A path chosen with Browse was asked about by the file dialog: no second question.
    ModalDriver::instance().then([&](QWidget* widget) {
      auto* dialog = qobject_cast<PlotImageOptionsDialog*>(widget);
      ModalDriver::instance().answerFileDialog(path);
      // This Yes is for the file dialog's own question, asked while Browse is being clicked.
      // Accepting afterwards should bring only the success box, so a single OK is queued for it.
      gui_test::BoxAnswerer::instance().expect(QMessageBox::Yes);
      dialog->form()->browseFilePathButton->click();
      gui_test::BoxAnswerer::instance().expect(QMessageBox::Ok);
      dialog->accept();
    });
    plot.exportImage({});
    const auto browsed = gui_test::BoxAnswerer::instance().takeBoxes();
    // A second question from the export dialog would make this 3. The first text names just
    // "plot.png", without the folder, which marks it as the file dialog's question.
    QCOMPARE(browsed.size(), 2u);
    QCOMPARE(browsed[0].text, "plot.png already exists.\nDo you want to replace it?");
    QCOMPARE(browsed[1].title, QString("Congratulation"));
    QCOMPARE(QImage(path).size(), QSize(512, 256));
  }

  // DTG lies far below TG's range: on the left axis it would be missing from the picture.
  void aDoubleAxesPlotKeepsItsRightAxisInThePreview() {
    DoubleAxesPlotWidget plot(nullptr, "T", "TG", "DTG");
    plot.plot(range(0, 10, 3), {1, 0.5, 0.2}, {0, -0.05, -0.03});
    // The dialog is built but never run, so the preview and the form are checked just as the
    // constructor leaves them.
    PlotImageOptionsDialog dialog(&plot, PlotImageOptionsDialog::Mode::Export, "x.png");
    QCOMPARE(dialog.preview()->graphCount(), 2);
    QCOMPARE(dialog.preview()->graph(0)->valueAxis(), dialog.preview()->yAxis);
    QCOMPARE(dialog.preview()->graph(1)->valueAxis(), dialog.preview()->yAxis2);
    QVERIFY(dialog.preview()->yAxis2->visible());
    QCOMPARE(dialog.preview()->yAxis2->label(), QString("DTG"));
    // The right axis keeps the source plot's own range and is not stretched to that of TG.
    QCOMPARE(dialog.preview()->yAxis2->range(), plot.yAxis2->range());
    // Compares the addresses of the data containers: the preview's line shares the source graph's
    // points and does not copy them, so a change to the points through one shows in the other.
    QCOMPARE(dialog.preview()->graph(1)->data().data(), plot.graph(1)->data().data());
    QCOMPARE(dialog.windowTitle(), QString("Export Image Options"));
    QCOMPARE(dialog.form()->filePathLineEdit->text(), QString("x.png"));
  }
};

NIVAREL_GUI_TEST_MAIN(PlotWidgetTest)
#include "plot_widget_test.moc"
