/*
 * Defines the namespace-level variables through which the converter's steps share one run's
 * settings, structure, type tables and force-field items. Because they outlive a run, ClearRunData
 * empties the containers and zeroes the counts that go with them. Two bounded text helpers,
 * ReadTextLine and CopyField, report input that does not fit instead of cutting it short.
 */
#include "struct2data/state.h"

#include <cstring>

namespace struct2data {

std::string rootname;
std::string outputroot;
std::string FrcFileName;
int forcefield = FF_TYPE_COMMON | FF_TYPE_CLASS1;
int pflag = 1;
int iflag = 0;
int centerflag = 1;
int hintflag = 1;
double shift[3] = {0.0, 0.0, 0.0};

int total_no_atoms = 0;
int no_molecules = 0;
std::vector<AtomRecord> atoms;
std::vector<MoleculeRecord> molecule;
std::vector<int> no_atoms;
int periodic = 0;
int TriclinicFlag = 0;
double pbc[6];
double box[3][3];

std::vector<AtomTypeRecord> atomtypes;
std::vector<BondTypeRecord> bondtypes;
std::vector<AngleTypeRecord> angletypes;
std::vector<DihedralTypeRecord> dihedraltypes;
std::vector<OopTypeRecord> ooptypes;
std::vector<AngleAngleTypeRecord> angleangletypes;
std::vector<BondList> bonds;
std::vector<AngleList> angles;
std::vector<DihedralList> dihedrals;
std::vector<OopList> oops;
std::vector<AngleAngleList> angleangles;
int no_atom_types = 0, no_bond_types = 0, no_angle_types = 0, no_dihedral_types = 0, no_oop_types = 0,
    no_angleangle_types = 0;
int total_no_bonds = 0, total_no_angles = 0, total_no_dihedrals = 0, total_no_oops = 0,
    total_no_angle_angles = 0;

FrcItem ff_atomtypes, equivalence, ff_vdw, ff_bond, ff_morse, ff_ang, ff_tor, ff_oop, ff_bonbon, ff_bonang,
    ff_angtor, ff_angangtor, ff_endbontor, ff_midbontor, ff_bonbon13, ff_angang;
int ljtypeflag = 0;

namespace {

template <typename T>
void Release(std::vector<T>& v) {
  // Swapping with an empty temporary gives the storage back; clear() would keep the capacity
  // allocated.
  std::vector<T>().swap(v);
}

}  // namespace

void ClearRunData() {
  ClearFrcData();
  std::string().swap(rootname);
  std::string().swap(outputroot);
  std::string().swap(FrcFileName);
  Release(atoms);
  Release(molecule);
  Release(no_atoms);
  Release(atomtypes);
  Release(bondtypes);
  Release(angletypes);
  Release(dihedraltypes);
  Release(ooptypes);
  Release(angleangletypes);
  Release(bonds);
  Release(angles);
  Release(dihedrals);
  Release(oops);
  Release(angleangles);
  // The counts are separate from the vectors, so they must drop to zero with them or loops would
  // index freed records.
  total_no_atoms = no_molecules = 0;
  no_atom_types = no_bond_types = no_angle_types = no_dihedral_types = no_oop_types = no_angleangle_types = 0;
  total_no_bonds = total_no_angles = total_no_dihedrals = total_no_oops = total_no_angle_angles = 0;
  periodic = TriclinicFlag = 0;
  std::memset(pbc, 0, sizeof(pbc));
  std::memset(box, 0, sizeof(box));
}

int ReadTextLine(FILE* fp, char* line) {
  int n = 0;
  int c;
  while ((c = std::fgetc(fp)) != EOF) {
    if (c == '\n') {
      // With 255 characters already stored, only the terminator still fits, so the line feed is
      // dropped and 255 is returned. A blank line returns 1, which keeps 0 for end of file.
      if (n < MAX_LINE - 1) line[n++] = '\n';
      break;
    }
    if (n == MAX_LINE - 1) {
      // The 256th character has been consumed here, and the rest of the line stays unread in the
      // stream.
      line[n] = '\0';
      return -1;
    }
    line[n++] = static_cast<char>(c);
  }
  line[n] = '\0';
  return n;
}

bool CopyField(char* field, int size, const char* text) {
  size_t n = std::strlen(text);
  // Equality fails too, as the terminator needs a byte: a 6-byte field takes at most 5 characters.
  if (n >= static_cast<size_t>(size)) {
    field[0] = '\0';
    return false;
  }
  std::memcpy(field, text, n + 1);
  return true;
}

}  // namespace struct2data
