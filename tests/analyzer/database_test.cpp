/*
 * Checks how DatabaseTable::dump and DatabaseTable::load turn tables of unsigned counts, floats
 * and strings into protobuf files and back. On the writing side, a table goes through the
 * fixture's dumped(), and the bytes that reach the disk are compared with hex written out by hand
 * or with what protobuf's own serialiser makes of the same table. On the reading side, files are
 * put together from ipb::Table messages or raw wire bytes and then loaded. The failure tests pin
 * the status code and the exact message, and check that the caller's table or the file already at
 * the path is unchanged.
 */
#include "analyzer/database.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <charconv>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "analyzer/pb_file.h"
#include "analyzer/results.h"
#include "database.pb.h"
#include "test_files.h"

using analyzer::internal::DatabaseTable;
using test_files::readBytes;
using test_files::writeBytes;

namespace {

// 64-bit FNV-1a: a fingerprint of the bytes of the larger files.
std::uint64_t fingerprint(const std::string& bytes) {
  // The two constants are the standard offset basis and prime of 64-bit FNV-1a. The multiplication
  // is meant to wrap modulo 2^64, and the xor comes before it; swapping the two gives plain FNV-1
  // and other fingerprints.
  std::uint64_t hash = 14695981039346656037ULL;
  // The loop variable has to be unsigned: a signed char such as 0xfe would be sign-extended and
  // flip the upper 56 bits of the hash as well.
  for (unsigned char byte : bytes) {
    hash ^= byte;
    hash *= 1099511628211ULL;
  }
  return hash;
}

// The message protobuf itself builds from a table, every label and cell as text.
template <typename V>
std::string serialisedByProtobuf(const DatabaseTable::Table<V>& table) {
  ipb::Table message;
  message.set_index_name(table.index.name);
  // Labels and cells are strings in the message, not varints, so 4294967295 is stored as ten
  // digits.
  for (uint32_t label : table.index.values) message.add_indices(std::to_string(label));
  message.set_header_name(table.headers.name);
  for (const std::string& label : table.headers.values) message.add_headers(label);
  for (const auto& row : table.rows) {
    ipb::RowValue* stored = message.add_rows();
    for (const V& cell : row) {
      // The branch is chosen at compile time because std::to_chars has no overload for strings; an
      // ordinary if would not compile for StringTable.
      if constexpr (std::is_same_v<V, std::string>) {
        stored->add_values(cell);
      } else {
        char text[64];
        // Without a format or precision, to_chars writes the shortest text that reads back to the
        // same float, and plain decimal digits for integers. It adds no terminating zero, so the
        // string is built from the range up to the returned pointer.
        stored->add_values(std::string(text, std::to_chars(text, text + sizeof text, cell).ptr));
      }
    }
  }
  return message.SerializeAsString();
}

class DatabaseTest : public ::testing::Test {
 protected:
  // Dumps a copy of the table to table.dp in the test's directory and returns the bytes of that
  // file. Tests that load afterwards rely on this fixed name.
  template <typename V>
  std::string dumped(const DatabaseTable::Table<V>& table) {
    const std::string path = dir_ / "table.dp";
    const analyzer::Status status =
        DatabaseTable::dump(std::make_shared<DatabaseTable::Table<V>>(table), path);
    // EXPECT rather than ASSERT, because the ASSERT macros return without a value and cannot be
    // used in a function that returns a string.
    EXPECT_TRUE(status.ok()) << status.message();
    return readBytes(path);
  }

  // GoogleTest builds a new fixture object for each test, so this member is constructed anew each
  // time as well.
  test_files::TempDir dir_{"database"};
};

// A protobuf message with no field set serialises to zero bytes, so an empty file is a valid empty
// table and not a damaged one. The load starts from a null pointer and must create the table
// itself.
TEST_F(DatabaseTest, EmptyTableIsAnEmptyFileAndLoadsBackEmpty) {
  EXPECT_EQ(dumped(analyzer::UIntTable{}), "");
  std::shared_ptr<analyzer::UIntTable> table;
  ASSERT_TRUE(DatabaseTable::load(table, dir_ / "table.dp").ok());
  ASSERT_TRUE(table);
  EXPECT_TRUE(table->rows.empty());
  EXPECT_TRUE(table->headers.values.empty());
  EXPECT_TRUE(table->index.values.empty());
}

TEST_F(DatabaseTest, UnsignedTableWithoutNamesGoldenBytes) {
  // No index or header name: fields 1 and 3 are left out; an empty label and an empty row are records of
  // length 0.
  analyzer::UIntTable table;
  // A record is a tag, a length and the text. The label 0 becomes 12 01 30, where 0x12 is field 2
  // with wire type 2, and the ten digits of 4294967295 get the length 0a. The row {7, 0} holds two
  // cells of three bytes, hence 2a 06.
  table.index.values = {0, 4294967295U, 12};
  table.headers.values = {"N", ""};
  table.rows = {{7, 0}, {}, {4294967295U}};
  EXPECT_EQ(test_files::hexBytes(dumped(table)),
            "12 01 30 12 0a 34 32 39 34 39 36 37 32 39 35 12 02 31 32 22 01 4e 22 00 2a 06 0a 01 37 0a 01 "
            "30 2a 00 2a 0c 0a 0a 34 32 39 34 39 36 37 32 39 35");
}

TEST_F(DatabaseTest, FloatTableGoldenBytes) {
  // The shortest text that reads back to the same float.
  analyzer::FloatTable table;
  table.index.name = "Timesteps";
  table.index.values = {0, 10};
  table.headers.name = "Species";
  table.headers.values = {"a", "b", "c", "d"};
  // The values cover the choice between fixed and scientific notation: 1e+05 takes five characters
  // against six for 100000, while 1000 is shorter than 1e+03. The sign of -0 is kept, -3.0 loses
  // its fraction and infinity becomes inf.
  table.rows = {{0.1F, 1e-7F, -0.0F, 1000.0F},
                {1e+05F, 12.5F, -3.0F, std::numeric_limits<float>::infinity()}};
  EXPECT_EQ(test_files::hexBytes(dumped(table)),
            "0a 09 54 69 6d 65 73 74 65 70 73 12 01 30 12 02 31 30 1a 07 53 70 65 63 69 65 73 22 01 61 22 "
            "01 62 22 01 63 22 01 64 2a 16 0a 03 30 2e 31 0a 05 31 65 2d 30 37 0a 02 2d 30 0a 04 31 30 30 "
            "30 2a 16 0a 05 31 65 2b 30 35 0a 04 31 32 2e 35 0a 02 2d 33 0a 03 69 6e 66");
}

TEST_F(DatabaseTest, StringTableGoldenBytes) {
  // Text is stored as it is: blanks, separators and an empty cell included.
  analyzer::StringTable table;
  table.headers.name = "Formula";
  table.headers.values = {" x ", "Number"};
  // The rows differ in width and the last one holds a two-byte UTF-8 character, so its cell length
  // is 02: lengths count bytes, not characters.
  table.rows = {{"CH4", " 5 "}, {"", "a,b"}, {"\xc3\xa9"}};
  EXPECT_EQ(test_files::hexBytes(dumped(table)),
            "1a 07 46 6f 72 6d 75 6c 61 22 03 20 78 20 22 06 4e 75 6d 62 65 72 2a 0a 0a 03 43 48 34 0a 03 "
            "20 35 20 2a 07 0a 00 0a 03 61 2c 62 2a 04 0a 02 c3 a9");
}

TEST_F(DatabaseTest, LargerTablesGoldenFingerprints) {
  // Rows whose records need length prefixes of two and three bytes.
  analyzer::UIntTable numbers;
  numbers.index.name = "Timesteps";
  numbers.headers.values.resize(40);
  for (std::size_t c = 0; c < 40; ++c) numbers.headers.values[c] = "C" + std::to_string(c) + "H4";
  for (uint32_t r = 0; r < 300; ++r) {
    numbers.index.values.push_back(r * 100);
    std::vector<uint32_t> row;
    // The largest cell is 299 * 7919 + 39 * 39 * 104729 = 161660590, so nothing wraps. Forty cells
    // of several digits take a row past 127 bytes, where its length prefix grows to two bytes.
    for (uint32_t c = 0; c < 40; ++c) row.push_back(r * 7919U + c * c * 104729U);
    numbers.rows.push_back(row);
  }
  const std::string numberBytes = dumped(numbers);
  // The comparison with protobuf shows that the encoding is right; the size and fingerprint below
  // it pin the bytes themselves, so a change that altered both sides alike would still be noticed.
  EXPECT_EQ(numberBytes, serialisedByProtobuf(numbers));
  EXPECT_EQ(numberBytes.size(), 122636U);
  EXPECT_EQ(fingerprint(numberBytes), 4232373593557908765ULL);

  analyzer::FloatTable mass;
  mass.rows.emplace_back();
  // One row of 5000 cells passes 16383 bytes and so needs a three-byte length: 48563 is one tag
  // byte, three length bytes and 48559 bytes of cells.
  for (int c = 0; c < 5000; ++c) mass.rows[0].push_back(static_cast<float>(c) / 7.0F);
  const std::string massBytes = dumped(mass);
  EXPECT_EQ(massBytes, serialisedByProtobuf(mass));
  EXPECT_EQ(massBytes.size(), 48563U);
  EXPECT_EQ(fingerprint(massBytes), 6384636064417554730ULL);

  analyzer::StringTable text;
  text.headers.values = {"Formula"};
  // The expected size adds up as 9 bytes for the header, 1 + 2 + 203 for the first row and 1 + 3 +
  // 20006 for the second, 20225 in all. The cells themselves also need prefixes of two and three
  // bytes here.
  text.rows = {{std::string(200, 'C')}, {std::string(20000, 'H'), ""}};
  const std::string textBytes = dumped(text);
  EXPECT_EQ(textBytes, serialisedByProtobuf(text));
  EXPECT_EQ(textBytes.size(), 20225U);
  EXPECT_EQ(fingerprint(textBytes), 2857403038169008339ULL);
}

// Rows of mostly zeros, as molecules tables hold them: runs of zeros of every length around the
// encoder's steps, counts of every digit count, rows of many widths, and enough rows to be written
// in many pieces.
analyzer::UIntTable sparseCounts() {
  // The values include both sides of several steps in digit count, such as 9 and 10, 99 and 100,
  // 999999999 and 1000000000, and end with the largest uint32_t.
  const uint32_t values[] = {1, 9, 10, 99, 100, 65535, 999999999, 1000000000, 4294967295U};
  const std::size_t widths[] = {0, 1, 7, 8, 9, 16, 255, 256, 257, 769, 5000};
  analyzer::UIntTable table;
  uint32_t seed = 12345;
  // A linear congruential generator with a fixed seed, wrapping modulo 2^32. Each call of
  // sparseCounts() therefore returns the same table, and changing the number or order of next()
  // calls changes the data of the tests that use it.
  const auto next = [&seed] { return seed = seed * 1103515245U + 12345U; };
  for (uint32_t r = 0; r < 700; ++r) {
    std::vector<uint32_t> row(widths[r % std::size(widths)], 0U);
    // The first value lands in column 0, 1 or 2 and later ones follow 1 to 600 columns on, which
    // leaves runs of 0 to 599 zeros between them. The added 1 guarantees progress.
    for (std::size_t c = next() % 3; c < row.size(); c += 1 + next() % 600)
      row[c] = values[next() % std::size(values)];
    // Ends every fifth row that has cells on a non-zero value, so that rows without trailing zeros
    // occur too. The empty() check is needed because width 0 is among the widths and back() on an
    // empty vector is undefined.
    if (!row.empty() && r % 5 == 0) row.back() = values[r % std::size(values)];
    table.index.values.push_back(r);
    table.rows.push_back(std::move(row));
  }
  return table;
}

TEST_F(DatabaseTest, SparseCountRowsAreTheBytesProtobufWrites) {
  const analyzer::UIntTable table = sparseCounts();
  EXPECT_EQ(dumped(table), serialisedByProtobuf(table));
}

TEST_F(DatabaseTest, ConcatenatedMessagesMergeAsProtobufDoes) {
  // A later non-empty name wins; labels and rows are appended.
  ipb::Table first;
  first.set_index_name("Timesteps");
  first.add_indices("0");
  first.set_header_name("Species");
  first.add_headers("CH4");
  first.add_rows()->add_values("1");
  ipb::Table second;
  // The second message sets no header name, so Species from the first one survives while Frame
  // replaces Timesteps.
  second.set_index_name("Frame");
  // Labels are trimmed on loading and a row label may be hexadecimal: " 0x10 " becomes 16 and " H2
  // " becomes H2.
  second.add_indices(" 0x10 ");
  second.add_headers(" H2 ");
  // A row without cells is still a record and must come back as an empty row, not vanish between
  // {1} and {3}.
  second.add_rows();
  second.add_rows()->add_values("3");
  const std::string path = dir_ / "table.dp";
  writeBytes(path, first.SerializeAsString() + second.SerializeAsString());
  std::shared_ptr<analyzer::UIntTable> table;
  ASSERT_TRUE(DatabaseTable::load(table, path).ok());
  EXPECT_EQ(table->index.name, "Frame");
  EXPECT_EQ(table->index.values, (std::vector<uint32_t>{0, 16}));
  EXPECT_EQ(table->headers.name, "Species");
  EXPECT_EQ(table->headers.values, (std::vector<std::string>{"CH4", "H2"}));
  EXPECT_EQ(table->rows, (std::vector<std::vector<uint32_t>>{{1}, {}, {3}}));
}

// A tag is the field number times 8 plus the wire type: 0x5b is 11 * 8 + 3 and opens group 11,
// 0x5c closes it, and 0x2d is field 5 with wire type 5. A known field number with an unexpected
// wire type counts as unknown, so the varint in field 1 leaves the index name empty.
TEST_F(DatabaseTest, UnknownFieldsAndOtherWireTypesAreSkipped) {
  // Groups nested as deep as protobuf allows, field 9 as a varint, field 1 as a varint, a group 10 holding a
  // string, field 5 as fixed32, and inside a row a field 2 string: none of them is a known string field, so
  // all are skipped.
  const std::string bytes = std::string(100, '\x5b') + std::string(100, '\x5c') +
                            std::string("\x48\x96\x01", 3) + std::string("\x08\x01", 2) +
                            std::string("\x53\x0a\x01z\x54", 5) + std::string("\x2d\x01\x02\x03\x04", 5) +
                            std::string("\x2a\x06\x0a\x01\x37\x12\x01y", 8);
  const std::string path = dir_ / "table.dp";
  writeBytes(path, bytes);
  std::shared_ptr<analyzer::UIntTable> table;
  ASSERT_TRUE(DatabaseTable::load(table, path).ok());
  EXPECT_EQ(table->index.name, "");
  EXPECT_EQ(table->rows, (std::vector<std::vector<uint32_t>>{{7}}));
}

TEST_F(DatabaseTest, DamagedFilesFailWithParsePbFileFailedAndKeepTheTable) {
  ipb::Table good;
  good.add_indices("5");
  good.add_rows()->add_values("12");
  good.add_rows()->add_values("13");
  // Cutting two bytes removes only the digits of 13. The label and the first row are complete
  // before the damage, so a loader that filled the caller's table while parsing would be caught.
  const std::string whole = good.SerializeAsString();
  struct Case {
    const char* what;
    std::string bytes;
  };
  // The byte strings pass their length explicitly because a literal containing \x00 would
  // otherwise end there. Some cases fail on one limit alone: the six-byte tag 8a 80 80 80 80 00
  // would decode to 0x0a, and the five-byte length 80 80 80 80 10 means 2^32. The last case nests
  // 101 groups, one more than the depth accepted in the test above.
  const std::vector<Case> cases = {
      {"cut in the middle of a row", whole.substr(0, whole.size() - 2)},
      {"cut in a length prefix", std::string("\x2a", 1)},
      {"length beyond the end", std::string("\x2a\xff\xff\xff\x07\x0a", 6)},
      {"a zero tag", whole + std::string("\x00", 1)},
      {"field number 0", std::string("\x02\x00", 2)},
      {"an end-group tag", std::string("\x0c", 1)},
      {"wire type 7", std::string("\x0f", 1)},
      {"a group left open", std::string("\x53\x0a\x01z", 4)},
      {"an end-group tag in a row", std::string("\x2a\x01\x0c", 3)},
      {"a row cut inside a cell", std::string("\x2a\x03\x0a\x05\x31", 5)},
      {"invalid UTF-8 in a cell", std::string("\x2a\x04\x0a\x02\xc3\x28", 6)},
      {"invalid UTF-8 in the index name", std::string("\x0a\x01\xfe", 3)},
      {"invalid UTF-8 in a row label", std::string("\x12\x01\xfe", 3)},
      {"invalid UTF-8 in the header name", std::string("\x1a\x01\xfe", 3)},
      {"invalid UTF-8 in a column label", std::string("\x22\x01\xfe", 3)},
      {"garbage", std::string("\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff", 11)},
      {"a tag of six bytes", std::string("\x8a\x80\x80\x80\x80\x00\x00", 7)},
      {"a tag of six bytes in a group", std::string("\x5b\x88\x80\x80\x80\x80\x00\x01\x5c", 9)},
      {"a length of five bytes beyond 32 bits", std::string("\x0a\x80\x80\x80\x80\x10", 6)},
      {"a length of six bytes in a row", std::string("\x2a\x08\x12\x80\x80\x80\x80\x80\x80\x00", 10)},
      {"a fixed32 field cut off", std::string("\x2d\x01", 2)},
      {"a fixed64 field cut off in a group", std::string("\x5b\x11\x01\x02", 4)},
      {"an unknown field running past the end", std::string("\x7a\x05\x01", 3)},
      {"a group closed by another field", std::string("\x5b\x64", 2)},
      {"groups nested too deep", std::string(101, '\x5b') + std::string(101, '\x5c')},
  };
  const std::string path = dir_ / "table.dp";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    writeBytes(path, c.bytes);
    auto table = std::make_shared<analyzer::UIntTable>();
    table->rows = {{9}};
    // Remembers the address as well as the contents: a failed load may neither point the caller at
    // a new table nor change the old one.
    const auto* object = table.get();
    const analyzer::Status status = DatabaseTable::load(table, path);
    EXPECT_EQ(status.code(), AnalyzerError_t::ParsePbFileFailed);
    EXPECT_EQ(status.message(), "Parse database " + path + " failed");
    EXPECT_EQ(table.get(), object);
    EXPECT_EQ(table->rows, (std::vector<std::vector<uint32_t>>{{9}}));
  }
}

TEST_F(DatabaseTest, TextThatDoesNotConvertIsNamedInTheFailure) {
  struct Case {
    std::vector<std::string> labels;
    std::vector<std::vector<std::string>> rows;
    std::string detail;
  };
  // These files are valid protobuf whose text does not fit uint32_t; 4294967296 is one too many.
  // In the first case both the label and the cell are bad, and the label is the one reported. Rows
  // are counted from 0, so row 1 is the second.
  const std::vector<Case> cases = {
      {{"1", "-1"}, {{"x"}}, "row label `-1` is not a number"},
      {{}, {{"1", "2"}, {"3", "4294967296"}}, "cell `4294967296` of row 1 does not convert"},
      {{}, {{"1"}, {" "}}, "cell ` ` of row 1 does not convert"},
  };
  const std::string path = dir_ / "table.dp";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.detail);
    ipb::Table stored;
    for (const std::string& label : c.labels) stored.add_indices(label);
    for (const auto& row : c.rows) {
      ipb::RowValue* added = stored.add_rows();
      for (const std::string& cell : row) added->add_values(cell);
    }
    writeBytes(path, stored.SerializeAsString());
    auto table = std::make_shared<analyzer::UIntTable>();
    table->index.values = {8};
    table->rows = {{9}};
    const analyzer::Status status = DatabaseTable::load(table, path);
    EXPECT_EQ(status.code(), AnalyzerError_t::ParsePbFileFailed);
    EXPECT_EQ(status.message(), "Parse database " + path + " failed: " + c.detail);
    EXPECT_EQ(table->index.values, std::vector<uint32_t>{8});
    EXPECT_EQ(table->rows, (std::vector<std::vector<uint32_t>>{{9}}));
  }
}

// Counts written by hand in forms the engine does not write read as the general text conversion reads them.
TEST_F(DatabaseTest, CountsInUnusualFormsConvertAsText) {
  ipb::Table stored;
  ipb::RowValue* row = stored.add_rows();
  // A leading zero does not mean octal and 0x does mean hexadecimal: 007 reads as 7 and 0x1f as
  // 31. A leading blank is skipped.
  for (const char* cell : {"007", "4294967295", "123456789", " 5", "0x1f", "0"}) row->add_values(cell);
  const std::string path = dir_ / "table.dp";
  writeBytes(path, stored.SerializeAsString());
  std::shared_ptr<analyzer::UIntTable> table;
  ASSERT_TRUE(DatabaseTable::load(table, path).ok());
  EXPECT_EQ(table->rows, (std::vector<std::vector<uint32_t>>{{7, 4294967295U, 123456789, 5, 31, 0}}));
}

// The byte 0xfe cannot occur in UTF-8. Dumping does not check for that, but loading does, and the
// pointer that was null before the load stays null.
TEST_F(DatabaseTest, TextThatIsNotUtf8IsWrittenButDoesNotLoad) {
  analyzer::StringTable table;
  table.rows = {{"ab\xfe"}};
  const std::string bytes = dumped(table);
  EXPECT_EQ(test_files::hexBytes(bytes), "2a 05 0a 03 61 62 fe");
  std::shared_ptr<analyzer::StringTable> loaded;
  const analyzer::Status status = DatabaseTable::load(loaded, dir_ / "table.dp");
  EXPECT_EQ(status.code(), AnalyzerError_t::ParsePbFileFailed);
  EXPECT_EQ(status.message(), "Parse database " + (dir_ / "table.dp") + " failed");
  EXPECT_FALSE(loaded);
}

TEST_F(DatabaseTest, RowAboveTheMessageLimitFailsAndKeepsTheFile) {
  auto small = std::make_shared<analyzer::UIntTable>();
  small->index.values = {0, 1, 2};
  small->rows = {{1, 2}, {3, 4, 5, 6, 7, 8, 9, 10}, {1}};
  // Far into a table written in many pieces.
  auto sparse = std::make_shared<analyzer::UIntTable>(sparseCounts());
  // 6000 cells of three bytes make exactly 18000 bytes, the limit itself. Only the tag and the
  // three-byte length bring the record to 18004, so this case shows that they count towards the
  // limit.
  sparse->rows[650].assign(6000, 7U);
  const struct {
    std::shared_ptr<analyzer::UIntTable> table;
    std::size_t limit;
    std::size_t record;  // the first record above the limit, with its tag and length
  } cases[] = {
      {small, 12, 27},        // the first row is 8 bytes as a record, the second 27
      {sparse, 18000, 18004}  // every other row below 16,000 bytes
  };
  for (const auto& c : cases) {
    const std::string path = dir_ / "table.dp";
    writeBytes(path, "old");
    // The limit is reached through a reference and shared by later dumps, so it is lowered for
    // this one call and restored before any check runs.
    auto& limit = analyzer::internal::pbMessageLimit();
    const std::size_t saved = limit;
    limit = c.limit;
    const analyzer::Status status = DatabaseTable::dump(c.table, path);
    limit = saved;
    EXPECT_EQ(status.code(), AnalyzerError_t::SerializePbFileFailed);
    EXPECT_EQ(status.message(),
              fmt::format("Serialize database {} failed: a record of {} bytes exceeds the {}-byte "
                          "limit of one protobuf message",
                          path, c.record, c.limit));
    EXPECT_EQ(readBytes(path), "old");
  }
}

TEST_F(DatabaseTest, AFailedWriteOfLargePiecesKeepsTheFile) {
  // Rows of far more than the stream's buffer go straight to the file.
  auto sparse = std::make_shared<analyzer::UIntTable>(sparseCounts());
  // Makes sure that the 256 KiB limit below is hit in the middle of the table; a smaller table
  // could be written whole and the dump would succeed.
  ASSERT_GT(serialisedByProtobuf(*sparse).size(), 1000000U);
  const std::string path = dir_ / "table.dp";
  auto previous = std::make_shared<analyzer::UIntTable>();
  previous->index.values = {5};
  previous->rows = {{1, 2, 3}};
  const rlim_t limits[] = {
      1,          // the buffered labels fail before the rows
      256 << 10,  // the rows fail part of the way
  };
  for (const rlim_t bytes : limits) {
    // Each round starts by putting a good file in place while no size limit is active, so there is
    // something to preserve.
    ASSERT_TRUE(DatabaseTable::dump(previous, path).ok());
    const std::string good = readBytes(path);
    analyzer::Status status;
    {
      // The inner block ends the limit's lifetime before the file is read back and before the next
      // round dumps again.
      test_files::FileSizeLimit full(bytes);
      status = DatabaseTable::dump(sparse, path);
    }
    EXPECT_EQ(status.code(), AnalyzerError_t::SerializePbFileFailed) << bytes;
    EXPECT_EQ(status.message(), "Serialize database " + path + " failed: File too large");
    EXPECT_EQ(readBytes(path), good);
    EXPECT_EQ(test_files::entryCount(dir_.path()), 1u) << "the staging file is removed";
  }
}

TEST_F(DatabaseTest, LoadsAFileAboveTwoGibibytes) {
  // Rows around three unknown fields of almost 2 GiB each, kept as holes of a sparse file.
  ipb::Table before;
  before.set_index_name("Timesteps");
  before.add_indices("0");
  before.add_rows()->add_values("1");
  ipb::Table after;
  after.add_indices("10");
  after.add_rows()->add_values("2");
  const std::string path = dir_ / "table.dp";
  {
    std::ofstream stream(path, std::ios::binary);
    stream << before.SerializeAsString();
    for (int i = 0; i < 3; ++i) {
      // 0x7a is field 15 with wire type 2, and f0 ff ff ff 07 is the length 0x7ffffff0, just below
      // 2^31.
      stream.write("\x7a\xf0\xff\xff\xff\x07", 6);
      // Skips the payload without writing it, which leaves a hole on file systems that support
      // them. The file grows only when something is written after the seek, so the last hole
      // depends on the message that follows the loop.
      stream.seekp(0x7ffffff0, std::ios::cur);
    }
    stream << after.SerializeAsString();
  }
  // Three payloads of 2147483632 bytes put the second message past the 4 GiB mark, so offsets of
  // 32 bits would not reach it. The stream is closed by then, as its block has ended.
  ASSERT_GT(std::filesystem::file_size(path), 5ULL << 30);
  std::shared_ptr<analyzer::UIntTable> table;
  ASSERT_TRUE(DatabaseTable::load(table, path).ok());
  EXPECT_EQ(table->index.name, "Timesteps");
  EXPECT_EQ(table->index.values, (std::vector<uint32_t>{0, 10}));
  EXPECT_EQ(table->rows, (std::vector<std::vector<uint32_t>>{{1}, {2}}));
}

// A file that cannot be opened fails with the system's reason; a load leaves the pointer empty and a
// dump leaves what stands at the path.
TEST_F(DatabaseTest, OpenFailuresNameTheSystemsReason) {
  namespace fs = std::filesystem;
  const std::string unreadable = dir_ / "unreadable.dp";
  // An empty file would load as an empty table, so the missing permission is the only reason for
  // the load to fail.
  writeBytes(unreadable, "");
  fs::permissions(unreadable, fs::perms::none);
  const std::string readOnly = dir_ / "read-only";
  fs::create_directory(readOnly);
  // Listing and entering the folder stay allowed; without write permission no file can be created
  // in it.
  fs::permissions(readOnly, fs::perms::owner_read | fs::perms::owner_exec);
  const std::string folder = dir_ / "folder.dp";
  // The subfolder makes the folder non-empty and serves as a marker that the dump over it left it
  // in place.
  fs::create_directories(folder + "/kept");
  struct Case {
    const char* name;
    bool load;
    std::string path;
    AnalyzerError_t code;
    std::string message;
  };
  const Case cases[] = {
      {"load: nothing at the path", true, dir_ / "none.dp", AnalyzerError_t::FileNotFound,
       "Database " + (dir_ / "none.dp") + " not found"},
      {"load: a folder", true, folder, AnalyzerError_t::FileOpenFailed,
       "Open database " + folder + " failed: Is a directory"},
      {"load: no read permission", true, unreadable, AnalyzerError_t::FileOpenFailed,
       "Open database " + unreadable + " failed: Permission denied"},
      {"dump: into a missing folder", false, dir_ / "missing/table.dp", AnalyzerError_t::FileOpenFailed,
       "Open database " + (dir_ / "missing/table.dp") + " failed: No such file or directory"},
      {"dump: into a read-only folder", false, readOnly + "/table.dp", AnalyzerError_t::FileOpenFailed,
       "Open database " + readOnly + "/table.dp failed: Permission denied"},
      {"dump: over a folder", false, folder, AnalyzerError_t::FileOpenFailed,
       "Open database " + folder + " failed: Is a directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const test_files::PermissionsEnforced enforced;  // root's too
    analyzer::Status status;
    if (c.load) {
      std::shared_ptr<analyzer::UIntTable> table;
      status = DatabaseTable::load(table, c.path);
      EXPECT_FALSE(table);
    } else {
      auto table = std::make_shared<analyzer::UIntTable>();
      table->rows = {{1, 2}};
      status = DatabaseTable::dump(table, c.path);
    }
    EXPECT_EQ(status.code(), c.code);
    EXPECT_EQ(status.message(), c.message);
  }
  EXPECT_TRUE(fs::is_empty(readOnly));
  EXPECT_TRUE(fs::is_directory(folder + "/kept"));
  // The three entries are unreadable.dp, read-only and folder.dp. The failed dump into missing/
  // must not have created that folder either.
  EXPECT_EQ(test_files::entryCount(dir_.path()), 3u) << "no staging file is left";
}

}  // namespace
