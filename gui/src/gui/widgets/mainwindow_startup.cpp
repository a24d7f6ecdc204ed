// The visible start-up: the splash card fades out, the main window fades in
// on its welcome page, and the start dialog opens once per run.

#include <QGuiApplication>
#include <QPropertyAnimation>
#include <QScreen>
#include <QStackedWidget>
#include <QTimer>

#include "gui/startup_notices.h"
#include "gui/widgets/mainwindow.h"
#include "gui/widgets/start_project_widget.h"
#include "gui/widgets/startup_splash_widget.h"
#include "gui/widgets/welcome_background.h"

namespace gui::internal {

void MainWindow::onStartRequested() {
  showStartupWindow();
  if (firstStart) {
    firstStart = false;
    startPanelPending = true;
  }
  transitionFromStartupToMainWindow();
}

void MainWindow::showStartupWindow() {
  if (!startupSplash) startupSplash = new StartupSplashWidget(nullptr);
  startupSplash->enterLoadingMode();
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    const QPoint center = area.center();
    startupSplash->move(center.x() - startupSplash->width() / 2, center.y() - startupSplash->height() / 2);
  }
  startupSplash->show();
  startupSplash->raise();
  startupSplash->activateWindow();
}

void MainWindow::closeStartupWindow() {
  if (!startupSplash) return;
  startupSplash->close();
  delete startupSplash;
  startupSplash = nullptr;
}

void MainWindow::transitionFromStartupToMainWindow() {
  if (!startupSplash) {
    showMainWindowWithFadeIn();
    return;
  }
  StartupSplashWidget* card = startupSplash;
  auto* fade = new QPropertyAnimation(card, "windowOpacity", card);
  fade->setDuration(220);
  fade->setStartValue(1.0);
  fade->setEndValue(0.0);
  fade->setEasingCurve(QEasingCurve::OutCubic);
  connect(fade, &QPropertyAnimation::finished, this, [this, card, fade] {
    fade->deleteLater();
    card->close();
    // The card owns the running animation: free it once this handler has returned.
    if (startupSplash == card) {
      startupSplash = nullptr;
      card->deleteLater();
    }
    showMainWindowWithFadeIn();
  });
  fade->start();
}

void MainWindow::showMainWindowWithFadeIn() {
  centralStack->setCurrentWidget(welcomeBackground);
  setWindowOpacity(0.0);
  showNormal();
  raise();
  activateWindow();
  auto* fade = new QPropertyAnimation(this, "windowOpacity", this);
  fade->setDuration(240);
  fade->setStartValue(0.0);
  fade->setEndValue(1.0);
  fade->setEasingCurve(QEasingCurve::OutCubic);
  connect(fade, &QPropertyAnimation::finished, this, [this, fade] {
    setWindowOpacity(1.0);
    fade->deleteLater();
    if (!startPanelPending) return;
    startPanelPending = false;
    QTimer::singleShot(0, Qt::PreciseTimer, this, [this] {
      showStartupNotices(this);
      // A quit while the notice was open has closed the window: no start dialog then.
      if (isVisible()) createStartProjectPanel()->exec();
    });
  });
  fade->start();
}

}  // namespace gui::internal
