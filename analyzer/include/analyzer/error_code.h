/*
 * Gives engine outcomes fixed numbers and printable names. The enumerators set the numbers, the
 * trait table pairs them with their text, and the fmt formatter at the end lets a code be passed
 * straight to a format string. The formatter asks getErrorName for the name and falls back to the
 * number when it gets null, so a value outside the list still prints. Include this header wherever
 * a code is formatted, because the formatter specialisation must be visible before its first use.
 */
#pragma once
// The engine's error codes. A code travels inside every engine status and is
// what the GUI shows and the command-line driver returns as its exit code.

#include <fmt/core.h>
#include <fmt/format.h>

#include <cstdint>
#include <span>
#include <string_view>

#include "analyzer/analyzer_export.h"
#include "utils/enum_io.hpp"

// Values are written out one by one, so adding or removing an enumerator does not shift the
// others. A new code needs a free number here and an entry in the table below; the compiler does
// not report a forgotten entry.
enum class AnalyzerError_t : std::uint32_t {
  // Must stay 0: a value-initialised AnalyzerError_t{} equals it, and a process that exits with 0
  // counts as successful.
  Success = 0,
  AtomsNumberMismatched = 1,
  Compute2DPositionsFailed = 2,
  Compute3DPositionsFailed = 3,
  CreateDirectoryFailed = 4,
  DetectDataFileAtomsFailed = 5,
  DumpContextFailed = 6,
  DumpOptionsFailed = 7,
  DumpSimulatorFailed = 8,
  DumpTablesFailed = 9,
  EmptyFilePath = 10,
  DirNotFound = 11,
  FileNotFound = 12,
  FileOpenFailed = 13,
  FilterTimestepsFailed = 14,
  FormatLammpsDataFileFailed = 15,
  GenerateStruct2dataDataFailed = 16,
  InvalidAtomNumber = 17,
  InvalidAtomSymbol = 18,
  InvalidAtomType = 19,
  InvalidBondsContent = 20,
  InvalidBondsFilePath = 21,
  InvalidImageFlagsFilePath = 22,
  InvalidForceFiledContent = 23,
  InvalidFilePath = 24,
  InvalidDirPath = 25,
  InvalidProjectDirectoryPath = 26,
  InvalidSpeciesContent = 27,
  InvalidSpeciesFilePath = 28,
  InvalidValue = 29,
  InvalidTrajsContent = 30,
  InvalidTrajsFilePath = 31,
  LoadContextFailed = 32,
  LoadOptionsFailed = 33,
  LoadSimulatorFailed = 34,
  LoadTablesFailed = 35,
  NoExpectedError = 36,
  NoExpectedProjectType = 37,
  NoInitialzed = 38,
  NotDefinedAtoms = 39,
  NotDetectedAtoms = 40,
  // The numbering skips 41, so counting enumerators does not give the highest value, and a loop
  // over the numbers 0 to 61 meets one value that has no enumerator.
  ParseForceFiledFailed = 42,
  ParseStruct2dataDataFailed = 43,
  ParsePbFileFailed = 44,
  SerializePbFileFailed = 45,
  ProcessResultsFailed = 46,
  ProjectIncomplete = 47,
  ReaxcDetectFailed = 48,
  ReaxcPostProcessingFailed = 49,
  ReaxcPrevProcessingFailed = 50,
  ReaxcReactFailed = 51,
  ReaxcSpeciesFailed = 52,
  SubmitTaskFailed = 53,
  SubmitDumpTaskFailed = 54,
  SubmitLoadTaskFailed = 55,
  UnknownInputArgument = 56,
  WriteFileFailed = 57,
  WriteOutlineContentsFailed = 58,
  WriteOutlineFrameWorkFailed = 59,
  RuntimeFailed = 60,
  // The highest value in use. POSIX passes on just the low 8 bits of an exit code, so codes that a
  // program exits with should stay below 256; 256 itself would arrive as 0, which reads as
  // success.
  UnknownError = 61,
};

// Ties the enum to the enum text helpers. The texts repeat the enumerators' spelling letter for
// letter, so renaming an enumerator means changing its text too, and with it what users and logs
// see.
template <>
struct EnumIOTraits<AnalyzerError_t> {
  // Entries follow the order of the enum. The closing entry has an empty text and the value 0, the
  // same value as Success, so a front-to-back search by value meets "Success" first; keep it last.
  static constexpr EnumStringEntry<AnalyzerError_t> ENTRIES[] = {
      {AnalyzerError_t::Success, "Success"},
      {AnalyzerError_t::AtomsNumberMismatched, "AtomsNumberMismatched"},
      {AnalyzerError_t::Compute2DPositionsFailed, "Compute2DPositionsFailed"},
      {AnalyzerError_t::Compute3DPositionsFailed, "Compute3DPositionsFailed"},
      {AnalyzerError_t::CreateDirectoryFailed, "CreateDirectoryFailed"},
      {AnalyzerError_t::DetectDataFileAtomsFailed, "DetectDataFileAtomsFailed"},
      {AnalyzerError_t::DumpContextFailed, "DumpContextFailed"},
      {AnalyzerError_t::DumpOptionsFailed, "DumpOptionsFailed"},
      {AnalyzerError_t::DumpSimulatorFailed, "DumpSimulatorFailed"},
      {AnalyzerError_t::DumpTablesFailed, "DumpTablesFailed"},
      {AnalyzerError_t::EmptyFilePath, "EmptyFilePath"},
      {AnalyzerError_t::DirNotFound, "DirNotFound"},
      {AnalyzerError_t::FileNotFound, "FileNotFound"},
      {AnalyzerError_t::FileOpenFailed, "FileOpenFailed"},
      {AnalyzerError_t::FilterTimestepsFailed, "FilterTimestepsFailed"},
      {AnalyzerError_t::FormatLammpsDataFileFailed, "FormatLammpsDataFileFailed"},
      {AnalyzerError_t::GenerateStruct2dataDataFailed, "GenerateStruct2dataDataFailed"},
      {AnalyzerError_t::InvalidAtomNumber, "InvalidAtomNumber"},
      {AnalyzerError_t::InvalidAtomSymbol, "InvalidAtomSymbol"},
      {AnalyzerError_t::InvalidAtomType, "InvalidAtomType"},
      {AnalyzerError_t::InvalidBondsContent, "InvalidBondsContent"},
      {AnalyzerError_t::InvalidBondsFilePath, "InvalidBondsFilePath"},
      {AnalyzerError_t::InvalidImageFlagsFilePath, "InvalidImageFlagsFilePath"},
      {AnalyzerError_t::InvalidForceFiledContent, "InvalidForceFiledContent"},
      {AnalyzerError_t::InvalidFilePath, "InvalidFilePath"},
      {AnalyzerError_t::InvalidDirPath, "InvalidDirPath"},
      {AnalyzerError_t::InvalidProjectDirectoryPath, "InvalidProjectDirectoryPath"},
      {AnalyzerError_t::InvalidSpeciesContent, "InvalidSpeciesContent"},
      {AnalyzerError_t::InvalidSpeciesFilePath, "InvalidSpeciesFilePath"},
      {AnalyzerError_t::InvalidValue, "InvalidValue"},
      {AnalyzerError_t::InvalidTrajsContent, "InvalidTrajsContent"},
      {AnalyzerError_t::InvalidTrajsFilePath, "InvalidTrajsFilePath"},
      {AnalyzerError_t::LoadContextFailed, "LoadContextFailed"},
      {AnalyzerError_t::LoadOptionsFailed, "LoadOptionsFailed"},
      {AnalyzerError_t::LoadSimulatorFailed, "LoadSimulatorFailed"},
      {AnalyzerError_t::LoadTablesFailed, "LoadTablesFailed"},
      {AnalyzerError_t::NoExpectedError, "NoExpectedError"},
      {AnalyzerError_t::NoExpectedProjectType, "NoExpectedProjectType"},
      {AnalyzerError_t::NoInitialzed, "NoInitialzed"},
      {AnalyzerError_t::NotDefinedAtoms, "NotDefinedAtoms"},
      {AnalyzerError_t::NotDetectedAtoms, "NotDetectedAtoms"},
      {AnalyzerError_t::ParseForceFiledFailed, "ParseForceFiledFailed"},
      {AnalyzerError_t::ParseStruct2dataDataFailed, "ParseStruct2dataDataFailed"},
      {AnalyzerError_t::ParsePbFileFailed, "ParsePbFileFailed"},
      {AnalyzerError_t::SerializePbFileFailed, "SerializePbFileFailed"},
      {AnalyzerError_t::ProcessResultsFailed, "ProcessResultsFailed"},
      {AnalyzerError_t::ProjectIncomplete, "ProjectIncomplete"},
      {AnalyzerError_t::ReaxcDetectFailed, "ReaxcDetectFailed"},
      {AnalyzerError_t::ReaxcPostProcessingFailed, "ReaxcPostProcessingFailed"},
      {AnalyzerError_t::ReaxcPrevProcessingFailed, "ReaxcPrevProcessingFailed"},
      {AnalyzerError_t::ReaxcReactFailed, "ReaxcReactFailed"},
      {AnalyzerError_t::ReaxcSpeciesFailed, "ReaxcSpeciesFailed"},
      {AnalyzerError_t::SubmitTaskFailed, "SubmitTaskFailed"},
      {AnalyzerError_t::SubmitDumpTaskFailed, "SubmitDumpTaskFailed"},
      {AnalyzerError_t::SubmitLoadTaskFailed, "SubmitLoadTaskFailed"},
      {AnalyzerError_t::UnknownInputArgument, "UnknownInputArgument"},
      {AnalyzerError_t::WriteFileFailed, "WriteFileFailed"},
      {AnalyzerError_t::WriteOutlineContentsFailed, "WriteOutlineContentsFailed"},
      {AnalyzerError_t::WriteOutlineFrameWorkFailed, "WriteOutlineFrameWorkFailed"},
      {AnalyzerError_t::RuntimeFailed, "RuntimeFailed"},
      {AnalyzerError_t::UnknownError, "UnknownError"},
      {AnalyzerError_t{}, ""},
  };
};

namespace analyzer {

// The name of `code`, or null for a code without a name.
ANALYZER_EXPORT const char* getErrorName(AnalyzerError_t code) noexcept;

// The first code that is not Success; Success when there is none.
ANALYZER_EXPORT AnalyzerError_t getFirstError(std::span<const AnalyzerError_t> codes) noexcept;

}  // namespace analyzer

// An error code formats as its name; a code without a name as "Unknown(<number>)".
template <>
struct fmt::formatter<AnalyzerError_t> : fmt::formatter<std::string_view> {
  // Parsing of the format spec is inherited from the string_view formatter, so width, alignment
  // and precision work on codes as on text: "{:>10}" with Success gives three spaces and the seven
  // letters.
  template <typename FormatContext>
  auto format(AnalyzerError_t code, FormatContext& ctx) const -> decltype(ctx.out()) {
    // The null test has to come before the string_view is built, since making one from a null
    // pointer is undefined behaviour.
    if (const char* name = analyzer::getErrorName(code)) {
      return fmt::formatter<std::string_view>::format(std::string_view(name), ctx);
    }
    // The cast to a plain integer is essential: passing the code itself would select this same
    // formatter again and recurse without end. The whole text is built first so that a width
    // covers all of it: value 41 becomes "Unknown(41)", 11 characters, and "{:>13}" puts two
    // spaces before it.
    const std::string text = fmt::format("Unknown({})", static_cast<std::uint32_t>(code));
    // The view points into the local string, which is fine because the characters are written to
    // the output before this call returns.
    return fmt::formatter<std::string_view>::format(std::string_view(text), ctx);
  }
};
