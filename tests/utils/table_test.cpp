/*
 * Checks a table of rows with optional column headers and row labels: writing it as separated
 * text, reading columns and labels back as other types, and editing its size. Most write tests
 * fill the public fields, write to a string and compare the whole text, so one stray separator
 * fails them. File tests use a temporary folder. Reading rests on a converter that trims and
 * parses strings; its failures go to the process-wide logger, which a capture object redirects for
 * the length of a test.
 */
#include "utils/table.hpp"

#include <gtest/gtest.h>
#include <spdlog/sinks/ostream_sink.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using table::detail::TableImpl;
using table::detail::ValueConverter;

using FloatTable = TableImpl<float, std::string, unsigned int, table::detail::Operation::Create>;
using TextTable = TableImpl<std::string, std::string, unsigned int, table::detail::Operation::Create>;
using NumberTable = TableImpl<unsigned int, std::string, unsigned int, table::detail::Operation::Create>;

// Routes the process-wide logger into a string for the life of the object.
class LogCapture {
 public:
  // Saving the old logger keeps it alive and lets the destructor put it back.
  LogCapture() : previous_(spdlog::default_logger()) {
    // The sink refers to the stream member instead of copying it. The destructor body restores the
    // old logger before the members are destroyed, so the default logger doesn't keep writing to a
    // dead stream.
    auto sink = std::make_shared<spdlog::sinks::ostream_sink_mt>(stream_);
    auto logger = std::make_shared<spdlog::logger>("capture", sink);
    logger->set_pattern("[%l] %v");
    logger->set_level(spdlog::level::trace);
    spdlog::set_default_logger(logger);
  }
  ~LogCapture() { spdlog::set_default_logger(previous_); }
  std::string text() const { return stream_.str(); }

 private:
  std::shared_ptr<spdlog::logger> previous_;
  std::ostringstream stream_;
};

// The cell values are exact in binary, so their printed text holds no rounding surprises.
FloatTable phaseTable() {
  FloatTable t;
  t.index.name = "Timesteps";
  t.headers.values = {"Gas", "Liquid"};
  t.index.values = {100, 200};
  t.rows = {{1.5f, 0.25f}, {2.0f, 0.125f}};
  return t;
}

// Also expects the write to succeed, so callers only need to compare the text.
template <typename Table>
std::string csv(const Table& t, bool withHeader, bool withIndex) {
  std::ostringstream out;
  EXPECT_TRUE(t.write(out, withHeader, withIndex));
  return out.str();
}

// Binary mode keeps line endings as they were written.
std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

TEST(TableWrite, HeaderAndIndexFlags) {
  auto t = phaseTable();
  EXPECT_EQ(csv(t, true, true), "Timesteps,Gas,Liquid\n100,1.5,0.25\n200,2,0.125\n");
  EXPECT_EQ(csv(t, false, true), "100,1.5,0.25\n200,2,0.125\n");
  t.index.name.clear();
  EXPECT_EQ(csv(t, true, false), "Gas,Liquid\n1.5,0.25\n2,0.125\n");
}

TEST(TableWrite, HeaderLineAndRowsAlwaysAlign) {
  // Row labels without an index name are not written, so the header line
  // does not fall one cell short of the rows.
  auto t = phaseTable();
  t.index.name.clear();
  EXPECT_EQ(csv(t, true, true), "Gas,Liquid\n1.5,0.25\n2,0.125\n");

  // An index name without the index flag stays out of the header line.
  t = phaseTable();
  EXPECT_EQ(csv(t, true, false), "Gas,Liquid\n1.5,0.25\n2,0.125\n");

  // An index name without row labels gives empty leading cells.
  t.index.values.clear();
  EXPECT_EQ(csv(t, true, true), "Timesteps,Gas,Liquid\n,1.5,0.25\n,2,0.125\n");
}

TEST(TableWrite, NoColumnLabelsMeansNoHeaderLine) {
  auto t = phaseTable();
  t.headers.values.clear();
  EXPECT_EQ(csv(t, true, true), "100,1.5,0.25\n200,2,0.125\n");
  EXPECT_EQ(csv(t, true, false), "1.5,0.25\n2,0.125\n");
}

TEST(TableWrite, EmptyTablesAndRows) {
  EXPECT_EQ(csv(FloatTable{}, true, true), "");

  auto t = phaseTable();
  // With the rows gone the header line is still written.
  t.rows.clear();
  t.index.values.clear();
  EXPECT_EQ(csv(t, true, true), "Timesteps,Gas,Liquid\n");

  t = phaseTable();
  t.rows[0].clear();
  // An empty row still gets its label and a separator, giving "100,"; without labels it becomes an
  // empty line, so the number of lines matches the number of rows.
  EXPECT_EQ(csv(t, false, true), "100,\n200,2,0.125\n");
  EXPECT_EQ(csv(t, false, false), "\n2,0.125\n");
}

TEST(TableWrite, NumberCellText) {
  FloatTable floats;
  // Floats print with up to six significant digits, so 1234567 becomes 1.23457e+06 and very small
  // values switch to an exponent.
  floats.rows = {{1.5f, 0.00001f, 1234567.0f, 0.1f, -3.0f}};
  EXPECT_EQ(csv(floats, true, true), "1.5,1e-05,1.23457e+06,0.1,-3\n");

  NumberTable numbers;
  numbers.headers.values = {"Timesteps", "Molecules Number"};
  numbers.index.values = {0, 1};
  // 4294967295 is the largest 32-bit unsigned value; a signed conversion on the way would print
  // -1.
  numbers.rows = {{0, 4294967295u}, {100, 7}};
  EXPECT_EQ(csv(numbers, true, true), "Timesteps,Molecules Number\n0,4294967295\n100,7\n");
}

TEST(TableWrite, TextCellEnclosing) {
  struct Case {
    std::string cell;
    std::string written;
  };
  const std::vector<Case> cases = {
      {"a,b", "\"a,b\""},
      {"a b", "\"a b\""},
      {"say\"hi", "say\"hi"},  // a quote alone needs no enclosing, stays single
      {",\"", "\",\"\"\""},    // enclosed, quote doubled
      {"two \"words\"", "\"two \"\"words\"\"\""},
      {"line\nbreak", "line\nbreak"},  // line-break quoting is off
      {"CH4", "CH4"},
      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cell);
    TextTable t;
    // The neighbours x and y show that the separators around the tested cell stay in place.
    t.rows = {{"x", c.cell, "y"}};
    EXPECT_EQ(csv(t, true, false), "x," + c.written + ",y\n");
  }
}

TEST(TableWrite, TextSettings) {
  TextTable t;
  t.rows = {{"a b", "line\r\nbreak", "p;q"}};
  // With this on, a line break is reason enough to enclose a cell. "p;q" stays bare, because the
  // semicolon is not the separator yet.
  t.quoteLineBreaks = true;
  EXPECT_EQ(csv(t, false, false), "\"a b\",\"line\r\nbreak\",p;q\n");
  // Now the semicolon cell needs enclosing, and with the new quote character.
  t.separator = ';';
  t.quote = '\'';
  t.quoteLineBreaks = false;
  EXPECT_EQ(csv(t, false, false), "'a b';line\r\nbreak;'p;q'\n");
  // Turning quoting off wins over the cell contents: even a cell holding the separator is written
  // bare.
  t.quoted = false;
  EXPECT_EQ(csv(t, false, false), "a b;line\r\nbreak;p;q\n");
}

TEST(TableWrite, StatisticsTableAsTheDumpWritesIt) {
  TextTable t;
  t.headers.values = {"Molecules", "Number"};
  // The labels are set but the index flag is off, so they must not appear in the output.
  t.index.values = {0, 1};
  t.rows = {{"C2H6O", "12"}, {"H2O", "3"}};
  EXPECT_EQ(csv(t, true, false), "Molecules,Number\nC2H6O,12\nH2O,3\n");
}

class TableWriteFile : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("nivarel_table_test_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

TEST_F(TableWriteFile, WritesAndReplacesTheFile) {
  const auto path = dir_ / "mass.csv";
  {
    // The old text is longer than the 46 characters written next, so leftovers would show if the
    // file weren't emptied first.
    std::ofstream old(path);
    old << "old content that is longer than the new one\n\n\n\n\n\n\n\n\n\n\n\n\n\n";
  }
  EXPECT_TRUE(phaseTable().write(path.string(), true, true));
  EXPECT_EQ(readFile(path), "Timesteps,Gas,Liquid\n100,1.5,0.25\n200,2,0.125\n");
}

TEST_F(TableWriteFile, EmptyPathFallsBackToName) {
  auto t = phaseTable();
  t.name = (dir_ / "named.csv").string();
  // An empty path makes the table's own name serve as the path.
  EXPECT_TRUE(t.write(std::string(), false, false));
  EXPECT_EQ(readFile(t.name), "1.5,0.25\n2,0.125\n");
}

TEST_F(TableWriteFile, Failures) {
  struct Case {
    std::string path;
    std::string log;
  };
  const std::string missing = (dir_ / "no" / "such" / "folder" / "t.csv").string();
  // The cases fail at different points: no path at all, a file that can't be opened, and a write
  // that fails after opening. phaseTable has no name, so the empty path has nothing to fall back
  // on.
  const std::vector<Case> cases = {
      {"", "[error] Failed: File path is empty, return\n"},
      {missing, "[error] Failed: Open file `" + missing + "` failed, return\n"},
      {dir_.string(), "[error] Failed: Open file `" + dir_.string() + "` failed, return\n"},
      // A full disk is reported, not taken for a written file.
      {"/dev/full", "[error] Failed: Write file `/dev/full` failed, return\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    // A new capture for each case, so the log must hold exactly that one message.
    LogCapture log;
    EXPECT_FALSE(phaseTable().write(c.path, true, true));
    EXPECT_EQ(log.text(), c.log);
  }
  // A failed write must not create the missing folders.
  EXPECT_FALSE(fs::exists(dir_ / "no"));
  EXPECT_TRUE(fs::is_empty(dir_));
}

TEST(TableRead, ColumnSkipsShortRows) {
  NumberTable t;
  t.rows = {{1, 2, 3}, {4, 5}, {6, 7, 8, 9}};
  // The second row has only two cells and is left out, not padded, so positions in the result need
  // not match row numbers.
  EXPECT_EQ(t.column<double>(2), (std::vector<double>{3, 8}));
  EXPECT_EQ(t.column<double>(0), (std::vector<double>{1, 4, 6}));
  // The longest row has four cells, so index 4 is past the end of all of them.
  EXPECT_TRUE(t.column<double>(4).empty());
  EXPECT_EQ(t.column<double>(1, [](const unsigned& v) { return v * 0.5; }),
            (std::vector<double>{1, 2.5, 3.5}));
}

TEST(TableRead, TextColumnConvertsCells) {
  TextTable t;
  t.rows = {{"CH4", "12"}, {"H2O", " 3 "}, {"CO"}};
  // " 3 " is trimmed before parsing, and the one-cell row is skipped.
  EXPECT_EQ(t.column<double>(1), (std::vector<double>{12, 3}));
  EXPECT_EQ(t.column<std::string>(0), (std::vector<std::string>{"CH4", "H2O", "CO"}));
}

TEST(TableRead, IndexAndHeaderValues) {
  auto t = phaseTable();
  EXPECT_EQ(t.indexValues<double>(), (std::vector<double>{100, 200}));
  EXPECT_EQ(t.indexValues<double>([](const unsigned& v) { return v / 100.0; }), (std::vector<double>{1, 2}));

  t.headers.values = {" Gas ", "Liquid"};
  EXPECT_EQ(t.headerValues<std::string>({}), (std::vector<std::string>{"Gas", "Liquid"}));
  // A converter gets the raw text: " Gas " counts 5 characters with its spaces, while the call
  // without a converter above returns it trimmed.
  EXPECT_EQ(t.headerValues<std::size_t>([](const std::string& s) { return s.size(); }),
            (std::vector<std::size_t>{5, 6}));

  LogCapture log;
  // A label that doesn't convert becomes 0 instead of being dropped, so the result keeps one entry
  // for each header.
  EXPECT_EQ(t.headerValues<unsigned int>({}), (std::vector<unsigned int>{0, 0}));
  EXPECT_EQ(log.text(),
            "[error] Failed: convert string value[ Gas ] to type[unsigned int] failed!, return\n"
            "[error] Failed: convert string value[Liquid] to type[unsigned int] failed!, return\n");
}

TEST(TableEdit, ClearKeepsNameAndSettings) {
  auto t = phaseTable();
  t.headers.name = "Phases";
  t.name = "mass.csv";
  t.separator = ';';
  // Contents and labels go, including the header and index names, while the table's name and
  // separator survive.
  t.clear();
  EXPECT_TRUE(t.rows.empty());
  EXPECT_TRUE(t.headers.name.empty());
  EXPECT_TRUE(t.headers.values.empty());
  EXPECT_TRUE(t.index.name.empty());
  EXPECT_TRUE(t.index.values.empty());
  EXPECT_EQ(t.name, "mass.csv");
  EXPECT_EQ(t.separator, ';');
}

TEST(TableEdit, ResizeKeepsLabelsAndReplacesRows) {
  auto t = phaseTable();
  // Three rows by five columns: the labels already there stay and the new ones are 0 or empty, but
  // the old cell values are discarded.
  t.resize(3, 5);
  EXPECT_EQ(t.index.values, (std::vector<unsigned>{100, 200, 0}));
  EXPECT_EQ(t.headers.values, (std::vector<std::string>{"Gas", "Liquid", "", "", ""}));
  ASSERT_EQ(t.rows.size(), 3u);
  for (const auto& row : t.rows) {
    EXPECT_EQ(row, (std::vector<float>(5, 0.0f)));
  }
}

TEST(TableDefaults, NewTableIsEmptyWithCsvSettings) {
  const FloatTable t;
  EXPECT_TRUE(t.headers.values.empty() && t.index.values.empty() && t.rows.empty());
  EXPECT_TRUE(t.name.empty());
  EXPECT_EQ(t.separator, ',');
  EXPECT_TRUE(t.quoted);
  EXPECT_EQ(t.quote, '"');
  EXPECT_FALSE(t.quoteLineBreaks);
  EXPECT_EQ(t.comment, '#');
}

TEST(ValueConverter, ToUnsigned) {
  struct Case {
    const char* text;
    std::optional<unsigned int> value;
  };
  // Surrounding whitespace is accepted, inner whitespace is not. 0x1A is 1 * 16 + 10 = 26.
  // 4294967296 and 0x100000000 are both one past the 32-bit maximum and must fail instead of
  // wrapping to 0. Signs are refused, even a plus.
  const Case cases[] = {
      {" 42 ", 42u},
      {"\t7\r\n", 7u},
      {"0", 0u},
      {"4294967295", 4294967295u},
      {"0x1A", 26u},
      {"0X1a", 26u},
      {"0xFFFFFFFF", 4294967295u},
      {"-1", std::nullopt},
      {"4294967296", std::nullopt},
      {"", std::nullopt},
      {"   ", std::nullopt},
      {"0x", std::nullopt},
      {"0x1G", std::nullopt},
      {"0x100000000", std::nullopt},
      {"+5", std::nullopt},
      {"12abc", std::nullopt},
      {"1 2", std::nullopt},
      {"1.5", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ValueConverter<std::string>::convert<unsigned int>(c.text), c.value);
  }
}

TEST(ValueConverter, ToFloat) {
  struct Case {
    const char* text;
    std::optional<float> value;
  };
  // Unlike the unsigned conversion, a leading plus is accepted. 0x1p3 is a hexadecimal float, 1 *
  // 2^3 = 8. Trailing characters fail the whole text, so "1,5" does not turn into 1.
  const Case cases[] = {
      {"1e3", 1000.0f},       {" 1.5 ", 1.5f},        {"-3", -3.0f},      {"1e-05", 1e-05f},
      {"1e+05", 100000.0f},   {"0.1", 0.1f},          {"+2.5", 2.5f},     {"0x1p3", 8.0f},
      {"1e39", std::nullopt},  // beyond float range
      {"abc", std::nullopt},  {"1.5x", std::nullopt}, {"", std::nullopt}, {"1,5", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ValueConverter<std::string>::convert<float>(c.text), c.value);
  }
  const auto inf = ValueConverter<std::string>::convert<float>("inf");
  // Asserted because the next line dereferences the optional.
  ASSERT_TRUE(inf.has_value());
  EXPECT_TRUE(std::isinf(*inf));
}

TEST(ValueConverter, ToText) {
  EXPECT_EQ(ValueConverter<std::string>::convert<std::string>("  a b \n"), "a b");
  // Text that is nothing but whitespace counts as no value, not as an empty string.
  EXPECT_EQ(ValueConverter<std::string>::convert<std::string>(" \t "), std::nullopt);
}

// Stands in for QString: a string type built from UTF-8 bytes.
struct Utf8Text {
  std::string bytes;
  // The conversion needs only this static function taking a pointer and a length, so no string
  // library has to be linked here.
  static Utf8Text fromUtf8(const char* data, std::ptrdiff_t size) {
    return {std::string(data, static_cast<std::size_t>(size))};
  }
};

TEST(ValueConverter, ToUtf8StringType) {
  // Only the outer spaces go; the multi-byte character must come through byte for byte.
  const auto text = ValueConverter<std::string>::convert<Utf8Text>(" C\xe2\x82\x82H ");
  ASSERT_TRUE(text.has_value());
  EXPECT_EQ(text->bytes, "C\xe2\x82\x82H");
}

TEST(ValueConverter, GetLogsAndDefaultsWhenNothingConverts) {
  LogCapture log;
  // get has no way to report failure to its caller: it logs an error and returns the type's
  // default value.
  EXPECT_EQ(ValueConverter<std::string>::get<unsigned int>("-4"), 0u);
  EXPECT_EQ(ValueConverter<std::string>::get<float>("x"), 0.0f);
  EXPECT_EQ(ValueConverter<std::string>::get<std::string>("  "), "");
  EXPECT_EQ(ValueConverter<std::string>::get<Utf8Text>("").bytes, "");
  // The text between the brackets is the untrimmed input. The last line depends on how GCC spells
  // an unnamed namespace in a type name.
  EXPECT_EQ(log.text(),
            "[error] Failed: convert string value[-4] to type[unsigned int] failed!, return\n"
            "[error] Failed: convert string value[x] to type[float] failed!, return\n"
            "[error] Failed: convert string value[  ] to type[std::string] failed!, return\n"
            "[error] Failed: convert string value[] to type[{anonymous}::Utf8Text] failed!, return\n");
}

TEST(ValueConverter, GetPrefersTheConverter) {
  LogCapture log;
  const std::function<unsigned int(const std::string&)> length = [](const std::string& s) {
    return static_cast<unsigned int>(s.size());
  };
  // "abc" is not a number, so 3 can only come from the converter, and the empty log shows that
  // parsing was not tried and reported first.
  EXPECT_EQ(ValueConverter<std::string>::get<unsigned int>("abc", length), 3u);
  EXPECT_EQ(ValueConverter<std::string>::get<unsigned int>(" 9 "), 9u);
  EXPECT_EQ(log.text(), "");
}

}  // namespace
