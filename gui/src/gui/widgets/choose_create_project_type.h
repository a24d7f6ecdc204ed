#pragma once
// Asks which kind of project a new project file is to hold; closes, then
// reports the choice. Esc or the close button report nothing.

#include <QDialog>
#include <QString>

#include "gui/widgets/project_meta_types.h"

namespace Ui {
class ChooseCreateProjectTypeWidget;
}

namespace gui::internal {

class ChooseCreateProjectTypePanel : public QDialog {
  Q_OBJECT

 public:
  ChooseCreateProjectTypePanel(QWidget* parent, const QString& projectPath);
  ~ChooseCreateProjectTypePanel() override;

 signals:
  void createProjectType(const AnalyzerProjectType_t type, const QString& path);
  void cancelCreateProject();

 public slots:
  void onAcceptRequested();
  void onCancelRequested();

 private:
  Ui::ChooseCreateProjectTypeWidget* ui;
  QString projectPath;
};

}  // namespace gui::internal
