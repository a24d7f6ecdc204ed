/*
 * Converts element records to and from the protobuf bytes of a data file. Encoding stores a format
 * version and an element count beside the records, and decoding tests both before it copies
 * anything out. The copied records must then pass checkRecords, so a caller gets either a complete
 * checked list or nullopt with a reason.
 */
#include "codec.h"

#include <fmt/format.h>

#include "atoms.pb.h"
#include "table.h"

namespace nuclid {

std::string encodeRecords(const std::vector<atoms::Atom>& records) {
  pb::ElementTable table;
  table.set_format_version(kFormatVersion);
  for (const auto& atom : records) {
    auto* element = table.add_elements();
    element->set_number(atom.number);
    element->set_symbol(atom.symbol);
    element->set_name(atom.name);
    element->set_mass(atom.mass);
    for (const auto c : atom.color) element->add_color(c);
    element->set_radius(atom.radius);
    element->set_valence_limit(atom.valenceLimit);
  }
  table.set_element_count(static_cast<std::uint32_t>(records.size()));
  return table.SerializeAsString();
}

std::optional<std::vector<atoms::Atom>> decodeRecords(std::string_view bytes, std::string& error) {
  if (bytes.empty()) {
    error = "empty file";
    return std::nullopt;
  }
  // 64u << 20 is 67108864 bytes, which also keeps the size within the int that ParseFromArray
  // takes.
  constexpr std::size_t kMaxBytes = 64u << 20;
  if (bytes.size() > kMaxBytes) {
    error = fmt::format("{} bytes, more than an element table can hold", bytes.size());
    return std::nullopt;
  }
  pb::ElementTable table;
  if (!table.ParseFromArray(bytes.data(), static_cast<int>(bytes.size()))) {
    error = "not an element table";
    return std::nullopt;
  }
  if (table.format_version() != kFormatVersion) {
    error = fmt::format("format version {}, expected {}", table.format_version(), kFormatVersion);
    return std::nullopt;
  }
  // Protobuf data cut between two fields can still parse, so the announced count is what reveals
  // missing elements.
  if (table.element_count() != static_cast<std::uint32_t>(table.elements_size())) {
    error = fmt::format("{} elements where {} are announced", table.elements_size(), table.element_count());
    return std::nullopt;
  }
  std::vector<atoms::Atom> records;
  records.reserve(table.elements_size());
  for (const auto& element : table.elements()) {
    atoms::Atom atom;
    atom.number = element.number();
    atom.symbol = element.symbol();
    atom.mass = element.mass();
    atom.name = element.name();
    atom.color.assign(element.color().begin(), element.color().end());
    atom.radius = element.radius();
    atom.valenceLimit = element.valence_limit();
    records.push_back(std::move(atom));
  }
  // Protobuf reads an absent field as its default, so a record without a number arrives here with
  // 0 and is refused.
  if (auto fault = checkRecords(records); !fault.empty()) {
    error = std::move(fault);
    return std::nullopt;
  }
  return records;
}

}  // namespace nuclid
