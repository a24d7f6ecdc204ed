#pragma once

#include <vector>

#include "nuclid/atoms.h"
#include "table.h"

namespace nuclid {

// The table lookups answer from: the built-in one until a load replaces it.
const Table& currentTable();

// Makes these records (which passed `checkRecords`) the current table. Earlier tables stay alive, so
// references handed out before remain valid.
void replaceTable(std::vector<atoms::Atom> records);

// The one stored placeholder record.
const atoms::Atom& placeholder();

}  // namespace nuclid
