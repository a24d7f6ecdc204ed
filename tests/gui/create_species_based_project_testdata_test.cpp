// The species project dialog on the shared s1 run (1001 timesteps, 6734
// atoms): the early scan offers every timestep, a repeated one keeps them and
// the interval, and OK hands over the chosen timesteps as file positions.

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>

#include "analyzer/exports.h"
#include "gui/widgets/create_species_based_project.h"
#include "gui/widgets/timestep_spin_box.h"
#include "gui_test.h"
#include "panels_support.h"
#include "tool_panels_support.h"

using gui::internal::CreateSpeciesBasedProjectPanel;
using gui::internal::TimestepSpinBox;
using tools_test::child;

// Drives the dialog through child widgets found by name and reads the outcome from the engine's
// global accessors. One slot takes a single panel through three stages that build on each other: a
// first scan, a second scan behind a question box, and OK, after which the panel is gone. Each
// stage waits for initialization before it checks results. The box answerer is shared state, so it
// is reset first, and the second scan's box is taken before the final count of zero.
class CreateSpeciesBasedProjectTestdataTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { QVERIFY(panels_test::loadElements()); }

  void s1ScanAndHandOver() {
    gui_test::BoxAnswerer::instance().reset();
    const QString folder = gui_test::makeFolder("s1-project");
    // The panel has no parent and the test never deletes it; the QPointer turns null once the
    // dialog is destroyed, which the end of the test waits for.
    QPointer<CreateSpeciesBasedProjectPanel> panel = new CreateSpeciesBasedProjectPanel(nullptr, folder + "/s1.nvk");
    QSignalSpy finished(panel.data(), &CreateSpeciesBasedProjectPanel::finished);
    panel->show();
    child<QLineEdit>(panel, "speciesFilePathLineEdit")->setText(NIVAREL_SHARED_TESTDATA "/species/s1.species.out");
    child<QLineEdit>(panel, "atomicSymbolLineEdit")->setText("C H O");
    auto* group = child<QGroupBox>(panel, "groupBox");
    auto* start = child<TimestepSpinBox>(panel, "startTimestepSpinBox");
    auto* end = child<TimestepSpinBox>(panel, "endTimestepSpinBox");
    auto* interval = child<QSpinBox>(panel, "intervalTimestepSpinBox");

    group->setChecked(true);
    QVERIFY(panels_test::waitForInitialization(panel));
    auto* masses = child<QComboBox>(panel, "atomsMassComboBox");
    QCOMPARE(masses->itemText(0) + masses->itemText(1) + masses->itemText(2), QString("CHO"));
    QCOMPARE(AnalyzerTimesteps().size(), std::size_t{1001});
    QCOMPARE(AnalyzerAtomsContainer().idToType.size(), std::size_t{6734});
    QCOMPARE(start->minimum(), 0);
    QCOMPARE(end->maximum(), 5000000);
    QCOMPARE(interval->maximum(), 1000);

    start->setValue(500000);
    end->setValue(1000000);
    interval->setValue(2);
    group->setChecked(false);
    // The answer is queued before the group is checked again, since the question comes up in
    // response to that.
    gui_test::BoxAnswerer::instance().expect(QMessageBox::Yes);
    group->setChecked(true);
    QVERIFY(panels_test::waitForInitialization(panel));
    QCOMPARE(gui_test::BoxAnswerer::instance().takeBoxes().size(), std::size_t{1});
    QCOMPARE(AnalyzerTimesteps().size(), std::size_t{1001});
    QCOMPARE(end->maximum(), 5000000);
    QCOMPARE(interval->value(), 2);

    // Only the interval is checked to outlast the second scan, so the range is set again before
    // OK.
    start->setValue(500000);
    end->setValue(1000000);
    child<QDialogButtonBox>(panel, "buttonBox")->button(QDialogButtonBox::Ok)->click();
    QVERIFY(panels_test::waitForInitialization(panel));
    QTRY_VERIFY(panel.isNull());
    QCOMPARE(finished.count(), 1);
    std::vector<uint32_t> expected;
    // The 1001 timesteps from 0 to 5000000 lie 5000 apart, so 500000 is position 100 and 1000000
    // is position 200; an interval of 2 leaves (200 - 100) / 2 + 1 = 51 of them.
    for (uint32_t index = 100; index <= 200; index += 2) expected.push_back(index);
    QCOMPARE(AnalyzerOptions().timestepFilter.validIndices, expected);
    QCOMPARE(AnalyzerTimesteps().size(), std::size_t{51});
    QCOMPARE(gui_test::BoxAnswerer::instance().takeBoxes().size(), std::size_t{0});
  }
};

NIVAREL_GUI_TEST_MAIN(CreateSpeciesBasedProjectTestdataTest)
#include "create_species_based_project_testdata_test.moc"
