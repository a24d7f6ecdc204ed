// The tool panels in Chinese: forms and panel texts are found in their contexts.

#include <QPlainTextEdit>
#include <QPushButton>
#include <QTranslator>

#include "gui/tools/extract_param_qeq_file_widget.h"
#include "gui/tools/generate_data_file_widget.h"
#include "gui_test.h"
#include "tool_panels_support.h"

using namespace gui::internal;

// Installs the compiled Chinese catalogue for the whole application, then builds the tool panels
// and compares their titles, buttons and table header with the expected Chinese. The translator is
// a member because Qt does not take ownership of an installed one, and it has to live as long as
// the panels are tested.
class ToolPanelsTranslationTest : public QObject {
  Q_OBJECT

  QTranslator translator_;

 private slots:
  // Runs once before the tests, so the translator is in place when the panels are built and take
  // their texts.
  void initTestCase() {
    QVERIFY(translator_.load(NIVAREL_BIN_DIR "/resources/translations/nivarel_zh_CN.qm"));
    QCoreApplication::installTranslator(&translator_);
  }

  void formsAndPanelsSpeakChinese() {
    GenerateDataFilePanel generate(nullptr);
    QCOMPARE(generate.windowTitle(), QString::fromUtf8("生成数据文件"));
    QCOMPARE(tools_test::child<QPushButton>(&generate, "generatePushButton")->text(),
             QString::fromUtf8("生成"));
    QVERIFY(tools_test::child<QPlainTextEdit>(&generate, "formattedPlainTextEdit")
                ->toPlainText()
                .startsWith(QString::fromUtf8("用法：struct2data")));
    // These texts are looked up directly through each class's own tr context. A lookup that finds
    // no entry returns the English source, so the comparison fails.
    QCOMPARE(GenerateDataFilePanel::tr("Invalid Shift"), QString::fromUtf8("无效的平移量"));
    QCOMPARE(GenerateDataFilePanel::tr("Missing Force Field Terms"), QString::fromUtf8("缺少力场项"));
    // Only the beginning is compared; the %1 placeholder is left unfilled here.
    QVERIFY(GenerateDataFilePanel::tr(
                "No force field file found. Copy a .frc file into %1 and open this panel again.")
                .startsWith(QString::fromUtf8("未找到力场文件")));

    ConfirmDataContextWidget* confirm = generate.confirmDialog();
    QCOMPARE(confirm->windowTitle(), QString::fromUtf8("确认原子数据"));
    QCOMPARE(confirm->table()->horizontalHeaderItem(2)->text(), QString::fromUtf8("质量"));
    QCOMPARE(ConfirmDataContextWidget::tr("Invalid Atom Mass"), QString::fromUtf8("无效的原子质量"));
    QCOMPARE(ConfirmDataContextWidget::tr("%1 becomes %2"), QString::fromUtf8("%1 变为 %2"));

    ExtractParamQeqFilePanel extract(nullptr);
    QCOMPARE(extract.windowTitle(), QString::fromUtf8("提取 ParamQeq 文件"));
    QCOMPARE(ExtractParamQeqFilePanel::tr("File Existed"), QString::fromUtf8("文件已存在"));
  }
};

NIVAREL_GUI_TEST_MAIN(ToolPanelsTranslationTest)
#include "tool_panels_translation_test.moc"
