/*
 * Checks the lite-runtime table message, whose labels and cell values are all strings, against
 * hand-written bytes and back. Labels and rows are separate lists, so empty entries have to
 * survive the trip, or later ones would move to the wrong place.
 */
#include <gtest/gtest.h>

#include <string>

#include "database.pb.h"
#include "ipb_bytes.hpp"

namespace {

static_assert(std::is_base_of_v<google::protobuf::MessageLite, ipb::Table>);
static_assert(!hasDescriptor<ipb::Table>, "generated for the lite runtime");

TEST(IpbDatabase, EmptyTableIsZeroBytesBothWays) {
  EXPECT_EQ(serialised(ipb::Table{}), "");
  ipb::Table parsed;
  ASSERT_TRUE(parsed.ParseFromString(""));
  EXPECT_EQ(parsed.rows_size(), 0);
}

TEST(IpbDatabase, TableGoldenBytes) {
  // Strings are never packed; an empty row and an empty label are records of
  // length 0.
  ipb::Table table;
  table.set_index_name("Timesteps");
  table.add_indices("100");
  table.add_indices("200");
  table.add_headers("Gas");
  table.add_headers("");
  table.add_rows()->add_values("1.5");
  table.add_rows();
  const std::string golden =
      "0a 09 54 69 6d 65 73 74 65 70 73 12 03 31 30 30 12 03 32 30 30 "
      "22 03 47 61 73 22 00 2a 05 0a 03 31 2e 35 2a 00";
  EXPECT_EQ(serialised(table), golden);

  ipb::Table parsed;
  ASSERT_TRUE(parsed.ParseFromString(hexBytes(golden)));
  EXPECT_EQ(parsed.index_name(), "Timesteps");
  ASSERT_EQ(parsed.indices_size(), 2);
  EXPECT_EQ(parsed.indices(1), "200");
  // The golden bytes hold no record for header_name, and an absent string reads as empty, so unset
  // and empty look the same to a reader.
  EXPECT_EQ(parsed.header_name(), "");
  ASSERT_EQ(parsed.headers_size(), 2);
  EXPECT_EQ(parsed.headers(1), "");
  ASSERT_EQ(parsed.rows_size(), 2);
  EXPECT_EQ(parsed.rows(0).values(0), "1.5");
  EXPECT_EQ(parsed.rows(1).values_size(), 0);
}

TEST(IpbDatabase, MalformedInputFailsToParse) {
  for (const char* field : {"index_name", "indices", "header_name", "headers", "values"}) {
    SCOPED_TRACE(field);
    ipb::Table table;
    const std::string bad = "ab\xfe";
    // Each pass spoils one field and leaves the others unset, so a failure names the field that
    // was not validated as UTF-8. Wrapping the name in std::string compares text instead of
    // pointers.
    if (field == std::string("index_name")) table.set_index_name(bad);
    if (field == std::string("indices")) table.add_indices(bad);
    if (field == std::string("header_name")) table.set_header_name(bad);
    if (field == std::string("headers")) table.add_headers(bad);
    if (field == std::string("values")) table.add_rows()->add_values(bad);
    ipb::Table parsed;
    EXPECT_FALSE(parsed.ParseFromString(table.SerializeAsString()));
  }
  ipb::Table parsed;
  // The record announces 9 bytes and only 3 follow.
  EXPECT_FALSE(parsed.ParseFromString(hexBytes("0a 09 54 69 6d")));
}

TEST(IpbDatabase, TypeNames) {
  EXPECT_EQ(ipb::Table{}.GetTypeName(), "ipb.Table");
  EXPECT_EQ(ipb::RowValue{}.GetTypeName(), "ipb.RowValue");
}

}  // namespace
