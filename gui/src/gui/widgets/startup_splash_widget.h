#pragma once
// The frameless card with logo, name and version shown while the main window
// is still hidden; the start-up sequence shows it, fades it out and frees it.

#include <QString>
#include <QTimer>
#include <QWidget>

class QFrame;
class QLabel;

namespace gui::internal {

class StartupSplashWidget : public QWidget {
  Q_OBJECT

 public:
  explicit StartupSplashWidget(QWidget* parent = nullptr);
  ~StartupSplashWidget() override;

  // Restarts the cycling phase texts and the spinner.
  void enterLoadingMode();
  // A fixed phase text in place of the cycling one; empty restores cycling.
  void setPhaseText(const QString& text);
  void refreshDisplay();

  QString statusText() const;
  QString detailText() const;
  int ticks() const { return tickCount; }

 private:
  void setupUi();

  QFrame* outerCard = nullptr;
  QFrame* heroBand = nullptr;
  QLabel* logoLabel = nullptr;
  QLabel* chipLabel = nullptr;
  QLabel* titleLabel = nullptr;
  QLabel* subtitleLabel = nullptr;
  QLabel* statusLabel = nullptr;
  QLabel* detailLabel = nullptr;
  QLabel* footerLabel = nullptr;
  int tickCount = 0;
  QString phaseText;
  QTimer animationTimer;
};

}  // namespace gui::internal
