/*
 * Keeps the update server's connection settings, checks and compares dotted version texts, and
 * guards the private folder for installers. The settings are one shared record, filled on first
 * use and refilled by reloadFromFile. The folder part rests on POSIX calls: its path is derived
 * from the user id, the folder is created or checked at each request, and a file counts as private
 * only when it and its folder both pass privateOwned.
 */
#include "gui/network/util.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>
#include <QStringList>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <mutex>

#include "gui/location.h"
#include "tellog/tellog.h"

#ifndef NIVAREL_UPDATE_HOST
#define NIVAREL_UPDATE_HOST "update.nivarel-lesk.invalid"
#endif

namespace gui::internal {

namespace {

// Text that is no whole number gives 0, not the fallback, which serves only a missing key or
// missing settings. The callers' lower bounds then lift the 0: ConnectWaitTime=abc ends up as
// 1000.
quint32 readNumber(const QSettings* settings, const char* key, const char* fallback) {
  const QString text = settings ? settings->value(key, fallback).toString() : QString::fromLatin1(fallback);
  bool ok = false;
  const qulonglong value = text.toULongLong(&ok);
  if (!ok) return 0;
  // Capping turns 5000000000 into 4294967295; a plain cast would wrap it to 705032704.
  return quint32(std::min<qulonglong>(value, 0xffffffffULL));
}

quint32 clampWait(quint32 value) { return std::max<quint32>(std::min<quint32>(value, 300000), 1000); }

bool privateOwned(const QString& path, mode_t type) {
  struct stat info {};
  // lstat looks at the path itself, so a link fails the type test whatever it points to. The mask
  // 077 covers group and others: 0700 passes, 0755 leaves 055 and fails.
  if (::lstat(QFile::encodeName(path).constData(), &info) != 0) return false;
  return (info.st_mode & S_IFMT) == type && info.st_uid == ::getuid() && (info.st_mode & 077) == 0;
}

}  // namespace

Communication& Communication::instance() {
  static Communication* record = [] {
    auto* created = new Communication;
    created->reloadFromFile();
    return created;
  }();
  return *record;
}

void Communication::reloadFromFile() {
  const QString path = Location::buildPath(Location::APP_PATH, "configs", "server.ini");
  std::optional<QSettings> settings;
  if (!QFileInfo(path).isFile()) {
    LOG_ERROR("Failed: {}", fmt::format("File `{}` not found, that must be a bug", path.toStdString()));
  } else {
    settings.emplace(path, QSettings::IniFormat);
    if (settings->status() != QSettings::NoError) {
      LOG_ERROR("Failed: {}", fmt::format("Load `{}` failed, that must be a bug", path.toStdString()));
      // Dropping the object makes readNumber use its fallbacks, as for a missing file.
      settings.reset();
    }
  }
  host = QStringLiteral(NIVAREL_UPDATE_HOST);
  port = 32810;
  const QSettings* s = settings ? &*settings : nullptr;
  tryTimes = std::clamp<quint32>(readNumber(s, "Connect/TryTimes", "1"), 1, 50);
  connectWaitTime = clampWait(readNumber(s, "Connect/ConnectWaitTime", "3000"));
  readWaitTime = clampWait(readNumber(s, "Connect/ReadWaitTime", "3000"));
  writeWaitTime = clampWait(readNumber(s, "Connect/WriteWaitTime", "3000"));
}

namespace version {

bool isValid(const QString& text) {
  static const QRegularExpression pattern(QStringLiteral("^[0-9]+(\\.[0-9]+)*$"));
  if (text.size() > 32 || !pattern.match(text).hasMatch()) return false;
  for (const QString& part : text.split('.')) {
    bool ok = false;
    // A part of up to 32 digits can overflow 64 bits, which clears ok. 4294967296 still parses but
    // is refused by the limit; 4294967295 is the largest part accepted.
    const qulonglong value = part.toULongLong(&ok);
    if (!ok || value > 0xffffffffULL) return false;
  }
  return true;
}

int compare(const QString& left, const QString& right) {
  const QStringList a = left.split('.');
  const QStringList b = right.split('.');
  for (qsizetype i = 0; i < std::max(a.size(), b.size()); ++i) {
    // Comparing numbers puts 2.10 above 2.9, and the 0 for a missing part makes 2.1 equal to
    // 2.1.0.
    const qulonglong x = i < a.size() ? a[i].toULongLong() : 0;
    const qulonglong y = i < b.size() ? b[i].toULongLong() : 0;
    if (x != y) return x < y ? -1 : 1;
  }
  return 0;
}

}  // namespace version

QString privateDownloadFolderPath() {
  return Location::buildPath(Location::USER_TEMP_PATH, QStringLiteral("Nivarel-Lesk-%1").arg(::getuid()));
}

std::optional<QString> privateDownloadFolder() {
  const QString folder = privateDownloadFolderPath();
  const QByteArray name = QFile::encodeName(folder);
  // A folder that already exists is accepted here but not repaired: with mode 0755 it is refused
  // by the check below.
  if (::mkdir(name.constData(), 0700) != 0 && errno != EEXIST) return std::nullopt;
  if (!privateOwned(folder, S_IFDIR)) {
    LOG_ERROR("Failed: {}, return",
              fmt::format("`{}` is not a private folder of this user", folder.toStdString()));
    return std::nullopt;
  }
  return folder;
}

bool isPrivateFile(const QString& path) {
  const auto folder = privateDownloadFolder();
  // The folder must be the file's direct parent, so a file in a subfolder fails. The file needs a
  // strict mode of its own: 0600 passes, 0644 is refused even inside the folder.
  return folder && QFileInfo(path).absolutePath() == *folder && privateOwned(path, S_IFREG);
}

}  // namespace gui::internal
