#pragma once
// The values the project dialogs hand to the main window: the engine's project
// kind under its signal name, and the start dialog's choice.

#include <QMetaType>

#include <cstdint>

#include "analyzer/project_type.h"

using AnalyzerProjectType_t = analyzer::ProjectType;
Q_DECLARE_METATYPE(AnalyzerProjectType_t)

namespace gui::internal {

enum class StartProjectType : std::int8_t {
  CreateNew = 0,
  OpenExisting = 1,
};

// Registers both types under their names; the main window calls it once.
void registerProjectMetaTypes();

}  // namespace gui::internal

Q_DECLARE_METATYPE(gui::internal::StartProjectType)
