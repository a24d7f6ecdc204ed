// The main window's menus and tool bars: icons, commands, settings toggles,
// help pages and the About box.

#include <QActionGroup>
#include <QIcon>
#include <QMenu>
#include <QMessageBox>
#include <QStackedWidget>

#include "gui/build_info.h"
#include "gui/common.h"
#include "gui/formatters.h"
#include "gui/qss.h"
#include "gui/settings.h"
#include "gui/tools/extract_param_qeq_file_widget.h"
#include "gui/tools/generate_data_file_widget.h"
#include "gui/translations.h"
#include "gui/utils/checked_connect.h"
#include "gui/widgets/file_tree_widget.h"
#include "gui/widgets/help_pages.h"
#include "gui/widgets/mainwindow.h"
#include "gui/widgets/periodic_elements_table_widget.h"
#include "gui/widgets/stacked_area_widget.h"
#include "gui/widgets/update_check.h"
#include "gui/window_utils.h"
#include "tellog/tellog.h"
#include "ui_mainwindow.h"

namespace gui::internal {

namespace {

constexpr const char* kProductLongName = "Nivarel Reaction Analyzer";
// Kept by hand, unlike the date, platform, branch and revision in the About text, which come from
// the build constants.
constexpr const char* kVersion = "2.1.6";

// Uses QObject::tr because a free function has no class context, so translations of these strings
// belong to the context "QObject". The build line shortens the revision to its first 8 characters:
// branch "main" with revision "0123456789ab" gives "main-01234567", while the last line keeps it
// whole.
QString aboutText() {
  const QString revision = QLatin1String(build::kRevision);
  const QString branch = QLatin1String(build::kBranch);
  return QObject::tr("%1: %2 %3\n\n").arg(QAPP_NAME, QLatin1String(kProductLongName), QStringLiteral("Lesk")) +
         QObject::tr("Made by the Nivarel developers for the reactive MD community.\n\n") +
         QObject::tr("%1 Home page: %2\n\n").arg(QStringLiteral("Nivarel"), homePageUrl()) +
         QObject::tr("Version : %1\n").arg(QLatin1String(kVersion)) +
         QObject::tr("Datetime: %1\n").arg(QLatin1String(build::kDate)) +
         QObject::tr("System  : %1\n").arg(QLatin1String(build::kPlatform)) +
         QObject::tr("Build   : %1\n").arg(branch + QLatin1Char('-') + revision.left(8)) +
         QObject::tr("Revision: %1").arg(branch + QLatin1Char('-') + revision);
}

}  // namespace

// Runs once per window, after the ui, resultArea and projectTree exist, since all three are used
// here as signal senders or receivers. A second call would connect the handlers again, and one
// click would then run them twice. The handlers listen to triggered(), which answers the user's
// action but not setChecked(), so code may correct a check mark without starting a command.
void MainWindow::setupMainWindowSlots() {
  ui->actionNew->setIcon(QIcon(QStringLiteral(":/images/new.png")));
  ui->actionOpen->setIcon(QIcon(QStringLiteral(":/images/open.png")));
  mustConnect(connect(ui->actionNew, &QAction::triggered, this, &MainWindow::showChooseProjectTypePanel));
  mustConnect(connect(ui->actionOpen, &QAction::triggered, this, &MainWindow::showOpenExistingProjectPanel));

  // The menu is filled once here and again just before each showing, so the list the user sees is
  // rebuilt from the current state.
  if (!recentProjectsMenu) recentProjectsMenu = new QMenu(tr("Recent Projects"), this);
  mustConnect(connect(recentProjectsMenu, &QMenu::aboutToShow, this, &MainWindow::rebuildRecentProjectsMenu));
  ui->actionOpen->setMenu(recentProjectsMenu);
  rebuildRecentProjectsMenu();

  ui->actionClose->setIcon(QIcon(QStringLiteral(":/images/close.png")));
  mustConnect(connect(ui->actionClose, &QAction::triggered, this, &MainWindow::closeCurrentProject));
  // Goes through onExitRequested rather than close(), because that slot can refuse while a stage
  // runs and otherwise starts the stepwise quit.
  mustConnect(connect(ui->actionExit, &QAction::triggered, this, &MainWindow::onExitRequested));

  ui->actionVisualizationTrajectory->setIcon(QIcon(QStringLiteral(":/images/visualization.png")));
  mustConnect(connect(ui->actionVisualizationTrajectory, &QAction::triggered, this,
                      &MainWindow::showVisualizationTrajectoryPanel));
  ui->actionVisualizationTrajectory->setVisible(false);

  ui->actionExtractForceFieldData->setIcon(QIcon(QStringLiteral(":/images/extract_data.png")));
  ui->actionGenerateDataFile->setIcon(QIcon(QStringLiteral(":/images/generate_data.png")));
  ui->actionElementsPeriodicTable->setIcon(QIcon(QStringLiteral(":/images/elements_table.png")));
  mustConnect(connect(ui->actionExtractForceFieldData, &QAction::triggered, this,
                      &MainWindow::showExtractForceFieldDataPanel));
  mustConnect(
      connect(ui->actionGenerateDataFile, &QAction::triggered, this, &MainWindow::showGenerateDataFilePanel));
  mustConnect(connect(ui->actionElementsPeriodicTable, &QAction::triggered, this,
                      &MainWindow::showElementsPeriodicTablePanel));
  ui->actionElementsPeriodicTable->setEnabled(true);

  // This and the next three toggles write the new check state straight to the settings object.
  // They capture nothing; passing `this` as context ends the connection together with the window.
  mustConnect(connect(ui->actionOpenAfterExport, &QAction::triggered, this, [](bool checked) {
    NivarelSettings::instance().enableOpenExploreAfterExport(checked);
  }));
  mustConnect(connect(ui->actionDumpReadableResults, &QAction::triggered, this,
                      [](bool checked) { NivarelSettings::instance().enableDumpReadableResults(checked); }));
  mustConnect(connect(ui->actionEnableAtomValenceLimit, &QAction::triggered, this,
                      [](bool checked) { NivarelSettings::instance().enableAtomValenceLimit(checked); }));
  mustConnect(connect(
      ui->actionEnable3DComputationWithoutTrajectory, &QAction::triggered, this,
      [](bool checked) { NivarelSettings::instance().enable3DComputationWithoutTrajectory(checked); }));

  // The exclusive group moves the check mark between the two directions. The entry that loses its
  // mark emits no triggered(), so one choice runs one handler and the setting is written once.
  auto* chemTraceLayoutGroup = new QActionGroup(this);
  chemTraceLayoutGroup->addAction(ui->actionChemTraceLayoutTopToBottom);
  chemTraceLayoutGroup->addAction(ui->actionChemTraceLayoutLeftToRight);
  chemTraceLayoutGroup->setExclusive(true);
  // Either handler can name the direction alone: checked means its own, unchecked the opposite.
  // Choosing top to bottom arrives here with true and stores TopToBottom.
  mustConnect(connect(ui->actionChemTraceLayoutTopToBottom, &QAction::triggered, this, [](bool checked) {
    NivarelSettings::instance().setChemTraceLayoutDirection(checked ? TraceDirection::TopToBottom
                                                                    : TraceDirection::LeftToRight);
  }));
  mustConnect(connect(ui->actionChemTraceLayoutLeftToRight, &QAction::triggered, this, [](bool checked) {
    NivarelSettings::instance().setChemTraceLayoutDirection(checked ? TraceDirection::LeftToRight
                                                                    : TraceDirection::TopToBottom);
  }));

  mustConnect(connect(ui->actionLight, &QAction::triggered, this,
                      [] { QSS::refreshAndUpdateSettings(QSS::Style::Light); }));
  mustConnect(connect(ui->actionOrange, &QAction::triggered, this,
                      [] { QSS::refreshAndUpdateSettings(QSS::Style::Orange); }));
  mustConnect(connect(ui->actionDark, &QAction::triggered, this,
                      [] { QSS::refreshAndUpdateSettings(QSS::Style::Dark); }));
  // Both language entries go through changeLanguage, because the menu has already moved the check
  // mark when triggered() arrives and a refused or declined switch has to move it back.
  mustConnect(
      connect(ui->actionEnglish, &QAction::triggered, this, [this] { changeLanguage(Language::English); }));
  mustConnect(
      connect(ui->actionChinese, &QAction::triggered, this, [this] { changeLanguage(Language::Chinese); }));

  mustConnect(connect(ui->actionAbout, &QAction::triggered, this, &MainWindow::showAboutBox));
  mustConnect(connect(ui->actionDocumentation, &QAction::triggered, this,
                      [this] { openHelpPage(userManualUrl(), this); }));
  mustConnect(
      connect(ui->actionWebSite, &QAction::triggered, this, [this] { openHelpPage(homePageUrl(), this); }));
  mustConnect(connect(ui->actionUpdate, &QAction::triggered, this, &MainWindow::onCheckUpdatesRequested));
  ui->actionUpdate->setEnabled(true);

  ui->actionExport->setIcon(QIcon(QStringLiteral(":/images/export.png")));
  // Export starts disabled and is decided anew at each page change. The index is -1 when the stack
  // has become empty, so supportExport has to accept that value as well.
  ui->actionExport->setEnabled(false);
  mustConnect(connect(resultArea, &QStackedWidget::currentChanged, this,
                      [this](int index) { ui->actionExport->setEnabled(resultArea->supportExport(index)); }));
  mustConnect(
      connect(ui->actionExport, &QAction::triggered, resultArea, &StackedWidget::exportCurrentWidgetData));
  // A click in the tree goes to the result area directly. If it changes the page, currentChanged
  // above brings the Export entry up to date, so nothing has to be done about it here.
  mustConnect(
      connect(projectTree, &FileTreeWidget::itemClicked, resultArea, &StackedWidget::showSelectedSubWidget));
}

// Handles a click on a language entry, whose check mark may already show the new language although
// nothing has been switched yet. Every path therefore ends by setting the mark from the language
// really in use. Example: English is in use, a stage runs and Chinese is clicked; the request is
// refused and the mark returns to English. Choosing the current language again skips the refusal
// test.
void MainWindow::changeLanguage(Language language) {
  const Language current = Translations::instance().currentLanguage();
  // A restart would end a running stage: refuse and put the check mark back.
  if (language != current && refuseWhileStageRuns(tr("Switching the language"))) {
    (current == Language::Chinese ? ui->actionChinese : ui->actionEnglish)->setChecked(true);
    // Returning here leaves the translations untouched, so the running stage goes on.
    return;
  }
  // The language is read again afterwards instead of assuming success, since the user may decline
  // the change in this call.
  Translations::instance().changeLanguage(language, this);
  // Declined or failed: the check mark follows the language still in use.
  const Language now = Translations::instance().currentLanguage();
  (now == Language::Chinese ? ui->actionChinese : ui->actionEnglish)->setChecked(true);
}

// The table is a child of the window, which frees it. The false argument selects browsing: a
// double click does nothing and OK just closes. Closing only hides it, as WA_DeleteOnClose is not
// set here, so the next request finds the same table with its last selection.
void MainWindow::showElementsPeriodicTablePanel() {
  // One browsing table for the window's lifetime, brought back to the front when asked again.
  if (!periodicTable) periodicTable = new ElementsPeriodicTablePanel(this, false);
  if (periodicTable->isActiveWindow()) return;  // already in front, as the user left it
  periodicTable->showNormal();
  periodicTable->raise();
  periodicTable->activateWindow();
}

namespace {

// A new independent window per trigger; it frees itself when the user closes it.
void showToolPanel(QWidget* panel) {
  // Needed because the panels are created without a parent, so no other object frees them. Callers
  // must not keep the pointer: it dangles once the user has closed the panel. Having no parent
  // also means that a panel can outlive the main window, which is why terminate() ends with an
  // explicit exit.
  panel->setAttribute(Qt::WA_DeleteOnClose);
  if (!panel->isActiveWindow()) {
    panel->showNormal();
    panel->raise();
  }
}

}  // namespace

void MainWindow::showGenerateDataFilePanel() { showToolPanel(new GenerateDataFilePanel(nullptr)); }

void MainWindow::showExtractForceFieldDataPanel() { showToolPanel(new ExtractParamQeqFilePanel(nullptr)); }

void MainWindow::onCheckUpdatesRequested() {
  // Created on first use and owned by the window; later requests run the same object again.
  if (!updateCheck) updateCheck = new UpdateCheck(this);
  updateCheck->run();
}

void MainWindow::showVisualizationTrajectoryPanel() {
  const QString text = tr("Not implemented: %1:%2 %3").arg(QStringLiteral(__FILE__)).arg(__LINE__).arg(__func__);
  QMessageBox::information(this, QAPP_NAME + QStringLiteral(" - No-Implementation"), text, QMessageBox::Ok);
}

void MainWindow::showAboutBox() {
  // Built at the first opening rather than at program start, so that tr() finds the translations
  // already installed. Later openings reuse the text, while the title is composed each time.
  static const QString text = aboutText();
  const QString title = tr("%1 - About").arg(QAPP_NAME);
  LOG_INFO("{}: {}", title, text);
  QMessageBox::information(this, title, text, QMessageBox::Ok);
}

}  // namespace gui::internal
