#pragma once
// The converter's description that the data-file panel shows before its first generation.

#include <QString>

namespace gui::internal {

QString struct2dataReferenceText();

}  // namespace gui::internal
