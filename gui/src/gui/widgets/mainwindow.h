#pragma once
// The application's one main window: menus, tool bars, status bar, the
// welcome page and the project work area, and the project flows (new and
// run, open, close, recent projects). Built hidden by the entry point; the
// start-up sequence shows it.

#include <QMainWindow>
#include <QPointer>
#include <QString>

#include "analyzer/project_type.h"
#include "gui/language.h"
#include "gui/task_threads.h"
#include "gui/widgets/project_meta_types.h"

class QAction;
class QCloseEvent;
class QMenu;
class QStackedWidget;

namespace Ui {
class MainWindow;
}

namespace gui::internal {

class UpdateCheck;
class ElementsPeriodicTablePanel;

class CentralFrame;
class ElidedLabel;
class StackedWidget;
class ChooseCreateProjectTypePanel;
class CreateSpeciesBasedProjectPanel;
class FileTreeWidget;
class InformationWidget;
class ProgressTableWidget;
class StartProjectPanel;
class StartupSplashWidget;
class WelcomeBackground;

class MainWindow : public QMainWindow {
  Q_OBJECT

 public:
  explicit MainWindow(QWidget* parent = nullptr);
  ~MainWindow() override;

  void showWelcomeBackground();
  void resetProjectCache();
  // "<project> <text>" in the status bar, the project as the engine's file container names it.
  void showProjectBarMessage(const QString& text);
  // The same with the project given: for a handler that runs while a stage may rewrite the container.
  void showProjectBarMessage(const QString& projectPath, const QString& text);
  // The status bar's text: it stays until the next one replaces it, elided to the bar's width.
  void showStatusText(const QString& text);
  QString statusText() const;

  // Ends the application on a termination request: stops a running stage, closes
  // every open box and dialog, removes a run that did not complete, then quits.
  void terminate();

  // Start-up: splash, fade-over, then the start dialog once per run.
  void onStartRequested();
  void showStartupWindow();
  void closeStartupWindow();
  void transitionFromStartupToMainWindow();
  void showMainWindowWithFadeIn();

  StartProjectPanel* createStartProjectPanel();
  ChooseCreateProjectTypePanel* createChooseProjectTypePanel(const QString& path);
  TaskProcessThread* getTaskProcessThread();
  void rebuildRecentProjectsMenu();
  void openRecentProject(const QString& path);

  // True while a stage of the current project runs on a task thread.
  bool stageRunning() const;
  // True from a run's initialisation (or an open's start) until the window has handled the end
  // of its last stage, also while no stage runs: between the initialisation and processing, and
  // between the processing thread's end and post-processing, which starts once that end has
  // reached the window.
  bool runInProgress() const;

  // For tests and the panels: the window's parts.
  Ui::MainWindow* form() const { return ui; }
  CentralFrame* workArea() const { return centralFrame; }
  QStackedWidget* pages() const { return centralStack; }
  WelcomeBackground* welcomePage() const { return welcomeBackground; }
  FileTreeWidget* tree() const { return projectTree; }
  InformationWidget* information() const { return informationPanel; }
  ProgressTableWidget* progress() const { return progressTable; }
  StackedWidget* results() const { return resultArea; }
  QMenu* recentMenu() const { return recentProjectsMenu; }
  StartupSplashWidget* splash() const { return startupSplash; }
  TaskProcessThread* processingThread() const { return processThread; }
  TaskPostProcessThread* postProcessingThread() const { return postProcessThread; }

 public slots:
  void showStartProjectTypePanel();
  void showChooseProjectTypePanel();
  void showCreateNewProjectPanel(const AnalyzerProjectType_t type, const QString& path);
  void showOpenExistingProjectPanel();
  void showElementsPeriodicTablePanel();
  void showExtractForceFieldDataPanel();
  void showGenerateDataFilePanel();
  void showVisualizationTrajectoryPanel();
  void closeCurrentProject();
  void onStartProjectRequested(const StartProjectType type, const QString& path);
  bool prepareProjectStart(const QString& projectPath, const AnalyzerProjectType_t type);
  bool prepareProjectOpen(const QString& projectPath);
  void onStartProcessRequested();
  void onProcessFinished();
  void onPostProcessFinished();
  void onOpenRequested(const QString& path);
  void onOpenFinished();
  void onExitRequested();
  void onCheckUpdatesRequested();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void setupUi();
  void setupMainWindowSlots();
  void showAboutBox();
  void changeLanguage(Language language);
  // New, Open, Close, the recent entries and the Settings toggles act on the engine state: off while a stage uses it.
  void setProjectCommandsEnabled(bool enabled);
  QList<QAction*> settingsToggles() const;
  // Quitting, in steps run from the window's own loop: the open boxes and
  // dialogs are closed first (innermost first) and the window closes only once
  // their loops have returned and no stage runs, so nothing is deleted under a
  // running nested event loop.
  void beginQuit();
  void continueQuit();
  // Removes the outline and results folder of a run that a termination cut short.
  void discardUnfinishedRun();
  void interruptStages();
  // Refuses a request that would stop or clear a run in progress; true when refused (the user is told).
  bool refuseWhileStageRuns(const QString& what);
  void showEngineFailure(const analyzer::Status& status, const QString& title = {});
  void fillProjectViews();

  Ui::MainWindow* ui = nullptr;
  CentralFrame* centralFrame = nullptr;
  WelcomeBackground* welcomeBackground = nullptr;
  TaskProcessThread* processThread = nullptr;
  TaskPostProcessThread* postProcessThread = nullptr;
  QStackedWidget* centralStack = nullptr;
  StackedWidget* resultArea = nullptr;
  FileTreeWidget* projectTree = nullptr;
  ProgressTableWidget* progressTable = nullptr;
  InformationWidget* informationPanel = nullptr;
  StartupSplashWidget* startupSplash = nullptr;
  QMenu* recentProjectsMenu = nullptr;
  // The open thread of an open in progress (also after its cancel, until it has ended).
  QPointer<TaskOpenThread> openThread;
  // Help > Update, made on first use.
  UpdateCheck* updateCheck = nullptr;
  // Tools > Elements Periodic Table, made on first use.
  ElementsPeriodicTablePanel* periodicTable = nullptr;
  ElidedLabel* statusLabel = nullptr;
  bool firstStart = true;
  bool startPanelPending = false;
  // Set once the application is ending: nothing new starts, no box is shown for a stage's end.
  bool quitting = false;
  bool terminating = false;
  // The event loop level the window may close at: the one it was made under plus the application's.
  int quitLoopLevel = 1;
  // The outline and results folder of a run from its start until it is saved (or fails on its own).
  QString runningProject;
  QString runningResultDir;
  bool runSaving = false;
  // Set when a run or an open starts, cleared once the window has handled its last stage's end.
  bool runUnderway = false;
  // The species project dialog while it is open: its initialisation is the start of a run.
  QPointer<CreateSpeciesBasedProjectPanel> speciesPanel;
};

}  // namespace gui::internal
