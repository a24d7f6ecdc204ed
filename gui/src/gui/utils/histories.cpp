/*
 * Keeps the list of recent projects, newest first, in memory and writes it to a settings file
 * after each change. The constructor loads the list and drops paths that are no longer files,
 * while insert() and remove() change it and save without that check. When the settings file has an
 * error or is a folder, loading and changes are refused and logged.
 */
#include "gui/histories.h"

#include <QFileInfo>
#include <QMessageBox>
#include <QObject>

#include "gui/formatters.h"
#include "gui/location.h"
#include "tellog/tellog.h"

namespace gui::internal {

namespace {
const QString kRecentProjects = QStringLiteral("RecentProjects");
}

Histories::Histories() : Settings(Location::buildPath(Location::USER_APP_PATH, "projects.histories")) {
  // The early return leaves the list empty and does not write the file.
  if (status() != QSettings::NoError || QFileInfo(fileName()).isDir()) {
    LOG_ERROR("Open project histories file `{}` failed", fileName());
    return;
  }
  projects_ = value(kRecentProjects).toStringList();
  projects_.removeAll(QString());  // "RecentProjects=" is the empty list, not one empty path
  removeInvalidAndSave(true);
}

bool Histories::isValidProjectPath(const QString& projectPath) const {
  return QFileInfo(projectPath).isFile();
}

void Histories::removeInvalidAndSave(bool dropInvalid) {
  // The first of two equal paths stays. As insert() prepends, inserting A into the list B, A gives
  // A, B, A and then A, B.
  projects_.removeDuplicates();
  if (dropInvalid) {
    QStringList kept;
    for (const QString& path : std::as_const(projects_)) {
      if (QFileInfo(path).isFile()) kept.append(path);
    }
    projects_ = kept;
  }
  // QSettings writes an empty list as "@Invalid()": it is written as an empty value instead.
  setValue(kRecentProjects, projects_.isEmpty() ? QVariant(QString()) : QVariant(projects_));
  // sync() writes now and updates status(), from which insert() and remove() take their result.
  sync();
}

bool Histories::insert(const QString& projectPath) {
  LOG_INFO("Try to insert history `{}` to `{}`", projectPath, fileName());
  if (status() != QSettings::NoError || QFileInfo(fileName()).isDir()) {
    LOG_ERROR("Failed: {}, return", "");
    return false;
  }
  projects_.prepend(projectPath);
  removeInvalidAndSave(false);
  return status() == QSettings::NoError;
}

void Histories::insertOrTell(const QString& projectPath, QWidget* parent) {
  if (insert(projectPath)) return;
  const QString title = QObject::tr("Save History Error");
  const QString text = QObject::tr("Failed to insert history for project %1").arg(projectPath);
  LOG_ERROR("{}: {}", title, text);
  QMessageBox::critical(parent, title, text, QMessageBox::Ok);
}

bool Histories::remove(const QString& projectPath) {
  if (status() != QSettings::NoError || QFileInfo(fileName()).isDir()) {
    LOG_ERROR("Failed: {}, return", "");
    return false;
  }
  projects_.removeOne(projectPath);
  removeInvalidAndSave(false);
  return status() == QSettings::NoError;
}

// True only when the project file exists; removing the entry does not turn the result into true.
// Without a parent window nobody is asked and the entry is dropped silently.
bool Histories::ensureValidRecentProjectOrPromptRemove(const QString& projectPath, QWidget* parent) {
  if (QFileInfo(projectPath).isFile()) return true;
  if (!parent) {
    (void)remove(projectPath);
    return false;
  }
  const auto answer = QMessageBox::question(
      parent, QObject::tr("Remove Invalid Project"),
      QObject::tr("%1 is invalid project, do you want to remove it from the recent list?").arg(projectPath),
      QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
  if (answer == QMessageBox::Yes && !remove(projectPath)) {
    const QString title = QObject::tr("Remove History Error");
    const QString message = QObject::tr("Failed to remove history for project %1").arg(projectPath);
    LOG_ERROR("{}: {}", title, message);
    QMessageBox::critical(parent, title, message, QMessageBox::Ok);
  }
  return false;
}

}  // namespace gui::internal
