/*
 * Loads element tables from protobuf files into the process-wide atom table and checks what
 * lookups see afterwards. Small encoders build files byte by byte, so a test can place one exact
 * defect and compare the logged reason. The fixture shares one scratch folder and one log file
 * among all tests. Since the table and the stored path outlive each test, the tests depend on
 * their order: the first needs an untouched path, and those that swap the table load the generated
 * file again before they end.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "element_symbols.h"
#include "nuclid/atoms.h"
#include "tellog/tellog.h"

namespace fs = std::filesystem;

namespace {

const std::string kAtomsPb = NIVAREL_BUILD_DATA "/atoms/atoms.pb";

// Protobuf wire encoding, enough to write element tables by hand.
std::string varint(std::uint64_t v) {
  std::string out;
  // Seven bits at a time, lowest first, with the top bit set while more follow: 300 becomes AC 02.
  // Zero skips the loop and still yields one byte.
  while (v >= 0x80) {
    out.push_back(static_cast<char>((v & 0x7F) | 0x80));
    v >>= 7;
  }
  out.push_back(static_cast<char>(v));
  return out;
}
// The low three bits hold the wire type and the rest the field number: field 15 as a varint is 15
// * 8 + 0 = 120, still a single byte.
std::string key(int field, int wireType) { return varint(static_cast<std::uint64_t>(field << 3 | wireType)); }
std::string varintField(int field, std::uint64_t v) { return key(field, 0) + varint(v); }
std::string bytesField(int field, const std::string& bytes) {
  return key(field, 2) + varint(bytes.size()) + bytes;
}
std::string floatField(int field, float f) {
  std::string bytes(4, '\0');
  // Copies the float in the byte order of the host, which is the wire order on little-endian
  // machines only.
  std::memcpy(bytes.data(), &f, 4);
  return key(field, 5) + bytes;
}

struct Element {
  std::uint32_t number;
  std::string symbol;
  std::string name;
  float mass;
  std::vector<std::int32_t> color;
  float radius;
  std::int32_t valence;

  // Fields are written in ascending order, none left out, because GeneratedFileStartsWithHydrogen
  // compares these bytes directly with the generator's.
  std::string bytes() const {
    std::string packed;
    // Widened through a signed 64-bit value, as protobuf does for int32, so a negative component
    // would take ten bytes. 256 becomes 80 02.
    for (const auto c : color) packed += varint(static_cast<std::uint64_t>(static_cast<std::int64_t>(c)));
    // Zigzag keeps small negative numbers short: 1 becomes 2, -1 becomes 1 and -2 becomes 3.
    const auto zigzag = static_cast<std::uint32_t>((valence << 1) ^ (valence >> 31));
    return varintField(1, number) + bytesField(2, symbol) + bytesField(3, name) + floatField(4, mass) +
           bytesField(5, packed) + floatField(6, radius) + varintField(7, zigzag);
  }
};

// The count is a separate argument, so a test can announce a number that does not match the
// elements. It is written last, which lets a reader notice a file cut between two elements.
std::string tableBytes(std::uint32_t version, const std::vector<Element>& elements, std::uint32_t count) {
  std::string out = varintField(1, version);
  for (const auto& e : elements) out += bytesField(2, e.bytes());
  return out + varintField(15, count);
}

const Element kHydrogen{1, "H", "Hydrogen", 1.008f, {255, 255, 255}, 0.31f, 1};
// An element the built-in table does not have, so finding "Zq" proves that a file's table is in
// use.
const Element kTestium{200, "Zq", "Testium", 400.5f, {1, 2, 3}, 1.5f, 6};

std::string readAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

class Depository : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = fs::temp_directory_path() / ("nuclid_depository_test_" + std::to_string(::getpid()));
    // Clears what an earlier run with the same process id may have left.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    tellog::setup(0, "%v", (dir_ / "log.txt").string());
  }
  static void TearDownTestSuite() { fs::remove_all(dir_); }

  static fs::path write(const std::string& name, const std::string& bytes) {
    const auto path = dir_ / name;
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    return path;
  }

  static std::string log() {
    // Flushed first, since buffered lines would be missing from the file. The log is never emptied
    // between tests, so callers search it instead of comparing it whole.
    tellog::instance().flush();
    return readAll(dir_ / "log.txt");
  }

  // "Og" is missing from the small hand-made tables and "Zq" from the built-in one, so together
  // they tell which table is active.
  static void expectBuiltInTable() {
    EXPECT_TRUE(atoms::validSymbol("Og"));
    EXPECT_FALSE(atoms::validSymbol("Zq"));
    EXPECT_EQ(atoms::atomBySymbol("C").name, "Carbon");
    EXPECT_FLOAT_EQ(atoms::atomBySymbol("C").mass, 12.011f);
  }

  static inline fs::path dir_;
};

// Runs first: nothing is stored before a path is set.
TEST_F(Depository, NoPathStoredAtFirst) {
  EXPECT_EQ(atoms::depository::getProtobufPath(), "");
  // An empty argument means the stored path; with none stored the load fails, and the log line has
  // nothing between "from" and the colon.
  EXPECT_FALSE(atoms::depository::load(""));
  EXPECT_NE(log().find("Failed to load atoms from : no atoms file path set\n"), std::string::npos) << log();
  expectBuiltInTable();
}

TEST_F(Depository, SetProtobufPathStoresNonEmptyPaths) {
  EXPECT_TRUE(atoms::depository::setProtobufPath("/opt/nivarel/data/atoms/atoms.pb"));
  EXPECT_EQ(atoms::depository::getProtobufPath(), "/opt/nivarel/data/atoms/atoms.pb");
  EXPECT_FALSE(atoms::depository::setProtobufPath(""));
  // The view is three bytes long with a zero in the middle; as a C string the path would silently
  // become "a".
  EXPECT_FALSE(atoms::depository::setProtobufPath(std::string_view("a\0b", 3)));
  // A refused path leaves the earlier one in place.
  EXPECT_EQ(atoms::depository::getProtobufPath(), "/opt/nivarel/data/atoms/atoms.pb");
}

TEST_F(Depository, GeneratedFileHoldsTheBuiltInTable) {
  // Copies, not references, taken before the load, so the comparison below sets the file against
  // the built-in records and not against itself.
  std::vector<atoms::Atom> builtIn;
  for (const auto& symbol : nuclid_test::kSymbols) builtIn.push_back(atoms::atomBySymbol(symbol));

  ASSERT_TRUE(atoms::depository::setProtobufPath(kAtomsPb));
  ASSERT_TRUE(atoms::depository::load(""));
  for (std::size_t i = 0; i < builtIn.size(); ++i) {
    EXPECT_EQ(atoms::atomBySymbol(nuclid_test::kSymbols[i]), builtIn[i]) << builtIn[i].str();
  }
  EXPECT_FLOAT_EQ(atoms::atomBySymbol("H").mass, 1.008f);
  EXPECT_FLOAT_EQ(atoms::atomBySymbol("C").mass, 12.011f);
  EXPECT_FLOAT_EQ(atoms::atomBySymbol("O").mass, 15.999f);
  EXPECT_EQ(atoms::atomBySymbol("Og").number, 118u);
  EXPECT_EQ(atoms::canonicalizeSymbol("cl"), "Cl");
  EXPECT_EQ(atoms::atomBySymbol("X").name, "Xc");
}

TEST_F(Depository, GeneratedFileStartsWithHydrogen) {
  const auto bytes = readAll(kAtomsPb);
  const auto head = varintField(1, 1) + bytesField(2, kHydrogen.bytes());
  ASSERT_GE(bytes.size(), head.size());
  EXPECT_EQ(bytes.substr(0, head.size()), head);
  // Both the key of field 15 and the value 118 are below 128 and take one byte each, so the count
  // must be exactly the last two bytes.
  EXPECT_EQ(bytes.substr(bytes.size() - 2), varintField(15, 118));
}

TEST_F(Depository, LoadedFileReplacesTheTable) {
  // A reference held across the load on purpose: it must stay readable after its table has been
  // replaced.
  const auto& carbon = atoms::atomBySymbol("C");
  const auto path = write("two.pb", tableBytes(1, {kHydrogen, kTestium}, 2));
  // The stored path points to the good file while another is loaded by explicit path, so the load
  // with an empty path at the end brings the full table back.
  ASSERT_TRUE(atoms::depository::setProtobufPath(kAtomsPb));
  ASSERT_TRUE(atoms::depository::load(path.string()));
  // An explicit path does not replace the stored one.
  EXPECT_EQ(atoms::depository::getProtobufPath(), kAtomsPb);

  // The new table replaces the old one and is not merged into it: carbon is gone, and its lookup
  // gives the placeholder with number 0.
  EXPECT_FALSE(atoms::validSymbol("C"));
  EXPECT_TRUE(atoms::validSymbol("Zq"));
  EXPECT_EQ(atoms::canonicalizeSymbol("ZQ"), "Zq");
  EXPECT_EQ(atoms::canonicalizeSymbol("c"), "");
  const auto& testium = atoms::atomBySymbol("Zq");
  EXPECT_EQ(testium.number, 200u);
  EXPECT_EQ(testium.name, "Testium");
  EXPECT_FLOAT_EQ(testium.mass, 400.5f);
  EXPECT_EQ(testium.color, (std::vector<std::int32_t>{1, 2, 3}));
  EXPECT_FLOAT_EQ(testium.radius, 1.5f);
  EXPECT_EQ(testium.valenceLimit, 6);
  EXPECT_EQ(atoms::atomBySymbol("C").number, 0u);
  // A record handed out before the load is still readable.
  EXPECT_EQ(carbon.name, "Carbon");

  ASSERT_TRUE(atoms::depository::load(""));
  expectBuiltInTable();
}

TEST_F(Depository, BadFilesFailAndKeepTheTable) {
  // Each record below differs from a good one in a single member, so only the check under test can
  // refuse it.
  auto noColour = kHydrogen;
  noColour.color = {255, 255};
  auto zeroNumber = kHydrogen;
  zeroNumber.number = 0;
  auto placeholderSymbol = kHydrogen;
  placeholderSymbol.symbol = "X";
  auto lowerSymbol = kHydrogen;
  lowerSymbol.symbol = "h";
  auto nanMass = kHydrogen;
  nanMass.mass = std::nanf("");
  auto lowValence = kHydrogen;
  lowValence.valence = -2;
  auto brightColour = kHydrogen;
  brightColour.color = {256, 0, 0};
  auto twin = kTestium;
  // The symbol repeats but the number stays 200, and sameNumber does the reverse, so the two
  // duplicate checks are reached separately.
  twin.symbol = "H";
  auto sameNumber = kTestium;
  sameNumber.number = 1;

  struct Case {
    const char* name;
    std::string bytes;
    std::string reason;
  };
  // In the binary case ten bytes announce a continuation, more than a varint may have. A file
  // without a count reads as announcing 0, and one with neither elements nor a wrong count is
  // still refused for being empty of elements.
  const Case cases[] = {
      {"empty.pb", "", "empty file"},
      {"noelements.pb", varintField(1, 1) + varintField(15, 0), "no elements"},
      {"text.pb", "H 1.008 Hydrogen\n", "not an element table"},
      {"binary.pb", std::string("\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\x01", 11), "not an element table"},
      {"version.pb", tableBytes(2, {kHydrogen}, 1), "format version 2, expected 1"},
      {"count.pb", tableBytes(1, {kHydrogen}, 2), "1 elements where 2 are announced"},
      {"nocount.pb", varintField(1, 1) + bytesField(2, kHydrogen.bytes()),
       "1 elements where 0 are announced"},
      {"colour.pb", tableBytes(1, {noColour}, 1), "element 1: colour without exactly three components"},
      {"bright.pb", tableBytes(1, {brightColour}, 1), "element 1: colour component outside 0 to 255"},
      {"number.pb", tableBytes(1, {zeroNumber}, 1), "element 1: atomic number 0"},
      {"x.pb", tableBytes(1, {placeholderSymbol}, 1), "element 1: bad symbol"},
      {"lower.pb", tableBytes(1, {lowerSymbol}, 1), "element 1: bad symbol"},
      {"nan.pb", tableBytes(1, {nanMass}, 1), "element 1: mass not positive"},
      {"valence.pb", tableBytes(1, {lowValence}, 1), "element 1: valence limit below -1"},
      {"twin.pb", tableBytes(1, {kHydrogen, twin}, 2), "element 2: symbol H repeated"},
      {"same.pb", tableBytes(1, {kHydrogen, sameNumber}, 2), "element 2: atomic number 1 repeated"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto path = write(c.name, c.bytes);
    EXPECT_FALSE(atoms::depository::load(path.string()));
    // The path is part of the line, so a search of the growing log finds this case's own message
    // and not that of an earlier one.
    const auto line = "Failed to load atoms from " + path.string() + ": " + c.reason + "\n";
    EXPECT_NE(log().find(line), std::string::npos) << log();
    // Checked after every file: a load that fails halfway must not leave part of its elements
    // behind.
    expectBuiltInTable();
  }

  const auto missing = dir_ / "missing" / "atoms.pb";
  EXPECT_FALSE(atoms::depository::load(missing.string()));
  EXPECT_NE(log().find("Failed to load atoms from " + missing.string() + ": no such file\n"),
            std::string::npos);
  EXPECT_FALSE(atoms::depository::load(dir_.string()));
  EXPECT_NE(log().find("Failed to load atoms from " + dir_.string() + ": not a regular file\n"),
            std::string::npos);
  // Storing does not require the file to exist; only the load fails, and it keeps the table like
  // an explicit path does.
  ASSERT_TRUE(atoms::depository::setProtobufPath(missing.string()));
  EXPECT_FALSE(atoms::depository::load(""));
  expectBuiltInTable();
}

TEST_F(Depository, EveryTruncationOfTheGeneratedFileFails) {
  // Starts from the small table, so a cut file that was accepted, even in part, would show as
  // carbon appearing.
  ASSERT_TRUE(atoms::depository::load(write("two.pb", tableBytes(1, {kHydrogen, kTestium}, 2)).string()));
  const auto bytes = readAll(kAtomsPb);
  // Guards the loop: an unreadable file would give no bytes, and the loop would pass without
  // trying a single cut.
  ASSERT_GT(bytes.size(), 118u * 20);
  const auto path = dir_ / "cut.pb";
  // Raised for the loop, which produces one failed load for each byte of the file, and set back
  // afterwards because other tests read the log.
  tellog::setLevel(6);
  // Runs from an empty file to one byte short. A cut between two elements is still well-formed
  // protobuf and is caught only because the count at the end is gone.
  for (std::size_t size = 0; size < bytes.size(); ++size) {
    write("cut.pb", bytes.substr(0, size));
    ASSERT_FALSE(atoms::depository::load(path.string())) << "cut at " << size;
  }
  tellog::setLevel(0);
  // Still the two-element table loaded above.
  EXPECT_TRUE(atoms::validSymbol("Zq"));
  EXPECT_FALSE(atoms::validSymbol("C"));
  // Puts the full table back, so the small one does not outlive this test.
  ASSERT_TRUE(atoms::depository::load(kAtomsPb));
  expectBuiltInTable();
}

}  // namespace
