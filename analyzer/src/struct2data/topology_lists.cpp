/*
 * Turns the connection lists of the atoms into numbered atom types and into lists of bonds,
 * angles, dihedrals, out-of-planes and angle-angles. Atom types come first, because the key of
 * each later entry is built from `atoms[].type`. An entry is put into a fixed order before its key
 * is looked up, so that the same term met from either side shares one row of its type table, and
 * the entry stores the index of that row. The lists, tables and counters are shared state of the
 * namespace: MakeLists fills them, and CheckLists reads them afterwards to compare each entry with
 * its row.
 */
#include <cstdio>
#include <cstring>
#include <new>
#include <utility>

#include "struct2data/state.h"

namespace struct2data {

namespace {

// The index of the type with `key` in `table`, appending a new type when there is none; -1 when the table
// is full.
template <typename Record, int N>
int FindOrAddType(std::vector<Record>& table, const int (&key)[N], int capacity) {
  // A linear search in order of insertion. Rows are only appended, so an index handed out earlier
  // stays valid while the table grows.
  for (size_t t = 0; t < table.size(); ++t) {
    if (std::memcmp(table[t].types, key, sizeof(key)) == 0) return static_cast<int>(t);
  }
  // Tested only after the search, so a full table still serves the keys it already holds.
  if (static_cast<int>(table.size()) >= capacity) return -1;
  // The braces zero whatever the record holds besides its key.
  Record record{};
  std::memcpy(record.types, key, sizeof(key));
  table.push_back(record);
  return static_cast<int>(table.size()) - 1;
}

// Orders the three outer atoms of an out-of-plane or angle-angle entry (centre second) by atom type.
void OrderOuterAtoms(int members[4]) {
  // Position 1, the centre, is neither read nor written.
  const int a = members[0];
  const int b = members[2];
  const int c = members[3];
  const int ta = atoms[a].type;
  const int tb = atoms[b].type;
  const int tc = atoms[c].type;
  int out[3];
  // With the lowest type last and a tie between the other two, the tied atoms are also swapped:
  // types 2, 2, 1 give c, b, a, where the general branch would give c, a, b. The type key is 1, 2,
  // 2 in both cases; only the order of the atoms in the entry differs.
  if (tc < ta && tc < tb && ta == tb) {
    out[0] = c;
    out[1] = b;
    out[2] = a;
  } else {
    int outer[3] = {a, b, c};
    int types[3] = {ta, tb, tc};
    int low = 0;
    // The strict comparison keeps the earliest atom on a tie. Types 3, 1, 2 give `low` = 1 and
    // `rest` = {0, 2}; the swap below makes that {2, 0}, and the result is b, c, a with types 1,
    // 2, 3.
    for (int k = 1; k < 3; ++k) {
      if (types[k] < types[low]) low = k;
    }
    int rest[2];
    int n = 0;
    for (int k = 0; k < 3; ++k) {
      if (k != low) rest[n++] = k;
    }
    if (types[rest[1]] < types[rest[0]]) std::swap(rest[0], rest[1]);
    out[0] = outer[low];
    out[1] = outer[rest[0]];
    out[2] = outer[rest[1]];
  }
  members[0] = out[0];
  members[2] = out[1];
  members[3] = out[2];
}

// Reports the overflow and hands back the error code, so that a caller can stop with a single
// return statement.
int TableFull(const char* what, int capacity) {
  ReportFailure(stderr, "Too many %s types (> %d) - error\n", what, capacity);
  return TYPE_TABLE_FULL;
}

}  // namespace

// Rebuilds the types and lists from `atoms` and returns 0, 1 when memory runs out, or
// TYPE_TABLE_FULL. Apart from `no_atom_types`, the counters are set only after the last list is
// complete, so after an early return they still hold their former values and must not be used as
// sizes of the lists.
int MakeLists() {
  // Atom types.
  try {
    atomtypes.clear();
    // Reserving the full capacity here means that the push_back in the loop below, which stands
    // outside this try block, never has to allocate: the size is checked against the same limit
    // first.
    atomtypes.reserve(MAX_ATOM_TYPES);
  } catch (const std::bad_alloc&) {
    ReportFailure(stderr, "Trouble allocating memory for atomtypes list - Exiting\n");
    return 1;
  }
  for (int i = 0; i < total_no_atoms; ++i) {
    AtomRecord& atom = atoms[i];
    int found = -1;
    for (size_t t = 0; t < atomtypes.size(); ++t) {
      // At most five characters are compared, so names that agree in their first five count as one
      // type.
      if (std::strncmp(atomtypes[t].potential, atom.potential, 5) == 0) {
        found = static_cast<int>(t);
        break;
      }
    }
    if (found >= 0) {
      // A differing number of connections does not make a new type. The row keeps the count of the
      // first atom that had this name, and the mismatch is only reported.
      if (atomtypes[found].no_connect != atom.no_connect && pflag > 0) {
        fprintf(stderr, " WARNING inconsistent # of connects on atom %d type %s\n", i,
                atomtypes[found].potential);
      }
    } else {
      if (static_cast<int>(atomtypes.size()) >= MAX_ATOM_TYPES) return TableFull("atom", MAX_ATOM_TYPES);
      AtomTypeRecord record{};
      std::memcpy(record.potential, atom.potential, MAX_POTENTIAL);
      record.no_connect = atom.no_connect;
      atomtypes.push_back(record);
      found = static_cast<int>(atomtypes.size()) - 1;
    }
    // Must be set for the whole range of atoms before any key is built below, since a key also
    // reads the types of neighbours with higher indices.
    atom.type = found;
  }
  no_atom_types = static_cast<int>(atomtypes.size());

  try {
    // Emptying the tables restarts the numbering at 0, so a repeated call does not mix old rows
    // with new ones.
    bondtypes.clear();
    angletypes.clear();
    dihedraltypes.clear();
    ooptypes.clear();
    angleangletypes.clear();

    // Bonds.
    bonds.clear();
    for (int a = 0; a < total_no_atoms; ++a) {
      for (int c = 0; c < atoms[a].no_connect; ++c) {
        int b = atoms[a].conn_no[c];
        // A bond listed by both of its atoms is taken only from the lower index: bond 3-7 is
        // stored at a = 3 and skipped at a = 7.
        if (b <= a) continue;
        BondList bond{};
        bond.members[0] = a;
        bond.members[1] = b;
        int key[2] = {atoms[a].type, atoms[b].type};
        // Key and members are swapped together, so that member k keeps the type in key[k], which
        // is what CheckLists tests. Types 4 and 2 become 2 and 4 with the atoms exchanged; equal
        // types leave the lower atom index first.
        if (key[1] < key[0]) {
          std::swap(key[0], key[1]);
          std::swap(bond.members[0], bond.members[1]);
        }
        bond.type = FindOrAddType(bondtypes, key, MAX_BOND_TYPES);
        if (bond.type < 0) return TableFull("bond", MAX_BOND_TYPES);
        bonds.push_back(bond);
      }
    }

    // Angles.
    angles.clear();
    for (int i = 0; i < total_no_atoms; ++i) {
      const AtomRecord& centre = atoms[i];
      // Visits each unordered pair of neighbours once: four connections give six angles, and none
      // or one gives no angle.
      for (int j = 0; j + 1 < centre.no_connect; ++j) {
        for (int k = j + 1; k < centre.no_connect; ++k) {
          AngleList angle{};
          angle.members[0] = centre.conn_no[j];
          angle.members[1] = i;
          angle.members[2] = centre.conn_no[k];
          int key[3] = {atoms[angle.members[0]].type, centre.type, atoms[angle.members[2]].type};
          // An angle reads the same from both ends, so only the end types are compared and the
          // centre stays in the middle.
          if (key[2] < key[0]) {
            std::swap(key[0], key[2]);
            std::swap(angle.members[0], angle.members[2]);
          }
          angle.type = FindOrAddType(angletypes, key, MAX_ANGLE_TYPES);
          if (angle.type < 0) return TableFull("angle", MAX_ANGLE_TYPES);
          angles.push_back(angle);
        }
      }
    }

    // Dihedrals.
    dihedrals.clear();
    for (int i = 0; i < total_no_atoms; ++i) {
      const AtomRecord& ai = atoms[i];
      // Atoms i and j form the central bond, and each needs a further neighbour to supply an outer
      // atom.
      if (ai.no_connect < 2) continue;
      for (int cj = 0; cj < ai.no_connect; ++cj) {
        int j = ai.conn_no[cj];
        // As with bonds, j > i takes each central bond from one side only.
        if (j <= i || atoms[j].no_connect < 2) continue;
        const AtomRecord& aj = atoms[j];
        for (int cd = 0; cd < ai.no_connect; ++cd) {
          int d = ai.conn_no[cd];
          if (d == j) continue;
          for (int ce = 0; ce < aj.no_connect; ++ce) {
            int e = aj.conn_no[ce];
            // Skips the way back along the central bond, and the case where both outer atoms are
            // the same one, as in a three-membered ring. Two bonded atoms with three other
            // neighbours each, none shared, give 3 x 3 = 9 dihedrals.
            if (e == i || e == d) continue;
            DihedralList dihedral{};
            int m[4] = {d, i, j, e};
            int key[4] = {atoms[d].type, ai.type, aj.type, atoms[e].type};
            // A dihedral may be reversed only as a whole. The inner types decide, and the outer
            // ones count only when the inner are equal: 1, 3, 2, 5 becomes 5, 2, 3, 1, and 4, 2,
            // 2, 1 becomes 1, 2, 2, 4.
            if (key[2] < key[1] || (key[1] == key[2] && key[3] < key[0])) {
              std::swap(m[0], m[3]);
              std::swap(m[1], m[2]);
              std::swap(key[0], key[3]);
              std::swap(key[1], key[2]);
            }
            std::memcpy(dihedral.members, m, sizeof(m));
            dihedral.type = FindOrAddType(dihedraltypes, key, MAX_DIHEDRAL_TYPES);
            if (dihedral.type < 0) return TableFull("dihedral", MAX_DIHEDRAL_TYPES);
            dihedrals.push_back(dihedral);
          }
        }
      }
    }

    // Out-of-planes.
    oops.clear();
    for (int c = 0; c < total_no_atoms; ++c) {
      const AtomRecord& centre = atoms[c];
      // Exactly three neighbours are required, which gives one entry per centre.
      if (centre.no_connect != 3) continue;
      OopList oop{};
      oop.members[0] = centre.conn_no[0];
      oop.members[1] = c;
      oop.members[2] = centre.conn_no[1];
      oop.members[3] = centre.conn_no[2];
      OrderOuterAtoms(oop.members);
      int key[4];
      // The key is read back from the reordered members, so it has to follow OrderOuterAtoms; no
      // parallel swapping of types is needed.
      for (int k = 0; k < 4; ++k) key[k] = atoms[oop.members[k]].type;
      oop.type = FindOrAddType(ooptypes, key, MAX_OOP_TYPES);
      if (oop.type < 0) return TableFull("oop", MAX_OOP_TYPES);
      oops.push_back(oop);
    }

    // Angle-angles.
    angleangles.clear();
    // The list was cleared before this test, so without the class II flag it is empty and its
    // count becomes 0.
    if (forcefield & FF_TYPE_CLASS2) {
      for (int c = 0; c < total_no_atoms; ++c) {
        const AtomRecord& centre = atoms[c];
        if (centre.no_connect < 4) continue;
        for (int a = 0; a < centre.no_connect; ++a) {
          for (int b = a + 1; b < centre.no_connect; ++b) {
            // With a < b < d each set of three neighbours is taken once: a centre with four
            // connections gives four entries, one with five gives ten.
            for (int d = b + 1; d < centre.no_connect; ++d) {
              AngleAngleList aa{};
              aa.members[0] = centre.conn_no[a];
              aa.members[1] = c;
              aa.members[2] = centre.conn_no[b];
              aa.members[3] = centre.conn_no[d];
              OrderOuterAtoms(aa.members);
              int key[4];
              for (int k = 0; k < 4; ++k) key[k] = atoms[aa.members[k]].type;
              aa.type = FindOrAddType(angleangletypes, key, MAX_ANGLEANGLE_TYPES);
              if (aa.type < 0) return TableFull("angleangle", MAX_ANGLEANGLE_TYPES);
              angleangles.push_back(aa);
            }
          }
        }
      }
    }
  } catch (const std::bad_alloc&) {
    ReportFailure(stderr, "Trouble allocating memory for bonds list - Exiting\n");
    return 1;
  }

  // Copies the sizes into the counters that the printing below and CheckLists use as loop limits.
  no_bond_types = static_cast<int>(bondtypes.size());
  no_angle_types = static_cast<int>(angletypes.size());
  no_dihedral_types = static_cast<int>(dihedraltypes.size());
  no_oop_types = static_cast<int>(ooptypes.size());
  no_angleangle_types = static_cast<int>(angleangletypes.size());
  total_no_bonds = static_cast<int>(bonds.size());
  total_no_angles = static_cast<int>(angles.size());
  total_no_dihedrals = static_cast<int>(dihedrals.size());
  total_no_oops = static_cast<int>(oops.size());
  total_no_angle_angles = static_cast<int>(angleangles.size());

  if (pflag > 2) {
    fprintf(stderr, "Atom Types\n N Potential\n");
    for (int t = 0; t < no_atom_types; ++t) fprintf(stderr, " %d %s\n", t, atomtypes[t].potential);
    fprintf(stderr, "Atoms\n");
    for (int i = 0; i < total_no_atoms; ++i) {
      const AtomRecord& a = atoms[i];
      fprintf(stderr, "Atom %3d %2d %-5s  %7.4f  %9.6f %9.6f %9.6f\n", i, a.type, a.potential, a.q, a.x[0],
              a.x[1], a.x[2]);
    }
    // The numbers in a type key are rows of `atomtypes`, which is how the tables below print names
    // beside them.
    auto name = [](int t) { return atomtypes[t].potential; };
    if (total_no_bonds > 0) {
      fprintf(stderr, "Bond Types\n");
      for (int t = 0; t < no_bond_types; ++t) {
        const int* k = bondtypes[t].types;
        fprintf(stderr, " %d  %d %d  %-s %-s\n", t, k[0], k[1], name(k[0]), name(k[1]));
      }
      fprintf(stderr, "Bonds\n N  Type  I J\n");
      for (int i = 0; i < total_no_bonds; ++i) {
        fprintf(stderr, " %d %d %d %d\n", i, bonds[i].type, bonds[i].members[0], bonds[i].members[1]);
      }
    }
    if (total_no_angles > 0) {
      fprintf(stderr, "Angle Types\n");
      for (int t = 0; t < no_angle_types; ++t) {
        const int* k = angletypes[t].types;
        fprintf(stderr, " %d  %d %d %d  %-s %-s %-s\n", t, k[0], k[1], k[2], name(k[0]), name(k[1]),
                name(k[2]));
      }
      fprintf(stderr, "Angles\n N  Type  I  J  K\n");
      for (int i = 0; i < total_no_angles; ++i) {
        const int* m = angles[i].members;
        fprintf(stderr, " %d %d %d %d %d\n", i, angles[i].type, m[0], m[1], m[2]);
      }
    }
    if (total_no_dihedrals > 0) {
      fprintf(stderr, "Dihedral Types\n");
      for (int t = 0; t < no_dihedral_types; ++t) {
        const int* k = dihedraltypes[t].types;
        fprintf(stderr, " %d  %d %d %d %d %-s %-s %-s %-s\n", t, k[0], k[1], k[2], k[3], name(k[0]),
                name(k[1]), name(k[2]), name(k[3]));
      }
      fprintf(stderr, "Dihedrals\n N  Type  I  J  K  L\n");
      for (int i = 0; i < total_no_dihedrals; ++i) {
        const int* m = dihedrals[i].members;
        fprintf(stderr, " %d %d %d %d %d %d\n", i, dihedrals[i].type, m[0], m[1], m[2], m[3]);
      }
    }
    if (total_no_oops > 0) {
      fprintf(stderr, "Oop Types\n");
      for (int t = 0; t < no_oop_types; ++t) {
        const int* k = ooptypes[t].types;
        fprintf(stderr, " %d  %d %d %d %d %-s %-s %-s %-s\n", t, k[0], k[1], k[2], k[3], name(k[0]),
                name(k[1]), name(k[2]), name(k[3]));
      }
      fprintf(stderr, "Oops\n N  Type  I  J  K  L\n");
      for (int i = 0; i < total_no_oops; ++i) {
        const int* m = oops[i].members;
        fprintf(stderr, " %d %d %d %d %d %d\n", i, oops[i].type, m[0], m[1], m[2], m[3]);
      }
    }
  }
  if (pflag > 1) {
    fprintf(stderr, "\n");
    fprintf(stderr, " Number of bonds, types = %7d %3d\n", total_no_bonds, no_bond_types);
    fprintf(stderr, " Number of angles, types = %7d %3d\n", total_no_angles, no_angle_types);
    fprintf(stderr, " Number of dihedrals, types = %7d %3d\n", total_no_dihedrals, no_dihedral_types);
    fprintf(stderr, " Number of out-of-planes, types = %7d %3d\n", total_no_oops, no_oop_types);
    if (forcefield & FF_TYPE_CLASS2) {
      fprintf(stderr, " Number of Angle Angle Terms, types =   %7d %3d\n", total_no_angle_angles,
              no_angleangle_types);
    }
  }
  return 0;
}

// Compares the type of each member atom with the same position in the type row of its entry. It
// needs the lists and counters of a completed MakeLists, since the stored types are used as
// indices unchecked. A mismatch only prints a warning, and the result is 0 either way.
int CheckLists() {
  for (int i = 0; i < total_no_bonds; ++i) {
    const int* k = bondtypes[bonds[i].type].types;
    const int* m = bonds[i].members;
    if (atoms[m[0]].type != k[0] || atoms[m[1]].type != k[1]) {
      fprintf(stderr, "Warning atom types in bond %d are inconsistent with bond type %d\n", i, bonds[i].type);
    }
  }
  for (int i = 0; i < total_no_angles; ++i) {
    const int* k = angletypes[angles[i].type].types;
    const int* m = angles[i].members;
    if (atoms[m[0]].type != k[0] || atoms[m[1]].type != k[1] || atoms[m[2]].type != k[2]) {
      fprintf(stderr, "Warning atom types in angle %d are inconsistent with angle type %d\n", i,
              angles[i].type);
    }
  }
  for (int i = 0; i < total_no_dihedrals; ++i) {
    const int* k = dihedraltypes[dihedrals[i].type].types;
    const int* m = dihedrals[i].members;
    bool same = true;
    // After the first mismatch `same` stays false and the && skips the remaining lookups.
    for (int j = 0; j < 4; ++j) same = same && atoms[m[j]].type == k[j];
    if (!same) {
      fprintf(stderr, "Warning atom types in dihedral %d are inconsistent with dihedral type %d\n", i,
              dihedrals[i].type);
    }
  }
  for (int i = 0; i < total_no_oops; ++i) {
    const int* k = ooptypes[oops[i].type].types;
    const int* m = oops[i].members;
    bool same = true;
    for (int j = 0; j < 4; ++j) same = same && atoms[m[j]].type == k[j];
    if (!same) {
      fprintf(stderr, "Warning atom types in oop %d are inconsistent with oop type %d\n", i, oops[i].type);
    }
  }
  return 0;
}

}  // namespace struct2data
