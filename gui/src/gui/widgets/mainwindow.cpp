/*
 * Builds the main window and holds the helpers its project flows share: switching pages, emptying
 * the views, writing the status text and refusing work during a run. Construction puts the welcome
 * page and the work area into one stack and restores the menu checks from the saved settings. A
 * flow that replaces or closes a project calls refuseWhileStageRuns, then clears the engine, then
 * calls resetProjectCache. The flows themselves set the run flag and the thread pointers that
 * runInProgress and stageRunning read.
 */
#include "gui/widgets/mainwindow.h"

#include <QActionGroup>
#include <QMessageBox>
#include <QStackedWidget>
#include <QStatusBar>
#include <QVBoxLayout>

#include "analyzer/exports.h"
#include "gui/common.h"
#include "gui/formatters.h"
#include "gui/qss.h"
#include "gui/settings.h"
#include "gui/translations.h"
#include "gui/widgets/central_frame.h"
#include "gui/widgets/create_species_based_project.h"
#include "gui/widgets/elided_label.h"
#include "gui/widgets/file_tree_widget.h"
#include "gui/widgets/information_widget.h"
#include "gui/widgets/progress_table.h"
#include "gui/widgets/stacked_area_widget.h"
#include "gui/widgets/startup_splash_widget.h"
#include "gui/widgets/welcome_background.h"
#include "tellog/tellog.h"
#include "ui_mainwindow.h"

namespace gui::internal {

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent), ui(new Ui::MainWindow) {
  // Both pages must exist before setupUi, which adds its panels to centralFrame's layouts and puts
  // the two pages into the stack.
  centralFrame = new CentralFrame(this);
  welcomeBackground = new WelcomeBackground(this);
  firstStart = true;
  startPanelPending = false;
  // The entry point makes the window before QApplication::exec, where loopLevel() is 0, so the
  // value is 1; a window made inside one running loop would get 2.
  quitLoopLevel = QThread::currentThread()->loopLevel() + 1;
  setupUi();
  registerTaskMetaTypes();
  registerProjectMetaTypes();
  qRegisterMetaType<analyzer::CallbackArgs>("AnalyzerCallbackArgs_t");
  setupMainWindowSlots();
}

MainWindow::~MainWindow() {
  delete ui;
  // Each task thread's destructor waits for a stage that still runs.
  delete processThread;
  // Both threads go before the views, because their signals reach the progress table and the
  // result area. A thread that no run has needed is still null, and deleting null does nothing.
  delete postProcessThread;
  delete centralFrame;
  delete welcomeBackground;
  closeStartupWindow();
}

void MainWindow::setupUi() {
  ui->setupUi(this);
  // An accepted close deletes the window, so the entry point holds it in a QPointer, and its final
  // delete does nothing when the window has already gone.
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QMAIN_WINDOW_TITLE);
  // A permanent label: the status bar's own messages vanish when a menu entry is hovered. It
  // elides a long text (a project's path), so that no text sets the window's width.
  statusLabel = new ElidedLabel(statusBar());
  statusLabel->setObjectName(QStringLiteral("statusLabel"));
  statusBar()->addPermanentWidget(statusLabel, 1);
  showStatusText(tr("Ready"));

  // Each panel starts as a child of the window, and adding it to a layout reparents it to the
  // widget that the layout manages. The result area and the progress table must exist before
  // getTaskProcessThread runs, as it connects to both without a null test.
  if (!resultArea) {
    resultArea = new StackedWidget(this);
    centralFrame->resultLayout->addWidget(resultArea);
  }
  if (!progressTable) {
    progressTable = new ProgressTableWidget(this);
    centralFrame->progressLayout->addWidget(progressTable);
  }
  if (!projectTree) {
    projectTree = new FileTreeWidget(this);
    centralFrame->projectTreeLayout->addWidget(projectTree);
  }
  if (!informationPanel) {
    informationPanel = new InformationWidget(this);
    centralFrame->informationLayout->addWidget(informationPanel);
  }

  auto* styles = new QActionGroup(this);
  styles->addAction(ui->actionLight);
  styles->addAction(ui->actionOrange);
  styles->addAction(ui->actionDark);
  styles->setExclusive(true);
  const QSS::Style style = NivarelSettings::instance().getStyle();
  switch (style) {
    case QSS::Style::Orange: ui->actionOrange->setChecked(true); break;
    case QSS::Style::Dark: ui->actionDark->setChecked(true); break;
    case QSS::Style::Light: ui->actionLight->setChecked(true); break;
    default:
      LOG_CRITICAL("Unknown style setting {}", static_cast<unsigned>(style));
      for (QAction* action : styles->actions()) action->setChecked(false);
      break;
  }
  QSS::refreshAndUpdateSettings(style);

  auto* languages = new QActionGroup(this);
  languages->addAction(ui->actionEnglish);
  languages->addAction(ui->actionChinese);
  languages->setExclusive(true);
  if (Translations::instance().currentLanguage() == Language::Chinese) {
    ui->actionChinese->setChecked(true);
  } else {
    ui->actionEnglish->setChecked(true);
  }

  // The checks are set before the constructor calls setupMainWindowSlots, so a slot connected
  // there does not take these initial values for a change by the user.
  NivarelSettings& settings = NivarelSettings::instance();
  ui->actionOpenAfterExport->setChecked(settings.value("Setting/OpenExploreAfterExport", false).toBool());
  ui->actionDumpReadableResults->setChecked(settings.value("Setting/DumpReadableResults", false).toBool());
  ui->actionEnableAtomValenceLimit->setChecked(settings.value("Setting/EnableAtomValenceLimit", false).toBool());
  ui->actionEnable3DComputationWithoutTrajectory->setChecked(
      settings.value("Setting/Enable3DComputationWithoutTrajectory", false).toBool());
  const bool topToBottom = settings.getChemTraceLayoutDirection() == TraceDirection::TopToBottom;
  ui->actionChemTraceLayoutTopToBottom->setChecked(topToBottom);
  ui->actionChemTraceLayoutLeftToRight->setChecked(!topToBottom);

  centralStack = new QStackedWidget(this);
  centralStack->addWidget(welcomeBackground);
  centralStack->addWidget(centralFrame);
  setCentralWidget(centralStack);
  centralStack->setCurrentWidget(welcomeBackground);
}

void MainWindow::showWelcomeBackground() { centralStack->setCurrentWidget(welcomeBackground); }

// The flows that start, open or close a project come here only after AnalyzerClear has succeeded,
// so a failed clear leaves the views as they were. Export stays off until fillProjectViews decides
// on it again.
void MainWindow::resetProjectCache() {
  if (resultArea) resultArea->resetProjectState();
  if (projectTree) projectTree->clearProjectState();
  if (informationPanel) informationPanel->clearProjectState();
  if (progressTable) progressTable->clearProjectState();
  ui->actionExport->setEnabled(false);
  setWindowTitle(QMAIN_WINDOW_TITLE);
}

void MainWindow::showProjectBarMessage(const QString& text) {
  showProjectBarMessage(QString::fromStdString(AnalyzerFileContainer().projectPath()), text);
}

void MainWindow::showProjectBarMessage(const QString& projectPath, const QString& text) {
  showStatusText(projectPath + QLatin1Char(' ') + text);
}

void MainWindow::showStatusText(const QString& text) { statusLabel->setFullText(text); }

QString MainWindow::statusText() const { return statusLabel->fullText(); }

bool MainWindow::stageRunning() const {
  return (processThread && processThread->isRunning()) || (postProcessThread && postProcessThread->isRunning()) ||
         (openThread && openThread->isRunning());
}

// The three tests cover different moments: the species dialog counts while it initialises, before
// onStartProcessRequested sets runUnderway, and the flag then bridges the gap between two stages,
// when stageRunning() is false.
bool MainWindow::runInProgress() const {
  return runUnderway || stageRunning() || (speciesPanel && speciesPanel->isInitializing());
}

void MainWindow::setProjectCommandsEnabled(bool enabled) {
  ui->actionNew->setEnabled(enabled);
  ui->actionOpen->setEnabled(enabled);
  ui->actionClose->setEnabled(enabled);
  if (recentProjectsMenu) recentProjectsMenu->setEnabled(enabled);
  // The engine's switches (readable dumps among them) are read by the stage's tasks while it runs.
  for (QAction* toggle : settingsToggles()) toggle->setEnabled(enabled);
}

QList<QAction*> MainWindow::settingsToggles() const {
  return {ui->actionOpenAfterExport, ui->actionDumpReadableResults, ui->actionEnableAtomValenceLimit,
          ui->actionEnable3DComputationWithoutTrajectory, ui->actionChemTraceLayoutTopToBottom,
          ui->actionChemTraceLayoutLeftToRight};
}

// A true result means that the caller must return at once. The text passed in becomes the subject
// of the sentence, as in "Opening a project is not possible while...". During a quit the refusal
// is silent.
bool MainWindow::refuseWhileStageRuns(const QString& what) {
  if (quitting) return true;  // nothing new starts once the application is ending
  if (!runInProgress()) return false;
  const QString title = tr("Project Running");
  const QString text = tr("%1 is not possible while the project is being processed, saved or opened. "
                          "Please wait until it has finished.")
                           .arg(what);
  LOG_WARN("{}: {}", title, text);
  QMessageBox::warning(this, title, text, QMessageBox::Ok);
  return true;
}

// Without a title the box takes the name of the error code. The box runs its own event loop until
// it is dismissed, so callers put their run state in order before they call this.
void MainWindow::showEngineFailure(const analyzer::Status& status, const QString& title) {
  const QString boxTitle = title.isEmpty() ? QString::fromUtf8(AnalyzerErrorName(status.code())) : title;
  const QString text = QString::fromStdString(std::string(status.message()));
  LOG_ERROR("{}: {}", boxTitle, text);
  QMessageBox::critical(this, boxTitle, text, QMessageBox::Ok);
}

}  // namespace gui::internal
