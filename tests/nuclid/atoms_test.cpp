// Lookups on the built-in table: nothing in this file loads a data file.
#include "nuclid/atoms.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "element_symbols.h"

namespace {

// Everything but the symbol is fixed in a placeholder. Number 0 is what tells it from a real
// element, since a valence limit of -1 also occurs in real records.
void expectPlaceholder(const atoms::Atom& atom, const std::string& symbol) {
  EXPECT_EQ(atom.number, 0u);
  EXPECT_EQ(atom.symbol, symbol);
  EXPECT_EQ(atom.mass, 0.0f);
  EXPECT_EQ(atom.name, "Xc");
  EXPECT_EQ(atom.color, (std::vector<std::int32_t>{0, 0, 0}));
  EXPECT_EQ(atom.radius, 0.0f);
  EXPECT_EQ(atom.valenceLimit, -1);
}

TEST(Atoms, EveryElementHasASoundRecordUnderItsAtomicNumber) {
  // The loop below derives each atomic number from the position in this list, so a wrong length
  // has to stop the test first.
  ASSERT_EQ(nuclid_test::kSymbols.size(), 118u);
  std::set<std::string> names;
  float previousMass = 0.0f;
  for (std::size_t i = 0; i < nuclid_test::kSymbols.size(); ++i) {
    SCOPED_TRACE(nuclid_test::kSymbols[i]);
    // Fatal, because a lookup of an unknown symbol does not fail but gives the placeholder, and
    // every check after it would then report noise.
    ASSERT_TRUE(atoms::validSymbol(nuclid_test::kSymbols[i]));
    const auto& atom = atoms::atomBySymbol(nuclid_test::kSymbols[i]);
    // The list is in order of atomic number and counted from 0: position 0 is hydrogen, number 1.
    EXPECT_EQ(atom.number, i + 1);
    EXPECT_EQ(atom.symbol, nuclid_test::kSymbols[i]);
    // insert reports false in second when the name was already there, so two elements sharing a
    // name fail here.
    EXPECT_TRUE(names.insert(atom.name).second) << atom.name;
    EXPECT_GT(atom.mass, 0.0f);
    // Masses rise with the atomic number except for the well-known inversions Ar/K, Co/Ni, Te/I, Th/Pa,
    // U/Np, Pu/Am and a few superheavy mass numbers.
    if (atom.mass < previousMass) {
      // Each inversion is listed by its second element, the one whose mass drops: K comes after
      // the heavier Ar. An element missing from the set must not be lighter than the one before
      // it.
      static const std::set<std::string> inversions = {"K", "Ni", "I", "Pa", "Np", "Am", "Hs"};
      EXPECT_TRUE(inversions.count(atom.symbol)) << atom.mass << " after " << previousMass;
    }
    // Updated after an inversion too, so each element is compared with its direct neighbour and
    // not with the heaviest so far.
    previousMass = atom.mass;
    ASSERT_EQ(atom.color.size(), 3u);
    for (const auto c : atom.color) {
      EXPECT_GE(c, 0);
      EXPECT_LE(c, 255);
    }
    EXPECT_GT(atom.radius, 0.2f);
    EXPECT_LT(atom.radius, 3.0f);
    // -1 is the lowest value allowed; the main-group elements in the next test have limits of 0
    // and up, while Fe, Tc, U and Og have -1.
    EXPECT_GE(atom.valenceLimit, -1);
  }
}

TEST(Atoms, KnownElementFacts) {
  struct Case {
    const char* symbol;
    unsigned number;
    const char* name;
    float mass;
    int valence;
  };
  // Argon has a limit of 0 and iron one of -1: the two are different values and must not be
  // merged.
  const Case cases[] = {
      {"H", 1, "Hydrogen", 1.008f, 1},   {"C", 6, "Carbon", 12.011f, 4},
      {"N", 7, "Nitrogen", 14.007f, 3},  {"O", 8, "Oxygen", 15.999f, 2},
      {"S", 16, "Sulfur", 32.06f, 2},    {"Cl", 17, "Chlorine", 35.45f, 1},
      {"Ar", 18, "Argon", 39.95f, 0},    {"Fe", 26, "Iron", 55.845f, -1},
      {"Cs", 55, "Caesium", 132.91f, 1}, {"Tc", 43, "Technetium", 98.0f, -1},
      {"U", 92, "Uranium", 238.03f, -1}, {"Og", 118, "Oganesson", 294.0f, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.symbol);
    const auto& atom = atoms::atomBySymbol(c.symbol);
    EXPECT_EQ(atom.number, c.number);
    EXPECT_EQ(atom.name, c.name);
    EXPECT_FLOAT_EQ(atom.mass, c.mass);
    EXPECT_EQ(atom.valenceLimit, c.valence);
  }
  EXPECT_EQ(atoms::atomBySymbol("C").color, (std::vector<std::int32_t>{144, 144, 144}));
  EXPECT_EQ(atoms::atomBySymbol("O").color, (std::vector<std::int32_t>{255, 13, 13}));
  EXPECT_FLOAT_EQ(atoms::atomBySymbol("C").radius, 0.76f);
  EXPECT_FLOAT_EQ(atoms::atomBySymbol("H").radius, 0.31f);
}

// Case and blanks count here, unlike in canonicalizeSymbol. The placeholder's own symbol "X" is
// refused as well, so a valid symbol always means a real element.
TEST(Atoms, ValidSymbolTakesOnlyExactSymbols) {
  for (const char* text : {"C", "Cl", "Og", "W"}) EXPECT_TRUE(atoms::validSymbol(text)) << text;
  for (const char* text : {"", "c", "cl", "CL", "cL", " C", "C ", "X", "Xx", "Uue", "D", "Carbon", "6"}) {
    EXPECT_FALSE(atoms::validSymbol(text)) << '"' << text << '"';
  }
  // The explicit length keeps the zero byte inside the view; as a plain C string this would end
  // early and read as a valid "C".
  EXPECT_FALSE(atoms::validSymbol(std::string_view("C\0", 2)));
}

TEST(Atoms, CanonicalizeSymbolIgnoresCaseAndBlanks) {
  // Blanks are dropped at the ends only, so " fe\t" gives "Fe" but "C l" gives nothing. An empty
  // result means no element, and names, digits and non-ASCII bytes all end there.
  const std::pair<const char*, const char*> cases[] = {
      {"C", "C"},       {"c", "C"},       {"cl", "Cl"},   {"CL", "Cl"}, {"cL", "Cl"}, {" fe\t", "Fe"},
      {"\r\nO\n", "O"}, {"co", "Co"},     {"og", "Og"},   {"X", ""},    {"x", ""},    {"", ""},
      {"   ", ""},      {"Xx", ""},       {"carbon", ""}, {"C l", ""},  {"6", ""},    {"C1", ""},
      {"Uue", ""},      {"\xc3\xa9", ""}, {"H2", ""},
  };
  for (const auto& [token, expected] : cases) {
    const auto canonical = atoms::canonicalizeSymbol(token);
    EXPECT_EQ(canonical, expected) << '"' << token << '"';
    // Whatever comes back non-empty must be usable as a lookup key without another check.
    if (!canonical.empty()) {
      EXPECT_TRUE(atoms::validSymbol(canonical));
    }
  }
  EXPECT_EQ(atoms::canonicalizeSymbol(std::string_view("C\0", 2)), "");
}

TEST(Atoms, DefaultRecordIsThePlaceholder) {
  expectPlaceholder(atoms::Atom(), "X");
  // The placeholder's symbol is not an element, so a lookup of "X" gives the placeholder itself.
  expectPlaceholder(atoms::atomBySymbol("X"), "X");
  // The same address for both: all failed lookups share one record, which is why a looked-up "Zz"
  // carries the symbol "X".
  EXPECT_EQ(&atoms::atomBySymbol("X"), &atoms::atomBySymbol("Zz"));
}

TEST(Atoms, UnknownSymbolsGiveThePlaceholderKeepingTheSymbol) {
  // Constructing or cloning makes a new record, so it can keep the symbol asked for; the lookup at
  // the end returns the shared record and cannot. Case is not repaired: "c" is unknown, not
  // carbon.
  expectPlaceholder(atoms::Atom("Zz"), "Zz");
  expectPlaceholder(atoms::Atom("c"), "c");
  const auto clone = atoms::cloneBySymbol("Qq");
  ASSERT_NE(clone, nullptr);
  expectPlaceholder(*clone, "Qq");
  expectPlaceholder(atoms::atomBySymbol(""), "X");
}

TEST(Atoms, ConstructedAndClonedRecordsAreIndependentCopies) {
  const atoms::Atom built("N");
  // Compares whole records by value, so a constructed atom must match the table in every member
  // the operator covers.
  EXPECT_EQ(built, atoms::atomBySymbol("N"));

  const auto first = atoms::cloneBySymbol("N");
  const auto second = atoms::cloneBySymbol("N");
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(first.get(), second.get());
  EXPECT_NE(first.get(), &atoms::atomBySymbol("N"));
  // Changes one clone, then looks for the change in the other clone and in the table; 14.007 and 3
  // must survive in both places a shared record would leak to.
  first->mass = 15.0f;
  first->valenceLimit = 4;
  EXPECT_FLOAT_EQ(second->mass, 14.007f);
  EXPECT_FLOAT_EQ(atoms::atomBySymbol("N").mass, 14.007f);
  EXPECT_EQ(atoms::atomBySymbol("N").valenceLimit, 3);
}

TEST(Atoms, StrNamesEveryMember) {
  // Floats are written in their short form: 12.011 without trailing digits, and a zero mass as
  // "0".
  EXPECT_EQ(atoms::Atom("C").str(),
            "Atom(number=6, symbol=C, name=Carbon, mass=12.011, color=[144, 144, 144], radius=0.76, "
            "valenceLimit=4)");
  EXPECT_EQ(atoms::Atom().str(),
            "Atom(number=0, symbol=X, name=Xc, mass=0, color=[0, 0, 0], radius=0, valenceLimit=-1)");
}

TEST(Atoms, BondRadiusShrinksWithOrder) {
  // Order 0 is drawn like a single bond. The radius then falls strictly up to order 3, and from
  // order 4 on it no longer changes.
  EXPECT_FLOAT_EQ(atoms::getBondRadius(0), atoms::getBondRadius(1));
  EXPECT_GT(atoms::getBondRadius(1), atoms::getBondRadius(2));
  EXPECT_GT(atoms::getBondRadius(2), atoms::getBondRadius(3));
  EXPECT_GE(atoms::getBondRadius(3), atoms::getBondRadius(4));
  // 4000000000 still fits 32 unsigned bits but is beyond a signed int, so a radius computed
  // through a signed or shrinking formula would show up here.
  EXPECT_FLOAT_EQ(atoms::getBondRadius(4), atoms::getBondRadius(4000000000u));
  EXPECT_GT(atoms::getBondRadius(4000000000u), 0.0f);
  // A single bond is thinner than the smallest atom it joins.
  EXPECT_LT(atoms::getBondRadius(1), atoms::atomBySymbol("H").radius);
}

TEST(Atoms, BondVisualColoursTheState) {
  // The state sets only the colour and the order only the radius; order 7 covers values past the
  // last distinct radius.
  for (unsigned order : {0u, 1u, 2u, 3u, 7u}) {
    SCOPED_TRACE(order);
    const auto unchanged = atoms::getBondVisual(order, atoms::BondState::Unchanged);
    const auto broken = atoms::getBondVisual(order, atoms::BondState::Broken);
    const auto formed = atoms::getBondVisual(order, atoms::BondState::Formed);
    EXPECT_FLOAT_EQ(unchanged.radius, atoms::getBondRadius(order));
    EXPECT_FLOAT_EQ(broken.radius, unchanged.radius);
    EXPECT_FLOAT_EQ(formed.radius, unchanged.radius);
    EXPECT_EQ(unchanged.color, (std::array<std::int32_t, 3>{170, 170, 170}));
    EXPECT_EQ(broken.color, (std::array<std::int32_t, 3>{230, 50, 50}));
    EXPECT_EQ(formed.color, (std::array<std::int32_t, 3>{50, 200, 80}));
  }
  // The numeric values are pinned, so reordering the enumerators fails here.
  EXPECT_EQ(static_cast<int>(atoms::BondState::Unchanged), 0);
  EXPECT_EQ(static_cast<int>(atoms::BondState::Broken), 1);
  EXPECT_EQ(static_cast<int>(atoms::BondState::Formed), 2);
  // A state outside the enumerators falls back to the colour of Unchanged.
  EXPECT_EQ(atoms::getBondVisual(1, static_cast<atoms::BondState>(9)).color,
            atoms::getBondVisual(1, atoms::BondState::Unchanged).color);
}

}  // namespace
