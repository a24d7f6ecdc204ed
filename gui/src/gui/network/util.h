#pragma once
// The update server's endpoint and waits ("configs/server.ini"), the
// application's own version, version texts, and the private download folder.

#include <QString>

#include <cstdint>
#include <optional>

#include "gui/gui_export.h"

namespace gui::internal {

// The version this build reports to the update server.
inline const QString APP_VERSION = QStringLiteral("2.1.6");

class GUI_EXPORT Communication {
 public:
  // The process-wide record, loaded from "server.ini" on first use.
  static Communication& instance();
  void reloadFromFile();

  QString host;
  quint16 port = 32810;
  // The port of the installer downloads; the URL names it only when not 443.
  quint16 httpsPort = 443;
  quint32 tryTimes = 1;
  quint32 connectWaitTime = 3000;
  quint32 readWaitTime = 3000;
  quint32 writeWaitTime = 3000;
};

namespace version {

// Whether `text` is digits in dot-separated parts, at most 32 characters, each part below 2^32.
GUI_EXPORT bool isValid(const QString& text);
// Compares two valid versions part by part as numbers, missing parts being 0: <0, 0 or >0.
GUI_EXPORT int compare(const QString& left, const QString& right);

}  // namespace version

// "<USER_TEMP_PATH>/Nivarel-Lesk-<uid>", unchecked.
GUI_EXPORT QString privateDownloadFolderPath();
// The same folder, created 0700 when missing; nothing
// unless it is a real folder of this user without group or other access.
GUI_EXPORT std::optional<QString> privateDownloadFolder();
// Whether `path` is a regular file (not a link) of this user inside the private folder.
GUI_EXPORT bool isPrivateFile(const QString& path);

}  // namespace gui::internal
