/*
 * Checks the conversion between an enum and its names, driven by a table that a traits
 * specialization supplies; the specialization sits at global scope, outside the unnamed namespace,
 * to match the primary template.
 */
#include "utils/enum_io.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

namespace {
enum class Colour : std::uint8_t { Red = 0, Green = 1, Blue = 2 };
}

template <>
struct EnumIOTraits<Colour> {
  static constexpr EnumStringEntry<Colour> ENTRIES[] = {
      {Colour::Red, "Red"}, {Colour::Green, "Green"}, {Colour::Blue, "Blue"}, {Colour{}, ""}};
};

namespace {

TEST(EnumIOTest, TryFromMatchesWholeNameCaseSensitive) {
  struct Case {
    const char* text;
    std::optional<Colour> expected;
  };
  // "Gre" is a prefix of a name and "Greenish" extends one, so neither partial match may count.
  const Case cases[] = {
      {"Red", Colour::Red}, {"Blue", Colour::Blue}, {"red", std::nullopt},
      {"", std::nullopt},   {"Gre", std::nullopt},  {"Greenish", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(EnumIO<Colour>::tryFrom(c.text), c.expected);
  }
}

TEST(EnumIOTest, StrGivesNameOrEmptyView) {
  EXPECT_EQ(EnumIO<Colour>::str(Colour::Green), "Green");
  // 3 fits the underlying type but has no enumerator, so no name is found.
  EXPECT_EQ(EnumIO<Colour>::str(static_cast<Colour>(3)), "");
}

}  // namespace
