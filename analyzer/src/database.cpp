#include "analyzer/database.h"

#include <charconv>
#include <optional>
#include <string>
#include <system_error>
#include <type_traits>

#include "analyzer/check.h"
#include "analyzer/pb_file.h"
#include "database.pb.h"
#include "google/protobuf/arena.h"
#include "tellog/tellog.h"

namespace analyzer::internal {

namespace {

template <typename V>
std::string cellText(const V& value) {
  if constexpr (std::is_same_v<V, std::string>) {
    return value;
  } else {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof(buffer), value);
    return std::string(buffer, result.ptr);
  }
}

// Text cells and labels read back trimmed, an empty text included: the dump stores them as they are.
template <typename V>
std::optional<V> cellValue(const std::string& text) {
  if constexpr (std::is_same_v<V, std::string>) {
    return std::string(table::detail::trim(text));
  } else {
    return table::detail::ValueConverter<std::string>::convert<V>(text);
  }
}

}  // namespace

template <typename V>
Status DatabaseTable::dump(const std::shared_ptr<Table<V>>& table, const std::string& path) {
  if (!table)
    ANALYZER_FAIL(Status::failure(AnalyzerError_t::DumpTablesFailed,
                                  "Dump table {} failed: the table does not exist", path));
  // A table holds one message string per cell: the arena makes and frees them in bulk.
  google::protobuf::Arena arena;
  ipb::Table& message = *google::protobuf::Arena::CreateMessage<ipb::Table>(&arena);
  message.set_index_name(table->index.name);
  message.mutable_indices()->Reserve(static_cast<int>(table->index.values.size()));
  for (uint32_t label : table->index.values) message.add_indices(cellText(label));
  message.set_header_name(table->headers.name);
  message.mutable_headers()->Reserve(static_cast<int>(table->headers.values.size()));
  for (const std::string& label : table->headers.values) message.add_headers(label);
  message.mutable_rows()->Reserve(static_cast<int>(table->rows.size()));
  for (const auto& row : table->rows) {
    ipb::RowValue* stored = message.add_rows();
    stored->mutable_values()->Reserve(static_cast<int>(row.size()));
    for (const V& cell : row) stored->add_values(cellText(cell));
  }
  const PbFileOutcome outcome = writePbFile(message, path);
  switch (outcome.result) {
    case PbFileResult::Ok:
      return {};
    case PbFileResult::OpenFailed:
      ANALYZER_FAIL(Status::failure(AnalyzerError_t::FileOpenFailed, "Open database {} failed", path));
    case PbFileResult::TooLarge:
      ANALYZER_FAIL(
          Status::failure(AnalyzerError_t::SerializePbFileFailed,
                          "Serialize database {} failed: {} bytes exceed the {}-byte limit of one protobuf "
                          "message",
                          path, outcome.bytes, pbMessageLimit()));
    default:
      ANALYZER_FAIL(
          Status::failure(AnalyzerError_t::SerializePbFileFailed, "Serialize database {} failed", path));
  }
}

template <typename V>
Status DatabaseTable::load(std::shared_ptr<Table<V>>& table, const std::string& path) {
  google::protobuf::Arena arena;
  ipb::Table& message = *google::protobuf::Arena::CreateMessage<ipb::Table>(&arena);
  const PbFileOutcome outcome = readPbFile(message, path);
  switch (outcome.result) {
    case PbFileResult::Ok:
      break;
    case PbFileResult::NotFound:
      ANALYZER_FAIL(Status::failure(AnalyzerError_t::FileNotFound, "Database {} not found", path));
    case PbFileResult::OpenFailed:
      ANALYZER_FAIL(Status::failure(AnalyzerError_t::FileOpenFailed, "Open database {} failed", path));
    default:
      ANALYZER_FAIL(Status::failure(AnalyzerError_t::ParsePbFileFailed, "Parse database {} failed", path));
  }

  if (!table) {
    table = std::make_shared<Table<V>>();
  } else {
    table->clear();
  }
  table->index.name = message.index_name();
  for (const std::string& text : message.indices()) {
    const auto label = cellValue<uint32_t>(text);
    if (!label)
      ANALYZER_FAIL(Status::failure(AnalyzerError_t::ParsePbFileFailed,
                                    "Parse database {} failed: row label `{}` is not a number", path, text));
    table->index.values.push_back(*label);
  }
  table->headers.name = message.header_name();
  for (const std::string& text : message.headers()) {
    table->headers.values.push_back(*cellValue<std::string>(text));
  }
  table->rows.reserve(static_cast<std::size_t>(message.rows_size()));
  for (int r = 0; r < message.rows_size(); ++r) {
    std::vector<V> row;
    row.reserve(static_cast<std::size_t>(message.rows(r).values_size()));
    for (const std::string& text : message.rows(r).values()) {
      auto value = cellValue<V>(text);
      if (!value)
        ANALYZER_FAIL(Status::failure(AnalyzerError_t::ParsePbFileFailed,
                                      "Parse database {} failed: cell `{}` of row {} does not convert", path,
                                      text, r));
      row.push_back(std::move(*value));
    }
    table->rows.push_back(std::move(row));
  }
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
