// The species project dialog through its controls and the real engine on
// examples/cellulose.species.out and small fixtures: the early scan, the
// hand-over on OK with the chosen timesteps as species-file positions, bad
// input with its boxes, project paths that would overwrite the input, and
// the refused close while the engine scans.

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDirIterator>
#include <QFileDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTimer>

#include <thread>

#include "analyzer/exports.h"
#include "gui/widgets/create_species_based_project.h"
#include "gui/widgets/periodic_elements_table_widget.h"
#include "gui/widgets/project_replacement.h"
#include "gui/widgets/timestep_spin_box.h"
#include "gui_test.h"
#include "panels_support.h"
#include "tool_panels_support.h"

using gui::internal::CreateSpeciesBasedProjectPanel;
using gui::internal::ProjectReplacement;
using gui::internal::TimestepSpinBox;
using panels_test::waitForInitialization;
using tools_test::child;

namespace {

gui_test::BoxAnswerer& answerer() { return gui_test::BoxAnswerer::instance(); }

QLineEdit* field(QWidget* panel, const char* name) { return child<QLineEdit>(panel, name); }
QPushButton* okButton(QWidget* panel) {
  return child<QDialogButtonBox>(panel, "buttonBox")->button(QDialogButtonBox::Ok);
}
// The start and end boxes hold timestep values from the species file, while the interval box
// counts positions in it.
TimestepSpinBox* startBox(QWidget* panel) { return child<TimestepSpinBox>(panel, "startTimestepSpinBox"); }
TimestepSpinBox* endBox(QWidget* panel) { return child<TimestepSpinBox>(panel, "endTimestepSpinBox"); }
QSpinBox* intervalBox(QWidget* panel) { return child<QSpinBox>(panel, "intervalTimestepSpinBox"); }

std::vector<uint32_t> timestepValues() { return AnalyzerTimesteps().values; }

// An earlier run's project: its outline and a results folder with every item folder.
void writeOldProject(const QString& outline) {
  // Cuts the four characters of ".nvk", so "x/old.nvk" gives the results folder "x/old". An
  // outline without such an ending would give a wrong folder.
  const QString folder = outline.chopped(4);
  gui_test::writeFile(outline, "old outline");
  for (const char* table :
       {"/dump/context.dp", "/molecules/molecules.dp", "/mass/mass.dp", "/mass/mass.csv"}) {
    gui_test::writeFile(folder + table, "old table");
  }
}

// Every file of that project, with its bytes.
QStringList oldProjectFiles(const QString& outline) {
  QStringList files{outline + "=" + gui_test::readFile(outline)};
  QDirIterator it(outline.chopped(4), QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    // Folders are listed too, with a fixed word in place of bytes, so even a removed empty folder
    // changes the result.
    files << path + "=" + (QFileInfo(path).isFile() ? gui_test::readFile(path) : QByteArray("folder"));
  }
  // The iterator promises no order, so the list is sorted before two snapshots are compared.
  files.sort();
  return files;
}

// Accepts the file dialog on `path`, typed in full into its file name field as a user would.
void choose(QFileDialog* dialog, const QString& path) {
  // Qt's own file dialog gives its name field this object name. Where it is not found, the file is
  // selected through the dialog's interface instead.
  auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
  if (name) {
    name->setText(path);
  } else {
    dialog->selectFile(path);
  }
  // accept() is protected in QFileDialog but is still a slot, so it is called by name.
  QMetaObject::invokeMethod(dialog, "accept");
}

}  // namespace

// The tests share one pattern: readyPanel fills a dialog, an early scan may run, OK starts the
// engine, and the outcome is read from the signals, the boxes and the engine's global state. That
// state outlives a dialog, so init clears it. A panel deletes itself after success but stays after
// a refusal, which is why the tests hold it in a QPointer and check whether it became null.
class CreateSpeciesBasedProjectTest : public QObject {
  Q_OBJECT

  QString folder_;

  // A shown panel over `species` with `atoms`, ready for OK.
  CreateSpeciesBasedProjectPanel* readyPanel(const QString& species, const QString& atoms) {
    // The panel has no parent, so nothing else owns it: it goes after a successful OK, or cleanup
    // deletes it.
    auto* panel = new CreateSpeciesBasedProjectPanel(nullptr, folder_ + "/burn.nvk");
    panel->show();
    field(panel, "speciesFilePathLineEdit")->setText(species);
    field(panel, "atomicSymbolLineEdit")->setText(atoms);
    return panel;
  }

  // Switches the optional settings on and waits for the early scan.
  static bool earlyInitialize(const QPointer<CreateSpeciesBasedProjectPanel>& panel) {
    // Checking the group box is what starts the scan. After an earlier scan it first asks whether
    // to reinitialise, so that answer must be set before this call.
    child<QGroupBox>(panel, "groupBox")->setChecked(true);
    return waitForInitialization(panel);
  }

 private slots:
  void initTestCase() { QVERIFY(panels_test::loadElements()); }

  void init() {
    answerer().reset();
    // An agreed overwrite is remembered outside the panel, so without this one test's consent
    // would still be there in the next.
    ProjectReplacement::forget();
    (void)AnalyzerClear();
    folder_ = gui_test::makeFolder("species-project");
  }

  void cleanup() {
    // Makes every test take the boxes it caused, so an unexpected message fails the test even when
    // its other checks pass.
    QVERIFY2(answerer().takeBoxes().empty(), "a box was left unchecked");
    // A panel takes its own top-level children (wait box, boxes) with it.
    QList<QPointer<QWidget>> panels;
    // The panels are gathered first and deleted afterwards, because a delete can also destroy
    // other widgets of the list being walked. A panel that has gone by then leaves a null pointer,
    // and deleting null does nothing.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      if (qobject_cast<CreateSpeciesBasedProjectPanel*>(widget)) panels << widget;
    }
    for (const QPointer<QWidget>& panel : panels) delete panel.data();
  }

  void earlyScanThenOkHandsOverTheChosenFilePositions() {
    QPointer<CreateSpeciesBasedProjectPanel> panel = readyPanel(panels_test::cellulose(), "c h o");
    QSignalSpy finished(panel.data(), &CreateSpeciesBasedProjectPanel::finished);
    QSignalSpy pathChanged(panel.data(), &CreateSpeciesBasedProjectPanel::projectPathChanged);
    QVERIFY(okButton(panel)->isEnabled());
    // setText does not send editingFinished, so it is sent by hand; that signal is what turns "c h
    // o" into "C H O".
    emit field(panel, "atomicSymbolLineEdit")->editingFinished();
    QCOMPARE(field(panel, "atomicSymbolLineEdit")->text(), QString("C H O"));

    QVERIFY(earlyInitialize(panel));
    auto* masses = child<QComboBox>(panel, "atomsMassComboBox");
    QCOMPARE(masses->count(), 3);
    QCOMPARE(masses->itemText(0) + masses->itemText(1) + masses->itemText(2), QString("CHO"));
    QCOMPARE(field(panel, "atomsMassLineEdit")->text(), QString("12.011"));
    QCOMPARE(startBox(panel)->minimum(), 0);
    QCOMPARE(endBox(panel)->maximum(), 78000);
    QCOMPARE(endBox(panel)->value(), 78000);
    QCOMPARE(intervalBox(panel)->minimum(), 1);
    // The file has 40 timesteps, 0 to 78000 in steps of 2000, so the widest interval between two
    // of them is 39 positions.
    QCOMPARE(intervalBox(panel)->maximum(), 39);

    // A repeated early scan keeps every timestep and the interval the user set.
    intervalBox(panel)->setValue(3);
    // Switching off and on again asks whether to scan anew. Yes runs a second scan, which must not
    // narrow the timesteps or reset the interval of 3.
    child<QGroupBox>(panel, "groupBox")->setChecked(false);
    answerer().expect(QMessageBox::Yes);
    QVERIFY(earlyInitialize(panel));
    QCOMPARE(answerer().takeBoxes().at(0).title, QString("Reinitialize?"));
    QCOMPARE(timestepValues().size(), std::size_t{40});
    QCOMPARE(endBox(panel)->maximum(), 78000);
    QCOMPARE(intervalBox(panel)->value(), 3);

    // A usable mass is kept; anything else marks the field and keeps the last mass.
    field(panel, "atomsMassLineEdit")->setText("13.5");
    // "nan" and "inf" convert to a number in Qt and "-1" and "0" do as well, so each must be
    // refused by value. None of them replaces the 13.5 set before.
    for (const char* bad : {"", "abc", "0", "-1", "nan", "inf"}) {
      field(panel, "atomsMassLineEdit")->setText(bad);
      QVERIFY2(field(panel, "atomsMassLineEdit")->styleSheet().contains("red"), bad);
    }
    QCOMPARE(field(panel, "atomsMassLineEdit")->toolTip(),
             QString("A mass must be a number above 0; C keeps 13.5"));

    // The two values are positions 5 and 15 of the file. Stepping by 3 gives 5, 8, 11 and 14; the
    // next would be 17, past the end, so the chosen end 15 is added.
    startBox(panel)->setValue(10000);
    endBox(panel)->setValue(30000);
    field(panel, "initialTemperatureLineEdit")->setText("300");
    field(panel, "terminalTemperatureLineEdit")->setText("3000");
    panels_test::screenshot(panel, "create_species_based_project");
    okButton(panel)->click();
    QVERIFY(waitForInitialization(panel));
    // The panel may be destroyed only once the event loop runs again, so this waits for it instead
    // of checking once.
    QTRY_VERIFY(panel.isNull());
    QCOMPARE(finished.count(), 1);
    // The project path was never changed from the one given at construction, so no change may be
    // reported.
    QCOMPARE(pathChanged.count(), 0);

    const analyzer::Options& options = AnalyzerOptions();
    QCOMPARE(options.timestepFilter.validIndices, (std::vector<uint32_t>{5, 8, 11, 14, 15}));
    // The same selection as timestep values: position 8, for example, is 8 * 2000 = 16000.
    QCOMPARE(timestepValues(), (std::vector<uint32_t>{10000, 16000, 22000, 28000, 30000}));
    QCOMPARE(options.temperature.initial, 300.0f);
    QCOMPARE(options.temperature.terminal, 3000.0f);
    QCOMPARE(options.userAtoms.size(), std::size_t{3});
    QCOMPARE(options.userAtoms.get("C")->mass, 13.5f);
    // Only the edited mass is handed over as typed; an element left alone has the library's value.
    QCOMPARE(options.userAtoms.get("O")->mass, atoms::atomBySymbol("O").mass);
    QVERIFY(options.cpuCores >= 1);
    QCOMPARE(AnalyzerSimulator().projectType, analyzer::ProjectType::SpeciesReaxc);
    QCOMPARE(QString::fromStdString(AnalyzerFileContainer().specsPath()), panels_test::cellulose());
    QCOMPARE(QString::fromStdString(AnalyzerFileContainer().projectPath()), folder_ + "/burn.nvk");
  }

  void okWithoutEarlyScanSelectsEveryTimestep() {
    QPointer<CreateSpeciesBasedProjectPanel> panel = readyPanel(panels_test::cellulose(), "C H O");
    QSignalSpy finished(panel.data(), &CreateSpeciesBasedProjectPanel::finished);
    okButton(panel)->click();
    QVERIFY(waitForInitialization(panel));
    QTRY_VERIFY(panel.isNull());
    QCOMPARE(finished.count(), 1);
    // With the optional settings never switched on there is no range or interval, so all 40
    // positions of the file are selected.
    QCOMPARE(AnalyzerOptions().timestepFilter.validIndices.size(), std::size_t{40});
    QCOMPARE(AnalyzerSimulator().atomsContainer.idToType.empty(), false);
  }

  void timestepsBeyondTheSigned32BitRangeReachTheFilter() {
    // The values lie on both sides of 2147483647, the largest signed 32-bit number, and end at
    // 4294967295, the largest unsigned one. A plain int anywhere on the way would turn the last
    // two negative.
    const QString species = panels_test::writeSpecies(folder_ + "/large.species.out",
                                                      {2147483000u, 2147483647u, 2147484000u, 4294967295u});
    QPointer<CreateSpeciesBasedProjectPanel> panel = readyPanel(species, "C H O");
    QSignalSpy finished(panel.data(), &CreateSpeciesBasedProjectPanel::finished);
    QVERIFY(earlyInitialize(panel));
    QCOMPARE(startBox(panel)->value(), 2147483000);
    QCOMPARE(endBox(panel)->value(), 4294967295);
    QList<qint64> seen;
    // One step goes to the next timestep in the file, not to the next number: from 2147483000
    // straight to 2147483647. The value is noted before each step, so four rounds list all four.
    for (int i = 0; i < 4; ++i, startBox(panel)->stepBy(1)) seen << startBox(panel)->value();
    QCOMPARE(seen, (QList<qint64>{2147483000, 2147483647, 2147484000, 4294967295}));
    // The loop left the box at the end of the file, so the start is put back to select the whole
    // range again.
    startBox(panel)->setValue(2147483000);
    okButton(panel)->click();
    QVERIFY(waitForInitialization(panel));
    QTRY_VERIFY(panel.isNull());
    QCOMPARE(finished.count(), 1);
    QCOMPARE(AnalyzerOptions().timestepFilter.validIndices, (std::vector<uint32_t>{0, 1, 2, 3}));
    QCOMPARE(timestepValues(), (std::vector<uint32_t>{2147483000u, 2147483647u, 2147484000u, 4294967295u}));
  }

  void badFieldsAreRefusedWithTheirBox_data() {
    QTest::addColumn<QString>("atoms");
    QTest::addColumn<QString>("fieldName");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("message");
    // Two symbols for a file that needs three. The engine writes this message, so only its title
    // is fixed, and the text must merely not be empty.
    QTest::newRow("atom count") << "C H" << "" << "" << "AtomsNumberMismatched" << "";
    // This is 2^32, one more than an unsigned 32-bit count can hold, so it is refused although it
    // consists of digits only.
    QTest::newRow("liquid too large") << "C H O" << "liquidStartCarbonNumberLineEdit" << "4294967296" << "Not A Number"
                                      << "LiquidStart value 4294967296 is not a number";
    QTest::newRow("liquid negative") << "C H O" << "liquidStartCarbonNumberLineEdit" << "-1" << "Not A Number"
                                     << "LiquidStart value -1 is not a number";
    QTest::newRow("solid letters") << "C H O" << "solidStartCarbonNumberLineEdit" << "5a" << "Not A Number"
                                   << "SolidStart value 5a is not a number";
    // Qt converts "nan" and, in the next row, "inf" without an error, so the panel has to refuse
    // them by value.
    QTest::newRow("initial nan") << "C H O" << "initialTemperatureLineEdit" << "nan" << "Not A Number"
                                 << "InitialTemperature value nan is not a number";
    QTest::newRow("terminal inf") << "C H O" << "terminalTemperatureLineEdit" << "inf" << "Not A Number"
                                  << "TerminalTemperature value inf is not a number";
  }
  void badFieldsAreRefusedWithTheirBox() {
    QFETCH(QString, atoms);
    QFETCH(QString, fieldName);
    QFETCH(QString, text);
    QFETCH(QString, title);
    QFETCH(QString, message);
    QPointer<CreateSpeciesBasedProjectPanel> panel = readyPanel(panels_test::cellulose(), atoms);
    QSignalSpy finished(panel.data(), &CreateSpeciesBasedProjectPanel::finished);
    // The temporary byte array lives until the end of this statement, so the pointer to its text
    // stays valid during the call.
    if (!fieldName.isEmpty()) field(panel, fieldName.toLatin1().constData())->setText(text);
    answerer().expect(QMessageBox::Ok);
    okButton(panel)->click();
    QVERIFY(waitForInitialization(panel));
    const auto boxes = answerer().takeBoxes();
    QCOMPARE(boxes.size(), std::size_t{1});
    QCOMPARE(boxes.at(0).title, title);
    if (!message.isEmpty()) QCOMPARE(boxes.at(0).text, message);
    QVERIFY(!boxes.at(0).text.isEmpty());
    QVERIFY(!panel.isNull());
    // A refusal must give the controls back, so the user can correct the field and press OK again.
    QVERIFY(panel->isEnabled());
    QCOMPARE(finished.count(), 0);
  }

  void startAfterEndIsRefusedByTheFilter() {
    QPointer<CreateSpeciesBasedProjectPanel> panel = readyPanel(panels_test::cellulose(), "C H O");
    QSignalSpy finished(panel.data(), &CreateSpeciesBasedProjectPanel::finished);
    QVERIFY(earlyInitialize(panel));
    // The boxes do not hold each other back: a start above the end can be set, and OK stays
    // clickable. The refusal comes from the timestep filter once the run has begun.
    startBox(panel)->setValue(30000);
    endBox(panel)->setValue(10000);
    answerer().expect(QMessageBox::Ok);
    okButton(panel)->click();
    QVERIFY(waitForInitialization(panel));
    const auto boxes = answerer().takeBoxes();
    QCOMPARE(boxes.size(), std::size_t{1});
    QCOMPARE(boxes.at(0).title, QString("FilterTimestepsFailed"));
    QVERIFY(!boxes.at(0).text.isEmpty());
    QCOMPARE(finished.count(), 0);
    QVERIFY(!panel.isNull());
  }

  void unusableFieldsKeepOkDisabled() {
    QPointer<CreateSpeciesBasedProjectPanel> panel = readyPanel(panels_test::cellulose(), "C Xx");
    QLineEdit* atoms = field(panel, "atomicSymbolLineEdit");
    QVERIFY(!okButton(panel)->isEnabled());
    QVERIFY(atoms->styleSheet().contains("red"));
    QCOMPARE(atoms->toolTip(), QString("Xx is not an element symbol"));
    // The lower-case c is not reported, because symbols are matched without regard to case. Two
    // unknown ones change the message to its plural form.
    atoms->setText("Qq c Xx");
    QCOMPARE(atoms->toolTip(), QString("Qq, Xx are not element symbols"));
    atoms->setText("C Xx");
    // Ending the edit drops unknown symbols when a known one is left, so "C Xx" becomes "C" and
    // the red mark and tooltip go.
    emit atoms->editingFinished();
    QCOMPARE(atoms->text(), QString("C"));
    QVERIFY(atoms->styleSheet().isEmpty());
    QVERIFY(atoms->toolTip().isEmpty());
    QVERIFY(okButton(panel)->isEnabled());

    atoms->setText("Qq Xx");
    // Nothing would remain here, so the text is kept for the user to correct and OK stays
    // disabled.
    emit atoms->editingFinished();
    QCOMPARE(atoms->text(), QString("Qq Xx"));
    QVERIFY(!okButton(panel)->isEnabled());
    atoms->setText("");
    QVERIFY(!okButton(panel)->isEnabled());
    atoms->setText("C H O");

    // An existing path is not enough: a folder is refused just like the missing file after it.
    field(panel, "speciesFilePathLineEdit")->setText(folder_);
    QVERIFY(!okButton(panel)->isEnabled());
    field(panel, "speciesFilePathLineEdit")->setText(folder_ + "/missing.out");
    QVERIFY(!okButton(panel)->isEnabled());
    field(panel, "speciesFilePathLineEdit")->setText(panels_test::cellulose());
    field(panel, "projectDirectoryLineEdit")->setText("   ");
    QVERIFY(!okButton(panel)->isEnabled());
  }

  void aPathOverAnExistingProjectIsAskedAboutOnce_data() {
    QTest::addColumn<QString>(
        "way");  // how the path reaches the field: typed, pasted (with blanks) or selected
    QTest::addColumn<int>("answer");
    // A typed or pasted path is asked about on OK, a selected one as soon as the file dialog
    // closes.
    QTest::newRow("typed, yes") << "typed" << int(QMessageBox::Yes);
    QTest::newRow("typed, no") << "typed" << int(QMessageBox::No);
    QTest::newRow("pasted, yes") << "pasted" << int(QMessageBox::Yes);
    QTest::newRow("selected, yes") << "selected" << int(QMessageBox::Yes);
    QTest::newRow("selected, no") << "selected" << int(QMessageBox::No);
  }

  // One question before anything is written for the path; the old project stays until the run starts.
  void aPathOverAnExistingProjectIsAskedAboutOnce() {
    QFETCH(QString, way);
    QFETCH(int, answer);
    const QString old = folder_ + "/old.nvk";
    writeOldProject(old);
    const QStringList before = oldProjectFiles(old);
    QPointer<CreateSpeciesBasedProjectPanel> panel = readyPanel(panels_test::cellulose(), "C H O");
    QSignalSpy finished(panel.data(), &CreateSpeciesBasedProjectPanel::finished);
    const bool yes = answer == QMessageBox::Yes;
    answerer().expect(QMessageBox::StandardButton(answer));
    if (way == "selected") {
      // The handler is set before the click, since the file dialog blocks until it is closed. The
      // path is captured by value because the handler runs later.
      gui_test::whenModal<QFileDialog>([old](QFileDialog* dialog) { choose(dialog, old); });
      child<QPushButton>(panel, "selectProjDirPushButton")->click();
      QCOMPARE(field(panel, "projectDirectoryLineEdit")->text(), yes ? old : folder_ + "/burn.nvk");
    } else if (way == "pasted") {
      // Tabs and blanks around either path must be gone before the check for an old project and
      // before the engine gets the paths.
      field(panel, "projectDirectoryLineEdit")->setText(" \t" + old + "  ");
      field(panel, "speciesFilePathLineEdit")->setText(panels_test::cellulose() + " ");
    } else {
      field(panel, "projectDirectoryLineEdit")->setText(old);
    }
    QVERIFY(okButton(panel)->isEnabled());
    // After "selected, no" the field still holds burn.nvk, and OK would start a run on that path,
    // so the button is left alone. After "selected, yes" OK is clicked and must not ask again, as
    // the single box below shows.
    if (way != "selected" || yes) okButton(panel)->click();
    const auto boxes = answerer().takeBoxes();
    QCOMPARE(boxes.size(), std::size_t{1});
    QCOMPARE(boxes.at(0).title, QString("Confirm Overwrite"));
    QVERIFY2(
        boxes.at(0).text.startsWith("Creating this project replaces:\n" + old + "\n" + folder_ + "/old\n\n"),
        qPrintable(boxes.at(0).text));
    if (yes) {
      QVERIFY(waitForInitialization(panel));
      QTRY_VERIFY(panel.isNull());
      QCOMPARE(finished.count(), 1);
      QCOMPARE(QString::fromStdString(AnalyzerFileContainer().projectPath()), old);
      QCOMPARE(QString::fromStdString(AnalyzerFileContainer().specsPath()), panels_test::cellulose());
      // The consent is kept for whoever starts the run later and removes the old files; after a No
      // there is nothing to keep.
      QCOMPARE(ProjectReplacement::agreedOutline(), old);
    } else {
      QVERIFY(!panel.isNull() && !panel->isInitializing());
      QCOMPARE(finished.count(), 0);
      QCOMPARE(ProjectReplacement::agreedOutline(), QString());
    }
    // Holds for both answers: even after Yes and a finished scan, the old project is still there
    // byte for byte.
    QCOMPARE(oldProjectFiles(old), before);
  }

  void resetShowsTheLibraryMass_data() {
    QTest::addColumn<int>(
        "reinitialize");  // the answer to "Reinitialize?" after switching off and on; 0: no switch
    QTest::newRow("typed") << 0;
    QTest::newRow("re-initialised") << int(QMessageBox::Yes);
    QTest::newRow("switched off and on") << int(QMessageBox::No);
  }

  void resetShowsTheLibraryMass() {
    QFETCH(int, reinitialize);
    QPointer<CreateSpeciesBasedProjectPanel> panel = readyPanel(panels_test::cellulose(), "C H O");
    QSignalSpy finished(panel.data(), &CreateSpeciesBasedProjectPanel::finished);
    QVERIFY(earlyInitialize(panel));
    QLineEdit* mass = field(panel, "atomsMassLineEdit");
    mass->setText("13.5");
    // Zero is the "typed" row, which skips the switch. Otherwise the value is the button to press,
    // and both Yes and No must leave 13.5 in the field.
    if (reinitialize) {
      child<QGroupBox>(panel, "groupBox")->setChecked(false);
      answerer().expect(QMessageBox::StandardButton(reinitialize));
      QVERIFY(earlyInitialize(panel));
      QCOMPARE(answerer().takeBoxes().at(0).title, QString("Reinitialize?"));
    }
    QCOMPARE(child<QComboBox>(panel, "atomsMassComboBox")->currentText(), QString("C"));
    QCOMPARE(mass->text(), QString("13.5"));
    if (reinitialize == QMessageBox::Yes) {
      QCOMPARE(AnalyzerAtomsContainer().typeToAtom.at(1)->mass, 13.5f);  // the engine holds the user's record
    }
    // After a Yes the engine's own record holds 13.5 too, so the reset value cannot be taken from
    // there; it must be the library's 12.011.
    child<QPushButton>(panel, "restoreAtomsMassPushButton")->click();
    QCOMPARE(mass->text(), QString("12.011"));
    okButton(panel)->click();
    QVERIFY(waitForInitialization(panel));
    QTRY_VERIFY(panel.isNull());
    QCOMPARE(finished.count(), 1);
    // Checks the hand-over as well: the reset has to reach the options, not just the text field.
    QCOMPARE(AnalyzerOptions().userAtoms.get("C")->mass, atoms::atomBySymbol("C").mass);
  }

  void periodicTableAddsTheChosenElement() {
    QPointer<CreateSpeciesBasedProjectPanel> panel = readyPanel(panels_test::cellulose(), "C H");
    child<QPushButton>(panel, "addAtomPushButton")->click();
    auto* table = panel->findChild<gui::internal::ElementsPeriodicTablePanel*>();
    QVERIFY(table);
    // The table closes itself after OK, so a guarded pointer tells when it is gone.
    QPointer<QWidget> tableAlive(table);
    for (auto* button : table->findChildren<gui::internal::PeriodicTableButton*>()) {
      if (button->text() == "O") button->click();
    }
    child<QDialogButtonBox>(table, "buttonBox")->button(QDialogButtonBox::Ok)->click();
    QTRY_VERIFY(tableAlive.isNull());
    QCOMPARE(field(panel, "atomicSymbolLineEdit")->text(), QString("C H O"));

    field(panel, "atomicSymbolLineEdit")->setText("");
    // The symbol is appended after a blank even when the field is empty. The leading blank in " O"
    // does not make the field unusable.
    panel->onAtomChosen("O");
    QCOMPARE(field(panel, "atomicSymbolLineEdit")->text(), QString(" O"));
    QVERIFY(okButton(panel)->isEnabled());
  }

  // A project whose file or results folder is, or holds, the species file is never offered or accepted.
  void projectPathsOverTheInputAreRefused() {
    using gui::internal::suggestedProjectPath;
    const QString run = gui_test::makeFolder("run");
    // Without an ending, the file has the very name of the results folder that "species.nvk" would
    // use.
    const QString plain = run + "/species";
    const QString outline = run + "/run.nvk";
    QFile::copy(panels_test::cellulose(), plain);
    QFile::copy(panels_test::cellulose(), outline);
    const QByteArray before = gui_test::readFile(plain);

    QCOMPARE(suggestedProjectPath(run + "/species.out"), run + "/species.nvk");
    // An empty suggestion, because "species.nvk" would have its results folder exactly where this
    // input lies. The next input already is a project file by name.
    QCOMPARE(suggestedProjectPath(plain), QString());
    QCOMPARE(suggestedProjectPath(outline), QString());

    for (const QString& input : {plain, outline}) {
      for (const QString& project : {input, plain + ".nvk", run}) {
        // Only pairs in which the project would cover the input are tried. The direct checks after
        // the loop pin some of these pairs, so the loop cannot pass by skipping everything.
        if (!gui::internal::projectPathHoldsInput(project, input)) continue;
        QPointer<CreateSpeciesBasedProjectPanel> panel = readyPanel(input, "C H O");
        QSignalSpy finished(panel.data(), &CreateSpeciesBasedProjectPanel::finished);
        field(panel, "projectDirectoryLineEdit")->setText(project);
        answerer().expect(QMessageBox::Ok);
        okButton(panel)->click();
        // Read without waiting for a scan: the path is refused at the click, before the engine is
        // started.
        const auto boxes = answerer().takeBoxes();
        QCOMPARE(boxes.size(), std::size_t{1});
        QCOMPARE(boxes.at(0).title, QString("Invalid Project Path"));
        QVERIFY(!panel->isInitializing());
        QCOMPARE(finished.count(), 0);
        delete panel.data();
      }
    }
    QVERIFY(gui::internal::projectPathHoldsInput(plain + ".nvk", plain));
    QVERIFY(gui::internal::projectPathHoldsInput(run, plain));
    QVERIFY(!gui::internal::projectPathHoldsInput(run + "/other.nvk", plain));

    // The save dialog on the input itself: refused before any overwrite question or removal.
    QPointer<CreateSpeciesBasedProjectPanel> panel = readyPanel(plain, "C H O");
    field(panel, "projectDirectoryLineEdit")->setText(run + "/other.nvk");
    gui_test::whenModal<QFileDialog>([plain](QFileDialog* dialog) {
      // Switches off the file dialog's own overwrite question, so the only box left is the panel's
      // refusal.
      dialog->setOption(QFileDialog::DontConfirmOverwrite);
      choose(dialog, plain);
    });
    answerer().expect(QMessageBox::Ok);
    child<QPushButton>(panel, "selectProjDirPushButton")->click();
    const auto boxes = answerer().takeBoxes();
    QCOMPARE(boxes.size(), std::size_t{1});
    QCOMPARE(boxes.at(0).title, QString("Invalid Project Path"));
    // The refused choice must leave the earlier path in the field, and the input keeps its bytes.
    QCOMPARE(field(panel, "projectDirectoryLineEdit")->text(), run + "/other.nvk");
    QCOMPARE(gui_test::readFile(plain), before);
    QVERIFY(QFileInfo(outline).isFile());
  }

  void closeIsRefusedWhileTheEngineScans() {
    QPointer<CreateSpeciesBasedProjectPanel> panel = readyPanel(panels_test::cellulose(), "C H O");
    QSignalSpy exited(panel.data(), &CreateSpeciesBasedProjectPanel::exitRequested);
    // Switched on directly and not through earlyInitialize, which would wait for the scan to end.
    // The panel must already count as initialising when this call returns.
    child<QGroupBox>(panel, "groupBox")->setChecked(true);
    QVERIFY(panel->isInitializing());
    // close() returns false when the panel ignores the close event. reject() is tried as well,
    // since Escape and Cancel take that way in a dialog.
    QVERIFY(!panel->close());
    panel->reject();
    QVERIFY(panel->isVisible());
    // The scan has to end before Cancel can work, and the refused attempts must not close the
    // panel afterwards.
    QVERIFY(waitForInitialization(panel));
    QVERIFY(!panel.isNull());
    child<QDialogButtonBox>(panel, "buttonBox")->button(QDialogButtonBox::Cancel)->click();
    // The spy has listened since before the scan, so a count of one also shows that the two
    // refused attempts sent nothing.
    QCOMPARE(exited.count(), 1);
    QTRY_VERIFY(panel.isNull() || !panel->isVisible());
  }

  void speciesOutBesideTheProjectIsPickedUp() {
    // Copied before the panel is made, because the constructor looks for this file beside the
    // project path.
    QFile::copy(panels_test::cellulose(), folder_ + "/species.out");
    auto* panel = new CreateSpeciesBasedProjectPanel(nullptr, folder_ + "/burn.nvk");
    QCOMPARE(field(panel, "speciesFilePathLineEdit")->text(), folder_ + "/species.out");
    // The species file alone is not enough; the atom field is still empty.
    QVERIFY(!okButton(panel)->isEnabled());
    auto* cores = child<QSpinBox>(panel, "cpuCoresSpinBox");
    // May be 0 where the count is unknown. The limits then give a maximum of 2 and a value of 1;
    // with 8 threads they give 16 and 7.
    const int threads = static_cast<int>(std::thread::hardware_concurrency());
    QCOMPARE(cores->maximum(), std::max(2, 2 * threads));
    QCOMPARE(cores->value(), std::max(1, threads - 1));
    delete panel;
  }
};

NIVAREL_GUI_TEST_MAIN(CreateSpeciesBasedProjectTest)
#include "create_species_based_project_test.moc"
