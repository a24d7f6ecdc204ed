// The charge-parameter extraction thread on the shared C/H/O ReaxFF force field.

#include <QSignalSpy>

#include <string>
#include <vector>

#include "analyzer/exports.h"
#include "gui/task_threads.h"
#include "gui_test.h"

using namespace gui::internal;

// Runs one charge-parameter extraction on its worker thread, waits for the finished signal, then
// checks the status and the first row left in the caller's contents.
class TaskThreadsTestdataTest : public QObject {
  Q_OBJECT

 private slots:
  void extractParamQeqThreadFillsTheContentsFromTheSharedField() {
    const std::string ffield = NIVAREL_SHARED_TESTDATA "/ffield/ffield.reax.cho";
    analyzer::ExtractParamQeqArgs args;
    args.force_filed_fpath = ffield;
    args.output_fpath = (gui_test::root() + "/param.qeq").toStdString();
    analyzer::ExtractParamQeqContents contents;
    // The thread gets both objects by address, so they are declared first and outlive it.
    TaskExtractParamQeqFileThread thread(&args, &contents);
    QSignalSpy done(&thread, &QThread::finished);
    thread.start();
    QVERIFY(done.wait(120000));
    QVERIFY(thread.status().ok());
    // A failed QVERIFY returns from the test, so the index below is reached only when a row
    // exists.
    QVERIFY(!contents.param_rows.empty());
    QCOMPARE(contents.param_rows[0], (std::vector<std::string>{"1", "5.8678", "14", "0.9000", " #", "C"}));
  }
};

NIVAREL_GUI_TEST_MAIN(TaskThreadsTestdataTest)
#include "task_threads_testdata_test.moc"
