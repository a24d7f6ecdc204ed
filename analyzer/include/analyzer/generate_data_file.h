#pragma once
// The data-file tool: runs the structure-to-data converter on the structure and
// force field of a GenerateDataArgs and reads its data file back into a
// GenerateDataContents. Only one run may be in progress in the process.

#include <string>
#include <vector>

#include "analyzer/analyzer_export.h"
#include "analyzer/status.h"
#include "analyzer/tool_records.h"

namespace analyzer {

// Derives the intermediate paths, runs the converter and parses its data file
// into `contents`. The contents are replaced only once that file is opened.
ANALYZER_EXPORT Status generateDataFileRun(GenerateDataArgs& args, GenerateDataContents& contents);

namespace internal {

// Runs the converter; true when it succeeded and left its data file.
ANALYZER_EXPORT bool generateStruct2dataDataFile(const GenerateDataArgs& args);

struct ANALYZER_EXPORT Struct2Data {
  // Runs the converter in-process on the calling thread; true iff it returned 0.
  static bool run(const GenerateDataArgs& args);
};

// The converter's arguments after its program name.
ANALYZER_EXPORT std::vector<std::string> buildStruct2dataCommandArgs(const GenerateDataArgs& args);

// Reads the data file at `intermediate_fpath` into `contents`: its count and
// box lines, its sections and one atom item per Masses line.
ANALYZER_EXPORT bool parseStruct2dataDataFile(const GenerateDataArgs& args, GenerateDataContents& contents);

// True when `name` names a file inside the force-field folder (no folder part, not "." or "..").
ANALYZER_EXPORT bool isForceFiledName(const std::string& name);

}  // namespace internal

}  // namespace analyzer
