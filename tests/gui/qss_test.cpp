// Style sheets, plain and scrambled, and the plot colours in their comments.

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include "gui/location.h"
#include "gui/qss.h"
#include "gui/settings.h"
#include "gui/utils/qss_key.h"
#include "gui_test.h"

using gui::internal::QSS;

namespace {

// Follows a style sheet from disk to the screen: colours parsed from its comments, scrambled files
// decoded, paths resolved, and a chosen style applied and stored. scrambled() encodes text with
// the program's own key and marker, so the loader can be checked by a round trip. The later tests
// render real widgets and compare their pictures. refreshAndUpdateSettings changes the
// application's sheet and the shared settings, so a test that depends on a style sets it first.
QByteArray scrambled(const QByteArray& plain) {
  const std::string_view key = gui::internal::qss_key::KEY;
  QByteArray bytes = plain;
  // Byte i is combined with key byte i % key.size(), so the key starts over when it runs out. XOR
  // undoes itself: the same pass over the result gives the plain bytes back.
  for (qsizetype i = 0; i < bytes.size(); ++i) bytes[i] = char(bytes[i] ^ key[std::size_t(i) % key.size()]);
  // Hex digits keep the body printable whatever bytes the XOR yields.
  return QByteArray(gui::internal::qss_key::MARKER.data()) + "\n" + bytes.toHex() + "\n";
}

}  // namespace

class QssTest : public QObject {
  Q_OBJECT

 private slots:
  // A default QColor in the second column is an invalid colour and means that nothing usable was
  // found. The rows fix the rules: the token matches in either case, the colon follows it
  // directly, the comment must be closed, and the first match decides.
  void paletteCommentsGiveColours_data() {
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<QColor>("grid");
    QTest::newRow("token in capitals") << "/* Custom-Plot-GRID: #a1b2c3 */" << QColor("#a1b2c3");
    QTest::newRow("blank before the colon") << "/* custom-plot-grid : #a1b2c3 */" << QColor();
    QTest::newRow("misspelt colour") << "/* custom-plot-grid: bluee */" << QColor();
    QTest::newRow("unclosed comment") << "/* custom-plot-grid: #a1b2c3" << QColor();
    QTest::newRow("first comment counts")
        << "/* custom-plot-grid: red */ /* custom-plot-grid: blue */" << QColor("red");
  }
  void paletteCommentsGiveColours() {
    QFETCH(QString, sheet);
    QFETCH(QColor, grid);
    QCOMPARE(QSS::paletteColor(sheet, "custom-plot-grid"), grid);
  }

  void scrambledFilesCycleTheKey() {
    const QString folder = gui_test::makeFolder("scrambled");
    const QByteArray plain = "QWidget { color: #12345; }";  // 26 bytes
    QCOMPARE(plain.size(), 26);
    gui_test::writeFile(folder + "/s.qss", scrambled(plain));
    QCOMPARE(QSS::loadStyle(folder + "/s.qss"), QString::fromUtf8(plain));

    // Skips the marker and the line break after it, then drops the final line break, so that only
    // hex digits are left.
    const QByteArray hex = scrambled(plain).mid(gui::internal::qss_key::MARKER.size() + 1).trimmed();
    const auto last = static_cast<unsigned char>(QByteArray::fromHex(hex).at(25));
    // Index 25 is expected to meet the first key byte again. That follows when 25 is a multiple of
    // the key's length, so a key of another length needs another plain text here.
    QCOMPARE(char(last ^ gui::internal::qss_key::KEY[0]), '}');
  }

  // The marker counts only at the very start of the file. With one line break ahead of it the text
  // comes back unchanged, marker and hex digits included.
  void aLineBreakBeforeTheMarkerMakesTheFilePlain() {
    const QString path = gui_test::makeFolder("plain") + "/p.qss";
    const QByteArray text = "\n" + scrambled("QWidget {}");
    gui_test::writeFile(path, text);
    QCOMPARE(QSS::loadStyle(path), QString::fromUtf8(text));
  }

  void stylePathsLieUnderResources() {
    QCOMPARE(QSS::getStylePath(QSS::Style::Dark), gui_test::appPath() + "/resources/styles/dark.qss");
    // The Admin sheet is not named after its style, so a path cannot be derived from the
    // enumeration's name.
    QCOMPARE(QSS::getStylePath(QSS::Style::Admin), gui_test::appPath() + "/resources/styles/kestrov.qss");
    QCOMPARE(QSS::getStylePath(static_cast<QSS::Style>(8)), QString());
  }

  // The shipped styles, the scrambled one included, carry all nine plot colours.
  void shippedStylesCarryTheirPalettes() {
    for (QSS::Style style : {QSS::Style::Light, QSS::Style::Orange, QSS::Style::Dark, QSS::Style::Admin}) {
      const QColor colours[] = {
          QSS::getBackgroundColor(style),
          QSS::getPlotAxisColor(style),
          QSS::getPlotLineColor(style),
          QSS::getPlotGridColor(style),
          QSS::getPlotReferenceLineColor(style),
          QSS::getPlotTextColor(style),
          QSS::getPlotLegendBackgroundColor(style),
          QSS::getPlotLegendBorderColor(style),
          QSS::getPlotLegendTextColor(style),
      };
      for (const QColor& colour : colours) QVERIFY(colour.isValid());
    }
    // Validity alone would also hold with another style's colours; a definite value ties the check
    // to this sheet.
    QCOMPARE(QSS::getBackgroundColor(QSS::Style::Admin), QColor("#f4f7f2"));
    QVERIFY(QSS::loadStyle(QSS::getStylePath(QSS::Style::Admin)).contains("QProgressBar::chunk"));
  }

  void switchingAppliesAndStoresTheStyle() {
    QSS::refreshAndUpdateSettings(QSS::Style::Orange);
    // The applied sheet keeps its comments, so the plot line colour tells which style is active.
    QVERIFY(qApp->styleSheet().contains("/* custom-plot-line: #e8710a */"));
    QCOMPARE(gui::internal::NivarelSettings::instance().getStyle(), QSS::Style::Orange);
  }

  // Qt's own file dialog, as the application opens it: every tool button
  // (Back, Forward, Parent Directory, New Folder, List View, Detail View)
  // draws its icon in every style. Screenshots under build/screenshots.
  void fileDialogToolButtonsShowTheirIcons_data() {
    QTest::addColumn<int>("style");
    QTest::addColumn<int>("mode");
    for (QSS::Style style : {QSS::Style::Light, QSS::Style::Orange, QSS::Style::Dark, QSS::Style::Admin}) {
      const std::string_view name = EnumIO<QSS::Style>::str(style);
      // Styles and modes travel as int, a type the data table knows without registration.
      QTest::addRow("%s open", name.data()) << int(style) << int(QFileDialog::AcceptOpen);
      QTest::addRow("%s save", name.data()) << int(style) << int(QFileDialog::AcceptSave);
    }
  }
  void fileDialogToolButtonsShowTheirIcons() {
    QFETCH(int, style);
    QFETCH(int, mode);
    QSS::refreshAndUpdateSettings(QSS::Style(style));
    QFileDialog dialog(nullptr, "Choose", gui_test::makeFolder("dialog"));
    // Only Qt's own dialog has child buttons that can be found by name and follow the style sheet.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptMode(mode));
    dialog.resize(760, 460);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // The row name becomes the file name: "Admin open" gives file_dialog_admin_open.png.
    const QString name = "file_dialog_" + QString(QTest::currentDataTag()).toLower().replace(' ', '_');
    QDir().mkpath(NIVAREL_BIN_DIR "/../screenshots");
    dialog.grab().save(NIVAREL_BIN_DIR "/../screenshots/" + name + ".png");

    // These are the object names Qt gives the buttons inside its dialog; a name that is not found
    // fails with that name in the message.
    const QStringList names = {"backButton",      "forwardButton",  "toParentButton",
                               "newFolderButton", "listModeButton", "detailModeButton"};
    for (const QString& buttonName : names) {
      auto* button = dialog.findChild<QToolButton*>(buttonName);
      QVERIFY2(button, qPrintable(buttonName));
      QVERIFY2(!button->icon().isNull(), qPrintable(buttonName));
      // The icon shows when drawing the button without it changes the picture.
      const QImage withIcon = button->grab().toImage();
      const QIcon icon = button->icon();
      button->setIcon(QIcon());
      const QImage without = button->grab().toImage();
      // The icon is put back before the check, as a failing QVERIFY2 leaves the function at once.
      button->setIcon(icon);
      QVERIFY2(withIcon != without, qPrintable(buttonName + " draws no icon"));
    }
  }

  // A disabled button or field is drawn apart from an enabled one in every style.
  void disabledControlsLookDisabled_data() {
    QTest::addColumn<int>("style");
    for (QSS::Style style : {QSS::Style::Light, QSS::Style::Orange, QSS::Style::Dark, QSS::Style::Admin}) {
      QTest::addRow("%s", EnumIO<QSS::Style>::str(style).data()) << int(style);
    }
  }
  void disabledControlsLookDisabled() {
    QFETCH(int, style);
    QSS::refreshAndUpdateSettings(QSS::Style(style));
    // Each picture comes from a fresh widget of the same size and text, so only the enabled state
    // can make a difference. ensurePolished applies the style sheet to a widget that is not shown.
    const auto picture = [](QWidget&& widget, bool enabled) {
      widget.setEnabled(enabled);
      widget.resize(120, 30);
      widget.ensurePolished();
      return widget.grab().toImage();
    };
    QVERIFY(picture(QPushButton("Generate"), true) != picture(QPushButton("Generate"), false));
    QVERIFY(picture(QLineEdit("C H O"), true) != picture(QLineEdit("C H O"), false));
  }

  void aMissingStyleFileClearsTheSheetButIsStored() {
    // A sheet is set beforehand so that the clearing can be seen.
    qApp->setStyleSheet("QWidget {}");
    const QString previous = gui::internal::Location::APP_PATH;
    gui::internal::Location::APP_PATH = gui_test::makeFolder("no-styles");
    gui_test::LogCapture log;
    QSS::refreshAndUpdateSettings(QSS::Style::Dark);
    // APP_PATH is global and is restored ahead of the checks, since a failing check would return
    // and leave the later tests with the empty folder.
    gui::internal::Location::APP_PATH = previous;
    QCOMPARE(qApp->styleSheet(), QString());
    QCOMPARE(gui::internal::NivarelSettings::instance().getStyle(), QSS::Style::Dark);
    QVERIFY(log.contains("error|Failed: qss `" + gui_test::root().toStdString() +
                         "/no-styles/resources/styles/dark.qss` not found, return"));
  }
};

NIVAREL_GUI_TEST_MAIN(QssTest)
#include "qss_test.moc"
