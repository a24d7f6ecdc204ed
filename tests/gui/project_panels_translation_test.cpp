// The project panels in Chinese: forms, legend and panel texts are found in their contexts.

#include <QGroupBox>
#include <QLabel>
#include <QTranslator>

#include "gui/widgets/create_bonds_based_project.h"
#include "gui/widgets/create_species_based_project.h"
#include "gui/widgets/periodic_elements_table_widget.h"
#include "gui/widgets/setup_atoms_details.h"
#include "gui_test.h"
#include "tool_panels_support.h"

using namespace gui::internal;

// Loads the compiled Chinese catalogue once, installs it for the whole application, then builds
// four panels and compares their titles and message texts with the Chinese wording. Titles are
// read right after construction, so the translator must be installed before the first panel
// exists; Qt Test runs initTestCase ahead of the other slots.
class ProjectPanelsTranslationTest : public QObject {
  Q_OBJECT

  QTranslator translator_;

 private slots:
  void initTestCase() {
    QVERIFY(translator_.load(NIVAREL_BIN_DIR "/resources/translations/nivarel_zh_CN.qm"));
    // The application keeps only a pointer, so the translator is a member that outlives every
    // panel built here.
    QCoreApplication::installTranslator(&translator_);
  }

  void panelsSpeakChinese() {
    CreateSpeciesBasedProjectPanel species(nullptr, QString());
    QCOMPARE(species.windowTitle(), QString::fromUtf8("新建基于物种的项目"));
    QCOMPARE(tools_test::child<QGroupBox>(&species, "groupBox")->title(), QString::fromUtf8("可选设置"));
    // The static tr() looks a text up in the context of its class, so message texts are checked
    // without opening a box.
    QCOMPARE(CreateSpeciesBasedProjectPanel::tr("Not A Number"), QString::fromUtf8("不是数字"));
    QCOMPARE(CreateSpeciesBasedProjectPanel::tr("Invalid Project Path"), QString::fromUtf8("无效的项目路径"));

    ElementsPeriodicTablePanel table(nullptr, false);
    QCOMPARE(table.windowTitle(), QString::fromUtf8("元素周期表"));
    bool legend = false;
    // One matching label among all of them is enough.
    for (auto* label : table.findChildren<QLabel*>()) legend |= label->text() == QString::fromUtf8("过渡金属");
    QVERIFY(legend);
    QCOMPARE(ElementsPeriodicTablePanel::tr("Invalid Selection"), QString::fromUtf8("无效的选择"));

    SetupAtomsDetailsPanel editor(nullptr);
    QCOMPARE(editor.windowTitle(), QString::fromUtf8("原子详情"));
    QCOMPARE(SetupAtomsDetailsPanel::tr("Setup Atom Mass Failed"), QString::fromUtf8("设置原子质量失败"));

    CreateBondsBasedProjectPanel bonds(nullptr, QString());
    QCOMPARE(bonds.windowTitle(), QString::fromUtf8("新建基于键的项目"));
    QVERIFY(CreateBondsBasedProjectPanel::refusalText().startsWith(QString::fromUtf8("引擎只能初始化")));
  }
};

NIVAREL_GUI_TEST_MAIN(ProjectPanelsTranslationTest)
#include "project_panels_translation_test.moc"
