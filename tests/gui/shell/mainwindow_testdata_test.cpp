// The main window on the shared species sample: a run from the initialised
// project to "finished", its box and its project tree.

#include <QSignalSpy>
#include <QTreeWidget>

#include "gui/task_threads.h"
#include "gui/widgets/file_tree_widget.h"
#include "gui/widgets/mainwindow.h"
#include "shell_test_support.h"

using namespace gui::internal;
using gui_test::BoxAnswerer;

namespace {

bool statusEndsWith(MainWindow& window, const QString& word) {
  return window.statusText().endsWith(QLatin1Char(' ') + word);
}

}  // namespace

class MainWindowTestdataTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { BoxAnswerer::instance().reset(); }

  void cleanup() {
    QCOMPARE(BoxAnswerer::instance().takeBoxes().size(), 0u);  // every box was expected and taken
  }

  void theSharedSpeciesSampleRunsToItsEnd() {
    const QString sample = NIVAREL_SHARED_TESTDATA "/species/s1.species.out";
    const QString folder = gui_test::makeFolder("s1");
    const QString project = folder + "/s1.nvk";
    MainWindow window;
    QVERIFY(window.prepareProjectStart(project, analyzer::ProjectType::SpeciesReaxc));
    shell_test::prepareSpeciesInputs(sample, project);
    analyzer::UserAtoms atoms;  // the sample's types in the order of its first block: O, C, H
    std::uint32_t type = 1;
    for (const char* symbol : {"O", "C", "H"}) atoms.try_emplace(type++, atoms::Atom(symbol));
    AnalyzerMutableUserAtoms().swap(atoms);
    TaskInitThread init;
    QSignalSpy initialised(&init, &QThread::finished);
    init.start();
    QVERIFY(initialised.wait(120000));
    QVERIFY2(init.status().ok(), init.status().to_string().c_str());
    BoxAnswerer::instance().expect(QMessageBox::Ok);
    window.onStartProcessRequested();
    QVERIFY(shell_test::waitFor(
        [&] { return statusEndsWith(window, "finished") || statusEndsWith(window, "failed"); }, 280000));
    QVERIFY(statusEndsWith(window, "finished"));
    QCOMPARE(BoxAnswerer::instance().takeBoxes().size(), 1u);
    QCOMPARE(window.tree()->topLevelItemCount(), 2);
  }
};

NIVAREL_GUI_TEST_MAIN(MainWindowTestdataTest)
#include "mainwindow_testdata_test.moc"
