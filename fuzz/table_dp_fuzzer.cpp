// A table database file on an arbitrary file, loaded as an unsigned, a float
// and a text table; each loaded table is written back and as CSV text.

#include <memory>
#include <sstream>

#include "analyzer/database.h"
#include "fuzz_support.h"

namespace {

template <typename V>
void loadAndDump(const std::string& path) {
  using analyzer::internal::DatabaseTable;
  std::shared_ptr<DatabaseTable::Table<V>> table;
  if (DatabaseTable::load<V>(table, path).ok()) {
    (void)DatabaseTable::dump<V>(table, fuzz::scratchDir() + "/written.dp");
    std::ostringstream csv;
    (void)table->write(csv, true, true);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::quietLogs();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = fuzz::writeScratch("table.dp", data, size);
  loadAndDump<uint32_t>(path);
  loadAndDump<float>(path);
  loadAndDump<std::string>(path);
  return 0;
}
