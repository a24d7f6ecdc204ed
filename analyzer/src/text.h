#pragma once
// Text helpers for the engine's readers of outside files and of typed text:
// trimming, splitting a line into columns, reading numbers.

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <type_traits>
#include <vector>

namespace analyzer::internal {

// What is trimmed at both ends of a line or a value: blank, tab, line feed,
// vertical tab, form feed and carriage return.
inline constexpr std::string_view kBlanks = " \t\n\v\f\r";

// What separates the columns of a line: blank, tab, line feed and carriage
// return. Vertical tab and form feed stay inside a column.
inline constexpr std::string_view kSeparators = " \t\n\r";

// `text` without the blanks at both ends.
inline std::string_view trimBlanks(std::string_view text) {
  const std::size_t begin = text.find_first_not_of(kBlanks);
  if (begin == std::string_view::npos) return {};
  return text.substr(begin, text.find_last_not_of(kBlanks) - begin + 1);
}

// The columns of `line`: a run of separators counts as one, no column is empty.
// Trim the line first where a vertical tab or form feed at its ends must not
// make a column.
inline std::vector<std::string_view> splitTokens(std::string_view line) {
  std::vector<std::string_view> tokens;
  std::size_t pos = line.find_first_not_of(kSeparators);
  while (pos != std::string_view::npos) {
    const std::size_t end = line.find_first_of(kSeparators, pos);
    tokens.push_back(line.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos));
    if (end == std::string_view::npos) break;
    pos = line.find_first_not_of(kSeparators, end);
  }
  return tokens;
}

// `text` as a finite number of type T when it is one decimal number taking the whole text.
template <typename T>
std::optional<T> parseFinite(std::string_view text) {
  T value{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

// `text` as an unsigned number of type T when it is decimal digits only and fits.
template <typename T = std::uint32_t>
std::optional<T> parseUnsigned(std::string_view text) {
  static_assert(std::is_unsigned_v<T>);
  if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
  T value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 10);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// The shortest text that reads back as `value`; the "%f" form should that fail.
inline std::string shortestText(float value) {
  char buffer[64];
  const auto [end, error] = std::to_chars(buffer, buffer + sizeof(buffer), value);
  if (error == std::errc()) return std::string(buffer, end);
  std::snprintf(buffer, sizeof(buffer), "%f", static_cast<double>(value));
  return buffer;
}

// `line` without the carriage return a CRLF line end leaves at its end.
inline std::string_view withoutCarriageReturn(std::string_view line) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

// TEMPORARY: replaced by the shared helper on merge.
inline std::string printableLine(std::string_view line) { return std::string(line.substr(0, 80)); }

}  // namespace analyzer::internal
