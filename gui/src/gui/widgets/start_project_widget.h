#pragma once
// The first dialog a user works with: a new project (its file chosen in a save
// dialog) or an existing one (its path checked by the engine). It closes, then
// reports the choice; Cancel closes and asks the application to end.

#include <QDialog>
#include <QString>

#include "gui/widgets/project_meta_types.h"

namespace Ui {
class StartProjectWidget;
}

namespace gui::internal {

// Asks for a new project file: a ".nvk" name (added to a bare name). An
// existing project there and its result folder are replaced, when its run
// starts, only when the user agrees to one question that names both (see
// ProjectReplacement). Empty when nothing was chosen.
QString selectNewProjectPath(QWidget* parent);

class StartProjectPanel : public QDialog {
  Q_OBJECT

 public:
  explicit StartProjectPanel(QWidget* parent = nullptr);
  ~StartProjectPanel() override;

 signals:
  void exitRequested();
  void startRequested(const StartProjectType type, const QString& projectPath);

 public slots:
  void onAcceptRequested();
  void onCancelRequested();
  void onShowHelpRequested();
  void onOpenExistingProjectRequested();
  void onProjectPathChanged(const QString& text);
  void onOpenExistingModeToggled(bool open);

 private:
  void setupUi();
  void setupHistoryLists();
  void removeHistory(const QString& path);

  Ui::StartProjectWidget* ui;
};

}  // namespace gui::internal
