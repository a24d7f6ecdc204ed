/*
 * Writes the structure and its force-field parameters, held in shared global tables, as a LAMMPS
 * data file. The header counts come first, then the box, the masses, the coefficient sections and
 * finally the atoms and their topology. Types and members are stored from 0 and written from 1.
 * The force-field class picks the number of coefficients, the style hints and whether the
 * cross-term sections appear. The tables must be complete before the call, since nothing is
 * computed here beyond numbering and truncation.
 */
#include <cstdio>
#include <string>

#include "struct2data/state.h"

namespace struct2data {

namespace {

const char* TypeName(int t) { return atomtypes[t].potential; }

// The integer part of a value (cut toward zero), held to the range of int.
int Truncate(double v) {
  // A NaN is the one value unequal to itself. It has to be caught here because converting it to
  // int is undefined, as is converting a value outside the limits tested next.
  if (!(v == v)) return 0;
  if (v >= 2147483647.0) return 2147483647;
  // Written as a difference because 2147483648 does not fit in an int literal.
  if (v <= -2147483648.0) return -2147483647 - 1;
  return static_cast<int>(v);
}

// Ends a coefficient line whose type number the caller has already written. Four decimals are
// kept, and a value too wide for its field widens the line instead of being cut.
void Values(FILE* fp, const double* v, int n) {
  for (int i = 0; i < n; ++i) fprintf(fp, "%10.4f ", v[i]);
  fprintf(fp, "\n");
}

}  // namespace

// Returns 0 on success, 62 when the file cannot be opened and 61 when writing fails. Opening
// empties an earlier file of the same name, so its content is lost even if the write fails later.
int WriteDataFile(const char* root, const char* output) {
  const bool class2 = forcefield & FF_TYPE_CLASS2;
  const bool opls = forcefield & FF_TYPE_OPLSAA;
  if (pflag > 0) {
    printf(" Writing LAMMPS data file %s.data", output);
    printf(class2 ? " for Class II force field\n"
           : opls ? " for OPLS-AA force field\n"
                  : " for Class I force field\n");
  }
  std::string path = std::string(output) + ".data";
  FILE* fp = std::fopen(path.c_str(), "w");
  if (!fp) {
    ReportFailure(stdout, "Cannot open %s\n", path.c_str());
    return 62;
  }
  // Angle-angle terms exist only for class II. With both counts held at 0 otherwise, the shared
  // improper code below needs no further test of the class.
  const int n_aa = class2 ? total_no_angle_angles : 0;
  const int n_aa_types = class2 ? no_angleangle_types : 0;

  fprintf(fp, "# LAMMPS data file. struct2data v2.1.6 / 20 Dec 2026 / CGCMM for %s\n\n", root);
  fprintf(fp, " %6d atoms\n", total_no_atoms);
  fprintf(fp, " %6d bonds\n", total_no_bonds);
  fprintf(fp, " %6d angles\n", total_no_angles);
  fprintf(fp, " %6d dihedrals\n", total_no_dihedrals);
  // Out-of-plane and angle-angle terms are both written as impropers, so the header has to give
  // their sum: 3 and 2 make "5 impropers".
  fprintf(fp, " %6d impropers\n", total_no_oops + n_aa);
  fprintf(fp, "\n");
  fprintf(fp, " %3d atom types\n", no_atom_types);
  // A type count of zero leaves out its header line, and the matching coefficient section is
  // skipped by the same test further down.
  if (no_bond_types > 0) fprintf(fp, " %3d bond types\n", no_bond_types);
  if (no_angle_types > 0) fprintf(fp, " %3d angle types\n", no_angle_types);
  if (no_dihedral_types > 0) fprintf(fp, " %3d dihedral types\n", no_dihedral_types);
  if (no_oop_types + n_aa_types > 0) fprintf(fp, " %3d improper types\n", no_oop_types + n_aa_types);

  fprintf(fp, "\n");
  fprintf(fp, " %15.9f %15.9f xlo xhi\n", box[0][0], box[1][0]);
  fprintf(fp, " %15.9f %15.9f ylo yhi\n", box[0][1], box[1][1]);
  fprintf(fp, " %15.9f %15.9f zlo zhi\n", box[0][2], box[1][2]);
  // The third row of `box` holds the tilt factors, which are written only for a triclinic cell.
  if (TriclinicFlag) fprintf(fp, " %15.9f %15.9f %15.9f xy xz yz\n", box[2][0], box[2][1], box[2][2]);

  fprintf(fp, "\nMasses\n\n");
  for (int t = 0; t < no_atom_types; ++t) {
    fprintf(fp, " %3d %10.6f # %s\n", t + 1, atomtypes[t].mass, atomtypes[t].potential);
  }

  fprintf(fp, "\n");
  fprintf(fp, "Pair Coeffs");
  fprintf(fp, class2 ? " # lj/class2/coul/long\n\n" : " # lj/cut/coul/long\n\n");
  for (int t = 0; t < no_atom_types; ++t) {
    fprintf(fp, " %3i ", t + 1);
    // The well depth comes first and the length second, the order in which AtomTypeParameters
    // stores them for both kinds of force field.
    fprintf(fp, "%14.10f ", atomtypes[t].params[0]);
    fprintf(fp, "%14.10f ", atomtypes[t].params[1]);
    fprintf(fp, "# %s\n", atomtypes[t].potential);
  }
  fprintf(fp, "\n");

  const char* hint = class2 ? " # class2\n\n" : " # harmonic\n\n";
  if (no_bond_types > 0) {
    fprintf(fp, "Bond Coeffs");
    fprintf(fp, "%s", hint);
    for (int t = 0; t < no_bond_types; ++t) {
      const BondTypeRecord& bt = bondtypes[t];
      fprintf(fp, " %3i", t + 1);
      // A class II bond has a reference length and three constants; a harmonic one has the force
      // constant followed by the length.
      for (int k = 0; k < (class2 ? 4 : 2); ++k) fprintf(fp, " %10.4f", bt.params[k]);
      fprintf(fp, " # %s-%s\n", TypeName(bt.types[0]), TypeName(bt.types[1]));
    }
    fprintf(fp, "\n");
  }

  if (no_angle_types > 0) {
    fprintf(fp, "Angle Coeffs");
    fprintf(fp, "%s", hint);
    for (int t = 0; t < no_angle_types; ++t) {
      const AngleTypeRecord& at = angletypes[t];
      fprintf(fp, " %3i", t + 1);
      for (int k = 0; k < (class2 ? 4 : 2); ++k) fprintf(fp, " %10.4f", at.params[k]);
      fprintf(fp, " # %s-%s-%s\n", TypeName(at.types[0]), TypeName(at.types[1]), TypeName(at.types[2]));
    }
    fprintf(fp, "\n");
  }

  if (no_dihedral_types > 0) {
    fprintf(fp, "Dihedral Coeffs");
    // The dihedral hint needs three cases, as OPLS-AA differs from the harmonic form here while it
    // shares the harmonic form for bonds and angles.
    fprintf(fp, class2 ? " # class2\n\n" : opls ? " # opls\n\n" : " # harmonic\n\n");
    for (int t = 0; t < no_dihedral_types; ++t) {
      const DihedralTypeRecord& dt = dihedraltypes[t];
      if (class2) {
        fprintf(fp, " %3i", t + 1);
        for (int k = 0; k < 6; ++k) fprintf(fp, " %10.4f", dt.params[k]);
      } else if (opls) {
        fprintf(fp, " %3i", t + 1);
        for (int k = 0; k < 4; ++k) fprintf(fp, " %10.4f", dt.params[k]);
      } else {
        // The harmonic style takes a constant, a sign and a periodicity, the last two as integers.
        // They are stored as doubles, so -1.0 and 3.0 are written as -1 and 3.
        fprintf(fp, "%3i %10.4f %3i %3i", t + 1, dt.params[0], Truncate(dt.params[1]),
                Truncate(dt.params[2]));
      }
      fprintf(fp, " # %s-%s-%s-%s\n", TypeName(dt.types[0]), TypeName(dt.types[1]), TypeName(dt.types[2]),
              TypeName(dt.types[3]));
    }
    fprintf(fp, "\n");
  }

  // The cvff style has the same layout as the harmonic dihedral: constant, sign, periodicity.
  if (!class2 && no_oop_types > 0) {
    fprintf(fp, "Improper Coeffs # cvff\n\n");
    for (int t = 0; t < no_oop_types; ++t) {
      const OopTypeRecord& ot = ooptypes[t];
      fprintf(fp, "%5i %10.4f %3i %3i ", t + 1, ot.params[0], Truncate(ot.params[1]), Truncate(ot.params[2]));
      fprintf(fp, "# %s-%s-%s-%s\n", TypeName(ot.types[0]), TypeName(ot.types[1]), TypeName(ot.types[2]),
              TypeName(ot.types[3]));
    }
    fprintf(fp, "\n");
  }
  if (class2 && no_oop_types + n_aa_types > 0) {
    fprintf(fp, "Improper Coeffs # class2\n\n");
    for (int t = 0; t < no_oop_types; ++t) {
      const OopTypeRecord& ot = ooptypes[t];
      fprintf(fp, "%3i ", t + 1);
      fprintf(fp, "%10.4f ", ot.params[0]);
      fprintf(fp, "%10.4f ", ot.params[1]);
      fprintf(fp, "# %s-%s-%s-%s\n", TypeName(ot.types[0]), TypeName(ot.types[1]), TypeName(ot.types[2]),
              TypeName(ot.types[3]));
    }
    // Angle-angle types are numbered on from the out-of-plane types, so with 3 of those the first
    // one is 4. They get zero constants here because their energy comes only from the AngleAngle
    // section.
    for (int t = 0; t < n_aa_types; ++t) {
      fprintf(fp, "%3i ", no_oop_types + t + 1);
      fprintf(fp, "%10.4f ", 0.0);
      fprintf(fp, "%10.4f ", 0.0);
      fprintf(fp, "\n");
    }
    fprintf(fp, "\n");
  }

  // Class II cross terms are written in sections of their own, with one line for each type under
  // the same number as in the main coefficient section.
  if (class2 && no_angle_types > 0) {
    fprintf(fp, "BondBond Coeffs\n\n");
    for (int t = 0; t < no_angle_types; ++t) {
      fprintf(fp, "%3i ", t + 1);
      Values(fp, angletypes[t].bondbond_cross_term, 3);
    }
    fprintf(fp, "\n");
    fprintf(fp, "BondAngle Coeffs\n\n");
    for (int t = 0; t < no_angle_types; ++t) {
      fprintf(fp, "%3i ", t + 1);
      Values(fp, angletypes[t].bondangle_cross_term, 4);
    }
    fprintf(fp, "\n");
  }
  if (class2 && no_oop_types + n_aa_types > 0) {
    fprintf(fp, "AngleAngle Coeffs\n\n");
    for (int t = 0; t < no_oop_types; ++t) {
      fprintf(fp, "%3i ", t + 1);
      Values(fp, ooptypes[t].angleangle_params, 6);
    }
    // The numbering must repeat that of the Improper Coeffs section, or the constants would go to
    // another type.
    for (int t = 0; t < n_aa_types; ++t) {
      fprintf(fp, "%3i ", no_oop_types + t + 1);
      Values(fp, angleangletypes[t].params, 6);
    }
    fprintf(fp, "\n");
  }
  if (class2 && no_dihedral_types > 0) {
    fprintf(fp, "AngleAngleTorsion Coeffs\n\n");
    for (int t = 0; t < no_dihedral_types; ++t) {
      fprintf(fp, "%3i ", t + 1);
      Values(fp, dihedraltypes[t].angleangledihedral_cross_term, 3);
    }
    fprintf(fp, "\n");
    fprintf(fp, "EndBondTorsion Coeffs\n\n");
    for (int t = 0; t < no_dihedral_types; ++t) {
      fprintf(fp, "%i ", t + 1);
      // Three constants for each end bond are followed by the two reference lengths, which makes
      // eight values.
      Values(fp, dihedraltypes[t].endbonddihedral_cross_term, 8);
    }
    fprintf(fp, "\n");
    fprintf(fp, "MiddleBondTorsion Coeffs\n\n");
    for (int t = 0; t < no_dihedral_types; ++t) {
      fprintf(fp, "%3i ", t + 1);
      Values(fp, dihedraltypes[t].midbonddihedral_cross_term, 4);
    }
    fprintf(fp, "\n");
    fprintf(fp, "BondBond13 Coeffs\n\n");
    for (int t = 0; t < no_dihedral_types; ++t) {
      fprintf(fp, "%3i ", t + 1);
      Values(fp, dihedraltypes[t].bond13_cross_term, 3);
    }
    fprintf(fp, "\n");
    fprintf(fp, "AngleTorsion Coeffs\n\n");
    for (int t = 0; t < no_dihedral_types; ++t) {
      fprintf(fp, "%3i ", t + 1);
      Values(fp, dihedraltypes[t].angledihedral_cross_term, 8);
    }
    fprintf(fp, "\n");
  }

  fprintf(fp, "Atoms # full\n\n");
  for (int i = 0; i < total_no_atoms; ++i) {
    const AtomRecord& a = atoms[i];
    // The molecule number is written as stored, while the atom and type numbers are raised by one.
    fprintf(fp, " %6i %6i %3i %9.6f %15.9f %15.9f %15.9f %3i %3i %3i", i + 1, a.molecule, a.type + 1, a.q,
            a.x[0], a.x[1], a.x[2], a.image[0], a.image[1], a.image[2]);
    fprintf(fp, " # %s\n", a.potential);
  }
  fprintf(fp, "\n");

  if (total_no_bonds > 0) {
    fprintf(fp, "Bonds\n\n");
    for (int i = 0; i < total_no_bonds; ++i) {
      const BondList& b = bonds[i];
      fprintf(fp, "%6i %3i %6i %6i\n", i + 1, b.type + 1, b.members[0] + 1, b.members[1] + 1);
    }
    fprintf(fp, "\n");
  }
  if (total_no_angles > 0) {
    fprintf(fp, "Angles\n\n");
    for (int i = 0; i < total_no_angles; ++i) {
      const AngleList& a = angles[i];
      fprintf(fp, "%6i %3i %6i %6i %6i\n", i + 1, a.type + 1, a.members[0] + 1, a.members[1] + 1,
              a.members[2] + 1);
    }
    fprintf(fp, "\n");
  }
  if (total_no_dihedrals > 0) {
    fprintf(fp, "Dihedrals\n\n");
    for (int i = 0; i < total_no_dihedrals; ++i) {
      const DihedralList& d = dihedrals[i];
      fprintf(fp, "%6i %3i %6i %6i %6i %6i\n", i + 1, d.type + 1, d.members[0] + 1, d.members[1] + 1,
              d.members[2] + 1, d.members[3] + 1);
    }
    fprintf(fp, "\n");
  }
  // The same sum as in the header decides whether the section appears, so the two agree.
  if (total_no_oops + n_aa > 0) {
    fprintf(fp, "Impropers\n\n");
    for (int i = 0; i < total_no_oops; ++i) {
      const OopList& o = oops[i];
      fprintf(fp, "%6i %3i %6i %6i %6i %6i \n", i + 1, o.type + 1, o.members[0] + 1, o.members[1] + 1,
              o.members[2] + 1, o.members[3] + 1);
    }
    // Both the improper number and the type number continue after the out-of-plane ones. With 10
    // out-of-plane terms of 3 types, the first angle-angle term of type 0 becomes improper 11 of
    // type 4.
    for (int i = 0; i < n_aa; ++i) {
      const AngleAngleList& a = angleangles[i];
      fprintf(fp, "%6i %3i %6i %6i %6i %6i \n", total_no_oops + i + 1, no_oop_types + a.type + 1,
              a.members[0] + 1, a.members[1] + 1, a.members[2] + 1, a.members[3] + 1);
    }
    fprintf(fp, "\n");
  }

  bool failed = std::ferror(fp) != 0;
  // fclose writes out what is still buffered, so a full disk may show only here. It stands before
  // the || so that the file is closed even when an error is already known.
  failed = std::fclose(fp) != 0 || failed;
  if (failed) {
    ReportFailure(stdout, "Error writing %s\n", path.c_str());
    // A cut-off data file is removed so that it cannot be taken for a complete one.
    std::remove(path.c_str());
    return 61;
  }
  return 0;
}

}  // namespace struct2data
