#pragma once
// Text helpers for the engine's readers of outside files and of typed text:
// trimming, splitting a line into columns, reading numbers, quoting a line in a message.

#include <algorithm>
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
// splitTokens into a list the caller reuses, replacing what it held.
inline void splitTokensInto(std::string_view line, std::vector<std::string_view>& tokens) {
  tokens.clear();
  std::size_t pos = line.find_first_not_of(kSeparators);
  while (pos != std::string_view::npos) {
    const std::size_t end = line.find_first_of(kSeparators, pos);
    tokens.push_back(line.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos));
    if (end == std::string_view::npos) break;
    pos = line.find_first_not_of(kSeparators, end);
  }
}

inline std::vector<std::string_view> splitTokens(std::string_view line) {
  std::vector<std::string_view> tokens;
  splitTokensInto(line, tokens);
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

namespace detail {

// The length of the valid UTF-8 sequence of two to four bytes at the start of `text`, 0 when there is none.
inline std::size_t utf8SequenceLength(std::string_view text) {
  const auto byte = [&text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  std::size_t length = 0;
  unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;   // no overlong forms
    if (lead == 0xED) high = 0x9F;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;  // nothing past U+10FFFF
  } else {
    return 0;
  }
  if (text.size() < length || byte(1) < low || byte(1) > high) return 0;
  for (std::size_t i = 2; i < length; ++i) {
    if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
  }
  return length;
}

inline void appendEscapedByte(std::string& out, unsigned char byte) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  out += "\\x";
  out += kHex[byte >> 4];
  out += kHex[byte & 0x0F];
}

}  // namespace detail

// The most characters of a line `printableLine` shows.
inline constexpr std::size_t kPrintableLineLimit = 80;

// `line` as it may stand in a message or a log: tab, line feed and carriage return as "\t", "\n" and
// "\r", other control bytes, control characters U+0080 to U+009F and bytes that are not valid UTF-8 as
// "\xNN"; valid UTF-8 text as it is. A line of more than kPrintableLineLimit characters (a UTF-8
// sequence or a byte each) is cut after them and ends in "...". Use it for every line or column of an
// outside file that goes into a message.
inline std::string printableLine(std::string_view line) {
  std::string out;
  out.reserve(std::min(line.size(), kPrintableLineLimit) + 3);
  std::size_t shown = 0;
  std::size_t i = 0;
  for (; i < line.size() && shown < kPrintableLineLimit; ++shown) {
    const auto byte = static_cast<unsigned char>(line[i]);
    if (byte >= 0x20 && byte < 0x7F) {
      out += static_cast<char>(byte);
      ++i;
      continue;
    }
    if (byte == '\t' || byte == '\n' || byte == '\r') {
      out += byte == '\t' ? "\\t" : byte == '\n' ? "\\n" : "\\r";
      ++i;
      continue;
    }
    const std::size_t length = byte >= 0x80 ? detail::utf8SequenceLength(line.substr(i)) : 0;
    if (length == 2 && byte == 0xC2 && static_cast<unsigned char>(line[i + 1]) <= 0x9F) {
      // A C1 control character: shown as its two bytes.
      detail::appendEscapedByte(out, byte);
      detail::appendEscapedByte(out, static_cast<unsigned char>(line[i + 1]));
      i += 2;
    } else if (length > 0) {
      out.append(line.substr(i, length));
      i += length;
    } else {
      detail::appendEscapedByte(out, byte);
      ++i;
    }
  }
  if (i < line.size()) out += "...";
  return out;
}

}  // namespace analyzer::internal
