/*
 * Guards an old project's files when a new one is to take their path. confirm works out what
 * stands there, asks, and stores the answer in one static slot; replaceBeforeRun later takes that
 * answer, empties the slot and deletes the files. Both derive the files through projectFiles, so
 * the path asked about and the path deleted can be compared as equal text.
 */
#include "gui/widgets/project_replacement.h"

#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QObject>

#include "analyzer/exports.h"
#include "gui/file_stream.h"
#include "gui/formatters.h"
#include "tellog/tellog.h"

namespace gui::internal {

namespace {

// The path the user last settled, by its outline file, and whether they agreed to replace it.
struct Settled {
  QString outline;
  bool replace = false;
};

// The one slot shared by the whole program: settling another path overwrites the earlier one. The
// functions take no lock, so call them from one thread.
Settled& settled() {
  static Settled state;
  return state;
}

// Absolute and cleaned, so that two spellings such as "a/../b.nvk" and "b.nvk" compare equal.
QString absoluteClean(const std::string& path) {
  return QDir::cleanPath(QFileInfo(QString::fromStdString(path)).absoluteFilePath());
}

// What the engine writes for a project at `path`: its outline file and its results folder.
struct ProjectFiles {
  QString outline;
  QString folder;  // empty when it would be the outline's own folder or one above it
};

ProjectFiles projectFiles(const std::string& path) {
  analyzer::FileContainer files;
  files.setProjectPath(path);
  ProjectFiles result{absoluteClean(files.projectPath()), absoluteClean(files.resultDir)};
  const QString outlineFolder = QFileInfo(result.outline).absolutePath();
  // Deleting such a folder would take the outline's surroundings with it. With the outline in
  // /a/b, a results folder /a or /a/b is dropped from the list. The added slash keeps /a/b from
  // matching /a/bc, and the root needs its own test because "//" would match nothing.
  if (outlineFolder == result.folder || outlineFolder.startsWith(result.folder + QLatin1Char('/')) ||
      result.folder == QLatin1String("/")) {
    result.folder.clear();
  }
  return result;
}

QStringList existing(const ProjectFiles& files) {
  QStringList found;
  for (const QString& path : {files.outline, files.folder}) {
    // exists() follows links and is false for a dangling one, so links are tested separately.
    if (!path.isEmpty() && (QFileInfo::exists(path) || QFileInfo(path).isSymLink())) found << path;
  }
  return found;
}

// The item folders a run of `type` writes its tables into.
QStringList itemFolders(analyzer::ProjectType type) {
  std::vector<std::string> names = analyzer::ResultsItems::getAllSpeciesItemNames();
  if (type == analyzer::ProjectType::BondsReaxc) {
    const auto& bonds = analyzer::ResultsItems::getAllBondsItemNames();
    names.insert(names.end(), bonds.begin(), bonds.end());
  }
  QStringList folders;
  for (const std::string& name : names) {
    // Keeps the part before the first slash, so names sharing a folder yield it once.
    const QString folder = QString::fromStdString(name).section(QLatin1Char('/'), 0, 0);
    if (!folders.contains(folder)) folders << folder;
  }
  return folders;
}

bool makeItemFolders(const QString& resultDir, analyzer::ProjectType type) {
  for (const QString& item : itemFolders(type)) {
    const QString folder = resultDir + QLatin1Char('/') + item;
    // mkpath also succeeds when the folder is already there.
    if (QDir().mkpath(folder)) continue;
    const QString title = QObject::tr("Create Directory Error");
    const QString text = QObject::tr("Failed to create directory %1").arg(folder);
    LOG_ERROR("{}: {}", title, text);
    QMessageBox::critical(nullptr, title, text, QMessageBox::Ok);
    return false;
  }
  return true;
}

}  // namespace

bool ProjectReplacement::confirm(QWidget* parent, const QString& path) {
  const ProjectFiles files = projectFiles(path.toStdString());
  // A path settled earlier is not asked about again, which lets the file dialog and the later
  // check of the typed path both call this.
  if (!settled().outline.isEmpty() && settled().outline == files.outline) return true;
  const QStringList found = existing(files);
  if (!found.isEmpty()) {
    QStringList shown;
    for (const QString& file : found) shown << QDir::toNativeSeparators(file);
    const auto answer = QMessageBox::question(
        parent, QObject::tr("Confirm Overwrite"),
        QObject::tr(
            "Creating this project replaces:\n%1\n\nThey are deleted when the new project's run starts. "
            "Do you want to replace them?")
            .arg(shown.join(QLatin1Char('\n'))),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    if (answer != QMessageBox::Yes) {
      LOG_WARN("Declined to replace `{}`", found.join(QStringLiteral("`, `")));
      return false;
    }
  }
  // Also settles a free path, with replace false, so files that appear there later are not deleted
  // by replaceBeforeRun.
  settled() = Settled{files.outline, !found.isEmpty()};
  return true;
}

void ProjectReplacement::forget() { settled() = Settled{}; }

QString ProjectReplacement::agreedOutline() { return settled().replace ? settled().outline : QString(); }

bool ProjectReplacement::replaceBeforeRun() {
  const analyzer::FileContainer& engine = AnalyzerFileContainer();
  const ProjectFiles files = projectFiles(engine.projectPath());
  // Must be a copy: forget() resets the very object that settled() refers to.
  const Settled agreed = settled();
  forget();  // settled for this run only
  // Without consent, or with consent for another outline, nothing is deleted and the run may go
  // on.
  if (!agreed.replace || agreed.outline != files.outline) return true;
  const QStringList found = existing(files);
  LOG_INFO("Replacing the old project at `{}`: {}", files.outline, found.join(QStringLiteral(", ")));
  for (const QString& path : found) {
    // Stops at the first failure, leaving the remaining paths in place.
    if (!removeDirectoryIfExists(path, false)) return false;
  }
  // The initialisation prepared the item folders inside the old results folder.
  return makeItemFolders(absoluteClean(engine.resultDir), AnalyzerProjectType());
}

}  // namespace gui::internal
