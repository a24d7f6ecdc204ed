/*
 * Builds the welcome page from its generated form, titles it with the application name and frees
 * the form on destruction.
 */
#include "gui/widgets/welcome_background.h"

#include "gui/common.h"
#include "ui_welcome_background.h"

namespace gui::internal {

WelcomeBackground::WelcomeBackground(QWidget* parent) : QWidget(parent), ui(new Ui::WelcomeBackground) {
  ui->setupUi(this);
  setWindowTitle(tr("Welcome to %1").arg(QAPP_NAME));
}

WelcomeBackground::~WelcomeBackground() { delete ui; }

}  // namespace gui::internal
