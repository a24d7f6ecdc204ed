#pragma once
// Where the application's files live. Every GUI path is built with
// Location::buildPath from one of the four roots; call initialize() once after
// the application object exists and before any path is read.

#include <QDir>
#include <QString>
#include <QStringList>

#include <type_traits>
#include <utility>

#include "gui/gui_export.h"

namespace gui::internal {

class GUI_EXPORT Location {
 public:
  // The program's own folder (build/bin): configs, data and resources lie beside it.
  static QString APP_PATH;
  // The user data folder, ~/.local/share/Nivarel-Lesk.
  static QString USER_APP_PATH;
  static QString USER_TEMP_PATH;
  static QString USER_DOCUMENTS_PATH;

  // Recomputes the four roots and creates the application's folders; false at
  // the first folder that cannot be created.
  static bool initialize();

  // Joins the non-blank parts with "/" and cleans the result; a later part never restarts the path.
  template <typename... Parts>
  static QString buildPath(Parts&&... parts) {
    QStringList list;
    (appendPart(list, toText(std::forward<Parts>(parts))), ...);
    return QDir::cleanPath(list.join(QLatin1Char('/')));
  }

  // The absolute path of `filePath` without its last extension.
  static QString removeExtension(const QString& filePath);

  static QString getAppPath() { return APP_PATH; }
  static QString getAppConfigsPath() { return buildPath(APP_PATH, "configs"); }
  static QString getAppDataPath() { return buildPath(APP_PATH, "data"); }
  static QString getAppResourcesPath() { return buildPath(APP_PATH, "resources"); }
  static QString getUserAppPath() { return USER_APP_PATH; }
  static QString getUserDocumentsPath() { return USER_DOCUMENTS_PATH; }

 private:
  static QString toText(const QString& part) { return part; }
  static QString toText(const char* part) { return QString::fromUtf8(part); }
  static void appendPart(QStringList& list, const QString& part) {
    const QString cleaned = QDir::cleanPath(part.trimmed());
    if (!cleaned.isEmpty()) list.append(cleaned);
  }
};

}  // namespace gui::internal
