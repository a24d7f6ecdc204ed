#pragma once
// The interface languages, stored by name in the settings files.

#include <cstdint>

#include "utils/enum_io.hpp"

namespace gui::internal {

enum class Language : std::uint8_t {
  English = 0,
  Chinese = 1,
};

}  // namespace gui::internal

template <>
struct EnumIOTraits<gui::internal::Language> {
  static constexpr EnumStringEntry<gui::internal::Language> ENTRIES[] = {
      {gui::internal::Language::English, "English"},
      {gui::internal::Language::Chinese, "Chinese"},
      {gui::internal::Language{}, ""},
  };
};
