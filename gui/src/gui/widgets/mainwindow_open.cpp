// The main window's saved projects: opening under a progress dialog, closing,
// the recent-projects submenu and the end of the window.

#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QMenu>
#include <QScreen>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>

#include <memory>

#include "analyzer/exports.h"
#include "analyzer/global_thread_pool.h"
#include "gui/common.h"
#include "gui/formatters.h"
#include "gui/histories.h"
#include "gui/location.h"
#include "gui/utils/checked_connect.h"
#include "gui/widgets/central_frame.h"
#include "gui/widgets/file_tree_widget.h"
#include "gui/widgets/information_widget.h"
#include "gui/widgets/mainwindow.h"
#include "gui/widgets/progress_bar.h"
#include "gui/widgets/progress_table.h"
#include "gui/widgets/startup_splash_widget.h"
#include "gui/widgets/welcome_background.h"
#include "gui/window_utils.h"
#include "tellog/tellog.h"
#include "ui_mainwindow.h"

namespace gui::internal {

namespace {

constexpr int kRecentProjectsShown = 10;

// The widest a recent entry's text is drawn: a deep path stays on the screen with its file name.
int recentEntryWidth(const QWidget* window, const QFontMetrics& metrics) {
  constexpr int kCharacters = 100;
  const QScreen* screen = window->screen();
  const int screenWidth = screen ? screen->availableGeometry().width() : 1024;
  return std::min(kCharacters * metrics.averageCharWidth(), screenWidth * 4 / 5);
}

}  // namespace

bool MainWindow::prepareProjectOpen(const QString& projectPath) {
  if (refuseWhileStageRuns(tr("Opening a project"))) return false;
  if (const analyzer::Status status = AnalyzerClear(); !status.ok()) {
    showEngineFailure(status);
    return false;
  }
  resetProjectCache();
  AnalyzerMutableFileContainer().setProjectPath(projectPath.toStdString());
  if (const analyzer::Status status = AnalyzerPreopening(); !status.ok()) {
    showEngineFailure(status, tr("Open Project Failed"));
    return false;
  }
  Histories::instance().insertOrTell(projectPath, this);
  rebuildRecentProjectsMenu();
  LOG_INFO("Pre-opening checks passed for project {}", AnalyzerProjectType());
  setWindowTitle(QMAIN_WINDOW_TITLE + QStringLiteral(" - ") + projectPath);
  showProjectBarMessage(tr("opening"));
  return true;
}

void MainWindow::onOpenRequested(const QString& path) {
  if (!prepareProjectOpen(path)) {
    LOG_ERROR("Failed: {}, return", "Pre open failed");
    return;
  }
  LOG_INFO("Opening existing project from {}", path);
  centralStack->setCurrentWidget(welcomeBackground);
  progressTable->setTaskType(analyzer::ProjectType::UnknownReaxc, StartProjectType::OpenExisting);

  auto* thread = new TaskOpenThread();
  openThread = thread;
  runUnderway = true;
  setProjectCommandsEnabled(false);
  auto canceled = std::make_shared<bool>(false);
  // The load clears and sets the engine's project path on its own threads: its handlers show this copy.
  const QString projectPath = QString::fromStdString(AnalyzerFileContainer().projectPath());

  mustConnect(connect(thread, &QThread::started, this, [this, path, projectPath] {
    LOG_INFO("Start to load project `{}`", path);
    showProjectBarMessage(projectPath, tr("running"));
    progressTable->onProcessStarted();
  }));
  mustConnect(
      connect(thread, &TaskOpenThread::updated, progressTable, &ProgressTableWidget::onProcessUpdated));

  auto* dialog = new ProgressBarWidget(this, thread, QMAIN_WINDOW_TITLE + QStringLiteral(" - ") + path, QString(),
                                       QStringLiteral("OK"), tr("Congratulation"));
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setWindowTitle(tr("Opening Project"));
  QPointer<ProgressBarWidget> dialogGuard(dialog);

  // The dialog frees itself (and the thread) only after this handler has run.
  mustConnect(connect(thread, &QThread::finished, this, [this, thread, canceled, dialogGuard, path] {
    thread->wait();
    if (terminating) return;  // the application is ending: no views to fill, no box
    runUnderway = false;
    setProjectCommandsEnabled(true);
    if (*canceled) {
      // The user gave the project up: what the late load brought in is dropped.
      (void)AnalyzerClear();
      resetProjectCache();
      showWelcomeBackground();
      showStatusText(tr("ready"));
      LOG_INFO("Canceled open of `{}` cleared", path);
      return;
    }
    const analyzer::Status& status = thread->status();
    if (!status.ok()) {
      if (dialogGuard) {
        disconnect(dialogGuard, &ProgressBarWidget::canceled, this, nullptr);
        dialogGuard->close();
      }
      progressTable->onProcessFailed(QString::fromUtf8(AnalyzerErrorName(status.code())));
      showEngineFailure(status, tr("Open Project Failed"));
      return;
    }
    onOpenFinished();
    fillProjectViews();
    progressTable->onOpenFinished();
  }));

  mustConnect(connect(dialog, &ProgressBarWidget::canceled, this, [this, thread, canceled, dialogGuard, path] {
    *canceled = true;
    LOG_INFO("Open project `{}` has be canceled", path);
    // The dialog is gone for the user: no late progress may bring it back.
    if (dialogGuard) disconnect(thread, nullptr, dialogGuard, nullptr);
    // "ready" once the load has wound down (the thread's end above).
    showStatusText(thread->isFinished() ? tr("ready") : tr("Cancelling the opening of %1...").arg(path));
  }));
  mustConnect(connect(thread, &TaskOpenThread::updated, dialog,
                      qOverload<const AnalyzerCallbackArgs_t&>(&ProgressBarWidget::updated)));
  dialog->exec();
}

void MainWindow::onOpenFinished() {
  centralStack->setCurrentWidget(centralFrame);
  for (QWidget* part : std::initializer_list<QWidget*>{centralFrame->projectTreeFrame, centralFrame->informationFrame,
                                                       centralFrame->leftSplitter, centralFrame->resultFrame,
                                                       centralFrame->progressFrame, centralFrame->rightSplitter}) {
    part->show();
  }
  showProjectBarMessage(tr("finished"));
  LOG_INFO("Project open workflow finished; UI restored");
}

void MainWindow::closeCurrentProject() {
  if (refuseWhileStageRuns(tr("Closing the project"))) return;
  const std::string path = AnalyzerFileContainer().projectPath();
  LOG_INFO("Closing current project '{}'", path);
  if (const analyzer::Status status = AnalyzerClear(); !status.ok()) {
    showEngineFailure(status);
    return;
  }
  resetProjectCache();
  showWelcomeBackground();
  LOG_INFO("Project '{}' cleared; returned to welcome screen", path);
}

void MainWindow::rebuildRecentProjectsMenu() {
  if (!recentProjectsMenu) return;
  recentProjectsMenu->clear();
  recentProjectsMenu->addAction(tr("Open Project..."), this, &MainWindow::showOpenExistingProjectPanel);
  recentProjectsMenu->addSeparator();
  const QStringList projects = Histories::instance().recentProjects();
  if (projects.isEmpty()) {
    recentProjectsMenu->addAction(tr("(No Recent Projects)"))->setEnabled(false);
    return;
  }
  // Each entry shows its path elided, keeping the file name, the whole path in its tooltip.
  recentProjectsMenu->setToolTipsVisible(true);
  const QFontMetrics metrics = recentProjectsMenu->fontMetrics();
  const int width = recentEntryWidth(this, metrics);
  for (const QString& path : projects.mid(0, kRecentProjectsShown)) {
    // A "&" in a path is no mnemonic.
    QAction* entry = recentProjectsMenu->addAction(
        elidedPath(path, metrics, width).replace(QLatin1Char('&'), QLatin1String("&&")), this,
        [this, path] { openRecentProject(path); });
    entry->setToolTip(path);
  }
}

void MainWindow::openRecentProject(const QString& path) {
  if (refuseWhileStageRuns(tr("Opening a project"))) return;
  if (Histories::instance().ensureValidRecentProjectOrPromptRemove(path, this)) {
    onOpenRequested(path);
  } else {
    rebuildRecentProjectsMenu();
  }
}

void MainWindow::showOpenExistingProjectPanel() {
  if (refuseWhileStageRuns(tr("Opening a project"))) return;
  const QString defaultPath = Location::buildPath(Location::USER_DOCUMENTS_PATH, "untitled.nvk");
  const QString start = QFileInfo(defaultPath).isFile() ? defaultPath : Location::USER_DOCUMENTS_PATH;
  const QString chosen =
      QFileDialog::getOpenFileName(this, tr("Select Existed Project"), start, tr("Nivarel Files(*.nvk)"));
  if (!chosen.isEmpty() && QFileInfo(chosen).isFile()) onOpenRequested(chosen);
}

void MainWindow::closeEvent(QCloseEvent* event) {
  // Stopping the engine's pool under a run would end the program mid-write, or start its
  // post-processing on a stopped pool.
  if (quitting ? stageRunning() : refuseWhileStageRuns(tr("Closing the window"))) {
    event->ignore();
    return;
  }
  closeStartupWindow();
  if (processThread) processThread->exit(0);
  if (postProcessThread) postProcessThread->exit(0);
  analyzer::GlobalThreadPool* pool = AnalyzerGlobalThreadPool();
  if (analyzer::GlobalThreadPool::created_ && pool) pool->shutdown();
  event->accept();
}

}  // namespace gui::internal
