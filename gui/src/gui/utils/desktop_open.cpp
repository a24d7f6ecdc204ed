/*
 * When the setting asks for it, opens an exported path in the desktop's default program, from a
 * global thread pool task.
 */
#include "gui/desktop_open.h"

#include <QDesktopServices>
#include <QThreadPool>
#include <QUrl>

#include "gui/settings.h"

namespace gui::internal {

void OpenDesktopFileOrFolderRunnable::run() { QDesktopServices::openUrl(QUrl::fromLocalFile(path)); }

void openAfterExportIfWanted(const QString& path) {
  if (NivarelSettings::instance().openExploreAfterExport()) {
    QThreadPool::globalInstance()->start(new OpenDesktopFileOrFolderRunnable(path), 0);
  }
}

}  // namespace gui::internal
