#pragma once
// Result tables: labelled columns, labelled rows and cells, with their CSV text
// and the text-to-value conversion used when a table is read back from text.
// A table is filled by one thread and afterwards only read; the const
// operations may run on several threads at once.

#include <fmt/format.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <limits>
#include <locale>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "tellog/tellog.h"

namespace table::detail {

// How a table comes into being; every table of the system is `Create`d in memory.
enum class Operation : std::uint8_t {
  Open = 1,
  Create = 2,
};

// A list with a label for the whole of it (the column labels with the header
// name, the row labels with the index name).
template <typename T>
struct NamedVector {
  std::string name;
  std::vector<T> values;
};

// A readable name of T for log lines ("unsigned int", "float", "std::string").
template <typename T>
std::string_view typeName() {
  if constexpr (std::is_same_v<T, std::string>) {
    return "std::string";
  } else {
    // "... [with T = unsigned int; std::string_view = ...]"
    const std::string_view pretty = __PRETTY_FUNCTION__;
    const auto start = pretty.find("T = ");
    if (start == std::string_view::npos) {
      return "unknown";
    }
    const auto end = pretty.find_first_of(";]", start + 4);
    return pretty.substr(start + 4, end - (start + 4));
  }
}

// Removes tab, line feed, vertical tab, form feed, carriage return and blank
// from both ends.
inline std::string_view trim(std::string_view text) {
  constexpr std::string_view blanks = "\t\n\v\f\r ";
  const auto first = text.find_first_not_of(blanks);
  if (first == std::string_view::npos) {
    return {};
  }
  const auto last = text.find_last_not_of(blanks);
  return text.substr(first, last - first + 1);
}

template <typename From>
struct ValueConverter;

// Conversion of cell, label and row-label texts to values.
template <>
struct ValueConverter<std::string> {
  // The value of `text`, or nothing when it does not convert. Supported
  // targets: std::string, integers, floating-point numbers and string types
  // with a static fromUtf8(const char*, size) such as QString.
  template <typename T>
  static std::optional<T> convert(std::string_view text) {
    const std::string_view trimmed = trim(text);
    if (trimmed.empty()) {
      return std::nullopt;
    }
    if constexpr (std::is_same_v<T, std::string>) {
      return std::string(trimmed);
    } else if constexpr (std::is_integral_v<T> && !std::is_same_v<T, bool>) {
      return toInteger<T>(trimmed);
    } else if constexpr (std::is_floating_point_v<T>) {
      return toFloating<T>(trimmed);
    } else if constexpr (requires { T::fromUtf8(trimmed.data(), std::ptrdiff_t{}); }) {
      return T::fromUtf8(trimmed.data(), static_cast<std::ptrdiff_t>(trimmed.size()));
    } else {
      static_assert(sizeof(T) == 0, "no text conversion to this type");
    }
  }

  // The converter's result for `text` when one is given, else the conversion
  // above; a text that does not convert is logged and gives T{}.
  template <typename T>
  static T get(const std::string& text, const std::function<T(const std::string&)>& converter = {}) {
    if (converter) {
      return converter(text);
    }
    auto value = convert<T>(text);
    if (!value) {
      LOG_ERROR("Failed: {}, return",
                fmt::format("convert string value[{}] to type[{}] failed!", text, typeName<T>()));
      return T{};
    }
    return std::move(*value);
  }

 private:
  template <typename T>
  static std::optional<T> toInteger(std::string_view text) {
    const char* begin = text.data();
    const char* end = begin + text.size();
    T value{};
    auto [ptr, ec] = std::from_chars(begin, end, value, 10);
    if (ec == std::errc{} && ptr == end) {
      return value;
    }
    if (text.size() >= 3 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
      auto [hexPtr, hexEc] = std::from_chars(begin + 2, end, value, 16);
      if (hexEc == std::errc{} && hexPtr == end) {
        return value;
      }
    }
    return std::nullopt;
  }

  template <typename T>
  static std::optional<T> toFloating(std::string_view text) {
    const char* begin = text.data();
    const char* end = begin + text.size();
    T value{};
    auto [ptr, ec] = std::from_chars(begin, end, value, std::chars_format::general);
    if (ec == std::errc{} && ptr == end) {
      return value;
    }
    // Forms from_chars leaves out (a leading plus, hexadecimal digits).
    const std::string terminated(text);
    char* parsedEnd = nullptr;
    errno = 0;
    const double wide = std::strtod(terminated.c_str(), &parsedEnd);
    if (errno == ERANGE || parsedEnd != terminated.c_str() + terminated.size()) {
      return std::nullopt;
    }
    // A finite number beyond T's range does not silently become infinity.
    if (std::isfinite(wide) && std::fabs(wide) > static_cast<double>(std::numeric_limits<T>::max())) {
      return std::nullopt;
    }
    return static_cast<T>(wide);
  }
};

// A rectangle of cells with labelled columns (`headers`) and labelled rows
// (`index`). Builders fill the members in place; readers read them in place or
// through the operations below. Rows may be shorter or longer than the list
// of column labels.
template <typename Value, typename Header = std::string, typename Index = unsigned int,
          Operation Op = Operation::Create>
class TableImpl {
 public:
  NamedVector<Header> headers;  // header name and column labels, left to right
  NamedVector<Index> index;     // index name and one row label per row (or none)
  std::vector<std::vector<Value>> rows;
  std::string name;  // default file path of `write`

  // CSV text settings.
  char separator = ',';
  bool quoted = true;  // enclose text cells that hold the separator or a blank
  char quote = '"';
  bool quoteLineBreaks = false;  // a line feed or carriage return also makes a text cell enclosed
  char comment = '#';            // marks comment lines for readers; the writer writes none

  // Writes the CSV text: with `withHeader`, the column labels (led by the
  // index name when the index column is written); then one line per row.
  // The index column is written with `withIndex` when the table has an index
  // name, so header line and rows always have the same number of cells.
  // False when the stream has failed.
  bool write(std::ostream& os, bool withHeader, bool withIndex) const {
    const bool indexColumn = withIndex && !index.name.empty();
    if (withHeader && !headers.values.empty()) {
      if (indexColumn) {
        os << index.name << separator;
      }
      for (std::size_t c = 0; c < headers.values.size(); ++c) {
        if (c > 0) {
          os << separator;
        }
        writePlain(os, headers.values[c]);
      }
      os << '\n';
    }
    for (std::size_t r = 0; r < rows.size(); ++r) {
      if (indexColumn) {
        if (r < index.values.size()) {
          writePlain(os, index.values[r]);
        }
        os << separator;
      }
      const auto& row = rows[r];
      for (std::size_t c = 0; c < row.size(); ++c) {
        if (c > 0) {
          os << separator;
        }
        writeCell(os, row[c]);
      }
      os << '\n';
    }
    return !os.fail();
  }

  // Writes the CSV text to `path` (or to `name` when `path` is empty),
  // replacing the file. False, with an error log line, when there is no path,
  // the file cannot be opened or the text could not be written completely.
  bool write(const std::string& path, bool withHeader, bool withIndex) const {
    const std::string& target = path.empty() ? name : path;
    if (target.empty()) {
      LOG_ERROR("Failed: {}, return", "File path is empty");
      return false;
    }
    std::ofstream file(target, std::ios::out | std::ios::binary | std::ios::trunc);
    if (!file.is_open()) {
      LOG_ERROR("Failed: {}, return", fmt::format("Open file `{}` failed", target));
      return false;
    }
    file.imbue(std::locale::classic());
    write(file, withHeader, withIndex);
    file.close();
    if (file.fail()) {
      LOG_ERROR("Failed: {}, return", fmt::format("Write file `{}` failed", target));
      return false;
    }
    return true;
  }

  // One entry per column label, each converted by `ValueConverter::get`.
  template <typename T>
  std::vector<T> headerValues(std::function<T(const Header&)> converter) const {
    std::vector<T> values;
    values.reserve(headers.values.size());
    for (const auto& label : headers.values) {
      values.push_back(ValueConverter<std::string>::get<T>(label, converter));
    }
    return values;
  }

  // One entry per row label; without a converter the label is cast to T.
  template <typename T>
  std::vector<T> indexValues(std::function<T(const Index&)> converter = {}) const {
    std::vector<T> values;
    values.reserve(index.values.size());
    for (const auto& label : index.values) {
      values.push_back(converter ? converter(label) : static_cast<T>(label));
    }
    return values;
  }

  // The cells at `position` of every row long enough to have one, in row
  // order; without a converter each cell is converted numerically to T.
  template <typename T>
  std::vector<T> column(std::size_t position, std::function<T(const Value&)> converter = {}) const {
    std::vector<T> values;
    for (const auto& row : rows) {
      if (row.size() <= position) {
        continue;
      }
      const Value& cell = row[position];
      if (converter) {
        values.push_back(converter(cell));
      } else if constexpr (std::is_same_v<Value, std::string>) {
        values.push_back(ValueConverter<std::string>::get<T>(cell));
      } else {
        values.push_back(static_cast<T>(cell));
      }
    }
    return values;
  }

  // Removes all rows, both names and both label lists; `name` and the text
  // settings stay.
  void clear() {
    rows.clear();
    headers.name.clear();
    headers.values.clear();
    index.name.clear();
    index.values.clear();
  }

  // Sizes the table to `rowCount` rows of `columnCount` default cells: the
  // row labels and column labels are resized (new entries default), the
  // rows are replaced.
  void resize(std::size_t rowCount, std::size_t columnCount) {
    index.values.resize(rowCount);
    headers.values.resize(columnCount);
    rows.assign(rowCount, std::vector<Value>(columnCount));
  }

 private:
  template <typename T>
  static void writePlain(std::ostream& os, const T& value) {
    if constexpr (std::is_integral_v<T> && sizeof(T) == 1) {
      os << static_cast<int>(value);
    } else {
      os << value;
    }
  }

  void writeCell(std::ostream& os, const Value& cell) const {
    if constexpr (std::is_same_v<Value, std::string>) {
      writeText(os, cell);
    } else {
      writePlain(os, cell);
    }
  }

  void writeText(std::ostream& os, const std::string& text) const {
    if (!needsEnclosing(text)) {
      os << text;
      return;
    }
    os << quote;
    for (char c : text) {
      if (c == quote) {
        os << quote;
      }
      os << c;
    }
    os << quote;
  }

  bool needsEnclosing(const std::string& text) const {
    if (!quoted || text.empty()) {
      return false;
    }
    for (char c : text) {
      if (c == separator || c == ' ' || (quoteLineBreaks && (c == '\n' || c == '\r'))) {
        return true;
      }
    }
    return false;
  }
};

}  // namespace table::detail
