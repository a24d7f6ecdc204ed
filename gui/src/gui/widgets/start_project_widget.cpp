/*
 * Lets the user start a new project or pick an existing one, and reports the choice through
 * startRequested(). The recent list, the browse button and typing all feed the path line edit,
 * whose text decides whether OK is enabled in open mode. Accepting either runs
 * selectNewProjectPath() or has the engine check the stored path; the panel closes only when that
 * succeeds, and otherwise stays for another try. Changes to the history rebuild the list and reset
 * the mode and path.
 */
#include "gui/widgets/start_project_widget.h"

#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeySequence>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QShortcut>
#include <QStyle>

#include "analyzer/exports.h"
#include "gui/formatters.h"
#include "gui/histories.h"
#include "gui/location.h"
#include "gui/widgets/help_pages.h"
#include "gui/widgets/project_replacement.h"
#include "gui/window_utils.h"
#include "tellog/tellog.h"
#include "ui_start_project_widget.h"

namespace gui::internal {

namespace {

constexpr const char* kProjectSuffix = "nvk";

// Requires an existing file, not a folder. suffix() is the part after the last dot and the
// comparison is case-sensitive: "run.v2.nvk" passes, "run.NVK" does not.
bool isProjectFile(const QString& path) {
  const QFileInfo info(path);
  return !path.isEmpty() && info.isFile() && info.suffix() == QLatin1String(kProjectSuffix);
}

// The stored path of a recent entry; the entry shows it elided.
constexpr int kPathRole = Qt::UserRole;

QString pathOf(const QListWidgetItem* item) { return item->data(kPathRole).toString(); }

// Shows each recent path elided to the list's width (keeping its file name), the whole path in its tooltip.
void elideRecentPaths(QListWidget* list) {
  // Qt's item views pad text by this metric plus one pixel on both sides. With a metric of 2 and a
  // 300 pixel viewport, the margin is 3 and 294 pixels remain for the path.
  const int margin = list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1;
  const int width = list->viewport()->width() - 2 * margin;
  for (int row = 0; row < list->count(); ++row) {
    QListWidgetItem* item = list->item(row);
    item->setText(elidedPath(pathOf(item), list->fontMetrics(), width));
  }
}

// Elides the list's paths again whenever its width changes.
class RecentPathsElider : public QObject {
 public:
  // Parented to the list, so it lives exactly as long as the list needs it. It watches the
  // viewport because that is the width the text is fitted to.
  explicit RecentPathsElider(QListWidget* list) : QObject(list), list_(list) {
    list->viewport()->installEventFilter(this);
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Resize) elideRecentPaths(list_);
    return QObject::eventFilter(watched, event);
  }

 private:
  QListWidget* list_;
};

void showHistoryRemovalFailure(QWidget* parent, const QString& path) {
  const QString title = QObject::tr("Remove History Error");
  const QString text = QObject::tr("Failed to remove history for project %1").arg(path);
  LOG_ERROR("{}: {}", title, text);
  QMessageBox::critical(parent, title, text, QMessageBox::Ok);
}

}  // namespace

QString selectNewProjectPath(QWidget* parent) {
  ProjectReplacement::forget();  // a new project: what an earlier one settled is asked about again
  const QString defaultPath = Location::buildPath(Location::USER_DOCUMENTS_PATH, "untitled.nvk");
  // The question below names everything the new project would replace: the dialog asks nothing of its own.
  QString path = QFileDialog::getSaveFileName(parent, QObject::tr("Create New Project"), defaultPath,
                                              QObject::tr("Nivarel Files(*.nvk)"), nullptr,
                                              QFileDialog::DontConfirmOverwrite);
  LOG_INFO("User requested new project at `{}`", path);
  if (path.isEmpty()) return {};
  const QFileInfo info(path);
  // A bare "run1" becomes "run1.nvk", while "run1.txt" is refused. A dot in the name counts too:
  // "run.2" has the suffix "2" and is refused.
  if (info.suffix().isEmpty()) {
    path += QStringLiteral(".") + QLatin1String(kProjectSuffix);
  } else if (info.suffix() != QLatin1String(kProjectSuffix)) {
    const QString title = QObject::tr("Invalid Project File");
    const QString text = QObject::tr("A project file name must end with .nvk: %1").arg(QDir::toNativeSeparators(path));
    LOG_ERROR("{}: {}", title, text);
    QMessageBox::critical(parent, title, text, QMessageBox::Ok);
    return {};
  }
  // Asked after the suffix has been added, so the question concerns the path that will really be
  // used. The history gets the path only once this is agreed.
  if (!ProjectReplacement::confirm(parent, path)) {
    LOG_WARN("Aborted or failed overwrite of `{}`", path);
    return {};
  }
  Histories::instance().insertOrTell(path, parent);
  return path;
}

StartProjectPanel::StartProjectPanel(QWidget* parent) : QDialog(parent), ui(new Ui::StartProjectWidget) {
  ui->setupUi(this);
  setupUi();
}

// Frees just the struct of pointers; the widgets themselves are children of the dialog and go with
// it.
StartProjectPanel::~StartProjectPanel() { delete ui; }

void StartProjectPanel::setupUi() {
  // The panel must be created with new. close() only schedules the deletion, so the slots that
  // emit a signal after close() still run on a live object.
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowModality(Qt::ApplicationModal);
  bool ok = true;
  ok = ok && connect(ui->buttonBox, &QDialogButtonBox::accepted, this, &StartProjectPanel::onAcceptRequested);
  ok = ok && connect(ui->buttonBox, &QDialogButtonBox::rejected, this, &StartProjectPanel::onCancelRequested);
  ok = ok && connect(ui->buttonBox, &QDialogButtonBox::helpRequested, this, &StartProjectPanel::onShowHelpRequested);
  ok = ok &&
       connect(ui->browsePushButton, &QPushButton::clicked, this, &StartProjectPanel::onOpenExistingProjectRequested);
  ok = ok && connect(ui->projectPathLineEdit, &QLineEdit::textChanged, this, &StartProjectPanel::onProjectPathChanged);
  ok = ok && connect(ui->openExistingProjectRadioButton, &QRadioButton::toggled, this,
                     &StartProjectPanel::onOpenExistingModeToggled);
  ok = ok && connect(ui->recentProjectListWidget, &QListWidget::itemDoubleClicked, this,
                     [this](QListWidgetItem* item) { ui->projectPathLineEdit->setText(pathOf(item)); });
  auto* shortcut = new QShortcut(QKeySequence::Delete, ui->recentProjectListWidget);
  // Limits the shortcut to focus inside the list, so Delete in the path line edit still removes
  // characters.
  shortcut->setContext(Qt::WidgetWithChildrenShortcut);
  ok = ok && connect(shortcut, &QShortcut::activated, this, [this] {
         QListWidgetItem* item = ui->recentProjectListWidget->currentItem();
         // A list can have a current item that is not selected; Delete then does nothing.
         if (!item || !item->isSelected()) return;
         // pathOf() returns its own string, which stays valid while removeHistory() clears the
         // list and destroys the item.
         removeHistory(pathOf(item));
       });
  if (!ok) {
    LOG_ERROR("Failed: {}", "connect failed");
    std::abort();
  }
  ui->recentProjectListWidget->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  new RecentPathsElider(ui->recentProjectListWidget);
  setupHistoryLists();
}

void StartProjectPanel::removeHistory(const QString& path) {
  if (!Histories::instance().remove(path)) showHistoryRemovalFailure(this, path);
  setupHistoryLists();
}

void StartProjectPanel::setupHistoryLists() {
  ui->recentProjectListWidget->clear();
  const QStringList projects = Histories::instance().recentProjects();
  if (!projects.isEmpty()) {
    ui->openExistingProjectRadioButton->setChecked(true);
    ui->openExistingProjectRadioButton->setFocus();
    ui->createNewProjectRadioButton->setChecked(false);
    for (const QString& path : projects) {
      auto* item = new QListWidgetItem(ui->recentProjectListWidget);
      item->setData(kPathRole, path);
      item->setToolTip(path);
    }
    elideRecentPaths(ui->recentProjectListWidget);
    ui->projectPathLineEdit->setText(projects.first());
    // Called directly because toggled and textChanged fire only on a real change. If the mode and
    // first path are the same as before, no signal would come, yet the file may have vanished and
    // OK must be judged again.
    onOpenExistingModeToggled(true);
    onProjectPathChanged(ui->projectPathLineEdit->text());
  } else {
    ui->openExistingProjectRadioButton->setChecked(false);
    ui->createNewProjectRadioButton->setChecked(true);
    ui->createNewProjectRadioButton->setFocus();
    ui->recentProjectListWidget->clear();
    ui->projectPathLineEdit->clear();
    // Has to come last: clearing a filled path edit runs onProjectPathChanged() and disables OK,
    // and this call enables it again, since a new project needs no path here.
    onOpenExistingModeToggled(false);
  }
}

void StartProjectPanel::onOpenExistingModeToggled(bool open) {
  QPushButton* ok = ui->buttonBox->button(QDialogButtonBox::Ok);
  // In create mode OK is always available, because the path is asked for after accepting; in open
  // mode the current text must name a project file.
  ok->setEnabled(!open || isProjectFile(ui->projectPathLineEdit->text().trimmed()));
  ui->projectPathLineEdit->setEnabled(open);
  ui->browsePushButton->setEnabled(open);
  ui->recentProjectListWidget->setEnabled(open);
}

void StartProjectPanel::onProjectPathChanged(const QString& text) {
  ui->buttonBox->button(QDialogButtonBox::Ok)->setEnabled(isProjectFile(text.trimmed()));
}

void StartProjectPanel::onOpenExistingProjectRequested() {
  const QString path = QFileDialog::getOpenFileName(this, tr("Select Existing Project"),
                                                    Location::USER_DOCUMENTS_PATH, tr("Nivarel Files(*.nvk)"));
  if (!path.isEmpty()) ui->projectPathLineEdit->setText(path);
}

void StartProjectPanel::onShowHelpRequested() { openHelpPage(userManualUrl(), this); }

void StartProjectPanel::onCancelRequested() {
  close();
  emit exitRequested();
}

void StartProjectPanel::onAcceptRequested() {
  if (ui->createNewProjectRadioButton->isChecked()) {
    const QString path = selectNewProjectPath(this);
    // Cancelled, refused or not confirmed: the panel stays open with its choices unchanged.
    if (path.isEmpty()) return;
    close();
    emit startRequested(StartProjectType::CreateNew, path);
    return;
  }
  // Trimmed once: the path checked to enable OK is the path opened.
  const QString path = ui->projectPathLineEdit->text().trimmed();
  // The check may have removed the entry from the history, so the list is rebuilt before the user
  // tries again.
  if (!Histories::instance().ensureValidRecentProjectOrPromptRemove(path, this)) {
    setupHistoryLists();
    return;
  }
  LOG_INFO("Try to open project `{}`", path);
  // AnalyzerPreopening() takes no argument, so the path has to be placed in the engine's shared
  // file container before the call.
  AnalyzerMutableFileContainer().setProjectPath(path.toStdString());
  const analyzer::Status status = AnalyzerPreopening();
  if (status.ok()) {
    close();
    emit startRequested(StartProjectType::OpenExisting, path);
    return;
  }
  const QString title = QString::fromUtf8(AnalyzerErrorName(status.code()));
  const QString text = QString::fromStdString(std::string(status.message()));
  LOG_ERROR("{}: {}", title, text);
  QMessageBox::critical(this, title, text, QMessageBox::Ok);
  // No is the default button, so pressing Enter keeps the entry in the recent list.
  const auto answer = QMessageBox::question(
      this, QObject::tr("Remove Invalid Project"),
      QObject::tr("%1 is invalid project, do you want to remove it from the recent list?").arg(path),
      QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
  if (answer == QMessageBox::Yes) removeHistory(path);
}

}  // namespace gui::internal
