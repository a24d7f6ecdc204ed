#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "nuclid/atoms.h"

namespace nuclid {

// An immutable set of element records with lookup by exact symbol.
class Table {
 public:
  // The records must pass `checkRecords`.
  explicit Table(std::vector<atoms::Atom> records);

  // The records built from the built-in element facts.
  static std::vector<atoms::Atom> builtinRecords();

  // The record with exactly this symbol, or null.
  [[nodiscard]] const atoms::Atom* find(std::string_view symbol) const;

  [[nodiscard]] const std::vector<atoms::Atom>& records() const { return records_; }

 private:
  std::vector<atoms::Atom> records_;
  std::map<std::string, std::size_t, std::less<>> bySymbol_;
};

// Whether the text has the shape of an element symbol: one capital letter and up to two small ones.
bool symbolShaped(std::string_view text);

// Empty when the records can form a table; otherwise the first fault, naming the record.
std::string checkRecords(const std::vector<atoms::Atom>& records);

}  // namespace nuclid
