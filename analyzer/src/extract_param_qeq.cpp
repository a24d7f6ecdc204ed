/*
 * Reads the atom block of a force field file and keeps three numbers per element as a row of text,
 * which getFormattedText later prints as an aligned table. The reader goes through the file once
 * and moves an EntryState from an element line to a parameter line to the line after it, where the
 * row is stored. The lines that open the atom and bond blocks bound the part that is read. The
 * checks after the loop turn a cut or miscounted block into a failure.
 */
#include "analyzer/extract_param_qeq.h"

#include <fmt/format.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "analyzer/check.h"
#include "text.h"
#include "utils/timer.hpp"

namespace analyzer {

namespace {

// The lines that open the atom block and the bond block, as force fields word them.
constexpr std::string_view kAtomsOpening[] = {"Nr of atoms", "Number of atoms"};
constexpr std::string_view kBondsOpening[] = {"Nr of bonds", "Number of bonds"};

// Tells an element symbol such as `C` or `Cl` from other first tokens: a digit, sign or semicolon
// makes it false, and so does empty text.
bool isLettersOnly(std::string_view text) {
  if (text.empty()) return false;
  for (const char c : text) {
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return false;
  }
  return true;
}

bool isNumber(std::string_view text) { return internal::parseFinite<float>(text).has_value(); }

// Folds ASCII letters only, so the result does not depend on the locale.
char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Whether `line` holds `words`, in any case.
bool containsNoCase(std::string_view line, std::string_view words) {
  if (words.size() > line.size()) return false;
  for (std::size_t start = 0; start + words.size() <= line.size(); ++start) {
    std::size_t i = 0;
    while (i < words.size() && lower(line[start + i]) == lower(words[i])) ++i;
    if (i == words.size()) return true;
  }
  return false;
}

template <std::size_t N>
bool opensBlock(std::string_view line, const std::string_view (&wordings)[N]) {
  // The shortest wording, `Nr of atoms`, has 11 characters, so a shorter line cannot match.
  if (line.size() < 11) return false;
  for (const std::string_view words : wordings)
    if (containsNoCase(line, words)) return true;
  return false;
}

// Where an entry of the atom block is: after its element line, after its
// parameter line, or done (the entry's row is stored).
enum class EntryState { None, ElementRead, ParametersRead, Stored };

}  // namespace

Status extractParamQeqRun(ExtractParamQeqArgs& args, ExtractParamQeqContents& contents) {
  return parseForceFiledFile(args, contents);
}

Status parseForceFiledFile(ExtractParamQeqArgs& args, ExtractParamQeqContents& contents) {
  const std::string& path = args.force_filed_fpath;
  std::error_code error;
  // With the error code the check does not throw: a path that cannot be examined counts as no
  // regular file, just like a folder.
  if (!std::filesystem::is_regular_file(path, error)) {
    ANALYZER_FAIL(
        Status::failure(AnalyzerError_t::FileNotFound, "The force filed file `{}` not found", path));
  }

  // Row numbers come from the size of this list, so rows left from an earlier call would shift
  // them and upset the count check.
  contents.param_rows.clear();
  std::ifstream file(path);
  if (!file.is_open()) {
    ANALYZER_FAIL(
        Status::failure(AnalyzerError_t::FileOpenFailed, "The force filed file `{}` cannot be opened", path));
  }

  bool started = false;
  bool closed = false;
  std::optional<std::uint32_t> declared;
  EntryState state = EntryState::None;
  std::vector<std::string> pending;

  std::string raw;
  while (std::getline(file, raw)) {
    const std::string_view line = internal::withoutCarriageReturn(raw);
    if (opensBlock(line, kAtomsOpening)) {
      started = true;
      const auto tokens = internal::splitTokens(internal::trimBlanks(line));
      // A line such as ` 3 ! Nr of atoms` declares 3. Without a leading number nothing is
      // declared, and the count check at the end is skipped.
      declared = tokens.empty() ? std::nullopt : internal::parseUnsigned(tokens.front());
      continue;
    }
    if (opensBlock(line, kBondsOpening)) {
      closed = true;
      break;
    }
    if (!started) continue;

    const auto tokens = internal::splitTokens(internal::trimBlanks(line));
    if (tokens.empty()) continue;

    // Letters followed by a number start an entry. Other lines before the first entry match no
    // branch, as the state is still None.
    if (isLettersOnly(tokens[0]) && tokens.size() >= 2 && isNumber(tokens[1])) {
      if (tokens.size() < 8 || !isNumber(tokens[6])) {
        ANALYZER_FAIL(
            Status::failure(AnalyzerError_t::InvalidForceFiledContent, "The line `{}` is invalid", line));
      }
      // The two empty items are filled from the parameter line. With two rows already stored, this
      // one gets the number 3.
      pending = {std::to_string(contents.param_rows.size() + 1),
                 "",
                 "",
                 std::string(tokens[6]),
                 " #",
                 std::string(tokens[0])};
      state = EntryState::ElementRead;
    } else if (state == EntryState::ElementRead) {
      // The size test guards both reads: on a short line eta stays empty and tokens[5] is not
      // touched.
      const auto eta = tokens.size() >= 7 ? internal::parseFinite<float>(tokens[6]) : std::nullopt;
      if (!eta || !isNumber(tokens[5])) {
        ANALYZER_FAIL(
            Status::failure(AnalyzerError_t::InvalidForceFiledContent, "The line `{}` is invalid", line));
      }
      pending[1] = std::string(tokens[5]);
      // The row holds twice the value read, so 7.0 in the file is stored as 14.
      pending[2] = internal::shortestText(*eta * 2.0f);
      state = EntryState::ParametersRead;
    } else if (state == EntryState::ParametersRead) {
      LOG_INFO("ForceFiled param-qeq: [{}]", fmt::join(pending, " "));
      // The row is stored only once a further line follows the parameter line, so an entry cut off
      // there is caught below. Later lines of the entry match no branch in state Stored.
      contents.param_rows.push_back(std::move(pending));
      pending.clear();
      state = EntryState::Stored;
    }
  }

  // getline stops in the same way at the end of the file and on a read error; bad() tells the two
  // apart.
  if (file.bad()) {
    ANALYZER_FAIL(
        Status::failure(AnalyzerError_t::FileOpenFailed, "Reading the force filed file `{}` failed", path));
  }
  if (contents.param_rows.empty()) {
    ANALYZER_FAIL(Status::failure(AnalyzerError_t::InvalidForceFiledContent,
                                  "The force filed file `{}` not contains valid line to parse paramQeq",
                                  path));
  }
  if (!closed) {
    ANALYZER_FAIL(Status::failure(AnalyzerError_t::InvalidForceFiledContent,
                                  "The force filed file `{}` ends inside its atom block", path));
  }
  // In both states pending is filled and its last item is the element, so back() is valid.
  if (state == EntryState::ElementRead || state == EntryState::ParametersRead) {
    ANALYZER_FAIL(Status::failure(AnalyzerError_t::InvalidForceFiledContent,
                                  "The force filed file `{}` ends its atom block inside the entry of `{}`",
                                  path, pending.back()));
  }
  if (declared && *declared != contents.param_rows.size()) {
    ANALYZER_FAIL(Status::failure(AnalyzerError_t::InvalidForceFiledContent,
                                  "The force filed file `{}` declares {} atoms but holds {} atom entries",
                                  path, *declared, contents.param_rows.size()));
  }
  return {};
}

std::string ExtractParamQeqContents::getFormattedText() const {
  std::string text =
      fmt::format("# Nivarel extracted param qeq file {}\n\n",
                  timer::Timer::getFormattedTime(std::chrono::system_clock::now(), "%Y-%m-%d %H:%M:%S:%MS"));
  const auto field = [](const std::vector<std::string>& row, std::size_t index) -> std::string_view {
    return index < row.size() ? std::string_view(row[index]) : std::string_view();
  };
  for (const auto& row : param_rows) {
    fmt::format_to(std::back_inserter(text), "{:<2}", field(row, 0));
    for (std::size_t index = 1; index <= 3; ++index) {
      const std::string_view value = field(row, index);
      // A number gets four decimals in ten columns, so `14` prints as `   14.0000`. Text that is
      // no number keeps its wording, aligned to the right.
      if (const auto number = internal::parseFinite<float>(value)) {
        fmt::format_to(std::back_inserter(text), "{:>10.4f}", *number);
      } else {
        fmt::format_to(std::back_inserter(text), "{:>10}", value);
      }
    }
    fmt::format_to(std::back_inserter(text), "  {} {}\n", field(row, 4), field(row, 5));
  }
  return text;
}

}  // namespace analyzer
