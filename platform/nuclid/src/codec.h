#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "nuclid/atoms.h"

namespace nuclid {

// The version written into and required from "atoms.pb".
inline constexpr unsigned kFormatVersion = 1;

// The bytes of an "atoms.pb" file holding these records.
std::string encodeRecords(const std::vector<atoms::Atom>& records);

// The records of an "atoms.pb" file's bytes; nullopt with `error` set when the bytes are not a whole,
// sound table.
std::optional<std::vector<atoms::Atom>> decodeRecords(std::string_view bytes, std::string& error);

}  // namespace nuclid
