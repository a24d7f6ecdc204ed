// The main window's new-project flow: start dialog, type chooser, engine
// preparation, the species inputs, processing and post-processing on their
// task threads, and the end of the application.

#include <QMessageBox>
#include <QStackedWidget>
#include <QSplitter>

#include "analyzer/exports.h"
#include "gui/common.h"
#include "gui/formatters.h"
#include "gui/histories.h"
#include "gui/translations.h"
#include "gui/utils/checked_connect.h"
#include "gui/widgets/central_frame.h"
#include "gui/widgets/choose_create_project_type.h"
#include "gui/widgets/create_bonds_based_project.h"
#include "gui/widgets/create_species_based_project.h"
#include "gui/widgets/file_tree_widget.h"
#include "gui/widgets/information_widget.h"
#include "gui/widgets/mainwindow.h"
#include "gui/widgets/progress_table.h"
#include "gui/widgets/project_replacement.h"
#include "gui/widgets/stacked_area_widget.h"
#include "gui/widgets/start_project_widget.h"
#include "tellog/tellog.h"
#include "ui_mainwindow.h"

namespace gui::internal {

namespace {

QString errorName(const analyzer::Status& status) { return QString::fromUtf8(AnalyzerErrorName(status.code())); }

}  // namespace

StartProjectPanel* MainWindow::createStartProjectPanel() {
  auto* panel = new StartProjectPanel(this);
  mustConnect(connect(panel, &StartProjectPanel::startRequested, this, &MainWindow::onStartProjectRequested));
  mustConnect(connect(panel, &StartProjectPanel::exitRequested, this, &MainWindow::onExitRequested));
  return panel;
}

void MainWindow::showStartProjectTypePanel() { createStartProjectPanel()->exec(); }

// Any type other than CreateNew is treated as an open. There is no test for a running stage here,
// because both routes reach one later, in prepareProjectOpen or in prepareProjectStart.
void MainWindow::onStartProjectRequested(const StartProjectType type, const QString& path) {
  LOG_INFO("Starting project workflow: type={} path='{}'", static_cast<int>(type), path);
  if (type != StartProjectType::CreateNew) {
    onOpenRequested(path);
    return;
  }
  createChooseProjectTypePanel(path)->exec();
}

void MainWindow::showChooseProjectTypePanel() {
  if (refuseWhileStageRuns(tr("Creating a project"))) return;
  const QString path = selectNewProjectPath(this);
  // An empty path ends the flow with the current project still loaded, since the engine is first
  // cleared in prepareProjectStart.
  if (path.isEmpty()) return;
  createChooseProjectTypePanel(path)->exec();
}

ChooseCreateProjectTypePanel* MainWindow::createChooseProjectTypePanel(const QString& path) {
  auto* panel = new ChooseCreateProjectTypePanel(this, path);
  // The panel is deleted when its exec() returns, so a caller runs it straight from the returned
  // pointer and must not use that pointer afterwards.
  panel->setAttribute(Qt::WA_DeleteOnClose);
  Translations::instance().installOn(panel);
  mustConnect(connect(panel, &ChooseCreateProjectTypePanel::createProjectType, this,
                      &MainWindow::showCreateNewProjectPanel));
  mustConnect(
      connect(panel, &ChooseCreateProjectTypePanel::cancelCreateProject, this, &MainWindow::onExitRequested));
  return panel;
}

void MainWindow::showCreateNewProjectPanel(const AnalyzerProjectType_t type, const QString& path) {
  // This clears the engine and the views before the inputs dialog opens, so cancelling that dialog
  // does not bring the previous project back. On a refusal or a failed clear no dialog opens.
  if (!prepareProjectStart(path, type)) {
    LOG_ERROR("Failed: {}, return", "Pre start failed");
    return;
  }
  if (type == analyzer::ProjectType::BondsReaxc) {
    // The whole bonds dialog: the engine refuses such a project when it is initialised, and says so.
    auto* panel = new CreateBondsBasedProjectPanel(this, path);
    panel->setAttribute(Qt::WA_DeleteOnClose);
    Translations::instance().installOn(panel);
    mustConnect(
        connect(panel, &CreateBondsBasedProjectPanel::exitRequested, this, &MainWindow::onExitRequested));
    panel->exec();
    return;
  }
  if (type != analyzer::ProjectType::SpeciesReaxc) return;
  auto* panel = new CreateSpeciesBasedProjectPanel(this, path);
  // runInProgress asks this panel whether it is initialising. The member is a QPointer, so it
  // turns null by itself when the closed dialog is deleted.
  speciesPanel = panel;
  panel->setAttribute(Qt::WA_DeleteOnClose);
  Translations::instance().installOn(panel);
  mustConnect(
      connect(panel, &CreateSpeciesBasedProjectPanel::projectPathChanged, this, [this](const QString& text) {
        setWindowTitle(text.isEmpty() ? QMAIN_WINDOW_TITLE
                                      : QMAIN_WINDOW_TITLE + QStringLiteral(" - ") + text);
      }));
  mustConnect(
      connect(panel, &CreateSpeciesBasedProjectPanel::finished, this, &MainWindow::onStartProcessRequested));
  mustConnect(
      connect(panel, &CreateSpeciesBasedProjectPanel::exitRequested, this, &MainWindow::onExitRequested));
  panel->exec();
}

// The order matters: the refusal comes first so that a running stage keeps its state, and the
// clear comes before the type and the path are set so that it cannot wipe them. The path enters
// the histories here, before any run has succeeded.
bool MainWindow::prepareProjectStart(const QString& projectPath, const AnalyzerProjectType_t type) {
  if (refuseWhileStageRuns(tr("Creating a project"))) return false;
  if (const analyzer::Status status = AnalyzerClear(); !status.ok()) {
    showEngineFailure(status);
    return false;
  }
  resetProjectCache();
  AnalyzerMutableSimulator().projectType = type;
  AnalyzerMutableFileContainer().setProjectPath(projectPath.toStdString());
  Histories::instance().insertOrTell(projectPath, this);
  rebuildRecentProjectsMenu();
  LOG_INFO("Pre-start configured: projectPath='{}' projectType={} resultsDir='{}'", projectPath,
           static_cast<unsigned>(type), AnalyzerFileContainer().projectPath());
  setWindowTitle(QMAIN_WINDOW_TITLE + QStringLiteral(" - ") + projectPath);
  showProjectBarMessage(tr("starting"));
  return true;
}

void MainWindow::onStartProcessRequested() {
  if (refuseWhileStageRuns(tr("Starting a run"))) return;
  // Set before the replacement and the outline are dealt with, so that another request arriving
  // meanwhile is refused. Each early return below must reset it, or every later project command
  // would be refused as if a run were still going.
  runUnderway = true;
  // An old project the user agreed to replace goes only now: any cancel before this kept it.
  if (!ProjectReplacement::replaceBeforeRun()) {
    runUnderway = false;
    LOG_ERROR("Failed: {}, return", "Replacing the old project failed");
    return;
  }
  // The outline is written after the old project has been replaced, so that the replacement cannot
  // act on the new one.
  if (const analyzer::Status status = AnalyzerWriteOutlineFrameWork(); !status.ok()) {
    runUnderway = false;
    showEngineFailure(status);
    return;
  }
  progressTable->setTaskType(AnalyzerProjectType(), StartProjectType::CreateNew);
  LOG_INFO("Start to process project, type is {}", static_cast<unsigned>(AnalyzerProjectType()));
  setProjectCommandsEnabled(false);
  // The window keeps its own copies of both paths, so that a termination can still find what this
  // run wrote. They are taken before the thread starts working on the engine's state.
  runningProject = QString::fromStdString(AnalyzerFileContainer().projectPath());
  runningResultDir = QString::fromStdString(AnalyzerFileContainer().resultDir);
  runSaving = false;
  getTaskProcessThread()->start(QThread::InheritPriority);
  showProjectBarMessage(tr("running"));
  centralStack->setCurrentWidget(centralFrame);
  // The tree and information side stays hidden while there is nothing to show in it;
  // onProcessFinished brings it back after a successful processing stage.
  centralFrame->projectTreeFrame->hide();
  centralFrame->informationFrame->hide();
  centralFrame->leftSplitter->hide();
  centralFrame->resultFrame->show();
  centralFrame->progressFrame->show();
  centralFrame->rightSplitter->show();
}

// One thread object serves all runs and is started again for each. The connections are made only
// when it is created; repeating them for a second run would deliver every report twice.
TaskProcessThread* MainWindow::getTaskProcessThread() {
  if (processThread) return processThread;
  processThread = new TaskProcessThread();
  // QThread emits started from the new thread, while the receivers live in the window's thread. Qt
  // therefore queues the call, and the slot may touch widgets.
  mustConnect(
      connect(processThread, &QThread::started, progressTable, &ProgressTableWidget::onProcessStarted));
  // The species stage reports once per timestep: the reports reach the progress table and the
  // live plot in batches, each report in its order, so that the window's own events are served
  // in between.
  mustConnect(connect(processThread, &TaskProcessThread::updatedInBatches, progressTable,
                      &ProgressTableWidget::onProcessUpdatedInBatches));
  mustConnect(connect(processThread, &TaskProcessThread::updatedInBatches, resultArea,
                      &StackedWidget::onProcessUpdatedInBatches));
  mustConnect(connect(processThread, &TaskProcessThread::detectFinished, progressTable,
                      &ProgressTableWidget::onDetectFinished));
  mustConnect(connect(processThread, &QThread::started, resultArea, &StackedWidget::onProcessStarted));
  mustConnect(connect(processThread, &TaskProcessThread::detectFinished, resultArea,
                      &StackedWidget::onDetectFinished));
  // The end of a run reaches the views through onProcessFinished, which fills them only after a success.
  mustConnect(connect(processThread, &QThread::finished, this, &MainWindow::onProcessFinished));
  return processThread;
}

// Shared by the open flow and the processing flow, which call it after their stage has ended well
// and before another one starts, because the views read their data from the engine.
void MainWindow::fillProjectViews() {
  resultArea->onProcessFinished();
  projectTree->onProcessFinished();
  informationPanel->onProcessFinished();
  // The page on screen may not have changed (the molecules plot): Export follows it all the same.
  ui->actionExport->setEnabled(resultArea->supportExport(resultArea->currentIndex()));
}

void MainWindow::onProcessFinished() {
  // The finished signal is emitted just before the thread has really ended. Waiting here makes the
  // status final before it is read and lets the same object be started again. On termination the
  // return below leaves runningProject set, so the cut-short run can still be identified.
  processThread->wait();
  if (terminating) return;  // the run is cut short: no saving, no box
  const analyzer::Status& status = processThread->status();
  if (!status.ok()) {
    runningProject.clear();  // a failed run keeps what it wrote, as before
    // The flag, the commands and the status text are settled before the failure box opens, because
    // its event loop already lets other events reach the window. After a success runUnderway stays
    // true until onPostProcessFinished.
    runUnderway = false;
    progressTable->onProcessFailed(errorName(status));
    setProjectCommandsEnabled(true);
    showProjectBarMessage(tr("failed"));
    showEngineFailure(status);
    return;
  }
  progressTable->onProcessFinished();
  fillProjectViews();
  LOG_INFO("Analyzer processing stage completed; launching post-processing thread");
  showProjectBarMessage(tr("postprocessing"));
  if (!postProcessThread) {
    postProcessThread = new TaskPostProcessThread();
    mustConnect(connect(postProcessThread, &TaskPostProcessThread::updated, progressTable,
                        &ProgressTableWidget::onProcessUpdated));
    mustConnect(connect(postProcessThread, &QThread::finished, this, &MainWindow::onPostProcessFinished));
  }
  // Set before the thread starts, so it holds for the whole of post-processing;
  // onStartProcessRequested sets it back to false for the next run.
  runSaving = true;
  postProcessThread->start(QThread::InheritPriority);
  centralFrame->projectTreeFrame->show();
  centralFrame->informationFrame->show();
  centralFrame->leftSplitter->show();
  const QString title = tr("Congratulation");
  const QString text = tr("Process Succeeded!\nPost-processing continues, you can enjoy me for now!");
  LOG_INFO("{}: {}", title, text);
  // Post-processing already runs while this box is open, and onPostProcessFinished can be called
  // from the box's own event loop. Code added after this line could therefore find the run already
  // finished.
  QMessageBox::information(this, title, text, QMessageBox::Ok);
}

void MainWindow::onPostProcessFinished() {
  postProcessThread->wait();
  if (terminating) return;
  // Cleared whether or not post-processing succeeded, so a later termination no longer counts this
  // run as unfinished. After a failure the views keep the results that onProcessFinished filled
  // in, and only the progress table, the status bar and the box report the error.
  runningProject.clear();
  runUnderway = false;
  setProjectCommandsEnabled(true);
  const analyzer::Status& status = postProcessThread->status();
  if (!status.ok()) {
    progressTable->onProcessFailed(errorName(status));
    showProjectBarMessage(tr("failed"));
    showEngineFailure(status);
    return;
  }
  progressTable->onPostProcessFinished();
  showProjectBarMessage(tr("finished"));
  LOG_INFO("Post-processing finished; project data available in UI");
}

}  // namespace gui::internal
