#pragma once
// The kind of a project. Read a name from a file or an option with
// EnumIO<ProjectType>::tryFrom and fall back to UnknownReaxc.

#include <cstdint>

#include "utils/enum_io.hpp"

namespace analyzer {

enum class ProjectType : std::uint8_t {
  SpeciesReaxc = 0,
  BondsReaxc = 1,
  UnknownReaxc = 2,
};

}  // namespace analyzer

template <>
struct EnumIOTraits<analyzer::ProjectType> {
  static constexpr EnumStringEntry<analyzer::ProjectType> ENTRIES[] = {
      {analyzer::ProjectType::SpeciesReaxc, "SpeciesReaxc"},
      {analyzer::ProjectType::BondsReaxc, "BondsReaxc"},
      {analyzer::ProjectType::UnknownReaxc, "UnknownReaxc"},
      {analyzer::ProjectType{}, ""},
  };
};
