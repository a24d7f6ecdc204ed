#pragma once
// The writers of the formatted data-file text, one per part that depends on
// the atom-type mapping. Use GenerateDataContents::generateFormattedText; these
// are reached directly only by tests.

#include <ostream>

#include "analyzer/analyzer_export.h"
#include "analyzer/tool_records.h"

namespace analyzer::internal {

// The atoms line, a blank line and the atom-types line with the number of output types.
ANALYZER_EXPORT void generateAtomTypesText(const GenerateDataContents* contents, std::ostream& out);

// The Masses section, one line per output type.
ANALYZER_EXPORT void generateMassesText(const GenerateDataContents* contents, std::ostream& out);

// The Pair Coeffs section, one line per output type; nothing when some output
// type has no coefficient line to take.
ANALYZER_EXPORT void generatePairCoeffsText(const GenerateDataContents* contents, std::ostream& out);

// The Atoms section in `style`, each atom with its output type and label.
ANALYZER_EXPORT void generateAtomsText(GenerateAtomStyle style, const GenerateDataContents* contents,
                                       std::ostream& out);

}  // namespace analyzer::internal
