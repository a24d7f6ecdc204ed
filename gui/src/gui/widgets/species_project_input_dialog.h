#pragma once
// The inputs of a new species-based project in their simplest form: the
// species file and the element symbols of the atom types, in type order. On
// OK it writes the engine's options and simulator, runs the initialisation
// on its own thread and, once that has succeeded, closes and emits
// finished(). Cancel closes and asks the application to end.

#include <QDialog>
#include <QString>

#include <memory>

class QLineEdit;
class QPushButton;

namespace gui::internal {

class TaskInitThread;

class SpeciesProjectInputDialog : public QDialog {
  Q_OBJECT

 public:
  SpeciesProjectInputDialog(QWidget* parent, const QString& projectPath);
  ~SpeciesProjectInputDialog() override;

  QLineEdit* speciesPathEdit() const { return speciesEdit; }
  QLineEdit* atomsEdit() const { return symbolsEdit; }
  QPushButton* okButton() const { return acceptButton; }

 signals:
  void finished();
  void exitRequested();
  void projectPathChanged(const QString& path);

 public slots:
  void onAcceptRequested();
  void onCancelRequested();
  void reject() override;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  bool writeEngineInputs();
  void onInitializeFinished();
  void showFailure(const QString& title, const QString& text);
  bool initializing() const;

  QString projectPath;
  QLineEdit* speciesEdit = nullptr;
  QLineEdit* symbolsEdit = nullptr;
  QPushButton* acceptButton = nullptr;
  QPushButton* cancelButton = nullptr;
  std::unique_ptr<TaskInitThread> initThread;
};

}  // namespace gui::internal
