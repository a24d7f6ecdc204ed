#pragma once
// Publishing installers: in a folder of versioned installers of one edition
// (NivarelLeskSetup-2.1.6.exe), keep a copy of the newest under its "latest"
// name (NivarelLeskSetup-latest.exe).

#include <QList>
#include <QObject>
#include <QReadWriteLock>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include "gui/gui_export.h"
#include "gui/status.h"

namespace gui::internal {

class GUI_EXPORT Installer {
 public:
  // Three dot-separated digit runs; group 1 is the version.
  static const QRegularExpression VERSION_REGEX;

  // The version in the file name of `name` (its folders are not searched), or an empty list.
  static QList<int> getVersion(const QString& name);
  // The absolute paths of the files of `folder` (not its sub-folders) that match the wildcard `filter`.
  static QStringList getInstallers(const QString& folder, const QString& filter);
  // Publishes the newest installer under its latest name; the version text,
  // empty when no installer carries a version.
  static StatusOrString updateLatestInstaller(const QString& folder, const QString& filter);
};

// The latest published version of each edition in this process.
class GUI_EXPORT InstallerDatabase : QObject {
 public:
  static InstallerDatabase& instance();

  QString leskLatestVersion;
  QString tovuLatestVersion;
  QReadWriteLock leskLock;
  QReadWriteLock tovuLock;

 private:
  InstallerDatabase() = default;
};

}  // namespace gui::internal
