#pragma once
// One result table in its table database file (".dp", message ipb.Table), every
// label and cell stored as text. Called once per table by the table dump and load
// tasks (analyzer/tables.h); instantiated for the unsigned, float and text tables.

#include <memory>
#include <string>

#include "analyzer/analyzer_export.h"
#include "analyzer/status.h"
#include "utils/table.hpp"

namespace analyzer::internal {

class ANALYZER_EXPORT DatabaseTable {
 public:
  template <typename V>
  using Table = table::detail::TableImpl<V, std::string, uint32_t, table::detail::Operation(2)>;

  // Replaces the file at `path` by the table, written row by row; a null table fails
  // with DumpTablesFailed, a row above the size limit of one protobuf message with
  // SerializePbFileFailed.
  template <typename V>
  static Status dump(const std::shared_ptr<Table<V>>& table, const std::string& path);

  // Reads the file at `path` into `table`, row by row: a new table when it is null,
  // else the same object emptied and refilled. A file that does not parse, or a
  // label or cell that does not convert, fails with ParsePbFileFailed and leaves
  // `table` as it was.
  template <typename V>
  static Status load(std::shared_ptr<Table<V>>& table, const std::string& path);
};

}  // namespace analyzer::internal
