/*
 * Holds the base folders and creates those the program needs. The user folders have values from
 * static initialization on, while the program folder is empty until initialize() runs, which needs
 * the application object. initialize() stops at the first folder that cannot be made and returns
 * false.
 */
#include "gui/location.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStandardPaths>

#include <utility>

#include "gui/formatters.h"
#include "tellog/tellog.h"

namespace gui::internal {

namespace {
QString userAppPath() {
  return Location::buildPath(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation),
                             "Nivarel-Lesk");
}
}  // namespace

// The program folder is known only once the application object exists (initialize()).
QString Location::APP_PATH;
QString Location::USER_APP_PATH = userAppPath();
QString Location::USER_TEMP_PATH = QStandardPaths::writableLocation(QStandardPaths::TempLocation);
QString Location::USER_DOCUMENTS_PATH = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);

bool Location::initialize() {
  APP_PATH = QDir::cleanPath(QCoreApplication::applicationDirPath());
  USER_APP_PATH = userAppPath();
  USER_TEMP_PATH = QStandardPaths::writableLocation(QStandardPaths::TempLocation);
  USER_DOCUMENTS_PATH = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);

  const std::pair<const char*, QString> folders[] = {
      {"getAppPath()", getAppPath()},         {"getAppConfigsPath()", getAppConfigsPath()},
      {"getAppDataPath()", getAppDataPath()}, {"getAppResourcesPath()", getAppResourcesPath()},
      {"getUserAppPath()", getUserAppPath()}, {"getUserDocumentsPath()", getUserDocumentsPath()},
  };
  for (const auto& [name, folder] : folders) {
    QDir dir(folder);
    // mkpath(".") creates the folder itself along with its missing parents.
    if (!dir.exists() && !dir.mkpath(QStringLiteral("."))) {
      LOG_ERROR("Failed: {}, return", fmt::format("mkdirs `{}` failed", dir.path()));
      return false;
    }
    LOG_INFO("{}: {}", name, dir.absolutePath());
  }
  return true;
}

// Drops only the last extension and makes the path absolute: /d/a.tar.gz gives /d/a.tar.
// twinPath() relies on the absolute form when it compares the result with the original.
QString Location::removeExtension(const QString& filePath) {
  const QFileInfo info(filePath);
  return buildPath(info.absoluteDir().absolutePath(), info.completeBaseName());
}

}  // namespace gui::internal
