#pragma once
// What the species- and bonds-based project dialogs share: the fields both
// forms have (project file, element symbols, CPU cores and the optional
// timestep range, temperatures and phase carbon numbers), the readiness that
// enables OK and the options, the engine's options written from the fields,
// and the engine's initialisation on a worker thread under a wait box. A
// dialog adds its input files, the files and project type the engine gets,
// and what it does with the atoms the initialisation detects.

#include <QDialog>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include <memory>
#include <string>

#include "analyzer/error_code.h"
#include "analyzer/options.h"
#include "gui/gui_export.h"

class QCloseEvent;
class QMessageBox;

namespace gui::internal {

class TaskInitThread;
class TimestepSpinBox;

class GUI_EXPORT ProjectSetupPanel : public QDialog {
  Q_OBJECT

 public:
  // Waits for a running initialisation.
  ~ProjectSetupPanel() override;

  // Sets the project path field and picks up the input files beside it that are still empty.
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
  void onCancelRequested();
  void onStartRequested();
  // Escape and Cancel; refused, like a close, while an initialisation runs.
  void reject() override;

 protected:
  // The fields both forms have, under the names they share.
  struct Fields {
    QDialogButtonBox* buttonBox;
    QGroupBox* options;
    QLineEdit* projectPath;
    QPushButton* selectProjectPath;
    QLineEdit* atoms;
    QPushButton* addAtom;
    QSpinBox* cpuCores;
    QLineEdit* liquidStart;
    QLineEdit* solidStart;
    QLineEdit* initialTemperature;
    QLineEdit* terminalTemperature;
    TimestepSpinBox* startTimestep;
    TimestepSpinBox* endTimestep;
    QSpinBox* intervalTimestep;
  };
  // What a dialog adds to its shared fields.
  struct Inputs {
    // The input whose unchanged path makes a second early initialisation ask first.
    QLineEdit* mainInput;
    // The title of the dialog that chooses the project file.
    QString projectPathDialogTitle;
    // The bits of the dialog's inputs satisfied at the start, and all the bits OK needs.
    int readiness;
    int ready;
  };
  template <typename Form>
  static Fields fieldsOf(Form* ui) {
    return {ui->buttonBox,
            ui->groupBox,
            ui->projectDirectoryLineEdit,
            ui->selectProjDirPushButton,
            ui->atomicSymbolLineEdit,
            ui->addAtomPushButton,
            ui->cpuCoresSpinBox,
            ui->liquidStartCarbonNumberLineEdit,
            ui->solidStartCarbonNumberLineEdit,
            ui->initialTemperatureLineEdit,
            ui->terminalTemperatureLineEdit,
            ui->startTimestepSpinBox,
            ui->endTimestepSpinBox,
            ui->intervalTimestepSpinBox};
  }

  // The readiness bits of the shared fields; a dialog's own inputs take the bits from kFirstInputBit on.
  static constexpr int kProjectPathBit = 1;
  static constexpr int kAtomsBit = 2;
  static constexpr int kFirstInputBit = 4;

  explicit ProjectSetupPanel(QWidget* parent);
  // Called by the dialog's constructor once its form is set up.
  void setUpFields(const Fields& fields, const Inputs& inputs, const QString& projectPath);
  void setMaskBit(int bit, bool on);
  void showError(const QString& title, const QString& text);

  // Shows why and returns true when a project at `projectPath` would overwrite an input.
  virtual bool refusesProjectPath(const QString& projectPath) = 0;
  virtual void setAutoDetectedFilePathsIfEmpty(const QString& folder) = 0;
  // The record of an element symbol of the atom field, as the engine's options get it.
  virtual atoms::Atom userAtom(const std::string& symbol) const = 0;
  // Clears the engine's simulator and gives it the dialog's files and project type.
  virtual void resetSimulatorInformation() = 0;
  // Takes the atoms a successful initialisation detected.
  virtual void takeDetectedAtoms() = 0;
  // The text of a failed initialisation whose status has no message.
  virtual QString failureWithoutMessage(AnalyzerError_t code) const;

  void closeEvent(QCloseEvent* event) override;

  analyzer::UserAtoms panelAtoms_;

 private:
  bool initializeOptions(bool start);
  void initializeSimulator(bool start);
  // The options and OK are offered once every input the dialog needs is ready.
  void enableWhenReady();
  void onAtomTextChanged();
  void onAtomEditingFinished();

  Fields fields_{};
  Inputs inputs_{};
  int readiness_ = 0;
  bool startFlag_ = false;
  bool initializing_ = false;
  QString lastInitializedInputPath_;
  std::unique_ptr<TaskInitThread> initThread_;
  QMessageBox* waitBox_ = nullptr;
};

}  // namespace gui::internal
