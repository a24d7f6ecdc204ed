// The engine task threads on the bundled example: initialise, process, save
// and reopen a species project through the four stage threads; statuses,
// signal order and the data-file tool thread.

#include <QFileInfo>
#include <QScopeGuard>
#include <QSemaphore>
#include <QSignalSpy>

#include <filesystem>
#include <memory>
#include <vector>

#include "analyzer/exports.h"
#include "gui/task_threads.h"
#include "gui_test.h"

using namespace gui::internal;

namespace {

const QString kExample = NIVAREL_SOURCE_DIR "/examples/cellulose.species.out";

// Starts the thread and waits, with the event loop running, for its completion to be delivered.
bool runToCompletion(QThread& thread) {
  // Connected before the start, so a thread that ends at once cannot finish before the spy is
  // listening.
  QSignalSpy done(&thread, &QThread::finished);
  thread.start();
  // False after 120000 ms, two minutes, without the signal. True says only that the thread ended;
  // whether the stage succeeded is in its status().
  return done.wait(120000);
}

// A species project over the example with its result folder in `folder`.
void prepareSpeciesProject(const QString& species, const QString& folder) {
  (void)AnalyzerClear();
  // The project lives in engine-wide state reached through accessors, not in the thread objects,
  // so it must be set up before a stage thread is started.
  AnalyzerMutableSimulator().projectType = analyzer::ProjectType::SpeciesReaxc;
  // The path is stored without a check here, which lets a test pass the name of a file that does
  // not exist.
  AnalyzerMutableFileContainer().setFilePath(analyzer::FileContainer::Species, species.toStdString());
  AnalyzerMutableFileContainer().setProjectPath((folder + "/cellulose.nvk").toStdString());
  // Type numbers start at 1 and follow the list: C is 1, H is 2, O is 3. try_emplace would keep an
  // entry already present under a number.
  std::uint32_t type = 1;
  for (const char* symbol : {"C", "H", "O"})
    AnalyzerMutableUserAtoms().try_emplace(type++, atoms::Atom(symbol));
}

// A failing QVERIFY returns from this helper only: the failure is recorded and the caller goes on
// to its next statement.
template <typename Table>
void compareTables(const std::shared_ptr<Table>& saved, const std::shared_ptr<Table>& opened) {
  // Stops before the dereferences below if either table is missing.
  QVERIFY(saved && opened);
  QVERIFY(saved->headers.values == opened->headers.values);
  QVERIFY(saved->index.values == opened->index.values);
  QVERIFY(saved->rows == opened->rows);
}

// A species stage that reports twice at once, so that the second report (at least) is held
// for a batch, and then works on without reporting until `resume` is released.
class PausingStageThread : public TaskProcessThread {
 public:
  // Starts with no permits, so run() blocks in acquire() until the test releases one.
  QSemaphore resume;
  // Every field differs between the entries, so a lost, repeated or swapped report shows up in the
  // comparison.
  static constexpr AnalyzerCallbackArgs_t kReports[] = {{0.25f, 100, 7}, {0.5f, 200, 8}, {1.0f, 300, 9}};

 protected:
  // The test must see the first two reports while this thread is blocked in acquire(). The closing
  // sendBatch() passes on whatever is still held after the third report, so that it goes out
  // before run() returns and the thread finishes.
  void run() override {
    const analyzer::ProgressCallback report = speciesReporter();
    report(kReports[0]);
    report(kReports[1]);
    resume.acquire();
    report(kReports[2]);
    sendBatch();
  }
};

}  // namespace

// Qt Test runs the private slots in the order of their declaration, in one process, so engine
// state carries over from one to the next. A test that runs an engine stage therefore sets up its
// own project or clears the state first.
class TaskThreadsTest : public QObject {
  Q_OBJECT

 private slots:
  void aFreshThreadHasRunNothing() {
    TaskInitThread thread;
    QCOMPARE(thread.status().code(), AnalyzerError_t::NoInitialzed);
    QCOMPARE(thread.status().to_string(), std::string("[38]"));
    // The lookup by name succeeds only if the type has been registered under exactly this name.
    QVERIFY(QMetaType::fromName("AnalyzerCallbackArgs_t").isValid());
    TaskOpenThread open;
    QVERIFY(open.inherits("gui::internal::TaskThread"));
    QVERIFY(open.qt_metacast("gui::internal::TaskOpenThread"));
    TaskProcessThread process;
    // A string-based connect is resolved at run time and yields an invalid connection if the
    // signal is not in the meta-object, so this checks the signal's exact signature.
    QVERIFY(connect(&process, SIGNAL(detectFinished()), this, SLOT(deleteLater())));
    // The slot is the test object's own deleteLater, so the connection must not outlive this
    // check.
    disconnect(&process, nullptr, this, nullptr);
  }

  // The example through the four stage threads, as the main window drives them.
  void theExampleIsRunSavedAndReopened() {
    const QString folder = gui_test::makeFolder("run");
    prepareSpeciesProject(kExample, folder);

    TaskInitThread init;
    gui_test::LogCapture initLog;
    QVERIFY(runToCompletion(init));
    QCOMPARE(init.status().to_string(), std::string("[0]"));
    QVERIFY(initLog.contains("info|TaskInitThread finished with status=[0]"));
    // Copied by value, because the engine is cleared further down and the reopened timesteps are
    // compared with these.
    const std::vector<std::uint32_t> timesteps = AnalyzerTimesteps().values;
    QCOMPARE(timesteps.size(), 40u);
    QVERIFY(AnalyzerWriteOutlineFrameWork().ok());

    TaskProcessThread process;
    std::vector<AnalyzerCallbackArgs_t> reports;
    bool onGuiThread = true;
    // With this as the context object, a signal emitted on the stage thread is queued to the test
    // object's thread. The lambda therefore fills the vector there and needs no lock.
    connect(&process, &TaskProcessThread::updated, this, [&](const AnalyzerCallbackArgs_t& args) {
      onGuiThread = onGuiThread && QThread::currentThread() == thread();
      reports.push_back(args);
    });
    // The batches, laid end to end, are the same reports; the last comes before the end.
    std::vector<AnalyzerCallbackArgs_t> batched;
    std::size_t batchedAtEnd = 0;
    bool ended = false;
    connect(&process, &TaskProcessThread::updatedInBatches, this,
            [&](const QList<AnalyzerCallbackArgs_t>& batch) {
              batched.insert(batched.end(), batch.begin(), batch.end());
            });
    // Records how many batched reports had arrived when the end was delivered. A batch delivered
    // later would make the final size larger than this number.
    connect(&process, &QThread::finished, this, [&] {
      batchedAtEnd = batched.size();
      ended = true;
    });
    QVERIFY(runToCompletion(process));
    // The spy and this lambda are separate receivers of the same signal, so the wait may return
    // before the lambda has run.
    QTRY_VERIFY(ended);
    QCoreApplication::processEvents();
    QCOMPARE(process.status().to_string(), std::string("[0]"));
    // One report for each timestep, 40 for this example.
    QCOMPARE(reports.size(), timesteps.size());
    QVERIFY(onGuiThread);
    for (std::size_t i = 0; i < reports.size(); ++i) {
      QCOMPARE(reports[i].timestep, timesteps[i]);
      QVERIFY(reports[i].count > 0);
      // Equal neighbours are allowed; progress must only not go back.
      if (i > 0) QVERIFY(reports[i].progress >= reports[i - 1].progress);
    }
    QCOMPARE(reports.back().progress, 1.0f);
    QCOMPARE(batched.size(), reports.size());
    QCOMPARE(batchedAtEnd, reports.size());
    for (std::size_t i = 0; i < reports.size(); ++i) {
      QCOMPARE(batched[i].timestep, reports[i].timestep);
      QCOMPARE(batched[i].count, reports[i].count);
      QCOMPARE(batched[i].progress, reports[i].progress);
    }

    TaskPostProcessThread post;
    QSignalSpy saved(&post, &TaskPostProcessThread::updated);
    QVERIFY(runToCompletion(post));
    QCOMPARE(post.status().to_string(), std::string("[0]"));
    QVERIFY(!saved.isEmpty());
    QCOMPARE(saved.last().at(0).value<AnalyzerCallbackArgs_t>().progress, 1.0f);
    QVERIFY(QFileInfo(folder + "/cellulose/dump/context.dp").isFile());

    // These copies share ownership of the tables, so the saved ones stay alive after the engine is
    // cleared.
    const auto& results = AnalyzerTableResults();
    const auto savedMolecules = results.molecules.table;
    const auto savedNumbers = results.molecules.numberTable;
    const auto savedStatistics = results.molecules.statisticsNumberTable;
    const auto savedMass = results.mass.table;
    (void)AnalyzerClear();
    // Only the project path is set again, with neither species file nor atoms, so the results have
    // to come from what was saved.
    AnalyzerMutableFileContainer().setProjectPath((folder + "/cellulose.nvk").toStdString());
    QVERIFY(AnalyzerPreopening().ok());
    TaskOpenThread open;
    QStringList events;
    connect(&open, &TaskOpenThread::updated, this, [&] {
      // Runs of updates collapse into one entry: three updates and then the opening give updated,
      // opened. An update after the opening would add another entry and fail the comparison.
      if (events.isEmpty() || events.last() != "updated") events << "updated";
    });
    connect(&open, &TaskOpenThread::finished, this, [&] { events << "opened"; });
    // TaskOpenThread declares its own finished signal, which hides the one from QThread. The first
    // reports a successful opening, the second the end of the thread, so the class name in the
    // connect matters.
    connect(&open, &QThread::finished, this, [&] { events << "completed"; });
    QVERIFY(runToCompletion(open));
    QCOMPARE(open.status().to_string(), std::string("[0]"));
    QCOMPARE(events, (QStringList{"updated", "opened", "completed"}));
    QVERIFY(AnalyzerTimesteps().values == timesteps);
    const auto& reopened = AnalyzerTableResults();
    // Compares pointers: the saved table is still held, so its address cannot be reused, and a
    // different one proves that opening built a new table.
    QVERIFY(savedMolecules != reopened.molecules.table);
    compareTables(savedMolecules, reopened.molecules.table);
    compareTables(savedNumbers, reopened.molecules.numberTable);
    compareTables(savedStatistics, reopened.molecules.statisticsNumberTable);
    compareTables(savedMass, reopened.mass.table);
  }

  // A report held for its batch reaches the window while the stage goes on without reporting,
  // not with the stage's next report; nothing comes after the end.
  void aHeldReportIsSentWhileTheStageIsSilent() {
    PausingStageThread stage;
    std::vector<AnalyzerCallbackArgs_t> batched;
    std::size_t batchedAtEnd = 0;
    bool ended = false;
    connect(&stage, &TaskProcessThread::updatedInBatches, this,
            [&](const QList<AnalyzerCallbackArgs_t>& batch) {
              batched.insert(batched.end(), batch.begin(), batch.end());
            });
    connect(&stage, &QThread::finished, this, [&] {
      batchedAtEnd = batched.size();
      ended = true;
    });
    // A failed check below must not leave the stage waiting (its destructor waits for it).
    const auto resumeAtExit = qScopeGuard([&stage] { stage.resume.release(); });
    stage.start();
    QTRY_COMPARE_WITH_TIMEOUT(batched.size(), 2u, 20000);
    // The stage is still blocked in acquire(), so the two reports arrived without a third one or
    // the end pushing them out.
    QVERIFY(stage.isRunning());
    // The guard releases once more on leaving the test, which merely leaves an unused permit.
    stage.resume.release();
    QTRY_VERIFY_WITH_TIMEOUT(ended, 20000);
    // Gives a stray late batch time to arrive before the totals are compared.
    QTest::qWait(50);
    QCOMPARE(batchedAtEnd, 3u);
    QCOMPARE(batched.size(), 3u);
    for (std::size_t i = 0; i < batched.size(); ++i) {
      QCOMPARE(batched[i].progress, PausingStageThread::kReports[i].progress);
      QCOMPARE(batched[i].timestep, PausingStageThread::kReports[i].timestep);
      QCOMPARE(batched[i].count, PausingStageThread::kReports[i].count);
    }
  }

  void aMissingSpeciesFileIsNamed() {
    const QString folder = gui_test::makeFolder("missing");
    prepareSpeciesProject(folder + "/none.species.out", folder);
    TaskInitThread init;
    // A failed stage still completes its thread, so this passes and the error is read from the
    // status.
    QVERIFY(runToCompletion(init));
    QCOMPARE(init.status().code(), AnalyzerError_t::InvalidSpeciesFilePath);
    QVERIFY(init.status().message().find((folder + "/none.species.out").toStdString()) != std::string::npos);
  }

  void aFailedOpenOnlyCompletes() {
    (void)AnalyzerClear();
    AnalyzerMutableFileContainer().setProjectPath((gui_test::root() + "/nowhere/p.nvk").toStdString());
    TaskOpenThread open;
    QStringList events;
    connect(&open, &TaskOpenThread::updated, this, [&] { events << "updated"; });
    connect(&open, &TaskOpenThread::finished, this, [&] { events << "opened"; });
    connect(&open, &QThread::finished, this, [&] { events << "completed"; });
    QVERIFY(runToCompletion(open));
    QCOMPARE(open.status().code(), AnalyzerError_t::FileNotFound);
    QCOMPARE(events, QStringList{"completed"});
  }

  // A rerun that calls no engine entry must not report the earlier run's success.
  void eachRunStartsUninitialised() {
    const QString folder = gui_test::makeFolder("rerun");
    prepareSpeciesProject(kExample, folder);
    TaskInitThread init;
    QVERIFY(runToCompletion(init));
    QVERIFY(init.status().ok());
    // The same thread object is started again with a type that initialisation does not handle, so
    // its status has to fall back from success to the initial code.
    AnalyzerMutableSimulator().projectType = analyzer::ProjectType::BondsReaxc;
    gui_test::LogCapture log;
    QVERIFY(runToCompletion(init));
    QCOMPARE(init.status().code(), AnalyzerError_t::NoInitialzed);
    QVERIFY(log.contains("warning|TaskInitThread encountered unsupported project type 1"));
  }

  void processingAnotherProjectTypeFails() {
    const QString folder = gui_test::makeFolder("bonds");
    prepareSpeciesProject(kExample, folder);
    TaskInitThread init;
    QVERIFY(runToCompletion(init));
    QVERIFY(AnalyzerWriteOutlineFrameWork().ok());
    AnalyzerMutableSimulator().projectType = analyzer::ProjectType::BondsReaxc;
    TaskProcessThread process;
    QSignalSpy reports(&process, &TaskProcessThread::updated);
    QVERIFY(runToCompletion(process));
    QCOMPARE(process.status().code(), AnalyzerError_t::NoExpectedProjectType);
    QCOMPARE(process.status().message(),
             std::string_view("Processing does not support the project type BondsReaxc"));
    // The type is rejected before any timestep is reported.
    QVERIFY(reports.isEmpty());
    (void)AnalyzerGlobalThreadPool()->waitAndDrop(100, analyzer::GlobalThreadPool::DropPosition::Front);
  }

  // Deleting a running thread waits for its stage instead of ending the process.
  void deletingARunningThreadWaitsForIt() {
    const QString folder = gui_test::makeFolder("delete");
    prepareSpeciesProject(kExample, folder);
    {
      TaskInitThread init;
      QVERIFY(runToCompletion(init));
    }
    QVERIFY(AnalyzerWriteOutlineFrameWork().ok());
    auto process = std::make_unique<TaskProcessThread>();
    process->start();
    // The destructor blocks until run() has returned, so the results can be read on the next line
    // without a race; all 40 timesteps are there.
    process.reset();
    QCOMPARE(AnalyzerResultsManager().molecules.size(), 40u);
    (void)AnalyzerGlobalThreadPool()->waitAndDrop(100, analyzer::GlobalThreadPool::DropPosition::Front);
  }

  void generateDataFileThreadFillsTheContents() {
    const QString root = gui_test::makeFolder("data-root");
    // The force field is given below by bare name, cvff_test, and is found as
    // frc_files/cvff_test.frc under the root path.
    std::filesystem::create_directories((root + "/frc_files").toStdString());
    std::filesystem::copy_file(NIVAREL_TEST_DATA "/struct2data/cvff_test.frc",
                               (root + "/frc_files/cvff_test.frc").toStdString());
    const std::string earlier = AnalyzerSettings().paths.rootPath;
    AnalyzerMutableSettings().paths.rootPath = root.toStdString();
    analyzer::GenerateDataArgs args;
    args.input_fpath = NIVAREL_TEST_DATA "/struct2data/ethane";
    args.output_fpath = (root + "/ethane.data").toStdString();
    args.force_filed = "cvff_test";
    args.ignore_error = false;
    analyzer::GenerateDataContents contents;
    // The thread receives the addresses of both objects, so they are declared before it and are
    // destroyed after it.
    TaskGenerateDataFileThread thread(&args, &contents);
    // Kept in a variable, since a QVERIFY failing here would return before the root path is
    // restored and leave the changed setting behind.
    const bool done = runToCompletion(thread);
    AnalyzerMutableSettings().paths.rootPath = earlier;
    QVERIFY(done);
    QVERIFY2(thread.status().ok(), thread.status().to_string().c_str());
    // Ethane is C2H6: 2 + 6 = 8 atoms.
    QCOMPARE(contents.text.header_lines[0], std::string("      8 atoms\n"));
    QCOMPARE(contents.text.mapper.atom_items.size(), 2u);
  }
};

// The Q_OBJECT class is defined in this source file, so its moc output is included below, after
// the complete class.
NIVAREL_GUI_TEST_MAIN(TaskThreadsTest)
#include "task_threads_test.moc"
