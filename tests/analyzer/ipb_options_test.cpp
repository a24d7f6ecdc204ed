/*
 * Fixes the byte form of the options message and its parts, and checks how absent, zero and
 * malformed fields behave on reading. The tests start either from the state built by resetOptions
 * or from an empty message, and compare against hand-written bytes. The element record from the
 * simulator schema is included because it has to stay interchangeable with the one used for user
 * atoms.
 */
#include <gtest/gtest.h>

#include <string>

#include "ipb_bytes.hpp"
#include "options.pb.h"
#include "simulator.pb.h"

namespace {

static_assert(std::is_base_of_v<google::protobuf::MessageLite, ipb::Options>);
static_assert(!hasDescriptor<ipb::Options>, "generated for the lite runtime");

// What the options dump writes for options just reset on an eight-thread
// machine: partition 5/41, seven cores, zero temperatures.
ipb::Options resetOptions() {
  ipb::Options message;
  message.mutable_carbon_number()->set_liquid_start(5);
  message.mutable_carbon_number()->set_solid_start(41);
  message.set_cpu_cores(7);
  message.mutable_temperature();
  return message;
}

TEST(IpbOptions, ResetOptionsGoldenBytes) {
  // The solid start 41 is hex 29. The closing 1a 00 is the temperature message, which is present
  // because resetOptions touched it, although both its values are zero.
  EXPECT_EQ(serialised(resetOptions()), "0a 04 08 05 10 29 10 07 1a 00");
}

TEST(IpbOptions, ValidIndicesArePackedWithTheirZero) {
  auto message = resetOptions();
  for (unsigned index : {0u, 2u, 4u}) {
    message.mutable_timestep()->add_valid_indices(index);
  }
  // The outer 22 05 is the timestep message and the inner 22 03 its packed index list. A zero
  // inside a packed list is written, unlike a zero in a plain scalar field.
  const std::string golden = "0a 04 08 05 10 29 10 07 1a 00 22 05 22 03 00 02 04";
  EXPECT_EQ(serialised(message), golden);

  ipb::Options parsed;
  ASSERT_TRUE(parsed.ParseFromString(hexBytes(golden)));
  ASSERT_EQ(parsed.timestep().valid_indices_size(), 3);
  EXPECT_EQ(parsed.timestep().valid_indices(0), 0u);
  EXPECT_EQ(parsed.timestep().valid_indices(2), 4u);
  EXPECT_EQ(parsed.timestep().start(), 0u);
  EXPECT_FALSE(parsed.has_user_atoms());
}

TEST(IpbOptions, TemperatureRecord) {
  ipb::Options message;
  message.mutable_temperature()->set_initial(300.0f);
  message.mutable_temperature()->set_terminal(3000.0f);
  // Floats go out little-endian: 300.0f is 43960000 in hex and becomes 00 00 96 43.
  EXPECT_EQ(serialised(message), "1a 0a 0d 00 00 96 43 15 00 80 3b 45");
}

TEST(IpbOptions, AbsentFieldsReadAsZero) {
  ipb::Options parsed;
  ASSERT_TRUE(parsed.ParseFromString(hexBytes("1a 00")));
  EXPECT_EQ(parsed.cpu_cores(), 0u);
  EXPECT_FALSE(parsed.has_carbon_number());
  // Reading an absent message returns its defaults and does not make it present, so a caller has
  // to ask has_carbon_number() to tell missing from zero.
  EXPECT_EQ(parsed.carbon_number().liquid_start(), 0u);
  EXPECT_EQ(parsed.carbon_number().solid_start(), 0u);
  EXPECT_FALSE(parsed.has_timestep());
}

TEST(IpbOptions, UserAtomsKeepBothListsAsWritten) {
  // Three types and two records: pairing them is the loader's business, the
  // message carries both lists unchanged.
  ipb::Options message;
  auto* user = message.mutable_user_atoms();
  for (unsigned type : {3u, 1u, 3u}) {
    user->add_atom_types(type);
  }
  user->add_atoms()->set_symbol("C");
  user->add_atoms()->set_symbol("H");
  EXPECT_EQ(serialised(message), "2a 0f 0a 03 03 01 03 12 03 12 01 43 12 03 12 01 48");

  ipb::Options parsed;
  ASSERT_TRUE(parsed.ParseFromString(message.SerializeAsString()));
  EXPECT_EQ(parsed.user_atoms().atom_types_size(), 3);
  ASSERT_EQ(parsed.user_atoms().atoms_size(), 2);
  EXPECT_EQ(parsed.user_atoms().atoms(1).symbol(), "H");
}

TEST(IpbOptions, AtomAndXAtomShareTheirWireShape) {
  ipb::XAtom record;
  record.set_number(8);
  record.set_symbol("O");
  record.set_mass(15.999f);
  record.set_name("Oxygen");
  record.add_color(255.0f);
  record.add_color(13.0f);
  record.add_color(13.0f);
  record.set_radius(0.66f);
  record.set_valence_limit(-1);
  const std::string bytes = record.SerializeAsString();

  ipb::Atom atom;
  ASSERT_TRUE(atom.ParseFromString(bytes));
  EXPECT_EQ(atom.number(), 8);
  EXPECT_EQ(atom.symbol(), "O");
  EXPECT_EQ(atom.name(), "Oxygen");
  EXPECT_EQ(atom.color_size(), 3);
  EXPECT_EQ(atom.valence_limit(), -1);
  // Unknown fields are written after the known ones, so a field missing from Atom would move to
  // the end and change the bytes. The last field, valence_limit, would keep its place, but the
  // direct read above covers it.
  EXPECT_EQ(atom.SerializeAsString(), bytes) << "no field lands among the unknown ones";
}

TEST(IpbOptions, MalformedInputFailsToParse) {
  ipb::Options invalidUtf8;
  invalidUtf8.mutable_user_atoms()->add_atoms()->set_symbol("\xc3");
  // The first two inputs are cut short: 4 bytes announced with 2 present, then 5 with 3. The third
  // has a text ending in c3, a UTF-8 lead byte with nothing after it.
  for (const std::string& bytes :
       {hexBytes("0a 04 08 05"), hexBytes("22 05 22 03 00"), invalidUtf8.SerializeAsString()}) {
    SCOPED_TRACE(toHex(bytes));
    ipb::Options parsed;
    EXPECT_FALSE(parsed.ParseFromString(bytes));
  }
}

TEST(IpbOptions, TypeNames) {
  EXPECT_EQ(ipb::Options{}.GetTypeName(), "ipb.Options");
  EXPECT_EQ(ipb::CarbonNumber{}.GetTypeName(), "ipb.CarbonNumber");
  EXPECT_EQ(ipb::Temperature{}.GetTypeName(), "ipb.Temperature");
  EXPECT_EQ(ipb::Timestep{}.GetTypeName(), "ipb.Timestep");
  EXPECT_EQ(ipb::UserDefinedAtoms{}.GetTypeName(), "ipb.UserDefinedAtoms");
  EXPECT_EQ(ipb::Atom{}.GetTypeName(), "ipb.Atom");
}

}  // namespace
