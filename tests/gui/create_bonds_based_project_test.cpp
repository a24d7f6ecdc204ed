// The bonds project dialog on a small bonds fixture: readiness, the atom
// details editor feeding the atom field, and OK ending in the refusal box
// with its text (the engine initialises species projects only), no finished().

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>

#include "analyzer/exports.h"
#include "gui/widgets/create_bonds_based_project.h"
#include "gui/widgets/setup_atoms_details.h"
#include "gui_test.h"
#include "panels_support.h"
#include "tool_panels_support.h"

using gui::internal::CreateBondsBasedProjectPanel;
using tools_test::child;

// One walk through the dialog: each field is made unusable and usable again while the OK button is
// watched, then OK hands the project to the engine, which refuses it. The panel must survive that
// refusal, still enabled, for another try.
class CreateBondsBasedProjectTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { QVERIFY(panels_test::loadElements()); }

  void okIsRefusedWithAReason() {
    gui_test::BoxAnswerer::instance().reset();
    (void)AnalyzerClear();
    const QString folder = gui_test::makeFolder("bonds-project");
    // Written before the panel is made, because the constructor looks for a bonds file beside the
    // project path and fills the field with it.
    gui_test::writeFile(folder + "/bonds.reaxc", "# Timestep 0\n# Number of particles 2\n");
    QPointer<CreateBondsBasedProjectPanel> panel = new CreateBondsBasedProjectPanel(nullptr, folder + "/burn.nvk");
    QSignalSpy finished(panel.data(), &CreateBondsBasedProjectPanel::finished);
    panel->show();
    QCOMPARE(child<QLineEdit>(panel, "bondsFilePathLineEdit")->text(), folder + "/bonds.reaxc");
    QVERIFY(child<QLineEdit>(panel, "imageFlagFilePathLineEdit")->isHidden());
    QPushButton* ok = child<QDialogButtonBox>(panel, "buttonBox")->button(QDialogButtonBox::Ok);
    QVERIFY(!ok->isEnabled());
    // A trajectory is optional, but a path that is given must exist. With the atoms set, OK stays
    // disabled until this field is cleared.
    child<QLineEdit>(panel, "trajFilePathLineEdit")->setText(folder + "/missing.lammpstrj");

    // The editor's rows become the atom field.
    child<QPushButton>(panel, "setupAtomsDetailsPushButton")->click();
    auto* editor = panel->findChild<gui::internal::SetupAtomsDetailsPanel*>();
    QVERIFY(editor);
    // The editor is filled directly instead of by hand; accepting it is what sends "C H" to the
    // atom field.
    editor->initialize("C H");
    editor->accept();
    QCOMPARE(child<QLineEdit>(panel, "atomicSymbolLineEdit")->text(), QString("C H"));
    QVERIFY(!ok->isEnabled());
    child<QLineEdit>(panel, "trajFilePathLineEdit")->clear();
    QVERIFY(ok->isEnabled());

    // A refused field says why; blanks around a path are no part of it.
    auto* atoms = child<QLineEdit>(panel, "atomicSymbolLineEdit");
    atoms->setText("C Xx");
    QVERIFY(!ok->isEnabled());
    QCOMPARE(atoms->toolTip(), QString("Xx is not an element symbol"));
    atoms->setText("C H");
    QVERIFY(atoms->toolTip().isEmpty());
    auto* project = child<QLineEdit>(panel, "projectDirectoryLineEdit");
    project->setText("  ");
    QVERIFY(!ok->isEnabled());
    // The trailing blanks here and in the bonds path must neither disable OK nor reach the engine,
    // which the path checks at the end confirm.
    project->setText(folder + "/burn.nvk ");
    child<QLineEdit>(panel, "bondsFilePathLineEdit")->setText(folder + "/bonds.reaxc ");
    QVERIFY(ok->isEnabled());

    panels_test::screenshot(panel, "create_bonds_based_project");
    // The refusal comes back after the engine has run, so the answer is set before the click and
    // the box is read after the wait.
    gui_test::BoxAnswerer::instance().expect(QMessageBox::Ok);
    ok->click();
    QVERIFY(panels_test::waitForInitialization(panel));
    const auto boxes = gui_test::BoxAnswerer::instance().takeBoxes();
    QCOMPARE(boxes.size(), std::size_t{1});
    QCOMPARE(boxes.at(0).title, QString("NoInitialzed"));
    QCOMPARE(boxes.at(0).text, CreateBondsBasedProjectPanel::refusalText());
    QVERIFY(boxes.at(0).text.contains("species-based projects only"));
    QVERIFY(!panel.isNull());
    QVERIFY(panel->isEnabled());
    QCOMPARE(finished.count(), 0);
    // The engine did receive the project type and both paths, so the refusal came after the
    // hand-over.
    QCOMPARE(AnalyzerSimulator().projectType, analyzer::ProjectType::BondsReaxc);
    QCOMPARE(QString::fromStdString(AnalyzerFileContainer().bondsPath()), folder + "/bonds.reaxc");
    QCOMPARE(QString::fromStdString(AnalyzerFileContainer().projectPath()), folder + "/burn.nvk");
    // The panel has no parent and stays open after a refusal, so the test deletes it.
    delete panel.data();
  }
};

NIVAREL_GUI_TEST_MAIN(CreateBondsBasedProjectTest)
#include "create_bonds_based_project_test.moc"
