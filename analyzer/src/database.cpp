#include "analyzer/database.h"

#include <charconv>
#include <climits>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <fmt/format.h>
#include <google/protobuf/io/coded_stream.h>
#include <google/protobuf/wire_format_lite.h>

#include "analyzer/check.h"
#include "analyzer/pb_file.h"
#include "pb_stream.h"
#include "tellog/tellog.h"

namespace analyzer::internal {

namespace {

using google::protobuf::internal::WireFormatLite;
using google::protobuf::io::CodedInputStream;
using google::protobuf::io::CodedOutputStream;

// The fields of ipb.Table and ipb.RowValue (database.proto), written in this order.
enum TableField { kIndexName = 1, kIndices = 2, kHeaderName = 3, kHeaders = 4, kRows = 5 };
constexpr int kRowValues = 1;
constexpr const char* kTableFieldNames[] = {"", "ipb.Table.index_name", "ipb.Table.indices",
                                            "ipb.Table.header_name", "ipb.Table.headers"};
constexpr const char* kRowValuesName = "ipb.RowValue.values";

// Protobuf's own check of a string field: text that is not UTF-8 is logged under the field's
// name; it is still written, and a file holding it does not parse.
bool validUtf8(std::string_view text, WireFormatLite::Operation operation, const char* field) {
  return text.size() > static_cast<std::size_t>(INT_MAX) ||
         WireFormatLite::VerifyUtf8String(text.data(), static_cast<int>(text.size()), operation, field);
}

// A label or cell as stored: numbers as their shortest decimal text, written into `buffer`.
template <typename V>
std::string_view cellText(const V& value, char (&buffer)[64]) {
  if constexpr (std::is_same_v<V, std::string>) {
    return value;
  } else {
    const auto result = std::to_chars(buffer, buffer + sizeof(buffer), value);
    return std::string_view(buffer, static_cast<std::size_t>(result.ptr - buffer));
  }
}

// Text cells and labels read back trimmed, an empty text included: the dump stores them as they are.
template <typename V>
std::optional<V> cellValue(std::string_view text) {
  if constexpr (std::is_same_v<V, std::string>) {
    return std::string(table::detail::trim(text));
  } else {
    return table::detail::ValueConverter<std::string>::convert<V>(text);
  }
}

// The bytes of one ipb.RowValue holding `row`, replacing `bytes`.
template <typename V>
void encodeRow(const std::vector<V>& row, std::string& bytes) {
  bytes.clear();
  char buffer[64];
  for (const V& cell : row) {
    const std::string_view text = cellText(cell, buffer);
    if constexpr (std::is_same_v<V, std::string>) {
      validUtf8(text, WireFormatLite::SERIALIZE, kRowValuesName);
    }
    std::uint8_t head[1 + 10];  // a tag byte and the longest varint
    head[0] = static_cast<std::uint8_t>(
        WireFormatLite::MakeTag(kRowValues, WireFormatLite::WIRETYPE_LENGTH_DELIMITED));
    const std::uint8_t* end = CodedOutputStream::WriteVarint64ToArray(text.size(), head + 1);
    bytes.append(reinterpret_cast<const char*>(head), static_cast<std::size_t>(end - head));
    bytes.append(text);
  }
}

// Reads the ipb.RowValue in `bytes` into `row`, as protobuf parses it: other fields are
// skipped. False when the bytes do not parse. The first cell that does not convert is
// described in `failure`; from then on cells are only checked, not kept.
template <typename V>
bool decodeRow(const std::string& bytes, std::size_t rowNumber, std::vector<V>& row, std::string& cell,
               std::optional<std::string>& failure) {
  CodedInputStream in(reinterpret_cast<const std::uint8_t*>(bytes.data()), static_cast<int>(bytes.size()));
  // A row is a message inside the file's message: one level of nesting is used.
  (void)in.IncrementRecursionDepth();
  while (true) {
    const std::uint32_t tag = readPbTag(in);
    if (tag == 0) return in.ConsumedEntireMessage();
    if (WireFormatLite::GetTagFieldNumber(tag) == 0) return false;
    if (WireFormatLite::GetTagFieldNumber(tag) != kRowValues ||
        WireFormatLite::GetTagWireType(tag) != WireFormatLite::WIRETYPE_LENGTH_DELIMITED) {
      if (!skipPbField(in, tag)) return false;
      continue;
    }
    std::uint32_t length = 0;
    if (!readPbLength(in, length) || !in.ReadString(&cell, static_cast<int>(length))) return false;
    if (!validUtf8(cell, WireFormatLite::PARSE, kRowValuesName)) return false;
    if (failure) continue;
    auto value = cellValue<V>(cell);
    if (!value) {
      failure = fmt::format("cell `{}` of row {} does not convert", cell, rowNumber);
      continue;
    }
    row.push_back(std::move(*value));
  }
}

}  // namespace

template <typename V>
Status DatabaseTable::dump(const std::shared_ptr<Table<V>>& table, const std::string& path) {
  if (!table)
    ANALYZER_FAIL(Status::failure(AnalyzerError_t::DumpTablesFailed,
                                  "Dump table {} failed: the table does not exist", path));
  PbStreamWriter writer(path);
  if (!writer.isOpen())
    ANALYZER_FAIL(Status::failure(AnalyzerError_t::FileOpenFailed, "Open database {} failed", path));
  // The bytes of one ipb.Table message; only one row's text exists at a time.
  char buffer[64];
  validUtf8(table->index.name, WireFormatLite::SERIALIZE, kTableFieldNames[kIndexName]);
  writer.writeStringIfNotEmpty(kIndexName, table->index.name);
  for (uint32_t label : table->index.values) writer.writeString(kIndices, cellText(label, buffer));
  validUtf8(table->headers.name, WireFormatLite::SERIALIZE, kTableFieldNames[kHeaderName]);
  writer.writeStringIfNotEmpty(kHeaderName, table->headers.name);
  for (const std::string& label : table->headers.values) {
    validUtf8(label, WireFormatLite::SERIALIZE, kTableFieldNames[kHeaders]);
    writer.writeString(kHeaders, label);
  }
  std::string row;
  for (const auto& cells : table->rows) {
    encodeRow(cells, row);
    writer.writeLengthDelimited(kRows, row);
  }

  const PbFileOutcome outcome = writer.commit();
  switch (outcome.result) {
    case PbFileResult::Ok:
      return {};
    case PbFileResult::OpenFailed:
      ANALYZER_FAIL(Status::failure(AnalyzerError_t::FileOpenFailed, "Open database {} failed", path));
    case PbFileResult::TooLarge:
      ANALYZER_FAIL(Status::failure(AnalyzerError_t::SerializePbFileFailed,
                                    "Serialize database {} failed: a record of {} bytes exceeds the {}-byte "
                                    "limit of one protobuf message",
                                    path, outcome.bytes, pbMessageLimit()));
    default:
      ANALYZER_FAIL(
          Status::failure(AnalyzerError_t::SerializePbFileFailed, "Serialize database {} failed", path));
  }
}

template <typename V>
Status DatabaseTable::load(std::shared_ptr<Table<V>>& table, const std::string& path) {
  PbStreamReader reader(path);
  switch (reader.opened().result) {
    case PbFileResult::Ok:
      break;
    case PbFileResult::NotFound:
      ANALYZER_FAIL(Status::failure(AnalyzerError_t::FileNotFound, "Database {} not found", path));
    default:
      ANALYZER_FAIL(Status::failure(AnalyzerError_t::FileOpenFailed, "Open database {} failed", path));
  }

  // Read as protobuf merges a message: a later name replaces an earlier one, labels and rows
  // are appended. The table is read aside and replaces the caller's only once all of it has
  // parsed and converted.
  Table<V> loaded;
  std::optional<std::string> badLabel;
  std::optional<std::string> badCell;
  std::string bytes;
  std::string cell;
  std::size_t rowNumber = 0;
  bool parsed = true;
  int field = 0;
  int wireType = 0;
  while (parsed && reader.next(field, wireType)) {
    if (field < kIndexName || field > kRows || wireType != WireFormatLite::WIRETYPE_LENGTH_DELIMITED) {
      parsed = reader.skip(wireType);
      continue;
    }
    if (!reader.readString(bytes)) break;
    if (field != kRows && !validUtf8(bytes, WireFormatLite::PARSE, kTableFieldNames[field])) {
      parsed = false;
      break;
    }
    switch (field) {
      case kIndexName:
        loaded.index.name = bytes;
        break;
      case kIndices:
        if (const auto label = cellValue<uint32_t>(bytes)) {
          loaded.index.values.push_back(*label);
        } else if (!badLabel) {
          badLabel = fmt::format("row label `{}` is not a number", bytes);
        }
        break;
      case kHeaderName:
        loaded.headers.name = bytes;
        break;
      case kHeaders:
        loaded.headers.values.push_back(*cellValue<std::string>(bytes));
        break;
      default: {
        std::vector<V> row;
        if (!loaded.rows.empty()) row.reserve(loaded.rows.back().size());
        parsed = decodeRow(bytes, rowNumber++, row, cell, badCell);
        loaded.rows.push_back(std::move(row));
      }
    }
  }
  if (!parsed || reader.failed())
    ANALYZER_FAIL(Status::failure(AnalyzerError_t::ParsePbFileFailed, "Parse database {} failed", path));
  // Row labels are converted before cells, so a bad label is the one reported.
  if (badLabel || badCell)
    ANALYZER_FAIL(Status::failure(AnalyzerError_t::ParsePbFileFailed, "Parse database {} failed: {}", path,
                                  badLabel ? *badLabel : *badCell));

  if (!table) {
    table = std::make_shared<Table<V>>();
  } else {
    table->clear();
  }
  table->index.name = std::move(loaded.index.name);
  table->index.values = std::move(loaded.index.values);
  table->headers.name = std::move(loaded.headers.name);
  table->headers.values = std::move(loaded.headers.values);
  table->rows = std::move(loaded.rows);
  return {};
}

template ANALYZER_EXPORT Status DatabaseTable::dump<uint32_t>(const std::shared_ptr<Table<uint32_t>>&,
                                                              const std::string&);
template ANALYZER_EXPORT Status DatabaseTable::dump<float>(const std::shared_ptr<Table<float>>&,
                                                           const std::string&);
template ANALYZER_EXPORT Status DatabaseTable::dump<std::string>(const std::shared_ptr<Table<std::string>>&,
                                                                 const std::string&);
template ANALYZER_EXPORT Status DatabaseTable::load<uint32_t>(std::shared_ptr<Table<uint32_t>>&,
                                                              const std::string&);
template ANALYZER_EXPORT Status DatabaseTable::load<float>(std::shared_ptr<Table<float>>&,
                                                           const std::string&);
template ANALYZER_EXPORT Status DatabaseTable::load<std::string>(std::shared_ptr<Table<std::string>>&,
                                                                 const std::string&);

}  // namespace analyzer::internal
