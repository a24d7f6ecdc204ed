/*
 * Stores the language, the installer folders and the latest installer versions, and works out
 * those versions from the folders. Setters for folders and versions check the value first, then
 * write it to disk at once; the version setters also update the shared InstallerDatabase.
 * initialize() runs Installer::updateLatestInstaller() for Lesk and then Tovu, and stores the
 * versions only when the automatic update setting is on.
 */
#include "gui/kestrov_settings.h"

#include <QDir>
#include <QFileInfo>
#include <QObject>
#include <QWriteLocker>

#include "gui/formatters.h"
#include "gui/installer.h"
#include "gui/location.h"
#include "tellog/tellog.h"

namespace gui::internal {

namespace {

QString defaultInstallersPath() {
  return Location::buildPath(Location::buildPath(Location::USER_APP_PATH, "data"), "installers");
}

// For NivarelLeskSetup this gives NivarelLeskSetup*.exe, which also matches the "-latest" copy.
QString installerFilter(const char* edition) { return QStringLiteral("%1*%2").arg(edition, ".exe"); }

}  // namespace

// Location::initialize() must have run, because APP_PATH is empty before it and the file path is
// built from it.
KestrovSettings::KestrovSettings()
    : Settings(Location::buildPath(Location::buildPath(Location::APP_PATH, "configs"), "kestrov.ini")) {
  LOG_INFO("Load KestrovSettings from `{}`", fileName());
}

void KestrovSettings::store(const QString& key, const QVariant& value) {
  setValue(key, value);
  sync();
}

GuiStatus KestrovSettings::setLanguage(Language language) {
  const std::string_view name = EnumIO<Language>::str(language);
  // A string view need not end in a null character, so its length is passed along.
  store(QStringLiteral("Setting/Language"),
        QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
  return {};
}

GuiStatus KestrovSettings::setLeskInstallersPath(const QString& folder) {
  if (!QFileInfo(folder).isDir())
    return failure(QObject::tr("Lesk installer directory %1 not found").arg(folder));
  store(QStringLiteral("Installer/LeskPath"), folder);
  return {};
}

GuiStatus KestrovSettings::setTovuInstallersPath(const QString& folder) {
  if (!QFileInfo(folder).isDir())
    return failure(QObject::tr("Tovu installer directory %1 not found").arg(folder));
  store(QStringLiteral("Installer/TovuPath"), folder);
  return {};
}

GuiStatus KestrovSettings::setLeskLatestVersion(const QString& version) {
  if (!Installer::VERSION_REGEX.match(version).hasMatch()) {
    return failure(QObject::tr("The lesk version %1 is invalid").arg(version));
  }
  store(QStringLiteral("Installer/LeskLatestVersion"), version);
  // The setting is written before the lock is taken, so code waiting for the lock does not wait
  // for the disk.
  auto& database = InstallerDatabase::instance();
  QWriteLocker lock(&database.leskLock);
  database.leskLatestVersion = version;
  return {};
}

GuiStatus KestrovSettings::setTovuLatestVersion(const QString& version) {
  if (!Installer::VERSION_REGEX.match(version).hasMatch()) {
    return failure(QObject::tr("The tovu version %1 is invalid").arg(version));
  }
  store(QStringLiteral("Installer/TovuLatestVersion"), version);
  auto& database = InstallerDatabase::instance();
  QWriteLocker lock(&database.tovuLock);
  database.tovuLatestVersion = version;
  return {};
}

GuiStatus KestrovSettings::initialize() {
  const QString leskFolder =
      QDir::cleanPath(value(QStringLiteral("Installer/LeskPath"), defaultInstallersPath()).toString());
  // This may already replace the latest Lesk copy, and a later Tovu failure does not undo it.
  StatusOrString latestLeskVersion =
      Installer::updateLatestInstaller(leskFolder, installerFilter("NivarelLeskSetup"));
  if (!latestLeskVersion.ok()) {
    LOG_ERROR("Check failed, return {}", "latestLeskVersion");
    return latestLeskVersion.status();
  }
  // An empty version is a success for updateLatestInstaller() but a failure here: files were
  // found, but none had a version in its name.
  if (latestLeskVersion.value().isEmpty())
    return failure(QObject::tr("No valid latest lesk installer found"));

  const QString tovuFolder =
      QDir::cleanPath(value(QStringLiteral("Installer/TovuPath"), defaultInstallersPath()).toString());
  StatusOrString latestTovuVersion =
      Installer::updateLatestInstaller(tovuFolder, installerFilter("NivarelTovuSetup"));
  if (!latestTovuVersion.ok()) {
    LOG_ERROR("Check failed, return {}", "latestTovuVersion");
    return latestTovuVersion.status();
  }
  if (latestTovuVersion.value().isEmpty())
    return failure(QObject::tr("No valid latest tovu installer found"));

  // Off by default: the latest copies are up to date by now, but the version settings and the
  // database stay as they were.
  if (!value(QStringLiteral("Installer/AutoUpdateLatestVersion"), false).toBool()) return {};
  if (GuiStatus status = setLeskLatestVersion(latestLeskVersion.value()); !status.ok()) {
    LOG_ERROR("Check failed, return {}", "setLeskLatestVersion(latestLeskVersion.value())");
    return status;
  }
  if (GuiStatus status = setTovuLatestVersion(latestTovuVersion.value()); !status.ok()) {
    LOG_ERROR("Check failed, return {}", "setTovuLatestVersion(latestTovuVersion.value())");
    return status;
  }
  return {};
}

}  // namespace gui::internal
