// Data files saved by the panel, read by LAMMPS: read_data and run 0 on a
// periodic h-BN sheet (default parts; then with merged and renumbered atom
// types) and on benzene with every part.

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QRegularExpression>

#include <cstdlib>
#include <functional>

#include "gui/tools/generate_data_file_widget.h"
#include "gui_test.h"
#include "tool_panels_support.h"

using gui::internal::ConfirmDataContextWidget;
using gui::internal::GenerateDataFilePanel;
using tools_test::accept;
using tools_test::child;
using tools_test::generate;

namespace {

// The h-BN file is written with the default parts, without bonds, so a pair style is the one style
// it needs.
const char kPairOnly[] = "pair_style lj/cut 10.0\n";
// LAMMPS refuses to run while a pair of types has no coefficients. A well depth of 0 satisfies it
// for all pairs without adding forces.
const char kNoPairCoeffs[] = "pair_coeff * * 0.0 1.0\n";
// With every part ticked the data file carries coefficient sections for these interactions. LAMMPS
// parses such a section with the style in force, so the styles have to be set before read_data.
const char kClassOne[] =
    "pair_style lj/cut/coul/cut 10.0\n"
    "bond_style harmonic\nangle_style harmonic\ndihedral_style harmonic\nimproper_style cvff\n";

// The outcome of one LAMMPS run. rc holds what std::system returned, a wait status and not a plain
// exit code, so compare it with 0 and nothing else. The screen text serves as the failure message.
struct LmpRun {
  int rc = -1;
  QString screen;
};

// Reads `data` with atom style full after `styles`, then runs zero steps after `settings`.
LmpRun runLmp(const QString& data, const QString& styles, const QString& settings = {}) {
  const QString folder = gui_test::makeFolder("lmp");
  // Order matters in the script: the styles precede read_data, and the settings follow it because
  // pair_coeff needs the atom types that the data file defines.
  gui_test::writeFile(folder + "/in.run", ("units real\natom_style full\n" + styles + "read_data " + data +
                                           "\n" + settings + "run 0\n")
                                              .toUtf8());
  // The cd makes the relative screen.txt land in this run's folder, where it is read back below.
  // The single quotes keep paths with blanks in one piece.
  const QString command = "cd '" + folder +
                          "' && '" NIVAREL_LMP
                          "' -in in.run -log none -nocite -screen screen.txt > /dev/null 2>&1";
  LmpRun run;
  run.rc = std::system(command.toLocal8Bit().constData());
  run.screen = QString::fromUtf8(gui_test::readFile(folder + "/screen.txt"));
  return run;
}

// The row whose Name column reads `name`.
int rowOf(ConfirmDataContextWidget* dialog, const QString& name) {
  const QStringList rows = tools_test::rows(dialog->table());
  for (int row = 0; row < rows.size(); ++row) {
    // Section 3 is the fourth column: "2||1.008000|hc" splits into 2, an empty text, the mass and
    // "hc". Without a match the function returns -1.
    if (rows[row].section('|', 3) == name) return row;
  }
  return -1;
}

}  // namespace

// Each test copies a structure into a fresh folder, lets the panel convert and save it, and then
// has LAMMPS load the result. This proves the file usable as a whole, beyond what comparing single
// lines can show.
class GenerateDataFilePanelLmpTest : public QObject {
  Q_OBJECT

  tools_test::WaitBoxFilter waitBoxes_;
  QString folder_;

 private slots:
  void initTestCase() { tools_test::prepareDataRoot(); }

  void init() {
    gui_test::BoxAnswerer::instance().reset();
    folder_ = gui_test::makeFolder("structures");
  }

  void hBNWithTheDefaultParts() {
    const QString base = tools_test::copyStructure(NIVAREL_TEST_DATA "/struct2data/hbn_sheet", folder_);
    GenerateDataFilePanel panel(nullptr);
    tools_test::child<QLineEdit>(&panel, "inputFileLineEdit")->setText(base);
    const QString output = folder_ + "/hbn_sheet.data";
    tools_test::child<QLineEdit>(&panel, "outputFileLineEdit")->setText(output);
    child<QComboBox>(&panel, "forceFiledComboBox")->setCurrentText("hbn_cvff");
    generate(panel, accept);
    LmpRun run = runLmp(output, kPairOnly, kNoPairCoeffs);
    QVERIFY2(run.rc == 0, qPrintable(run.screen));
    QVERIFY2(run.screen.contains("8 atoms"), qPrintable(run.screen));

    // nbe merged into bbe and bbn renamed to 9: written as types 1..3.
    gui_test::BoxAnswerer::instance().expect(QMessageBox::Yes);
    gui_test::BoxAnswerer::instance().expect(QMessageBox::Yes);
    gui_test::BoxAnswerer::instance().expect(QMessageBox::Yes);
    // The function passed in works on the confirmation dialog. Rows are looked up by name each
    // time, since merging changes the table and an index found earlier could point to another
    // type.
    generate(panel, [](ConfirmDataContextWidget* dialog) {
      tools_test::idBox(dialog->table(), rowOf(dialog, "bbe"))->setChecked(true);
      tools_test::idBox(dialog->table(), rowOf(dialog, "nbe"))->setChecked(true);
      child<QPushButton>(dialog, "mergePushButton")->click();
      // The input dialog opened by the double click is modal, so its answer has to be arranged
      // before the click.
      tools_test::answerInput("9");
      const int row = rowOf(dialog, "bbn");
      const QRect cell = dialog->table()->visualRect(dialog->table()->model()->index(row, 0));
      QTest::mouseDClick(dialog->table()->viewport(), Qt::LeftButton, {}, cell.topLeft() + QPoint(2, 2));
      QCOMPARE(tools_test::idBox(dialog->table(), row)->text(), QString("9"));
      accept(dialog);
    });
    // The three overwrite questions of the second run (output, intermediate, image flag when present).
    gui_test::BoxAnswerer::instance().reset();
    const QString written = QString::fromUtf8(gui_test::readFile(output));
    // The dialog keeps the typed 9, but the file has to number its types without gaps: the merged
    // pair and one other type take two numbers and bbn gets 3. The line breaks in the pattern make
    // it match a whole row.
    const QRegularExpression bbnThird(R"(\n +3 +10\.811000 # bbn\n)");
    QVERIFY2(written.contains("3 atom types\n") && written.contains(bbnThird), qPrintable(written));
    // LAMMPS rejects an atom whose type exceeds the count in the header, so this run also shows
    // that the atom lines were renumbered along with the mass table.
    run = runLmp(output, kPairOnly, kNoPairCoeffs);
    QVERIFY2(run.rc == 0, qPrintable(run.screen));
    QVERIFY2(run.screen.contains("8 atoms"), qPrintable(run.screen));
  }

  void benzeneWithEveryPart() {
    const QString base = tools_test::copyStructure(NIVAREL_TEST_DATA "/struct2data/benzene", folder_);
    GenerateDataFilePanel panel(nullptr);
    tools_test::child<QLineEdit>(&panel, "inputFileLineEdit")->setText(base);
    const QString output = folder_ + "/benzene.data";
    tools_test::child<QLineEdit>(&panel, "outputFileLineEdit")->setText(output);
    child<QComboBox>(&panel, "forceFiledComboBox")->setCurrentText("cvff_test");
    // Ticks each part before generating, so that the file holds the bonded sections that kClassOne
    // has styles for.
    for (QCheckBox* box : child<QWidget>(&panel, "itemsWidget")->findChildren<QCheckBox*>())
      box->setChecked(true);
    generate(panel, accept);
    const LmpRun run = runLmp(output, kClassOne);
    // The failure message adds the data file itself, as the LAMMPS screen text alone may not show
    // which line it disliked.
    QVERIFY2(run.rc == 0, qPrintable(run.screen + "\n" + QString::fromUtf8(gui_test::readFile(output))));
    QVERIFY2(run.screen.contains("12 atoms") && run.screen.contains("bonds"), qPrintable(run.screen));
  }
};

NIVAREL_GUI_TEST_MAIN(GenerateDataFilePanelLmpTest)
#include "generate_data_file_panel_lmp_test.moc"
