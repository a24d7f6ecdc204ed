#pragma once
// Readying a user's INI file (settings, recent projects) before a settings
// object opens it: a file Qt cannot read as INI is moved aside, so the store
// starts on its defaults and never overwrites what the user had.

#include <QString>

#include "gui/gui_export.h"
#include "gui/status.h"

namespace gui::internal {

struct IniFileCheck {
  // A failure when the file did not read: the store runs on its defaults.
  GuiStatus status;
  // Where the damaged file went ("<file>.bad"); empty when it stayed in place
  // (a folder, or a move that failed).
  QString movedTo;
};

// Checks the file at `path` (every section and key, as the store will read
// them) and moves a damaged one aside; a folder in its place is left alone.
// Returns the path unchanged, for use in a settings object's constructor.
GUI_EXPORT QString prepareSettingsFile(const QString& path, IniFileCheck& check);

}  // namespace gui::internal
