/*
 * Registers the dialogs' value types by name, as queued signal arguments need.
 */
#include "gui/widgets/project_meta_types.h"

namespace gui::internal {

void registerProjectMetaTypes() {
  qRegisterMetaType<AnalyzerProjectType_t>("AnalyzerProjectType_t");
  qRegisterMetaType<StartProjectType>("StartProjectType");
}

}  // namespace gui::internal
