// The end of the application: File > Exit, the exit requests of the project
// dialogs and a termination request. The window is closed (and so deleted)
// only from its own event loop level, once every box and dialog over it has
// been closed and their loops have returned.

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include "analyzer/exports.h"
#include "gui/formatters.h"
#include "gui/widgets/mainwindow.h"
#include "tellog/tellog.h"

namespace gui::internal {

namespace {

constexpr int kQuitStepMs = 20;

// Closes a box or dialog as its close button would; one that refuses is rejected.
void closeModal(QWidget* modal) {
  if (modal->close()) return;
  if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->reject();
}

}  // namespace

void MainWindow::onExitRequested() {
  if (quitting || refuseWhileStageRuns(tr("Exiting"))) return;
  beginQuit();
}

void MainWindow::terminate() {
  if (terminating) return;
  LOG_INFO("Termination requested, ending the application");
  terminating = true;
  interruptStages();
  beginQuit();
}

void MainWindow::interruptStages() {
  for (QThread* thread :
       std::initializer_list<QThread*>{processThread, postProcessThread, openThread.data()}) {
    if (thread && thread->isRunning()) thread->requestInterruption();
  }
}

void MainWindow::beginQuit() {
  quitting = true;
  QTimer::singleShot(0, this, &MainWindow::continueQuit);
}

void MainWindow::continueQuit() {
  const auto again = [this] { QTimer::singleShot(kQuitStepMs, this, &MainWindow::continueQuit); };
  if (QWidget* popup = QApplication::activePopupWidget()) {
    popup->close();
    again();
    return;
  }
  // The innermost box first: an outer dialog's loop returns only after the inner one's has.
  if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != this) {
    closeModal(modal);
    again();
    return;
  }
  if (stageRunning() || QThread::currentThread()->loopLevel() > quitLoopLevel) {
    again();
    return;
  }
  close();  // the close event stops the engine's pool, which runs what the stages left queued
  if (terminating) {
    discardUnfinishedRun();
    // Windows of their own (the tool panels) would keep the application running.
    QCoreApplication::exit(0);
  }
}

void MainWindow::discardUnfinishedRun() {
  if (runningProject.isEmpty()) return;
  const bool saved =
      runSaving && postProcessThread && postProcessThread->isFinished() && postProcessThread->status().ok();
  if (saved) return;
  const QString resultDir = runningResultDir;
  LOG_INFO("Removing the unfinished run `{}` and its results folder `{}`", runningProject, resultDir);
  if (!resultDir.isEmpty() && QFileInfo(resultDir).isDir() && !QDir(resultDir).removeRecursively()) {
    LOG_ERROR("Failed: {}", fmt::format("cannot remove the results folder {}", resultDir));
  }
  if (QFileInfo::exists(runningProject) && !QFile::remove(runningProject)) {
    LOG_ERROR("Failed: {}", fmt::format("cannot remove the outline {}", runningProject));
  }
  runningProject.clear();
  runningResultDir.clear();
}

}  // namespace gui::internal
