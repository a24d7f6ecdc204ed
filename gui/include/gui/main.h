#pragma once
// The GUI library's one entry point: builds the application, prepares
// everything a window needs, shows the start-up and runs the event loop.
// Returns the process exit code (1 when a start-up check fails).

#include "gui/gui_export.h"

namespace gui {

GUI_EXPORT int NivarelMain(int argc, char** argv);

}  // namespace gui
