#pragma once
// The page the main window shows while no project is on screen.

#include <QWidget>

namespace Ui {
class WelcomeBackground;
}

namespace gui::internal {

class WelcomeBackground : public QWidget {
  Q_OBJECT

 public:
  explicit WelcomeBackground(QWidget* parent = nullptr);
  ~WelcomeBackground() override;

 private:
  Ui::WelcomeBackground* ui;
};

}  // namespace gui::internal
