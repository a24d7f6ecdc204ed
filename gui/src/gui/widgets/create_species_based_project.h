#pragma once
// The dialog that sets up a new species-based project: species file, project
// file, element symbols, CPU cores and optional masses, timestep range,
// temperatures and phase carbon numbers. It writes the engine's options and
// simulator and runs the engine's initialisation on a worker thread; once an
// initialisation started by OK succeeds with a timestep left it emits
// finished() and closes. Open it modally over the main window:
//   auto* panel = new CreateSpeciesBasedProjectPanel(mainWindow, projectPath);  // deletes itself on close
//   connect(panel, &CreateSpeciesBasedProjectPanel::finished, ...);  // write the outline, start processing
//   panel->show();

#include <QDialog>

#include <memory>

#include "analyzer/options.h"
#include "gui/gui_export.h"

class QCloseEvent;
class QMessageBox;
namespace Ui {
class CreateSpeciesBasedProject;
}  // namespace Ui

namespace gui::internal {

class TaskInitThread;

// True when a project at `projectPath` would overwrite `inputPath`: the path is
// the input, or its outline file or results folder is or holds the input.
GUI_EXPORT bool projectPathHoldsInput(const QString& projectPath, const QString& inputPath);
// The project file offered for an input file: its suffix replaced by "nvk";
// empty when that project would hold the input.
GUI_EXPORT QString suggestedProjectPath(const QString& inputPath);

class GUI_EXPORT CreateSpeciesBasedProjectPanel : public QDialog {
  Q_OBJECT

 public:
  CreateSpeciesBasedProjectPanel(QWidget* parent, const QString& projectPath);
  // Waits for a running initialisation.
  ~CreateSpeciesBasedProjectPanel() override;

  // Sets the project path field and picks up "species.out" beside it when the species field is empty.
  void setProjectPath(const QString& path);
  bool isInitializing() const { return initializing_; }

 signals:
  void startRequested();
  // Cancel was pressed; the dialog is rejected right after.
  void exitRequested();
  // The engine's options and simulator are ready for the run; the dialog closes right after.
  void finished();
  void projectPathChanged(const QString& text);

 public slots:
  void onAddAtomRequested();
  void onAtomChosen(const QString& symbol);
  void onOptionsInitializationFinished();
  void onOptionsToggled(bool checked);
  void onSelectProjectPathRequested();
  void onSelectSpeciesFileRequested();
  void onRestoreAtomsMassRequested();
  void onCancelRequested();
  void onStartRequested();
  // Escape and Cancel; refused, like a close, while an initialisation runs.
  void reject() override;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void setupSlots();
  bool initializeOptions(bool start);
  bool initializeSimulator(bool start);
  void resetSimulatorInformation(const QString& speciesPath);
  void setAutoDetectedFilePathsIfEmpty(const QString& folder);
  void setMaskBit(int bit, bool on);
  void onAtomTextChanged();
  void onAtomEditingFinished();
  void onMassTextChanged(const QString& text);
  void showMassOf(const QString& symbol);
  void showError(const QString& title, const QString& text);

  int readiness_ = 0;
  bool startFlag_ = false;
  bool initializing_ = false;
  QString lastInitializedSpeciesPath_;
  analyzer::UserAtoms panelAtoms_;
  std::unique_ptr<TaskInitThread> initThread_;
  QMessageBox* waitBox_ = nullptr;
  Ui::CreateSpeciesBasedProject* ui_ = nullptr;
};

}  // namespace gui::internal
