#pragma once
// The project outline: the XML file beside the results folder that names the
// project, its type, its input files and the result tables the folder holds. It is
// the file a user opens to get a saved project back.

#include "analyzer/analyzer_export.h"
#include "analyzer/status.h"

namespace analyzer {

class ANALYZER_EXPORT Outline {
 public:
  // A new outline skeleton for the current project, before processing starts.
  static Status writeProjectFrameWork();
  // Appends the input files and the stored result items, once every dump is written.
  static Status writeProjectContents();
  // Reads the project type (and with `withFiles` the input files) back into the Simulator.
  static Status loadOutlineContext(bool withFiles);
  // The pre-open check: the outline reads, every listed table exists as a file of the
  // results folder, and every item the project type requires is listed.
  static Status checkProjectCompleted();
  // True when the outline lists no result item: the frame a run writes before it starts, which
  // its save never completed (the run was stopped, or it still runs).
  static bool holdsOnlyTheFrame();
  // Removes the staging files that saves killed before they ended left beside the outline
  // and in the item folders of its results folder; a save that runs keeps its own.
  static void removeAbandonedSaves();
};

}  // namespace analyzer
