/*
 * Supplies the built-in reference text for the struct2data converter and the panel that runs it,
 * as one constant string. The text follows a user's path: the input pair, the force field and its
 * class, the command-line options, what the panel and its confirmation dialog add, then limits and
 * changes. Nothing in it is computed from the converter or the dialogs, so option defaults, button
 * names, the "_struct2data.data" suffix and the 1, 2, 3 numbering of atom types are repeated here
 * by hand. A change to one of those behaviours has to be made in this wording too, or the help
 * will contradict the program.
 */
#include "gui/tools/struct2data_reference_text.h"

namespace gui::internal {

// The raw literal keeps line breaks, quotes and leading blanks exactly as typed, so re-indenting
// the body like code would shift the displayed text, and a backslash followed by n would show as
// two characters. Its first closing parenthesis directly followed by a double quote ends it:
// adding "Update (again)" with its quotes would cut the string after "again" and break the build,
// unless the literal gets a custom delimiter. The title starts right after the opening parenthesis
// to avoid an empty first line. Columns are aligned with spaces and line up only in a fixed-pitch
// font. QStringLiteral builds the string data at compile time, and without tr() the text stays
// English in every locale.
QString struct2dataReferenceText() {
  return QStringLiteral(R"(struct2data: structures to LAMMPS data files
=============================================

OVERVIEW

struct2data turns a molecular structure built in
Materials Studio into the data file that LAMMPS reads
with its read_data command. The structure comes as a
pair of files with one base name:

  NAME.car   the coordinates: a title block, an optional
             PBC line with the cell lengths and angles,
             then one line per atom with its name, x, y,
             z, residue, force-field type, element and
             partial charge;
  NAME.mdf   the connectivity: one line per atom with
             its bonded neighbours, written as atom
             names, optionally with a residue and a
             periodic-image suffix such as "N2%010#1".

The atom types, partial charges and bonds are taken as
the structure gives them; the force field (a Materials
Studio .frc file) supplies the masses and the pair,
bond, angle, dihedral and improper coefficients of the
types that occur. The converter builds the lists of
bonds, angles, dihedrals and impropers from the
connectivity, looks up each type combination in the
force field, and writes one data file holding the box,
the Masses, the coefficient sections, the Atoms in the
"full" style (charge and image flags) and the topology
sections.

In this panel the converter writes an intermediate data
file beside the data file you name: the data file's base
name followed by "_struct2data.data". Its text is shown
here after each generation. The panel then lets you name
the elements of the atom types, correct masses, merge or
split types, and choose which sections and which atom
style the final data file holds.

FORCE FIELDS

The force-field list shows the .frc files of the
"frc_files" folder in the application's data folder. To
add a force field, copy its .frc file there and open the
panel again. The class tells the converter how to read
it:

  I    class I force fields such as cvff and clayff:
       harmonic bonds and angles, cosine dihedrals, cvff
       impropers;
  II   class II force fields such as pcff, cff91 and
       compass: quartic bonds and angles and the cross
       terms (BondBond, BondAngle, AngleAngle,
       AngleAngleTorsion, EndBondTorsion,
       MiddleBondTorsion, BondBond13, AngleTorsion);
  O    OPLS-AA in the class I layout with OPLS
       dihedrals.

A force field whose name and class do not fit together
is reported, and the conversion stops unless errors are
ignored.

COMMAND LINE

  struct2data ROOTNAME [-class I|1|II|2|O|0]
              [-frc FILE] [-shift X Y Z] [-ignore]
              [-nocenter] [-oldstyle] [-print N] [-help]

  ROOTNAME     the common base name of ROOTNAME.car and
               ROOTNAME.mdf;
  -class       the force-field class (default I);
  -frc         the force-field file: a name with a
               folder part is used as given, any other
               name is looked up in the force-field
               folder; ".frc" is added when missing;
  -shift       moves the whole system, box and
               coordinates, by the vector X Y Z (default
               0.0 0.0 0.0);
  -ignore      reports errors and missing force-field
               parameters as warnings and goes on;
  -nocenter    centres the box around the origin instead
               of around the geometrical centre of the
               atoms;
  -oldstyle    writes the data file without style hints,
               for older LAMMPS versions;
  -print N     the detail of the messages (0 silent
               except for errors, 1 minimal, the
               default, 2 and 3 more verbose);
  -help        prints the options and ends.

The output is ROOTNAME.data; in this panel it is the
intermediate file above.

WHAT THE PANEL ADDS

  Shift        three numbers separated by blanks, for
               example "0 0 10" or "1e-1 -0.5 7";
               anything else is refused before a file is
               touched.
  -ignore      the check box of the same name.
  Data File    the final data file; its folder is
               created when it is missing. Existing
               files are only replaced after you agree.

After a generation the "Confirm Atom Data" dialog lists
the atom types:

  Symbol       an element symbol written in front of the
               type name in the Masses section and in
               the comments of the Atoms section;
  Mass         the mass in atomic mass units, a number
               above 0;
  Expand       splits the checked merged types into one
               type each;
  Merge        joins the checked types into the top-most
               of them, so that the data file has fewer
               atom types (the masses of the merged
               types should agree; you are asked when
               they do not);
  Id           a double-click beside the check box gives
               a type another id.

On OK the atom types are numbered 1, 2, 3 and so on in
the order of their ids, as LAMMPS needs them, and the
final data file is written and shown on the left, where
you may edit it. Update writes it again with the chosen
sections and atom style (Full, Charge or Atomic);
closing the panel asks before an edited text is lost.

LIMITATIONS

- Only the .car/.mdf pair of Materials Studio is read;
  other structure formats must be converted first.
- The atom types must be assigned in Materials Studio;
  the converter does not type atoms.
- Parameters are taken as the force field gives them;
  the converter does not guess missing ones. With
  -ignore the missing ones must be supplied in the
  LAMMPS input.
- Give a PBC cell in Materials Studio for a periodic
  system; a triclinic cell is written with the xy xz yz
  line.

CHANGES

2.1   Runs inside Nivarel on a worker thread; shift and
      ignore options in the panel; the output folder is
      created when missing.
2.0   Class II cross terms, OPLS-AA, periodic-image
      links in .mdf files.
1.0   First version: class I force fields, orthogonal
      boxes.
)");
}

}  // namespace gui::internal
