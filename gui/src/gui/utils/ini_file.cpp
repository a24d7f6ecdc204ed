#include "gui/ini_file.h"

#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include "gui/formatters.h"
#include "tellog/tellog.h"

namespace gui::internal {

namespace {

// Qt splits the sections when it opens the file but parses their keys only
// when one is first read, so only then does a bare key line or binary junk
// show in the status.
QSettings::Status readStatus(const QString& path) {
  QSettings probe(path, QSettings::IniFormat);
  (void)probe.allKeys();
  return probe.status();
}

}  // namespace

QString prepareSettingsFile(const QString& path, IniFileCheck& check) {
  check = IniFileCheck();
  const QFileInfo info(path);
  if (!info.exists()) return path;
  if (info.isDir()) {
    check.status = failure(QStringLiteral("Settings file `%1` is a folder; running on defaults").arg(path));
    LOG_ERROR("Failed: {}", check.status.message());
    return path;
  }
  if (readStatus(path) == QSettings::NoError) return path;

  const QString aside = path + QStringLiteral(".bad");
  QFile::remove(aside);
  if (QFile::rename(path, aside)) {
    check.movedTo = aside;
    check.status = failure(
        QStringLiteral("Load `%1` failed; moved it to `%2` and running on defaults").arg(path, aside));
  } else {
    check.status = failure(QStringLiteral("Load `%1` failed; running on defaults").arg(path));
  }
  LOG_ERROR("Failed: {}", check.status.message());
  return path;
}

}  // namespace gui::internal
