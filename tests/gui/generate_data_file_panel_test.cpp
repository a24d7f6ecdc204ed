// The data-file panel through its controls and the real engine on the
// converter's ethane and water fixtures: generation, confirmation, formatting,
// the refused shifts and paths, the force-field list, two requests in a row
// and saving on close.

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>

#include <sys/resource.h>
#include <csignal>
#include <functional>
#include <optional>

#include "gui/tools/generate_data_file_widget.h"
#include "gui_test.h"
#include "tool_panels_support.h"

using gui::internal::ConfirmDataContextWidget;
using gui::internal::GenerateDataFilePanel;
using tools_test::accept;
using tools_test::child;
using tools_test::generate;

namespace {

// Structures are named by their path without a suffix: the converter reads several files with one
// base, such as base + ".car".
const QString kEthane = NIVAREL_TEST_DATA "/struct2data/ethane";
const QString kWater = NIVAREL_TEST_DATA "/struct2data/water";
const QString kBenzene = NIVAREL_TEST_DATA "/struct2data/benzene";

QLineEdit* field(QWidget* panel, const char* name) { return child<QLineEdit>(panel, name); }
QPlainTextEdit* formattedEditor(QWidget* panel) {
  return child<QPlainTextEdit>(panel, "formattedPlainTextEdit");
}

// Sets the three inputs that Generate depends on. In a list that is not editable, setCurrentText
// with a name that is not listed changes nothing, so a misspelt force field would leave the
// previous choice in place.
void fill(GenerateDataFilePanel& panel, const QString& base, const QString& output,
          const QString& forceField = "cvff_test") {
  field(&panel, "inputFileLineEdit")->setText(base);
  field(&panel, "outputFileLineEdit")->setText(output);
  child<QComboBox>(&panel, "forceFiledComboBox")->setCurrentText(forceField);
}

void cancel(ConfirmDataContextWidget* dialog) {
  child<QDialogButtonBox>(dialog, "buttonBox")->button(QDialogButtonBox::Cancel)->click();
}

void press(QWidget* panel, const char* button) { child<QPushButton>(panel, button)->click(); }

// Taking the boxes also empties the record, so a second call returns just those shown since the
// first. Code that waits for several boxes has to collect the results.
std::vector<gui_test::BoxAnswerer::Box> boxes() { return gui_test::BoxAnswerer::instance().takeBoxes(); }

// The boxes shown once at least one was: a failed run's box comes after the worker's end.
std::vector<gui_test::BoxAnswerer::Box> waitForBoxes() {
  std::vector<gui_test::BoxAnswerer::Box> shown;
  // Gives up after 10 s with an empty vector. It does not fail the test itself, so callers check
  // the size.
  for (int waited = 0; shown.empty() && waited < 10000; waited += 10) {
    QTest::qWait(10);
    shown = boxes();
  }
  return shown;
}

// Presses Generate for a run that fails and gives the text of its box, or what went otherwise.
QString failedGenerationText(GenerateDataFilePanel& panel) {
  gui_test::BoxAnswerer::instance().expect(QMessageBox::Ok);
  press(&panel, "generatePushButton");
  // The box can only be waited for once the run has ended. The texts in parentheses returned here
  // and below equal no expected message, so the caller's comparison fails and prints what
  // happened.
  if (!QTest::qWaitFor([&panel] { return !panel.isGenerating(); }, 120000)) return "(still generating)";
  const auto shown = waitForBoxes();
  if (shown.size() != 1) return QString("(%1 boxes)").arg(shown.size());
  if (shown[0].title != "GenerateStruct2dataDataFailed") return "(box titled " + shown[0].title + ")";
  return shown[0].text;
}

// The pictures are a by-product for people to look at: the result of save() is ignored, so an
// unwritable folder does not fail a test.
void saveScreenshot(QWidget* widget, const QString& name) {
  QDir().mkpath(NIVAREL_BIN_DIR "/../screenshots");
  widget->grab().save(QStringLiteral(NIVAREL_BIN_DIR "/../screenshots/") + name + ".png");
}

// Keeps the converter editor's text of the moment a message box titled `title` is shown, and a picture of the
// box.
class BoxShownSnapshot : public QObject {
 public:
  BoxShownSnapshot(QWidget* panel, QString title) : panel_(panel), title_(std::move(title)) {
    // A filter on the application sees the events of every widget in the main thread, so the box
    // is caught without a pointer to it, which the test could not get while the panel's own call
    // is showing it.
    qApp->installEventFilter(this);
  }
  ~BoxShownSnapshot() override { qApp->removeEventFilter(this); }
  std::optional<QString> editorText;
  QPixmap picture;

  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* box = qobject_cast<QMessageBox*>(watched);
    // The title singles out the box, and the empty optional restricts the snapshot to the first
    // time it is shown.
    if (event->type() == QEvent::Show && box && box->windowTitle() == title_ && !editorText) {
      editorText = child<QPlainTextEdit>(panel_, "struct2dataPlainTextEdit")->toPlainText();
      // Grabbing waits for the next turn of the event loop, when the box has handled its show
      // event. With the box as context object the call is dropped if the box is destroyed first.
      QTimer::singleShot(0, box, [this, box] { picture = box->grab(); });
    }
    // Returning false passes the event on, so watching does not alter what the box does.
    return false;
  }

 private:
  QWidget* panel_;
  QString title_;
};

// Lowers the file-size limit of this process for its life, so writes beyond `bytes` fail.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &saved_);
    // By default SIGXFSZ ends the process when a write crosses the limit. Ignored, it lets the
    // write fail with an error that the panel can report. The signal stays ignored after this
    // object is gone.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = saved_;
    // Only the soft limit is lowered. The hard limit stays, which is what allows the destructor to
    // raise the soft one again without privileges. The limit holds for the entire process, so the
    // object should live just as long as the writes that must fail.
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() { ::setrlimit(RLIMIT_FSIZE, &saved_); }

 private:
  rlimit saved_{};
};

}  // namespace

// The usual path through a test is fill(), then generate() with a function that accepts or cancels
// the confirmation dialog, then a comparison of the output file, the two editors and the boxes
// shown. Runs that fail before the dialog press Generate directly instead and wait until
// isGenerating() is false.
class GenerateDataFilePanelTest : public QObject {
  Q_OBJECT

  tools_test::WaitBoxFilter waitBoxes_;
  // The folder and the copied ethane base path are set anew by init() for each data row, so
  // overwrite questions arise just in tests that create the output first.
  QString folder_;
  QString base_;

 private slots:
  void initTestCase() { tools_test::prepareDataRoot(); }

  void init() {
    gui_test::BoxAnswerer::instance().reset();
    folder_ = gui_test::makeFolder("run");
    base_ = tools_test::copyStructure(kEthane, folder_);
  }

  void aNewPanelListsTheForceFieldsAndShowsTheUsage() {
    GenerateDataFilePanel panel(nullptr);
    QCOMPARE(panel.windowTitle(), QString("Generate Data File"));
    QVERIFY(panel.testAttribute(Qt::WA_DeleteOnClose));
    auto* forceFields = child<QComboBox>(&panel, "forceFiledComboBox");
    QStringList names;
    for (int index = 0; index < forceFields->count(); ++index) names << forceFields->itemText(index);
    QVERIFY2(names.contains("hbn_cvff") && names.contains("cvff_test"), qPrintable(names.join(' ')));
    // The list must be sorted whatever order the directory listing has.
    QVERIFY(std::is_sorted(names.begin(), names.end()));
    QCOMPARE(child<QComboBox>(&panel, "classComboBox")->currentText(), QString("I"));
    QVERIFY(formattedEditor(&panel)->toPlainText().startsWith("USAGE: struct2data #Car/Mdf_File"));
    QVERIFY(
        child<QPlainTextEdit>(&panel, "struct2dataPlainTextEdit")->toPlainText().contains("COMMAND LINE"));
    QCOMPARE(formattedEditor(&panel)->font().styleHint(), QFont::Monospace);
    QVERIFY(!child<QPushButton>(&panel, "generatePushButton")->isEnabled());
    QVERIFY(!child<QPushButton>(&panel, "updatePushButton")->isEnabled());
    // The panel has not been shown yet, so isVisible() would be false for every child. isHidden()
    // tells whether the widget itself was hidden.
    QVERIFY(child<QWidget>(&panel, "itemsWidget")->isHidden());

    // Generate needs both structure files and an output that is not blank.
    fill(panel, " " + base_ + " ", "   ");
    // The structure path with blanks around it is fine; the blank output alone keeps the button
    // off, as the next step shows.
    QVERIFY(!child<QPushButton>(&panel, "generatePushButton")->isEnabled());
    field(&panel, "outputFileLineEdit")->setText(folder_ + "/ethane.data");
    QVERIFY(child<QPushButton>(&panel, "generatePushButton")->isEnabled());
    field(&panel, "inputFileLineEdit")->setText(folder_ + "/missing");
    QVERIFY(!child<QPushButton>(&panel, "generatePushButton")->isEnabled());

    // A never formatted panel has nothing to save: it closes without a question.
    panel.resize(950, 619);
    panel.show();
    saveScreenshot(&panel, "generate_data_file_new");
    QVERIFY(!panel.hasUnsavedFormattedText());
    QVERIFY(panel.close());
    QVERIFY(boxes().empty());
  }

  void generateConfirmAndWrite() {
    // The panel deletes itself after closing, so it lives on the heap. The QPointer turns null
    // once the deferred deletion has run, which the end of the test waits for.
    auto* panel = new GenerateDataFilePanel(nullptr);
    QPointer<GenerateDataFilePanel> alive(panel);
    panel->resize(950, 619);
    panel->show();
    const QString output = folder_ + "/ethane.data";
    fill(*panel, base_, output);

    // While the converter runs: the wait box stays up, the inputs are disabled.
    bool checkedWhileRunning = false;
    // The timer fires when generate() below lets the event loop run, that is, in the middle of the
    // conversion. The captured references stay valid because generate() returns after that.
    QTimer::singleShot(0, panel, [&] {
      auto* wait = panel->findChild<gui::internal::HintCloseMessageBox*>();
      QVERIFY(wait && wait->isVisible());
      QCOMPARE(wait->windowTitle(), QString("Generating Data"));
      QCOMPARE(wait->text(), QString("Data generating, please wait"));
      QVERIFY(wait->buttons().isEmpty());
      // Neither Escape nor close() may dismiss the wait box, since the user would then face a
      // disabled panel without an explanation.
      QTest::keyClick(wait, Qt::Key_Escape);
      QVERIFY(!wait->close());
      QVERIFY(wait->isVisible());
      QVERIFY(!field(panel, "inputFileLineEdit")->isEnabled());
      QVERIFY(!child<QComboBox>(panel, "forceFiledComboBox")->isEnabled());
      QVERIFY(!child<QPushButton>(panel, "generatePushButton")->isEnabled());
      // A failing QVERIFY leaves just the lambda. Setting the flag last lets the check after
      // generate() prove that the timer ran and that everything above held.
      checkedWhileRunning = true;
    });
    gui_test::LogCapture log;
    generate(*panel, [](ConfirmDataContextWidget* dialog) {
      saveScreenshot(dialog, "confirm_atom_data");
      // The columns are type number, an empty one, mass and force-field type. The empty one is
      // filled in next: "C" for type c turns into the comment "# C(c)" in the written file.
      QCOMPARE(tools_test::rows(dialog->table()), (QStringList{"1||12.011000|c", "2||1.008000|hc"}));
      dialog->table()->item(0, 1)->setText("C");
      dialog->table()->item(1, 1)->setText("H");
      accept(dialog);
    });
    QVERIFY(checkedWhileRunning);
    QVERIFY(boxes().empty());
    QVERIFY(waitBoxes_.seen >= 2);
    QVERIFY(log.contains("Request generate-data: input='" + base_.toStdString()));
    QVERIFY(log.contains("shift='0 0 0' ignoreErrors=true"));

    // The formatted file is written and shown; the converter's file beside it.
    const QString written = QString::fromUtf8(gui_test::readFile(output));
    QVERIFY(written.startsWith("# Nivarel formatted lammps data file "));
    QVERIFY2(written.contains("8 atoms\n") && written.contains("2 atom types\n"), qPrintable(written));
    QVERIFY2(written.contains("# C(c)\n") && written.contains("# H(hc)\n"), qPrintable(written));
    // Bonds are not among the parts ticked by default.
    QVERIFY(!written.contains("Bonds"));
    QCOMPARE(formattedEditor(panel)->toPlainText(), written);
    // The editor becomes editable after a successful write, as its text then belongs to a file.
    QVERIFY(!formattedEditor(panel)->isReadOnly());
    QVERIFY(QFileInfo(folder_ + "/ethane_struct2data.data").isFile());
    QCOMPARE(child<QPlainTextEdit>(panel, "struct2dataPlainTextEdit")->toPlainText(),
             QString::fromUtf8(gui_test::readFile(folder_ + "/ethane_struct2data.data")));
    QVERIFY(child<QPushButton>(panel, "updatePushButton")->isEnabled());
    QVERIFY(field(panel, "inputFileLineEdit")->isEnabled());
    QVERIFY(!child<QWidget>(panel, "itemsWidget")->isHidden());
    const QList<int> sizes = child<QWidget>(panel, "showTextWidget")->findChild<QSplitter*>()->sizes();
    // Integer shares of the actual width: for a total of 930 the middle may take 93 to 186 and
    // each side needs at least 372.
    const int total = sizes[0] + sizes[1] + sizes[2];
    // 45/10/45, the items panel held at its fixed width when a tenth is too narrow for it.
    QVERIFY2(
        sizes[0] == sizes[2] && sizes[1] >= total / 10 && sizes[1] <= total / 5 && sizes[0] >= total * 2 / 5,
        qPrintable(QString("%1 %2 %3").arg(sizes[0]).arg(sizes[1]).arg(sizes[2])));
    saveScreenshot(panel, "generate_data_file");

    // Saved as shown: the panel closes without a question and deletes itself.
    QVERIFY(!panel->hasUnsavedFormattedText());
    press(panel, "exitPushButton");
    QTRY_VERIFY(alive.isNull());
    QVERIFY(boxes().empty());
  }

  void theShiftMustBeThreeNumbers_data() {
    QTest::addColumn<QString>("shift");
    QTest::addColumn<QString>("logged");  // empty: refused
    // The log shows the shift as parsed and printed again, so 1e2 appears as 100.
    QTest::newRow("scientific and negative") << "1e2 -0.5 7"
                                             << "shift='100 -0.5 7'";
    // Tabs and runs of blanks separate like a single blank, and a fourth number is kept, so three
    // is the minimum and not the exact count.
    QTest::newRow("more than three") << " 1\t2  3 4 "
                                     << "shift='1 2 3 4'";
    QTest::newRow("commas") << "1, 2, 3"
                            << "";
    QTest::newRow("plus sign") << "+1 2 3"
                               << "";
    QTest::newRow("two numbers") << "1 2"
                                 << "";
    // Three of the four words are numbers, but one that is not refuses the whole input.
    QTest::newRow("letters") << "1 2 x 3"
                             << "";
    // The largest float is about 3.4e38, so 1e39 is refused although a double could hold it.
    QTest::newRow("beyond a float") << "1e39 0 0"
                                    << "";
    QTest::newRow("empty") << ""
                           << "";
  }

  void theShiftMustBeThreeNumbers() {
    QFETCH(QString, shift);
    QFETCH(QString, logged);
    GenerateDataFilePanel panel(nullptr);
    const QString output = folder_ + "/ethane.data";
    fill(panel, base_, output);
    field(&panel, "shiftLineEdit")->setText(shift);
    gui_test::LogCapture log;
    if (logged.isEmpty()) {
      gui_test::BoxAnswerer::instance().expect(QMessageBox::Ok);
      press(&panel, "generatePushButton");
      // The box is there as soon as the click returns, as the shift is checked before a worker
      // starts; no waiting is needed.
      const auto shown = boxes();
      QCOMPARE(shown.size(), 1u);
      QCOMPARE(shown[0].title, QString("Invalid Shift"));
      QCOMPARE(shown[0].text, QString("Shift %1 is not three numbers").arg(shift.trimmed()));
      QVERIFY(!panel.isGenerating());
      // Neither the log line nor the converter's file may exist, which shows that the refusal
      // comes before the request is made.
      QVERIFY(!log.contains("Request generate-data"));
      QVERIFY(!QFileInfo::exists(folder_ + "/ethane_struct2data.data"));
      return;
    }
    // The request is logged before the dialog appears, so cancelling the dialog is enough for this
    // check and no output is written.
    generate(panel, cancel);
    QVERIFY2(log.contains(logged.toStdString()), log.text().c_str());
    QVERIFY(boxes().empty());
  }

  void generateNeedsAForceField_data() {
    QTest::addColumn<bool>("folder");
    QTest::addColumn<QStringList>("forceFields");
    QTest::newRow("no frc_files folder") << false << QStringList{};
    QTest::newRow("empty frc_files folder") << true << QStringList{};
    QTest::newRow("one .frc") << true << QStringList{"cvff_test"};
  }

  void generateNeedsAForceField() {
    QFETCH(bool, folder);
    QFETCH(QStringList, forceFields);
    const QString root = gui_test::makeFolder("data-" + QString::number(forceFields.size()));
    const QString frc = root + "/frc_files";
    // Writing the readme creates the folder and also puts a file without the .frc suffix in it,
    // which must not appear in the list.
    if (folder) gui_test::writeFile(frc + "/readme.txt", "not a force field\n");
    for (const QString& name : forceFields) {
      QVERIFY(QFile::copy(NIVAREL_TEST_DATA "/struct2data/" + name + ".frc", frc + "/" + name + ".frc"));
    }
    // The root path is a global setting. It is replaced just while the panel is built, because the
    // list is read in the constructor, and put back at once so that later tests find the shared
    // data again.
    const std::string shared = AnalyzerSettings().paths.rootPath;
    AnalyzerMutableSettings().paths.rootPath = root.toStdString();
    GenerateDataFilePanel panel(nullptr);
    AnalyzerMutableSettings().paths.rootPath = shared;
    fill(panel, base_, folder_ + "/ethane.data");

    auto* list = child<QComboBox>(&panel, "forceFiledComboBox");
    QStringList listed;
    for (int index = 0; index < list->count(); ++index) listed << list->itemText(index);
    QCOMPARE(listed, forceFields);
    auto* hint = child<QLabel>(&panel, "forceFieldHintLabel");
    auto* generate = child<QPushButton>(&panel, "generatePushButton");
    if (!forceFields.isEmpty()) {
      QVERIFY(hint->isHidden());
      QVERIFY(generate->isEnabled());
      return;
    }
    // Nothing to choose: Generate stays off whatever the other fields hold, and the panel says why.
    QVERIFY(!generate->isEnabled());
    QVERIFY(!hint->isHidden());
    QCOMPARE(hint->text(),
             "No force field file found. Copy a .frc file into " + frc + " and open this panel again.");
    panel.resize(950, 619);
    panel.show();
    // Before show() only isHidden() could be asked; now the label has to be really visible to the
    // user.
    QVERIFY(hint->isVisible());
    saveScreenshot(&panel, "generate_data_file_no_force_field");
    QVERIFY(panel.close());
    QVERIFY(boxes().empty());
  }

  // A first request writes ethane to A.data and a second one, for water and B.data, is
  // cancelled at the confirmation, fails or succeeds; the text is edited and Close answered.
  void aSecondRequestNeverTakesTheFirstOnesFile_data() {
    QTest::addColumn<QString>("second");
    QTest::addColumn<int>("answer");
    // Three outcomes times two answers give six rows, with tags such as "failed, No".
    for (const char* second : {"cancelled", "failed", "succeeded"}) {
      QTest::addRow("%s, Yes", second) << QString(second) << int(QMessageBox::Yes);
      QTest::addRow("%s, No", second) << QString(second) << int(QMessageBox::No);
    }
  }

  void aSecondRequestNeverTakesTheFirstOnesFile() {
    QFETCH(QString, second);
    QFETCH(int, answer);
    auto* panel = new GenerateDataFilePanel(nullptr);
    QPointer<GenerateDataFilePanel> alive(panel);
    panel->resize(950, 619);
    panel->show();
    const QString fileA = folder_ + "/A.data";
    const QString fileB = folder_ + "/B.data";
    fill(*panel, base_, fileA);
    generate(*panel, accept);
    // The bytes of the first output are kept as the reference: whatever the second request does,
    // A.data may change by a confirmed save of its own text and by nothing else.
    const QByteArray ethane = gui_test::readFile(fileA);
    QVERIFY2(ethane.contains("8 atoms\n"), ethane.constData());

    const bool succeeds = second == "succeeded";
    const QString water = tools_test::copyStructure(kWater, folder_);
    if (second == "failed") {
      // Water's types are not in the h-BN force field; without -ignore the converter stops.
      fill(*panel, water, fileB, "hbn_cvff");
      // Without -ignore a missing mass is an error, so the run ends before the confirmation. This
      // is why generate(), which expects the dialog, is not used in this branch.
      child<QCheckBox>(panel, "ignoreErrorCheckBox")->setChecked(false);
      gui_test::BoxAnswerer::instance().expect(QMessageBox::Ok);
      press(panel, "generatePushButton");
      QTRY_VERIFY_WITH_TIMEOUT(!panel->isGenerating(), 120000);
      const auto shown = waitForBoxes();
      QCOMPARE(shown.size(), 1u);
      QCOMPARE(shown[0].title, QString("GenerateStruct2dataDataFailed"));
    } else {
      fill(*panel, water, fileB);
      generate(*panel, succeeds ? accept : cancel);
    }
    // The name of the second output was already in the field, but the file appears only if that
    // request succeeded.
    QCOMPARE(QFileInfo::exists(fileB), succeeds);
    const QByteArray waterText = succeeds ? gui_test::readFile(fileB) : QByteArray();
    if (succeeds) QVERIFY2(waterText.contains("3 atoms\n"), waterText.constData());

    // The editor's text stays with the file it was written to, until a new text replaces it.
    const QString owner = succeeds ? fileB : fileA;
    QCOMPARE(formattedEditor(panel)->toPlainText(), QString::fromUtf8(gui_test::readFile(owner)));
    QVERIFY(!panel->hasUnsavedFormattedText());
    if (second == "cancelled") saveScreenshot(panel, "generate_data_file_second_request_cancelled");
    formattedEditor(panel)->appendPlainText("# edited");
    const QByteArray edited = formattedEditor(panel)->toPlainText().toUtf8();
    // The question is modal and blocks close(), so its answer is queued first.
    gui_test::BoxAnswerer::instance().expect(QMessageBox::StandardButton(answer));
    QVERIFY(panel->close());
    const auto shown = boxes();
    QCOMPARE(shown.size(), 1u);
    QCOMPARE(shown[0].text,
             "Formatted data differs from file " + owner + ". Save and overwrite before exit?");
    QTRY_VERIFY(alive.isNull());

    // Every file holds the text of its own request.
    const bool saved = answer == QMessageBox::Yes;
    // Traced for Yes: after "failed" or "cancelled" the edit goes to A.data and B.data does not
    // exist; after "succeeded" it goes to B.data and A.data keeps the ethane text. With No, both
    // keep what their requests wrote.
    QCOMPARE(gui_test::readFile(fileA), saved && !succeeds ? edited : ethane);
    if (succeeds) {
      QCOMPARE(gui_test::readFile(fileB), saved ? edited : waterText);
    } else {
      QVERIFY(!QFileInfo::exists(fileB));
    }
  }

  // A run that succeeds only because missing terms were ignored names them in a warning before the
  // converter's file is shown; the data file is still confirmed and written.
  void aRunPastMissingTermsWarnsAndStillWrites_data() {
    QTest::addColumn<QString>("classType");
    QTest::addColumn<QString>("forceField");
    QTest::addColumn<int>("count");
    QTest::addColumn<QStringList>("named");
    QTest::addColumn<int>("failedCode");  // without -ignore
    QTest::newRow("one bond-bond term")
        << "II"
        << "pcff_missing_bondbond" << 1 << QStringList{"Unable to find bondbond data for cp cp cp"} << 14;
    // The name contains "%2", which a message put together with chained QString::arg calls would
    // take for a placeholder. It has to come out unchanged.
    QTest::newRow("a force field named with %2")
        << "II"
        << "pcff_%2_missing_bondbond" << 1 << QStringList{"Unable to find bondbond data for cp cp cp"} << 14;
    // The box names ten terms and sums up the rest: 12 missing terms give ten lines and "... and 2
    // more". The first line is also the term at which the run without -ignore stops.
    QTest::newRow("none of the types") << "I"
                                       << "hbn_cvff" << 12
                                       << QStringList{"Unable to find mass for cp",
                                                      "Unable to find vdw data for cp",
                                                      "Unable to find mass for hp",
                                                      "Unable to find vdw data for hp",
                                                      "Unable to find bond data for cp cp",
                                                      "Unable to find bond data for cp hp",
                                                      "Unable to find angle data for cp cp cp",
                                                      "Unable to find angle data for cp cp hp",
                                                      "Unable to find torsion data for cp cp cp cp",
                                                      "Unable to find torsion data for cp cp cp hp",
                                                      "... and 2 more"}
                                       << 10;
  }

  void aRunPastMissingTermsWarnsAndStillWrites() {
    QFETCH(QString, classType);
    QFETCH(QString, forceField);
    QFETCH(int, count);
    QFETCH(QStringList, named);
    QFETCH(int, failedCode);
    GenerateDataFilePanel panel(nullptr);
    panel.resize(950, 619);
    panel.show();
    const QString base = tools_test::copyStructure(kBenzene, folder_);
    const QString output = folder_ + "/benzene.data";
    fill(panel, base, output, forceField);
    child<QComboBox>(&panel, "classComboBox")->setCurrentText(classType);
    const QString title = "Missing Force Field Terms";
    // It has to exist before the run starts, because the warning is shown inside generate() and
    // the editor's text changes right after it.
    BoxShownSnapshot snapshot(&panel, title);
    gui_test::LogCapture log;
    gui_test::BoxAnswerer::instance().expect(QMessageBox::Ok);
    generate(panel, [](ConfirmDataContextWidget* dialog) {
      // Types whose mass is missing come with mass 0, which the dialog refuses: the user types one.
      for (int row = 0; row < dialog->table()->rowCount(); ++row) {
        // The row is tested by value and not by name, so the same function serves the force field
        // that lacks a single term, where no mass is 0.
        if (dialog->table()->item(row, 2)->text().toDouble() == 0.0)
          dialog->table()->item(row, 2)->setText("1.0");
      }
      accept(dialog);
    });

    const auto shown = boxes();
    QCOMPARE(shown.size(), 1u);
    QCOMPARE(shown[0].title, title);
    const QString text = "The force field " + forceField + " lacks " + QString::number(count) +
                         " of the terms this structure needs. As errors are ignored, the data file was "
                         "still written, with zero parameters for them:\n\n" +
                         named.join('\n') +
                         "\n\nA simulation with this file runs without these terms. Add them to the force "
                         "field, or uncheck -ignore to stop at the first missing term.";
    QCOMPARE(shown[0].text, text);
    // The log line joins the title and the full text, so the missing terms can still be looked up
    // after the box is gone.
    QVERIFY(log.contains("Missing Force Field Terms: " + text.toStdString()));
    // The warning came before the converter's file replaced the reference text.
    QVERIFY(snapshot.editorText && snapshot.editorText->contains("COMMAND LINE"));
    const QString intermediate = QString::fromUtf8(gui_test::readFile(folder_ + "/benzene_struct2data.data"));
    QCOMPARE(child<QPlainTextEdit>(&panel, "struct2dataPlainTextEdit")->toPlainText(), intermediate);
    const QString written = QString::fromUtf8(gui_test::readFile(output));
    QVERIFY2(written.startsWith("# Nivarel formatted lammps data file ") && written.contains("12 atoms\n"),
             qPrintable(written));
    QCOMPARE(formattedEditor(&panel)->toPlainText(), written);
    // currentDataTag() returns a char pointer; the QByteArray makes this a comparison of the
    // characters and not of addresses.
    if (QTest::currentDataTag() == QByteArray("one bond-bond term")) {
      // The other angle type keeps its bond-bond term.
      QVERIFY2(intermediate.contains(
                   "  1     0.0000     0.0000     0.0000 \n  2     1.0795     1.4170     1.0982 \n"),
               qPrintable(intermediate));
      // The picture is taken by a timer after the box was shown, so it may not be there yet when
      // generate() returns.
      QTRY_VERIFY(!snapshot.picture.isNull());
      QDir().mkpath(NIVAREL_BIN_DIR "/../screenshots");
      snapshot.picture.save(NIVAREL_BIN_DIR "/../screenshots/generate_data_file_missing_terms.png");
    }

    // Without -ignore the same run fails at the first missing term, with no warning.
    child<QCheckBox>(&panel, "ignoreErrorCheckBox")->setChecked(false);
    // Both files of the first run exist now, so the queue holds a Yes for each overwrite question
    // and then an Ok for the failure box. The order has to match the order in which they appear.
    gui_test::BoxAnswerer::instance().expect(QMessageBox::Yes);
    gui_test::BoxAnswerer::instance().expect(QMessageBox::Yes);
    gui_test::BoxAnswerer::instance().expect(QMessageBox::Ok);
    press(&panel, "generatePushButton");
    QTRY_VERIFY_WITH_TIMEOUT(!panel.isGenerating(), 120000);
    std::vector<gui_test::BoxAnswerer::Box> all;
    // The questions come up during the click and the failure box after the worker ends. As boxes()
    // empties the record each time, the parts are gathered until there are three.
    for (int waited = 0; all.size() < 3 && waited < 10000; waited += 10) {
      QTest::qWait(10);
      const auto more = boxes();
      all.insert(all.end(), more.begin(), more.end());
    }
    QCOMPARE(all.size(), 3u);
    QCOMPARE(all[0].title, QString("Confirm Overwrite"));
    QCOMPARE(all[2].title, QString("GenerateStruct2dataDataFailed"));
    // The box names the term that stopped the converter.
    QCOMPARE(all[2].text, "Call struct2data to generate data file failed\n" + named[0] +
                              "\nError getting forcefield parameters, return code = " +
                              QString::number(failedCode));
    // The failed run leaves the earlier text in the editor, and it still equals the file it was
    // written to.
    QVERIFY(!panel.hasUnsavedFormattedText());
  }

  void trimmedPathsAndRefusedRequests() {
    GenerateDataFilePanel panel(nullptr);
    // A blank output is no output: nothing is written into the working folder.
    fill(panel, base_, "   ");
    gui_test::BoxAnswerer::instance().expect(QMessageBox::Ok);
    // The slot is called directly because the button is disabled while the output is blank. The
    // request therefore has to check its input itself and not rely on the button.
    panel.onGenerateRequested();
    auto shown = boxes();
    QCOMPARE(shown.size(), 1u);
    QCOMPARE(shown[0].title, QString("Generate Data File Initialization Failed"));
    QCOMPARE(shown[0].text, "Initialization failed: " + base_);

    // An existing output is kept when the overwrite is declined.
    const QString output = folder_ + "/ethane.data";
    gui_test::writeFile(output, "keep me\n");
    // The field has blanks around the path while the question below names it without them, so the
    // path is trimmed before it is used.
    field(&panel, "outputFileLineEdit")->setText(" " + output + " ");
    gui_test::BoxAnswerer::instance().expect(QMessageBox::No);
    press(&panel, "generatePushButton");
    shown = boxes();
    QCOMPARE(shown.size(), 1u);
    QCOMPARE(shown[0].title, QString("Confirm Overwrite"));
    QCOMPARE(shown[0].text, "File " + output + " already exists, do you want to overwrite it?");
    // Declining ends the request before a worker starts, and the file keeps its content.
    QVERIFY(!panel.isGenerating());
    QCOMPARE(gui_test::readFile(output), QByteArray("keep me\n"));
  }

  void aFailedGenerationKeepsThePanelIdle() {
    GenerateDataFilePanel panel(nullptr);
    // ethane's types are not in the h-BN force field; without -ignore the converter stops.
    fill(panel, base_, folder_ + "/ethane.data", "hbn_cvff");
    child<QCheckBox>(&panel, "ignoreErrorCheckBox")->setChecked(false);
    QCOMPARE(failedGenerationText(panel), QString("Call struct2data to generate data file failed\n"
                                                  "Unable to find mass for c\n"
                                                  "Error getting forcefield parameters, return code = 10"));
    // The parts panel and Update need a converted structure to work on, so a failure leaves them
    // as in a new panel, while Generate is ready for another try.
    QVERIFY(child<QWidget>(&panel, "itemsWidget")->isHidden());
    QVERIFY(!child<QPushButton>(&panel, "updatePushButton")->isEnabled());
    QVERIFY(child<QPushButton>(&panel, "generatePushButton")->isEnabled());
  }

  // An empty or a binary .car: the box keeps the failure's line and tells below it what the
  // converter found, and the log has it too.
  void aBadStructureFileShowsTheConvertersCause_data() {
    QTest::addColumn<QByteArray>("car");
    QTest::addColumn<QString>("cause");
    QTest::newRow("empty") << QByteArray() << "No molecules in system\nError reading .car, return code = 32";
    // As a compressed file or a program reads: no line ends, NULs and bytes above 0x7F.
    QByteArray binary(4096, '\0');
    // Every seventh byte is 0 and the others lie from 0x80 to 0xFF: i = 1 gives 0x81, i = 127
    // gives 0xFF. No byte can be a line feed, so the file is one line of 4096 characters, well
    // over the limit of 255.
    for (int i = 0; i < binary.size(); ++i) binary[i] = char(i % 7 == 0 ? 0 : 0x80 + i % 128);
    QTest::newRow("binary") << binary
                            << "Line 1 of %1.car is longer than 255 characters\n"
                               "Error reading .car, return code = 34";
  }
  void aBadStructureFileShowsTheConvertersCause() {
    QFETCH(QByteArray, car);
    QFETCH(QString, cause);
    // Replaces the good .car that init() copied. The other structure files stay, so Generate is
    // enabled and the converter meets the bad file itself.
    gui_test::writeFile(base_ + ".car", car);
    gui_test::LogCapture log;
    GenerateDataFilePanel panel(nullptr);
    fill(panel, base_, folder_ + "/ethane.data");
    // The "%1" in the binary row takes the path. The empty row has no placeholder, and arg() then
    // leaves its text as it is.
    const QString text = "Call struct2data to generate data file failed\n" + cause.arg(base_);
    QCOMPARE(failedGenerationText(panel), text);
    QVERIFY2(log.contains("GenerateStruct2dataDataFailed: " + text.toStdString()), log.text().c_str());
  }

  void aPanelDestroyedDuringAGenerationWaitsForIt() {
    auto panel = std::make_unique<GenerateDataFilePanel>(nullptr);
    fill(*panel, base_, folder_ + "/ethane.data");
    press(panel.get(), "generatePushButton");
    // Makes sure that the destruction below really falls into a running generation; otherwise the
    // test would pass without testing anything.
    QVERIFY(panel->isGenerating());
    panel.reset();
    // Gives events that were queued for the destroyed panel a chance to run: they must not open a
    // box or a dialog.
    QTest::qWait(50);
    QVERIFY(boxes().empty());
    // The converter's file is there, so the destructor let the run finish and did not cut it off.
    QVERIFY(QFileInfo(folder_ + "/ethane_struct2data.data").isFile());
  }

  void partsAndAtomStyles() {
    GenerateDataFilePanel panel(nullptr);
    const QString output = folder_ + "/ethane.data";
    fill(panel, base_, output);
    generate(panel, accept);
    auto* style = child<QComboBox>(&panel, "atomTypeComboBox");
    style->setCurrentIndex(1);
    // Update formats the structure already converted with the new style and writes the output
    // again. It asks no overwrite question, as the file is the panel's own, which the empty box
    // list at the end confirms.
    press(&panel, "updatePushButton");
    QString written = QString::fromUtf8(gui_test::readFile(output));
    QVERIFY2(written.contains("Atoms # charge\n"), qPrintable(written));
    style->setCurrentIndex(2);
    press(&panel, "updatePushButton");
    written = QString::fromUtf8(gui_test::readFile(output));
    QVERIFY2(written.contains("Atoms # atomic\n"), qPrintable(written));

    for (QCheckBox* box : child<QWidget>(&panel, "itemsWidget")->findChildren<QCheckBox*>())
      box->setChecked(false);
    press(&panel, "updatePushButton");
    written = QString::fromUtf8(gui_test::readFile(output));
    QVERIFY(written.startsWith("# Nivarel formatted lammps data file "));
    // Section 1 onwards is everything after the first line: with no part ticked the header line
    // alone remains, and this counts as a valid file.
    QCOMPARE(written.section('\n', 1).trimmed(), QString());
    QCOMPARE(formattedEditor(&panel)->toPlainText(), written);
    QVERIFY(boxes().empty());
  }

  void closingAsksOnlyForAnEditedText() {
    auto* panel = new GenerateDataFilePanel(nullptr);
    QPointer<GenerateDataFilePanel> alive(panel);
    panel->show();
    const QString output = folder_ + "/ethane.data";
    fill(*panel, base_, output);

    // A cancelled confirmation leaves the usage text, which is nothing to save.
    generate(*panel, cancel);
    QVERIFY(!QFileInfo::exists(output));
    QVERIFY(!panel->hasUnsavedFormattedText());

    // The conversion itself had succeeded, so Update can still format and write the file although
    // the confirmation was cancelled.
    press(panel, "updatePushButton");
    const QByteArray formatted = gui_test::readFile(output);
    QVERIFY(formatted.startsWith("# Nivarel formatted lammps data file"));
    // The same text with CR LF line ends counts as saved.
    QByteArray crlf = formatted;
    crlf.replace("\n", "\r\n");
    gui_test::writeFile(output, crlf);
    QVERIFY(!panel->hasUnsavedFormattedText());

    // Later edits of the output field do not move the file.
    field(panel, "outputFileLineEdit")->setText(folder_ + "/elsewhere.data");
    QPlainTextEdit* editor = formattedEditor(panel);
    editor->moveCursor(QTextCursor::End);
    editor->insertPlainText("# edited\n");
    QVERIFY(panel->hasUnsavedFormattedText());
    gui_test::BoxAnswerer::instance().expect(QMessageBox::No);
    // Escape has to take the same way as closing the window, including the question about the
    // edit.
    QTest::keyClick(panel, Qt::Key_Escape);
    auto shown = boxes();
    QCOMPARE(shown.size(), 1u);
    QCOMPARE(shown[0].title, QString("Save Changes"));
    QCOMPARE(shown[0].text,
             "Formatted data differs from file " + output + ". Save and overwrite before exit?");
    QTRY_VERIFY(alive.isNull());
    // After No the file keeps its bytes, CR LF line ends included.
    QCOMPARE(gui_test::readFile(output), crlf);
  }

  void yesSavesTheEditBeforeClosing() {
    auto* panel = new GenerateDataFilePanel(nullptr);
    QPointer<GenerateDataFilePanel> alive(panel);
    panel->show();
    // Neither "new" nor "folder" exists, so saving has to create the folders above the output.
    const QString output = folder_ + "/new/folder/ethane.data";
    fill(*panel, base_, output);
    generate(*panel, accept);
    QVERIFY(QFileInfo(output).isFile());
    formattedEditor(panel)->appendPlainText("# edited");
    const QString edited = formattedEditor(panel)->toPlainText();
    gui_test::BoxAnswerer::instance().expect(QMessageBox::Yes);
    QVERIFY(panel->close());
    QCOMPARE(boxes().size(), 1u);
    QTRY_VERIFY(alive.isNull());
    // Yes writes the editor's full text, not just the added line, and does so before the panel is
    // deleted.
    QCOMPARE(QString::fromUtf8(gui_test::readFile(output)), edited);
  }

  void aFailedWriteKeepsTheFileAndThePanel() {
    auto* panel = new GenerateDataFilePanel(nullptr);
    QPointer<GenerateDataFilePanel> alive(panel);
    panel->show();
    const QString output = folder_ + "/ethane.data";
    fill(*panel, base_, output);
    generate(*panel, accept);
    const QByteArray before = gui_test::readFile(output);
    const QString shownBefore = formattedEditor(panel)->toPlainText();

    // Writes that fail after the file was opened: the earlier file stays whole.
    {
      // 64 bytes let the file be opened and the first bytes be written, and then the write fails.
      // Comparing with the earlier bytes shows that the old file is not emptied first. The block
      // ends the limit before the later steps.
      FileSizeLimit limit(64);
      gui_test::BoxAnswerer::instance().expect(QMessageBox::Ok);
      press(panel, "updatePushButton");
      auto shown = boxes();
      QCOMPARE(shown.size(), 1u);
      QCOMPARE(shown[0].title, QString("Write Data File Error"));
      QCOMPARE(shown[0].text, "Write data to " + output + " failed");
      QCOMPARE(gui_test::readFile(output), before);
      // After a failed write the editor keeps the earlier text and is read-only, so the test has
      // to lift that itself before it can make an edit.
      QVERIFY(formattedEditor(panel)->isReadOnly());
      QCOMPARE(formattedEditor(panel)->toPlainText(), shownBefore);

      formattedEditor(panel)->setReadOnly(false);
      formattedEditor(panel)->appendPlainText("# edited");
      // Two boxes follow each other: Yes to the question about saving, then Ok to the error
      // because that save fails too. Closing is refused, since the edit would otherwise be lost.
      gui_test::BoxAnswerer::instance().expect(QMessageBox::Yes);
      gui_test::BoxAnswerer::instance().expect(QMessageBox::Ok);
      QVERIFY(!panel->close());
      shown = boxes();
      QCOMPARE(shown.size(), 2u);
      QCOMPARE(shown[1].title, QString("Save Data File Error"));
      QCOMPARE(shown[1].text, "Write data to " + output + " failed");
      QCOMPARE(gui_test::readFile(output), before);
    }
    QVERIFY(!alive.isNull() && panel->isVisible());

    // A folder where the file should be: the formatting is refused the same way.
    QFile::remove(output);
    // A directory at the output path cannot be replaced by a file, so this failure occurs without
    // a size limit.
    QDir().mkpath(output);
    gui_test::BoxAnswerer::instance().expect(QMessageBox::Ok);
    press(panel, "updatePushButton");
    QCOMPARE(boxes().size(), 1u);
    QVERIFY(QFileInfo(output).isDir());
    QDir(output).removeRecursively();
    // The added line is still unsaved, so the question comes again. No gives the edit up and lets
    // the panel close although its file no longer exists.
    gui_test::BoxAnswerer::instance().expect(QMessageBox::No);
    QVERIFY(panel->close());
    QCOMPARE(boxes().size(), 1u);
  }
};

NIVAREL_GUI_TEST_MAIN(GenerateDataFilePanelTest)
#include "generate_data_file_panel_test.moc"
