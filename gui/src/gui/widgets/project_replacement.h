#pragma once
// A new project may take the place of an old one: the outline file and the
// results folder that a project at the same path writes. The user is asked
// once, whichever way the path was chosen; what was agreed stays on disk until
// the new project's run starts, so a cancel before that loses nothing.
//   if (!ProjectReplacement::confirm(this, path)) return;  // keep the dialog open
//   ...                                                     // the run, right before its outline is written:
//   if (!ProjectReplacement::replaceBeforeRun()) return;

#include <QString>

#include "gui/gui_export.h"

class QWidget;

namespace gui::internal {

class GUI_EXPORT ProjectReplacement {
 public:
  // True when nothing stands at `path`'s outline or results folder, when `path` was settled
  // before, or when the user agrees to replace what one question names; `path` is then settled.
  // False when the user declines: nothing is deleted and nothing settled.
  [[nodiscard]] static bool confirm(QWidget* parent, const QString& path);
  // Drops what was settled, so the next path is asked about afresh.
  static void forget();
  // The outline file whose project the user agreed to replace; empty when none.
  static QString agreedOutline();

  // Right before the engine's project writes its outline: when the user agreed to replace the
  // project at the engine's project path, deletes its outline file and results folder and makes
  // the result item folders again. False, after the failure's box, when that did not succeed.
  [[nodiscard]] static bool replaceBeforeRun();
};

}  // namespace gui::internal
