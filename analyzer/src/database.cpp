#include "analyzer/database.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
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
#include "encode_in_order.h"
#include "parallel.h"
#include "pb_stream.h"
#include "tellog/tellog.h"

namespace analyzer::internal {

namespace {

using google::protobuf::internal::WireFormatLite;
using google::protobuf::io::CodedInputStream;

// The fields of ipb.Table and ipb.RowValue (database.proto), written in this order.
enum TableField { kIndexName = 1, kIndices = 2, kHeaderName = 3, kHeaders = 4, kRows = 5 };
constexpr int kRowValues = 1;
constexpr const char* kTableFieldNames[] = {"", "ipb.Table.index_name", "ipb.Table.indices",
                                            "ipb.Table.header_name", "ipb.Table.headers"};
constexpr const char* kRowValuesName = "ipb.RowValue.values";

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

constexpr char kCellTag =
    static_cast<char>(WireFormatLite::MakeTag(kRowValues, WireFormatLite::WIRETYPE_LENGTH_DELIMITED));
constexpr char kRowTag =
    static_cast<char>(WireFormatLite::MakeTag(kRows, WireFormatLite::WIRETYPE_LENGTH_DELIMITED));

std::size_t decimalDigits(std::uint32_t value) {
  std::size_t digits = 1;
  for (; value >= 10000; value /= 10000) digits += 4;
  return digits + (value >= 10) + (value >= 100) + (value >= 1000);
}

// A zero cell as stored, repeated: runs of zeros are copied from it.
struct ZeroCells {
  static constexpr std::size_t kCells = 256;
  char bytes[3 * kCells];
  ZeroCells() {
    for (std::size_t k = 0; k < kCells; ++k) {
      bytes[3 * k] = kCellTag;
      bytes[3 * k + 1] = 1;
      bytes[3 * k + 2] = '0';
    }
  }
};
const ZeroCells kZeroCells;

// The first cell at or after `cell` that is not zero, or `end`; eight cells a step over zeros.
const std::uint32_t* skipZeros(const std::uint32_t* cell, const std::uint32_t* end) {
  for (; end - cell >= 8; cell += 8) {
    std::uint64_t lanes[4];
    std::memcpy(lanes, cell, sizeof(lanes));
    if ((lanes[0] | lanes[1] | lanes[2] | lanes[3]) != 0) break;
  }
  while (cell != end && *cell == 0) ++cell;
  return cell;
}

// The length of the ipb.RowValue holding `row`.
template <typename V>
std::size_t rowLength(const std::vector<V>& row) {
  std::size_t length = 0;
  if constexpr (std::is_same_v<V, std::uint32_t>) {
    // Each cell a tag, a one-byte length and its digits: three bytes for a zero.
    length = 3 * row.size();
    const std::uint32_t* const end = row.data() + row.size();
    for (const std::uint32_t* cell = skipZeros(row.data(), end); cell != end; cell = skipZeros(cell + 1, end))
      length += decimalDigits(*cell) - 1;
  } else {
    char buffer[64];
    for (const V& cell : row) {
      const std::size_t size = cellText(cell, buffer).size();
      length += 1 + varintSize(size) + size;
    }
  }
  return length;
}

// Writes the cells of `row` as its ipb.RowValue holds them (`rowLength` bytes) at `out`; returns
// their end.
template <typename V>
char* putCells(const std::vector<V>& row, char* out) {
  if constexpr (std::is_same_v<V, std::uint32_t>) {
    const std::uint32_t* cell = row.data();
    const std::uint32_t* const end = cell + row.size();
    while (cell != end) {
      const std::uint32_t* const zeros = cell;
      cell = skipZeros(cell, end);
      for (std::size_t run = static_cast<std::size_t>(cell - zeros); run > 0;) {
        const std::size_t cells = std::min(run, ZeroCells::kCells);
        std::memcpy(out, kZeroCells.bytes, 3 * cells);
        out += 3 * cells;
        run -= cells;
      }
      if (cell == end) break;
      const std::size_t digits = decimalDigits(*cell);
      *out++ = kCellTag;
      *out++ = static_cast<char>(digits);
      std::to_chars(out, out + digits, *cell);
      out += digits;
      ++cell;
    }
  } else {
    char buffer[64];
    for (const V& cell : row) {
      const std::string_view text = cellText(cell, buffer);
      if constexpr (std::is_same_v<V, std::string>) {
        validPbUtf8(text, WireFormatLite::SERIALIZE, kRowValuesName);
      }
      *out++ = kCellTag;
      out = putVarint(out, text.size());
      if (!text.empty()) std::memcpy(out, text.data(), text.size());
      out += text.size();
    }
  }
  return out;
}

// Appends rows [begin, end) to `chunk` as the table's rows field holds them, one element each.
template <typename V>
void encodeRows(const std::vector<std::vector<V>>& rows, std::size_t begin, std::size_t end,
                EncodedChunk& chunk) {
  for (std::size_t i = begin; i < end; ++i)
    chunk.frame(kRowTag, rowLength(rows[i]), [&](char* out) { return putCells(rows[i], out); });
}

// Reads the ipb.RowValue in `bytes` into `row`, as protobuf parses it: other fields are
// skipped. False when the bytes do not parse. The first cell that does not convert is
// described in `failure`; from then on cells are only checked, not kept.
// The common form of an unsigned row read straight from its bytes: every cell a one-byte-long
// field of 1 to 9 decimal digits. False, with `row` as it was, for anything else.
template <typename V>
bool decodePlainCounts(const std::string& bytes, std::vector<V>& row) {
  const std::size_t start = row.size();
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const auto* end = p + bytes.size();
  const unsigned char tag = static_cast<unsigned char>(
      WireFormatLite::MakeTag(kRowValues, WireFormatLite::WIRETYPE_LENGTH_DELIMITED));
  while (p != end) {
    if (end - p < 3 || p[0] != tag || p[1] == 0 || p[1] > 9 || end - p - 2 < p[1]) {
      row.resize(start);
      return false;
    }
    const unsigned char* digit = p + 2;
    p = digit + p[1];
    std::uint32_t value = 0;
    for (; digit != p; ++digit) {
      if (*digit < '0' || *digit > '9') {
        row.resize(start);
        return false;
      }
      value = value * 10 + (*digit - '0');
    }
    row.push_back(static_cast<V>(value));
  }
  return true;
}

template <typename V>
bool decodeRow(const std::string& bytes, std::size_t rowNumber, std::vector<V>& row, std::string& cell,
               std::optional<std::string>& failure) {
  // Nine digits always fit in 32 bits, so they convert as the general path below converts them.
  if constexpr (std::is_same_v<V, std::uint32_t>) {
    if (!failure && decodePlainCounts(bytes, row)) return true;
  }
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
    if (!validPbUtf8(cell, WireFormatLite::PARSE, kRowValuesName)) return false;
    if (failure) continue;
    auto value = cellValue<V>(cell);
    if (!value) {
      failure = fmt::format("cell `{}` of row {} does not convert", cell, rowNumber);
      continue;
    }
    row.push_back(std::move(*value));
  }
}

// Rows of `cellsPerRow` cells each that hold about `cells` cells, between 1 and 4096.
std::size_t rowsHolding(std::size_t cells, std::size_t cellsPerRow) {
  return std::clamp<std::size_t>(cells / std::max<std::size_t>(cellsPerRow, 1), 1, 4096);
}

// Cells encoded together while a table is written: some 200 KB of bytes.
constexpr std::size_t kChunkCells = 1U << 16;
// Cells held as bytes at once while a table is read: about 4 MiB of cells.
constexpr std::size_t kBatchCells = 1U << 20;

Status openFailure(const std::string& path, const PbFileOutcome& outcome) {
  ANALYZER_FAIL(Status::failure(AnalyzerError_t::FileOpenFailed, "Open database {} failed{}", path,
                                failureReason(outcome)));
}

}  // namespace

template <typename V>
Status DatabaseTable::dump(const std::shared_ptr<Table<V>>& table, const std::string& path) {
  if (!table)
    ANALYZER_FAIL(Status::failure(AnalyzerError_t::DumpTablesFailed,
                                  "Dump table {} failed: the table does not exist", path));
  PbStreamWriter writer(path);
  if (!writer.isOpen()) return openFailure(path, writer.commit());
  // The bytes of one ipb.Table message; only one row's text exists at a time.
  char buffer[64];
  validPbUtf8(table->index.name, WireFormatLite::SERIALIZE, kTableFieldNames[kIndexName]);
  writer.writeStringIfNotEmpty(kIndexName, table->index.name);
  for (uint32_t label : table->index.values) writer.writeString(kIndices, cellText(label, buffer));
  validPbUtf8(table->headers.name, WireFormatLite::SERIALIZE, kTableFieldNames[kHeaderName]);
  writer.writeStringIfNotEmpty(kHeaderName, table->headers.name);
  for (const std::string& label : table->headers.values) {
    validPbUtf8(label, WireFormatLite::SERIALIZE, kTableFieldNames[kHeaders]);
    writer.writeString(kHeaders, label);
  }
  // Rows are encoded a chunk at a time on idle workers while this thread writes them in order.
  const auto& rows = table->rows;
  writeInOrder(writer, rows.size(), rowsHolding(kChunkCells, rows.empty() ? 0 : rows.front().size()),
               [&rows](std::size_t begin, std::size_t end, EncodedChunk& chunk) {
                 encodeRows(rows, begin, end, chunk);
               });

  const PbFileOutcome outcome = writer.commit();
  switch (outcome.result) {
    case PbFileResult::Ok:
      return {};
    case PbFileResult::OpenFailed:
      return openFailure(path, outcome);
    case PbFileResult::TooLarge:
      ANALYZER_FAIL(Status::failure(AnalyzerError_t::SerializePbFileFailed,
                                    "Serialize database {} failed: a record of {} bytes exceeds the {}-byte "
                                    "limit of one protobuf message",
                                    path, outcome.bytes, pbMessageLimit()));
    default:
      ANALYZER_FAIL(Status::failure(AnalyzerError_t::SerializePbFileFailed, "Serialize database {} failed{}",
                                    path, failureReason(outcome)));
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
      return openFailure(path, reader.opened());
  }

  // Read as protobuf merges a message: a later name replaces an earlier one, labels and rows
  // are appended. The table is read aside and replaces the caller's only once all of it has
  // parsed and converted.
  Table<V> loaded;
  std::optional<std::string> badLabel;
  std::optional<std::string> badCell;
  std::string bytes;
  // Rows are read as bytes a batch at a time and converted on several workers.
  std::vector<std::string> batch;
  std::size_t batchRows = 64;
  const auto decodeBatch = [&] {
    const std::size_t first = loaded.rows.size();
    const std::size_t width = first == 0 ? 0 : loaded.rows.back().size();
    loaded.rows.resize(first + batch.size());
    std::vector<char> good(batch.size(), 0);
    std::vector<std::optional<std::string>> failures(batch.size());
    // Once a cell has failed, the rows after it are only checked.
    const bool keep = !badCell;
    forEachInParallel(
        batch.size(),
        [&](std::size_t k) {
          std::string scratch;
          std::vector<V>& row = loaded.rows[first + k];
          row.reserve(width);
          if (!keep) failures[k] = std::string();
          good[k] = decodeRow(batch[k], first + k, row, scratch, failures[k]) ? 1 : 0;
        },
        1);
    batch.clear();
    for (std::size_t k = 0; k < good.size(); ++k) {
      if (!good[k]) return false;
      if (keep && !badCell && failures[k]) badCell = std::move(failures[k]);
    }
    return true;
  };
  bool parsed = true;
  int field = 0;
  int wireType = 0;
  while (parsed && reader.next(field, wireType)) {
    if (field < kIndexName || field > kRows || wireType != WireFormatLite::WIRETYPE_LENGTH_DELIMITED) {
      parsed = reader.skip(wireType);
      continue;
    }
    if (!reader.readString(bytes)) break;
    if (field != kRows && !validPbUtf8(bytes, WireFormatLite::PARSE, kTableFieldNames[field])) {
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
      default:
        batch.push_back(std::move(bytes));
        bytes.clear();
        if (batch.size() >= batchRows) {
          parsed = decodeBatch();
          batchRows = rowsHolding(kBatchCells, loaded.rows.back().size());
        }
    }
  }
  if (parsed && !batch.empty()) parsed = decodeBatch();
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
