/*
 * Finds the name of an error code in the enum's entry table, and picks the first code in a list
 * that is not Success.
 */
#include "analyzer/error_code.h"

#include <iterator>

namespace analyzer {

const char* getErrorName(AnalyzerError_t code) noexcept {
  constexpr auto& entries = EnumIOTraits<AnalyzerError_t>::ENTRIES;
  // The bound leaves out the last table entry: with four entries, i runs from 0 to 2. A code not
  // found among those gives null.
  for (std::size_t i = 0; i + 1 < std::size(entries); ++i) {
    if (entries[i].value == code) return entries[i].name.data();
  }
  return nullptr;
}

AnalyzerError_t getFirstError(std::span<const AnalyzerError_t> codes) noexcept {
  for (AnalyzerError_t code : codes) {
    if (code != AnalyzerError_t::Success) return code;
  }
  return AnalyzerError_t::Success;
}

}  // namespace analyzer
