#pragma once
// The recent projects, newest first, kept in "projects.histories" of the user
// data folder. Reach it through Histories::instance(); a damaged file is moved
// aside to "projects.histories.bad" and the list starts empty.

#include <QString>
#include <QStringList>

#include "gui/gui_export.h"
#include "gui/settings.h"

class QWidget;

namespace gui::internal {

class GUI_EXPORT Histories : public Settings<Histories> {
  friend class Settings<Histories>;

 public:
  QStringList recentProjects() const { return projects_; }
  // Puts the path first and saves; false when the file cannot be used.
  bool insert(const QString& projectPath);
  // As insert; a failure is logged and shown in a box over `parent`, and the caller goes on.
  void insertOrTell(const QString& projectPath, QWidget* parent);
  bool remove(const QString& projectPath);
  // Drops duplicates (and, with `dropInvalid`, entries that are not files) and saves.
  void removeInvalidAndSave(bool dropInvalid);
  bool isValidProjectPath(const QString& projectPath) const;
  // True when the project file exists; otherwise offers (with a parent) to
  // drop the entry and returns false.
  bool ensureValidRecentProjectOrPromptRemove(const QString& projectPath, QWidget* parent);

 private:
  Histories();

  QStringList projects_;
};

}  // namespace gui::internal
