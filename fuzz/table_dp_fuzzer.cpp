// A table database file on an arbitrary file, loaded as an unsigned, a float
// and a text table; each loaded table is written back and as CSV text. The
// text table's load, which reads the file field by field, must agree with
// protobuf's own parse of the whole file.

#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>

#include <google/protobuf/stubs/logging.h>

#include "analyzer/database.h"
#include "database.pb.h"
#include "fuzz_support.h"

namespace {

using analyzer::internal::DatabaseTable;

template <typename V>
std::shared_ptr<DatabaseTable::Table<V>> loadAndDump(const std::string& path) {
  std::shared_ptr<DatabaseTable::Table<V>> table;
  if (!DatabaseTable::load<V>(table, path).ok()) return nullptr;
  (void)DatabaseTable::dump<V>(table, fuzz::scratchDir() + "/written.dp");
  std::ostringstream csv;
  (void)table->write(csv, true, true);
  return table;
}

// Aborts unless `table` (null: the load failed) is what protobuf makes of `bytes`.
void checkAgainstProtobuf(const uint8_t* data, size_t size,
                          const std::shared_ptr<DatabaseTable::Table<std::string>>& table) {
  ipb::Table message;
  if (!message.ParseFromArray(data, static_cast<int>(size))) {
    if (table) std::abort();
    return;
  }
  for (const std::string& label : message.indices())
    if (!table::detail::ValueConverter<std::string>::convert<uint32_t>(label)) return;
  if (!table) std::abort();
  bool same = table->index.name == message.index_name() && table->headers.name == message.header_name() &&
              table->index.values.size() == static_cast<size_t>(message.indices_size()) &&
              table->headers.values.size() == static_cast<size_t>(message.headers_size()) &&
              table->rows.size() == static_cast<size_t>(message.rows_size());
  for (int r = 0; same && r < message.rows_size(); ++r) {
    const auto& cells = message.rows(r).values();
    same = table->rows[r].size() == static_cast<size_t>(cells.size());
    for (int c = 0; same && c < cells.size(); ++c) same = table->rows[r][c] == table::detail::trim(cells[c]);
  }
  if (!same) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::quietLogs();
  google::protobuf::SetLogHandler(nullptr);  // its complaints about text that is not UTF-8
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = fuzz::writeScratch("table.dp", data, size);
  loadAndDump<uint32_t>(path);
  loadAndDump<float>(path);
  checkAgainstProtobuf(data, size, loadAndDump<std::string>(path));
  return 0;
}
