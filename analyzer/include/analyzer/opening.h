#pragma once
// Getting a saved project back: the pre-open check of its outline, then the open
// stage that loads the simulator, the result tables, the options and the
// per-timestep results into the engine's state.

#include "analyzer/analyzer_export.h"
#include "analyzer/callback_args.h"
#include "analyzer/status.h"

namespace analyzer {

// The outline check (Outline::checkProjectCompleted), after the sweep of staging files that
// saves killed before they ended left; sets the project type. The refusal of an outline that
// holds only its frame also names the project's folder.
ANALYZER_EXPORT Status preopening();

// Loads the project whose outline the file container names. The state it fills is
// emptied first, so opening twice gives the same state as opening once; with a
// callback, progress is reported per finished load.
ANALYZER_EXPORT Status opening(const ProgressCallback& callback);

}  // namespace analyzer
