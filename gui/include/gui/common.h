#pragma once
// The application's names, used in titles, message boxes and folder names.

#include <QString>

#include <string>

namespace gui::internal {

inline const QString QAPP_NAME = QStringLiteral("Nivarel-Lesk");
inline const QString QAPP_NAME_LOWER = QStringLiteral("nivarel-lesk");
inline const QString QMAIN_WINDOW_TITLE = QString::fromUtf8("Nivarel-Lesk");
inline const std::string MAIN_WINDOW_TITLE = "Nivarel-Lesk";

}  // namespace gui::internal
