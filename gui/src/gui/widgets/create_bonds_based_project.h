#pragma once
// The dialog that sets up a bonds-based project: bonds file, optional
// trajectory file, project file, element symbols with their valence limits
// (atom details editor), CPU cores and optional timestep range, temperatures
// and phase carbon numbers. The engine initialises species-based projects
// only, so every initialisation started here ends in refusalText() and the
// dialog never emits finished(). Nothing opens it for a run yet; a flow that
// gets a bonds-based choice shows refusalText() instead.

#include <QDialog>

#include <memory>

#include "analyzer/options.h"
#include "gui/gui_export.h"

class QCloseEvent;
class QMessageBox;
namespace Ui {
class CreateBondsBasedProject;
}  // namespace Ui

namespace gui::internal {

class TaskInitThread;

class GUI_EXPORT CreateBondsBasedProjectPanel : public QDialog {
  Q_OBJECT

 public:
  explicit CreateBondsBasedProjectPanel(QWidget* parent = nullptr, const QString& projectPath = QString());
  // Waits for a running initialisation.
  ~CreateBondsBasedProjectPanel() override;

  // Why a bonds-based project cannot be initialised, as the refusal box says it.
  static QString refusalText();

  void setProjectPath(const QString& path);
  bool isInitializing() const { return initializing_; }

 signals:
  void startRequested();
  void exitRequested();
  void finished();
  void projectPathChanged(const QString& text);

 public slots:
  void onAddAtomRequested();
  void onAtomChosen(const QString& atom);
  void onOptionsInitializationFinished();
  void onOptionsToggled(bool checked);
  void onSelectBondsFileRequested();
  void onSelectTrajectoryFileRequested();
  void onSelectImageFlagFileRequested();
  void onSelectProjectPathRequested();
  void onSetupAtomsDetailsRequested();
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
  void resetSimulatorInformation();
  void setAutoDetectedFilePathsIfEmpty(const QString& folder);
  void setMaskBit(int bit, bool on);
  void onAtomTextChanged();
  void onAtomEditingFinished();
  // Whether the project path would overwrite one of the input files.
  bool projectPathHoldsAnInput(const QString& projectPath) const;
  void showError(const QString& title, const QString& text);

  int readiness_ = 0;
  bool startFlag_ = false;
  bool initializing_ = false;
  QString lastInitializedBondsPath_;
  analyzer::UserAtoms panelAtoms_;
  std::unique_ptr<TaskInitThread> initThread_;
  QMessageBox* waitBox_ = nullptr;
  Ui::CreateBondsBasedProject* ui_ = nullptr;
};

}  // namespace gui::internal
