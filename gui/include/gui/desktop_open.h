#pragma once
// Opening an exported file (a table's CSV, a plot's image) with the desktop's
// default application, off the GUI thread, when the user asked for it.

#include <QRunnable>
#include <QString>

#include "gui/gui_export.h"

namespace gui::internal {

// Opens a file or folder with the desktop's default application; run it on the global thread pool.
class GUI_EXPORT OpenDesktopFileOrFolderRunnable : public QRunnable {
 public:
  explicit OpenDesktopFileOrFolderRunnable(const QString& path) : path(path) {}
  void run() override;

 private:
  QString path;
};

// Starts the runnable for `path` when the user asked to open exported files.
GUI_EXPORT void openAfterExportIfWanted(const QString& path);

}  // namespace gui::internal
