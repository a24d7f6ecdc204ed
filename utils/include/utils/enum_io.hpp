#pragma once
// Name tables of enumerations with lookup in both directions. Give an
// enumeration a table by specialising EnumIOTraits:
//
//   template <> struct EnumIOTraits<Colour> {
//     static constexpr EnumStringEntry<Colour> ENTRIES[] = {
//         {Colour::Red, "Red"}, {Colour::Blue, "Blue"}, {Colour{}, ""}};
//   };
//
// One row per enumerator in declaration order, then a closing row with the
// zero value and an empty name (the answer of a failed lookup by value).

#include <cstddef>
#include <iterator>
#include <optional>
#include <string_view>

template <typename E>
struct EnumStringEntry {
  E value;
  // A view on a static NUL-terminated text.
  std::string_view name;
};

template <typename E>
struct EnumIOTraits;

template <typename E>
struct EnumIO {
  // The enumerator whose name equals `name` exactly (case-sensitive).
  static std::optional<E> tryFrom(std::string_view name) {
    constexpr std::size_t rows = std::size(EnumIOTraits<E>::ENTRIES);
    for (std::size_t i = 0; i + 1 < rows; ++i) {
      if (EnumIOTraits<E>::ENTRIES[i].name == name) return EnumIOTraits<E>::ENTRIES[i].value;
    }
    return std::nullopt;
  }

  // The name of `value`; an empty view for a value without a row.
  static std::string_view str(E value) {
    constexpr std::size_t rows = std::size(EnumIOTraits<E>::ENTRIES);
    for (std::size_t i = 0; i + 1 < rows; ++i) {
      if (EnumIOTraits<E>::ENTRIES[i].value == value) return EnumIOTraits<E>::ENTRIES[i].name;
    }
    return EnumIOTraits<E>::ENTRIES[rows - 1].name;
  }
};
