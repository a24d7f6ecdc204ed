/*
 * Pins the wire format of the context messages, which hold molecules and reactions, by comparing
 * serialised messages with hand-written bytes and by parsing such bytes back. Presence, packing,
 * merging and text validation have tests of their own. A golden string that has to change means
 * that bytes written earlier may no longer read back.
 */
#include <gtest/gtest.h>

#include <string>

#include "context.pb.h"
#include "ipb_bytes.hpp"

namespace {

static_assert(std::is_base_of_v<google::protobuf::MessageLite, ipb::Contexts>);
static_assert(!hasDescriptor<ipb::Contexts>, "generated for the lite runtime");

TEST(IpbContext, EmptyMessageIsZeroBytesBothWays) {
  EXPECT_EQ(serialised(ipb::Contexts{}), "");
  ipb::Contexts parsed;
  ASSERT_TRUE(parsed.ParseFromString(""));
  EXPECT_EQ(parsed.mol_results_size(), 0);
  EXPECT_EQ(parsed.rct_results_size(), 0);
}

TEST(IpbContext, EmptyMoleculeStillCountsAsAnElement) {
  ipb::Contexts message;
  message.add_mol_results()->add_molecules();
  EXPECT_EQ(serialised(message.mol_results(0).molecules(0)), "");
  // The outer record 12 has length 2 and holds 0a 00, a molecule of length 0. Without that empty
  // record the number of molecules would be lost on reading.
  EXPECT_EQ(serialised(message), "12 02 0a 00");

  ipb::Contexts parsed;
  ASSERT_TRUE(parsed.ParseFromString(hexBytes("12 02 0a 00")));
  ASSERT_EQ(parsed.mol_results_size(), 1);
  EXPECT_EQ(parsed.mol_results(0).molecules_size(), 1);
}

TEST(IpbContext, SpeciesMoleculeAndReactionGoldenBytes) {
  ipb::Contexts message;
  auto* molecule = message.add_mol_results()->add_molecules();
  molecule->set_mol_id(3);
  molecule->set_formula("CH4");
  auto* reaction = message.add_rct_results()->add_reactions();
  reaction->set_rxn_id(1);
  reaction->add_product_ids(2);
  reaction->add_product_ids(3);
  reaction->add_reactant_ids(4);
  // Repeated ids are packed into one record: products 2 and 3 give 12 02 02 03, and the single
  // reactant 4 still takes the packed form 1a 01 04.
  EXPECT_EQ(serialised(message), "12 09 0a 07 08 03 12 03 43 48 34 1a 0b 0a 09 08 01 12 02 02 03 1a 01 04");
}

TEST(IpbContext, BondsMoleculeGoldenBytes) {
  ipb::Molecule molecule;
  molecule.set_mol_id(5);
  auto* atom = molecule.add_atoms();
  atom->set_atom_id(7);
  atom->mutable_coord()->set_x(1.5);
  auto* bond = molecule.add_bonds();
  bond->set_atom1(7);
  bond->set_atom2(8);
  bond->set_order(1.0f);
  molecule.add_pred_ids(1);
  molecule.add_succ_ids(2);
  // The coordinate x is a double of eight little-endian bytes (1.5 ends in f8 3f), while order is
  // a float of four (1.0 is 00 00 80 3f).
  EXPECT_EQ(serialised(molecule),
            "08 05 1a 0d 08 07 1a 09 09 00 00 00 00 00 00 f8 3f "
            "22 09 08 07 10 08 1d 00 00 80 3f 2a 01 01 32 01 02");
}

TEST(IpbContext, PresentZeroCoordinateStaysPresent) {
  ipb::MAtom atom;
  atom.set_atom_id(7);
  atom.mutable_coord();
  EXPECT_EQ(serialised(atom), "08 07 1a 00");

  ipb::MAtom parsed;
  ASSERT_TRUE(parsed.ParseFromString(hexBytes("08 07 1a 00")));
  EXPECT_TRUE(parsed.has_coord());
  ASSERT_TRUE(parsed.ParseFromString(hexBytes("08 07")));
  EXPECT_FALSE(parsed.has_coord());
}

TEST(IpbContext, NegativeZeroBondOrderIsWritten) {
  ipb::MBond bond;
  // Zero is left out by bit pattern, not by comparison: -0.0f equals 0.0f but has its sign bit
  // set, so it is written.
  bond.set_order(-0.0f);
  EXPECT_EQ(serialised(bond), "1d 00 00 00 80");
  bond.set_order(0.0f);
  EXPECT_EQ(serialised(bond), "");
}

TEST(IpbContext, IdListsPackedAndUnpackedReadAlike) {
  // Tag 2a is field 5 as one length-delimited record; 28 is the same field with a separate varint
  // per id.
  for (const char* hex : {"2a 02 01 02", "28 01 28 02"}) {
    SCOPED_TRACE(hex);
    ipb::Molecule parsed;
    ASSERT_TRUE(parsed.ParseFromString(hexBytes(hex)));
    ASSERT_EQ(parsed.pred_ids_size(), 2);
    EXPECT_EQ(parsed.pred_ids(0), 1u);
    EXPECT_EQ(parsed.pred_ids(1), 2u);
  }
}

TEST(IpbContext, MessagesWrittenOneAfterAnotherMerge) {
  ipb::Contexts first;
  first.add_mol_results()->add_molecules()->set_mol_id(1);
  ipb::Contexts second;
  second.add_mol_results()->add_molecules()->set_mol_id(2);
  second.add_mol_results()->add_molecules()->set_mol_id(3);

  ipb::Contexts parsed;
  // Parsing joined bytes appends to repeated fields, so one result plus two gives three, in
  // writing order.
  ASSERT_TRUE(parsed.ParseFromString(first.SerializeAsString() + second.SerializeAsString()));
  ASSERT_EQ(parsed.mol_results_size(), 3);
  EXPECT_EQ(parsed.mol_results(0).molecules(0).mol_id(), 1u);
  EXPECT_EQ(parsed.mol_results(1).molecules(0).mol_id(), 2u);
  EXPECT_EQ(parsed.mol_results(2).molecules(0).mol_id(), 3u);
}

TEST(IpbContext, InvalidFormulaFailsTheWholeParse) {
  ipb::Contexts message;
  message.add_mol_results()->add_molecules()->set_formula("C\xffH4");
  message.add_mol_results()->add_molecules()->set_formula("H2O");
  const std::string bytes = message.SerializeAsString();
  // The byte ff cannot occur in UTF-8. Writing still yields bytes, so the failure below comes from
  // the parser, and the valid H2O next to it does not save the parse.
  ASSERT_FALSE(bytes.empty());
  ipb::Contexts parsed;
  EXPECT_FALSE(parsed.ParseFromString(bytes));
}

TEST(IpbContext, TypeNames) {
  EXPECT_EQ(ipb::Contexts{}.GetTypeName(), "ipb.Contexts");
  EXPECT_EQ(ipb::TimestepMolResult{}.GetTypeName(), "ipb.TimestepMolResult");
  EXPECT_EQ(ipb::TimestepRctResult{}.GetTypeName(), "ipb.TimestepRctResult");
  EXPECT_EQ(ipb::Molecule{}.GetTypeName(), "ipb.Molecule");
  EXPECT_EQ(ipb::MAtom{}.GetTypeName(), "ipb.MAtom");
  EXPECT_EQ(ipb::Coordinate{}.GetTypeName(), "ipb.Coordinate");
  EXPECT_EQ(ipb::MBond{}.GetTypeName(), "ipb.MBond");
  EXPECT_EQ(ipb::Reaction{}.GetTypeName(), "ipb.Reaction");
}

}  // namespace
