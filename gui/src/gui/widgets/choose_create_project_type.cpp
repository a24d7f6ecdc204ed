/*
 * Offers species or bonds as the project type and reports the choice, with the path given at
 * construction, through a signal. The dialog deletes itself once closed, so each question needs a
 * new one.
 */
#include "gui/widgets/choose_create_project_type.h"

#include "ui_choose_create_project_type.h"

namespace gui::internal {

ChooseCreateProjectTypePanel::ChooseCreateProjectTypePanel(QWidget* parent, const QString& projectPath)
    : QDialog(parent), ui(new Ui::ChooseCreateProjectTypeWidget), projectPath(projectPath) {
  ui->setupUi(this);
  setAttribute(Qt::WA_DeleteOnClose);
  setFixedHeight(100);
  ui->speciesRadioButton->setChecked(true);
  ui->bondsRadioButton->setChecked(false);
  connect(ui->okPushButton, &QPushButton::clicked, this, &ChooseCreateProjectTypePanel::onAcceptRequested);
  connect(ui->cancelPushButton, &QPushButton::clicked, this, &ChooseCreateProjectTypePanel::onCancelRequested);
}

// The form object is not a QObject, so no parent deletes it.
ChooseCreateProjectTypePanel::~ChooseCreateProjectTypePanel() { delete ui; }

void ChooseCreateProjectTypePanel::onAcceptRequested() {
  const auto type = ui->speciesRadioButton->isChecked() ? analyzer::ProjectType::SpeciesReaxc
                                                        : analyzer::ProjectType::BondsReaxc;
  // Type and path are taken before close(). Deletion on close is deferred to the event loop, so
  // the signal can still be emitted afterwards.
  const QString path = projectPath;
  close();
  emit createProjectType(type, path);
}

void ChooseCreateProjectTypePanel::onCancelRequested() {
  close();
  emit cancelCreateProject();
}

}  // namespace gui::internal
