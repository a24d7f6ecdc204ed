// The data-file panel on the shared Materials Studio structures: choosing the
// files through the file dialog, a .car without its .mdf, a force field the
// converter refuses, then h-BN with its own force field and a Merge of B and N.

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QPlainTextEdit>
#include <QPushButton>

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

const QString kCarMdf = NIVAREL_SHARED_TESTDATA "/carmdf";

std::vector<gui_test::BoxAnswerer::Box> boxes() { return gui_test::BoxAnswerer::instance().takeBoxes(); }

// Answers the next file dialog with `path`.
void chooseFile(GenerateDataFilePanel& panel, const char* button, const QString& path) {
  gui_test::whenModal<QFileDialog>([path](QFileDialog* dialog) {
    // selectFile() leaves the name field alone while it has the focus: type the path there.
    dialog->findChild<QLineEdit*>("fileNameEdit")->setText(path);
    static_cast<QDialog*>(dialog)->accept();
    if (dialog->isVisible()) dialog->reject();
  });
  child<QPushButton>(&panel, button)->click();
}

}  // namespace

class GenerateDataFilePanelTestdataTest : public QObject {
  Q_OBJECT

  tools_test::WaitBoxFilter waitBoxes_;
  QString folder_;

 private slots:
  void initTestCase() { tools_test::prepareDataRoot(); }

  void init() {
    gui_test::BoxAnswerer::instance().reset();
    folder_ = gui_test::makeFolder("carmdf");
    for (const char* base : {"/CH4_O2", "/h-BN-Dummy"}) tools_test::copyStructure(kCarMdf + base, folder_);
  }

  void aCarWithoutItsMdfIsNotTaken() {
    GenerateDataFilePanel panel(nullptr);
    panel.show();
    gui_test::BoxAnswerer::instance().expect(QMessageBox::Ok);
    chooseFile(panel, "inputFilePushButton", folder_ + "/CH4_O2.car");
    const auto shown = boxes();
    QCOMPARE(shown.size(), 1u);
    QCOMPARE(shown[0].title, QString("File Not Found"));
    QCOMPARE(shown[0].text, "File " + folder_ + "/CH4_O2.mdf not found");
    QVERIFY(child<QLineEdit>(&panel, "inputFileLineEdit")->text().isEmpty());
  }

  void hBNAfterARefusedForceField() {
    GenerateDataFilePanel panel(nullptr);
    panel.resize(950, 619);
    panel.show();
    chooseFile(panel, "inputFilePushButton", folder_ + "/h-BN-Dummy.mdf");
    QCOMPARE(child<QLineEdit>(&panel, "inputFileLineEdit")->text(), folder_ + "/h-BN-Dummy");
    const QString output = folder_ + "/h-BN-Dummy.data";
    QCOMPARE(child<QLineEdit>(&panel, "outputFileLineEdit")->text(), output);
    QVERIFY(child<QPushButton>(&panel, "generatePushButton")->isEnabled());

    // The reduced force field has no types for h-BN: the converter fails.
    child<QComboBox>(&panel, "forceFiledComboBox")->setCurrentText("molsaic_ff_minimal_cvff");
    child<QCheckBox>(&panel, "ignoreErrorCheckBox")->setChecked(false);
    gui_test::BoxAnswerer::instance().expect(QMessageBox::Ok);
    child<QPushButton>(&panel, "generatePushButton")->click();
    QTRY_VERIFY_WITH_TIMEOUT(!panel.isGenerating(), 120000);
    std::vector<gui_test::BoxAnswerer::Box> shown;
    for (int waited = 0; shown.empty() && waited < 10000; waited += 10) {
      QTest::qWait(10);
      shown = boxes();
    }
    QCOMPARE(shown.size(), 1u);
    QCOMPARE(shown[0].title, QString("GenerateStruct2dataDataFailed"));
    QVERIFY(child<QWidget>(&panel, "itemsWidget")->isHidden());

    // With its own force field it goes through; B and N have different masses, so Merge asks.
    child<QComboBox>(&panel, "forceFiledComboBox")->setCurrentText("hbn_cvff");
    gui_test::BoxAnswerer::instance().expect(QMessageBox::No);
    generate(panel, [](ConfirmDataContextWidget* dialog) {
      QStringList names;
      for (const QString& row : tools_test::rows(dialog->table())) names << row.section('|', 3);
      QCOMPARE(names, (QStringList{"bbn", "nbn", "nbe", "bbe"}));
      tools_test::idBox(dialog->table(), 0)->setChecked(true);
      tools_test::idBox(dialog->table(), 1)->setChecked(true);
      tools_test::child<QPushButton>(dialog, "mergePushButton")->click();
      QCOMPARE(dialog->table()->rowCount(), 4);
      dialog->table()->item(0, 1)->setText("B");
      dialog->table()->item(1, 1)->setText("N");
      tools_test::child<QDialogButtonBox>(dialog, "buttonBox")->button(QDialogButtonBox::Ok)->click();
    });
    shown = boxes();
    QCOMPARE(shown.size(), 1u);
    QCOMPARE(shown[0].text,
             QString("The selected atoms have different atomic masses (10.811 14.0067). Do you want to "
                     "proceed with merging them?"));
    const QString written = QString::fromUtf8(gui_test::readFile(output));
    QVERIFY2(
        written.contains("4 atom types\n") && written.contains("# B(bbn)\n") && written.contains("xy xz yz"),
        qPrintable(written));
    QDir().mkpath(NIVAREL_BIN_DIR "/../screenshots");
    panel.grab().save(NIVAREL_BIN_DIR "/../screenshots/generate_data_file_hbn.png");
  }
};

NIVAREL_GUI_TEST_MAIN(GenerateDataFilePanelTestdataTest)
#include "generate_data_file_panel_testdata_test.moc"
