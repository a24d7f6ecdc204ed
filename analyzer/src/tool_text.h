#pragma once
// Text helpers shared by the two tools' readers and writers.

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace analyzer::internal {

// The tokens of `line` separated by runs of blanks, tabs, line feeds,
// carriage returns, vertical tabs and form feeds.
inline std::vector<std::string_view> splitTokens(std::string_view line) {
  constexpr std::string_view kBlanks = " \t\n\v\f\r";
  std::vector<std::string_view> tokens;
  std::size_t pos = line.find_first_not_of(kBlanks);
  while (pos != std::string_view::npos) {
    const std::size_t end = line.find_first_of(kBlanks, pos);
    tokens.push_back(line.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos));
    if (end == std::string_view::npos) break;
    pos = line.find_first_not_of(kBlanks, end);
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

// `text` as an unsigned 32-bit number when it is decimal digits only and fits.
inline std::optional<std::uint32_t> parseUnsigned(std::string_view text) {
  if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
  std::uint32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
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

}  // namespace analyzer::internal
