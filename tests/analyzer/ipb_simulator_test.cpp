/*
 * Pins the wire format of the simulator state: project, files, atoms, cell box, layout and
 * timesteps. A freshly reset state serves as the main golden case, and smaller tests cover number
 * encodings, unknown fields and damaged input. Together they show which differences in the bytes a
 * reader tolerates and which ones make the whole parse fail.
 */
#include <gtest/gtest.h>

#include <string>

#include "ipb_bytes.hpp"
#include "simulator.pb.h"

namespace {

static_assert(std::is_base_of_v<google::protobuf::MessageLite, ipb::Simulator>);
static_assert(!hasDescriptor<ipb::Simulator>, "generated for the lite runtime");

TEST(IpbSimulator, EmptyMessageIsZeroBytesBothWays) {
  EXPECT_EQ(serialised(ipb::Simulator{}), "");
  ipb::Simulator parsed;
  ASSERT_TRUE(parsed.ParseFromString(""));
  EXPECT_FALSE(parsed.has_project_info());
  EXPECT_FALSE(parsed.has_cell_box());
  EXPECT_EQ(parsed.project_info().project_type(), "");
  EXPECT_EQ(parsed.cell_box().xhi(), 0.0f);
}

// What the simulator dump writes for a state just reset: every message field
// set, even when all of its values are zero.
ipb::Simulator resetState() {
  ipb::Simulator message;
  message.mutable_project_info()->set_project_name("untitled");
  message.mutable_project_info()->set_project_type("UnknownReaxc");
  // A mutable_ call without a set marks the message as present, and it goes out as a tag and
  // length 0. Dropping this call would remove two bytes from the golden string.
  message.mutable_file_container();
  message.mutable_atoms_container();
  message.mutable_cell_box();
  auto* layout = message.mutable_context_layout();
  layout->mutable_conn_range();
  layout->mutable_traj_range();
  layout->mutable_traj_layout()->set_coord_style(4);
  message.mutable_reaxc_parameters();
  return message;
}

TEST(IpbSimulator, ResetStateGoldenBytes) {
  // Lengths nest: the layout record 2a 08 holds two empty ranges of 2 bytes each and the 4 bytes
  // 1a 02 28 04, so 2 + 2 + 4 = 8. The empty timestep list leaves no record at all.
  const std::string golden =
      "0a 18 0a 08 75 6e 74 69 74 6c 65 64 12 0c 55 6e 6b 6e 6f 77 6e 52 65 61 78 63 "
      "12 00 1a 00 22 00 2a 08 0a 00 12 00 1a 02 28 04 3a 00";
  EXPECT_EQ(serialised(resetState()), golden);

  ipb::Simulator parsed;
  ASSERT_TRUE(parsed.ParseFromString(hexBytes(golden)));
  EXPECT_EQ(parsed.project_info().project_name(), "untitled");
  EXPECT_EQ(parsed.project_info().project_type(), "UnknownReaxc");
  EXPECT_TRUE(parsed.has_file_container());
  EXPECT_TRUE(parsed.has_reaxc_parameters());
  EXPECT_TRUE(parsed.context_layout().has_traj_range());
  EXPECT_EQ(parsed.context_layout().traj_layout().coord_style(), 4u);
  EXPECT_EQ(parsed.timesteps_size(), 0);
  // The top-level project_name is a separate field and stays empty even though the one inside
  // project_info is set.
  EXPECT_EQ(parsed.project_name(), "");
}

TEST(IpbSimulator, ElementRecordFields) {
  ipb::XAtom atom;
  atom.set_valence_limit(-1);
  // A negative value is sign-extended to 64 bits before encoding, so -1 takes ten varint bytes.
  EXPECT_EQ(serialised(atom), "38 ff ff ff ff ff ff ff ff ff 01");
  ipb::XAtom parsed;
  ASSERT_TRUE(parsed.ParseFromString(hexBytes("38 ff ff ff ff ff ff ff ff ff 01")));
  EXPECT_EQ(parsed.valence_limit(), -1);

  // Colour components go out packed, zeros included.
  ipb::XAtom coloured;
  coloured.add_color(255.0f);
  coloured.add_color(128.0f);
  coloured.add_color(0.0f);
  EXPECT_EQ(serialised(coloured), "2a 0c 00 00 7f 43 00 00 00 43 00 00 00 00");

  ipb::XAtom carbon;
  carbon.set_number(6);
  carbon.set_symbol("C");
  carbon.set_mass(12.011f);
  carbon.set_name("Carbon");
  carbon.set_radius(0.5f);
  carbon.set_valence_limit(4);
  EXPECT_EQ(serialised(carbon), "08 06 12 01 43 1d 0e 2d 40 41 22 06 43 61 72 62 6f 6e 35 00 00 00 3f 38 04");
}

TEST(IpbSimulator, CellBoundKeepsFloatPrecisionOnly) {
  ipb::CellBox box;
  box.set_xlo(static_cast<float>(0.1));
  ipb::CellBox parsed;
  ASSERT_TRUE(parsed.ParseFromString(box.SerializeAsString()));
  // The bound is stored as a float, so 0.1 comes back as the nearest float widened to double. Code
  // comparing bounds after a reload must not expect the exact original.
  EXPECT_EQ(static_cast<double>(parsed.xlo()), 0.10000000149011612);
}

TEST(IpbSimulator, TimestepsPackedAndUnpackedReadAlike) {
  ipb::Simulator message;
  message.add_timesteps(100);
  message.add_timesteps(200);
  // 200 needs two varint bytes, c8 01: the low seven bits, 72, with the continuation bit set, then
  // 1 * 128. With 64 for 100 the list is 3 bytes long.
  EXPECT_EQ(serialised(message), "32 03 64 c8 01");

  for (const char* hex : {"32 03 64 c8 01", "30 64 30 c8 01"}) {
    SCOPED_TRACE(hex);
    ipb::Simulator parsed;
    ASSERT_TRUE(parsed.ParseFromString(hexBytes(hex)));
    ASSERT_EQ(parsed.timesteps_size(), 2);
    EXPECT_EQ(parsed.timesteps(0), 100u);
    EXPECT_EQ(parsed.timesteps(1), 200u);
  }
}

TEST(IpbSimulator, UnknownFieldsAndWrongWireTypesArePreserved) {
  // Field 15 (varint) is not in the schema; field 1 arrives as fixed32
  // instead of a message.
  const std::string input = "0d 01 00 00 00 3a 00 78 01";
  ipb::Simulator parsed;
  ASSERT_TRUE(parsed.ParseFromString(hexBytes(input)));
  // A known field number with the wrong wire type is no parse error; the record is kept as unknown
  // and project_info stays absent.
  EXPECT_FALSE(parsed.has_project_info());
  EXPECT_TRUE(parsed.has_reaxc_parameters());
  // Known fields first, then the preserved ones.
  EXPECT_EQ(serialised(parsed), "3a 00 0d 01 00 00 00 78 01");
}

TEST(IpbSimulator, MalformedInputFailsToParse) {
  struct Case {
    const char* what;
    std::string bytes;
  };
  ipb::Simulator invalidUtf8;
  invalidUtf8.mutable_file_container()->set_spec_fpath("/runs/\xff.reaxc");
  // In the first input, hex 18 announces 24 bytes and 4 follow. In the second, ff has its
  // continuation bit set and no byte comes after it.
  const Case cases[] = {
      {"length past the end", hexBytes("0a 18 0a 08 75 6e")},
      {"cut inside a varint", hexBytes("30 ff")},
      // Written anyway (with a complaint in the protobuf log), rejected on read.
      {"path that is not UTF-8", invalidUtf8.SerializeAsString()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // An empty string parses without error, so an input that came out empty could not show a
    // rejection.
    ASSERT_FALSE(c.bytes.empty());
    ipb::Simulator parsed;
    EXPECT_FALSE(parsed.ParseFromString(c.bytes));
  }
}

TEST(IpbSimulator, TypeNames) {
  EXPECT_EQ(ipb::Simulator{}.GetTypeName(), "ipb.Simulator");
  EXPECT_EQ(ipb::ProjectInfo{}.GetTypeName(), "ipb.ProjectInfo");
  EXPECT_EQ(ipb::FileContainer{}.GetTypeName(), "ipb.FileContainer");
  EXPECT_EQ(ipb::AtomsContainer{}.GetTypeName(), "ipb.AtomsContainer");
  EXPECT_EQ(ipb::Id2Type{}.GetTypeName(), "ipb.Id2Type");
  EXPECT_EQ(ipb::Type2Atom{}.GetTypeName(), "ipb.Type2Atom");
  EXPECT_EQ(ipb::XAtom{}.GetTypeName(), "ipb.XAtom");
  EXPECT_EQ(ipb::CellBox{}.GetTypeName(), "ipb.CellBox");
  EXPECT_EQ(ipb::ContextBlockLayout{}.GetTypeName(), "ipb.ContextBlockLayout");
  EXPECT_EQ(ipb::Range{}.GetTypeName(), "ipb.Range");
  EXPECT_EQ(ipb::TrajLayout{}.GetTypeName(), "ipb.TrajLayout");
  EXPECT_EQ(ipb::ReaxcParameters{}.GetTypeName(), "ipb.ReaxcParameters");
}

TEST(IpbSimulator, AtomsContainerGoldenBytes) {
  ipb::AtomsContainer atoms;
  auto* id = atoms.add_id_types();
  id->set_atom_id(1);
  id->set_atom_type(2);
  auto* type = atoms.add_type_atoms();
  type->set_atom_type(2);
  type->mutable_atom()->set_symbol("H");
  // Both relations travel as lists of pairs: atom 1 has type 2, and type 2 has the record for H.
  // The type number links the two lists.
  EXPECT_EQ(serialised(atoms), "0a 04 08 01 10 02 12 07 08 02 12 03 12 01 48");
}

}  // namespace
