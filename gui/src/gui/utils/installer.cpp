/*
 * Finds the installer with the highest version in a folder and publishes a copy of it under a
 * fixed "-latest" name. updateLatestInstaller() lists the matching files, compares the versions
 * read from their names, derives the latest name and replaces that file only when its contents
 * differ. It returns the version as text, an empty text when no name carries a version, or a
 * failure. The shared InstallerDatabase object is also created here.
 */
#include "gui/installer.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "gui/formatters.h"
#include "tellog/tellog.h"

namespace gui::internal {

namespace {

constexpr int kMaxInstallers = 10000;
constexpr qint64 kChunk = 0x100000;

// Compares number by number, so 2.10.0 is above 2.9.5, which a text comparison would reverse.
bool lowerThan(const QList<int>& a, const QList<int>& b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end());
}

bool sameContents(const QString& first, const QString& second) {
  QFile a(first);
  QFile b(second);
  if (a.size() != b.size()) return false;
  if (!a.open(QIODevice::ReadOnly) || !b.open(QIODevice::ReadOnly)) return false;
  while (true) {
    const QByteArray chunkA = a.read(kChunk);
    const QByteArray chunkB = b.read(kChunk);
    if (chunkA != chunkB) return false;
    // An empty chunk means the end or a read error; the files are equal only when both are at
    // their end.
    if (chunkA.isEmpty()) return a.atEnd() && b.atEnd();
  }
}

// Copies through a temporary file renamed over `destination`, so a failed copy leaves the old file.
bool replaceWithCopy(const QString& source, const QString& destination) {
  QFile in(source);
  if (!in.open(QIODevice::ReadOnly)) return false;
  QSaveFile out(destination);
  if (!out.open(QIODevice::WriteOnly)) return false;
  while (!in.atEnd()) {
    const QByteArray chunk = in.read(kChunk);
    // After a read error atEnd() could stay false and empty chunks would repeat forever, so the
    // copy is given up.
    if (chunk.isEmpty() && in.error() != QFileDevice::NoError) {
      out.cancelWriting();
      return false;
    }
    if (out.write(chunk) != chunk.size()) {
      out.cancelWriting();
      return false;
    }
  }
  return out.commit();
}

// The listing matches the filter without regard to case, so the latest name
// does too: the entry of `folder` that `name` names ignoring case, in its own
// spelling (an exact match first), or `name` when there is none. So
// NivarelLeskSetup-2.2.0.EXE replaces NivarelLeskSetup-latest.exe.
QString spelledAsInFolder(const QString& folder, const QString& name) {
  QString found;
  QDirIterator it(folder, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
  while (it.hasNext()) {
    const QString entry = QFileInfo(it.next()).fileName();
    if (entry == name) return name;
    if (found.isEmpty() && entry.compare(name, Qt::CaseInsensitive) == 0) found = entry;
  }
  return found.isEmpty() ? name : found;
}

}  // namespace

const QRegularExpression Installer::VERSION_REGEX(QStringLiteral("(\\d+\\.\\d+\\.\\d+)"));

QList<int> Installer::getVersion(const QString& name) {
  QList<int> version;
  // Only the file name is searched, so digits in a folder name do not count.
  const QRegularExpressionMatch match = VERSION_REGEX.match(QFileInfo(name).fileName());
  if (!match.hasMatch()) return version;
  for (const QString& part : match.captured(1).split(QLatin1Char('.'))) {
    bool ok = false;
    const int number = part.toInt(&ok, 10);
    if (ok) version.append(number);
  }
  return version;
}

QStringList Installer::getInstallers(const QString& folder, const QString& filter) {
  QStringList installers;
  if (filter.isEmpty()) {
    LOG_WARN("Empty filter to get installers");
    return installers;
  }
  if (!QDir(folder).exists()) {
    LOG_ERROR("Failed: {}, return", fmt::format("Directory `{}` not exists", folder));
    return installers;
  }
  QDirIterator it(folder, {filter}, QDir::Files | QDir::NoDotAndDotDot);
  while (it.hasNext() && installers.size() < kMaxInstallers) {
    it.next();
    if (it.fileInfo().isFile()) installers.append(it.fileInfo().absoluteFilePath());
  }
  // Entries still waiting after the loop mean that the limit stopped it.
  if (it.hasNext()) LOG_WARN("Truncated {} files in '{}'", kMaxInstallers, folder);
  return installers;
}

StatusOrString Installer::updateLatestInstaller(const QString& folder, const QString& filter) {
  if (!QDir(folder).exists())
    return failure(QObject::tr("Latest installer directory %1 not exists").arg(folder));
  const QStringList installers = getInstallers(folder, filter);
  if (installers.isEmpty()) return failure(QObject::tr("No installers found in %1").arg(folder));

  QString latest;
  QList<int> latestVersion;
  for (const QString& path : installers) {
    const QList<int> version = getVersion(path);
    // An earlier "-latest" copy can match the same filter but has no version in its name, so it is
    // passed over here.
    if (version.isEmpty()) continue;
    // The comparison is strict, so of two files with the same version the first one found stays.
    if (latest.isEmpty() || lowerThan(latestVersion, version)) {
      latest = path;
      latestVersion = version;
    }
  }
  if (latest.isEmpty()) return QString();

  // The lookahead leaves the extension in place: Setup-2.2.0.exe becomes Setup-latest.exe. A name
  // such as Setup2.2.0.exe has no dash before the version and stays as it is.
  static const QRegularExpression suffix(QStringLiteral("-\\d+\\.\\d+\\.\\d+(?=\\.exe$)"),
                                         QRegularExpression::CaseInsensitiveOption);
  const QFileInfo latestInfo(latest);
  QString latestName = latestInfo.fileName();
  latestName.replace(suffix, QStringLiteral("-latest"));
  latestName = latestInfo.absoluteDir().filePath(spelledAsInFolder(latestInfo.absolutePath(), latestName));
  LOG_INFO("Latest installer found: {} -> {}", latest, latestName);

  QStringList numbers;
  for (int number : latestVersion) numbers.append(QString::number(number));
  const QString versionText = numbers.join(QLatin1Char('.'));

  if (latestName == latest) return versionText;  // no latest name to publish under: nothing to touch
  if (QFileInfo(latestName).isFile() && sameContents(latestName, latest)) {
    LOG_INFO("Latest installer '{}' is identical to '{}', keeping existing", latestName, latest);
    return versionText;
  }
  // A folder under the latest name cannot be replaced by a file, so it is reported and left alone.
  if (QFileInfo(latestName).isDir()) {
    return failure(QObject::tr("Failed to remove existing latest installer %1").arg(latestName));
  }
  if (!replaceWithCopy(latest, latestName)) {
    return failure(QObject::tr("Failed to copy latest installer from %1 to %2").arg(latest, latestName));
  }
  return versionText;
}

InstallerDatabase& InstallerDatabase::instance() {
  // Created on the first call and shared from then on; C++ makes this initialization thread-safe.
  static InstallerDatabase database;
  return database;
}

}  // namespace gui::internal
