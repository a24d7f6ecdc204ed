#pragma once
// What the start-up found wrong and worked around (a damaged settings or
// recent-projects file moved aside, a translation that did not load), told to
// the user once per run in one warning box.

#include <QStringList>

#include "gui/gui_export.h"

class QWidget;

namespace gui::internal {

// The notices of this run, in the interface language; empty when all went
// well. Opens the recent-projects store if it is not open yet, so its damage
// is found now rather than at its first use.
GUI_EXPORT QStringList startupNotices();

// Shows the notices in one warning box over `parent`, the first time it is
// called in a run; later calls and a run without notices show nothing.
GUI_EXPORT void showStartupNotices(QWidget* parent);

}  // namespace gui::internal
