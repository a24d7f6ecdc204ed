#pragma once

// Process-wide state of one converter run, shared by the converter's steps.

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

namespace struct2data {

constexpr int MAX_LINE = 256;
constexpr int MAX_NAME = 16;
constexpr int MAX_POTENTIAL = 6;
constexpr int MAX_ELEMENT = 6;
constexpr int MAX_CONNECTIONS = 8;
constexpr int MAX_CONNECTION = 64;

constexpr int MAX_ATOM_TYPES = 100;
constexpr int MAX_BOND_TYPES = 200;
constexpr int MAX_ANGLE_TYPES = 300;
constexpr int MAX_DIHEDRAL_TYPES = 400;
constexpr int MAX_OOP_TYPES = 400;
constexpr int MAX_ANGLEANGLE_TYPES = 400;

constexpr int MAX_MEMBERS = 6;
constexpr int MAX_PARAMS = 8;
constexpr int MAX_FF_NAME = 5;

// Bits of `forcefield`.
constexpr int FF_TYPE_COMMON = 1;
constexpr int FF_TYPE_CLASS1 = 2;
constexpr int FF_TYPE_CLASS2 = 4;
constexpr int FF_TYPE_OPLSAA = 8;

// Return codes for a malformed .car, an .mdf atom line that does not match the .car, a malformed .mdf, a
// full type table and "-output" without a usable argument.
constexpr int CAR_FORMAT_ERROR = 34;
constexpr int MDF_MISMATCH_ERROR = 48;
constexpr int MDF_FORMAT_ERROR = 49;
constexpr int TYPE_TABLE_FULL = 51;
constexpr int OUTPUT_ARGUMENT_ERROR = 8;

struct ResidueRecord {
  int start;
  int end;
  char name[MAX_NAME];
};

struct MoleculeRecord {
  int start;
  int end;
  int no_residues;
  std::vector<ResidueRecord> residue;
};

struct AtomRecord {
  int molecule;
  int no;
  char name[MAX_NAME];
  double x[3];
  int image[3];
  char potential[MAX_POTENTIAL];
  char element[MAX_ELEMENT];
  double q;
  char residue[MAX_NAME];
  int no_connect;
  char connections[MAX_CONNECTIONS][MAX_CONNECTION];
  int conn_no[MAX_CONNECTIONS];
  int type;
};

struct AtomTypeRecord {
  char potential[MAX_POTENTIAL];
  double mass;
  double params[2];
  int no_connect;
};

struct BondTypeRecord {
  int types[2];
  double params[4];
  bool missing;  // the force field has no data for it; the ignore setting left it at zero
};

struct AngleTypeRecord {
  int types[3];
  double params[4];
  double bondangle_cross_term[4];
  double bondbond_cross_term[3];
  bool missing;  // as for a bond type
};

struct DihedralTypeRecord {
  int types[4];
  double params[6];
  double endbonddihedral_cross_term[8];
  double midbonddihedral_cross_term[4];
  double angledihedral_cross_term[8];
  double angleangledihedral_cross_term[3];
  double bond13_cross_term[3];
};

struct OopTypeRecord {
  int types[4];
  double params[3];
  double angleangle_params[6];
};

struct AngleAngleTypeRecord {
  int types[4];
  double params[6];
};

struct BondList {
  int type;
  int members[2];
};

struct AngleList {
  int type;
  int members[3];
};

struct DihedralList {
  int type;
  int members[4];
};

struct OopList {
  int type;
  int members[4];
};

struct AngleAngleList {
  int type;
  int members[4];
};

struct FrcEntry {
  float ver;
  int ref;
  char ff_types[MAX_MEMBERS][MAX_FF_NAME];
  double ff_param[MAX_PARAMS];
};

struct FrcItem {
  char keyword[28];
  int number_of_members;
  int number_of_parameters;
  int entries;
  std::vector<FrcEntry> data;
};

// Run settings.
extern std::string rootname;
extern std::string outputroot;
extern std::string FrcFileName;
extern int forcefield;
extern int pflag;
extern int iflag;
extern int centerflag;
extern int hintflag;
extern double shift[3];

// Structure and box.
extern int total_no_atoms;
extern int no_molecules;
extern std::vector<AtomRecord> atoms;
extern std::vector<MoleculeRecord> molecule;
extern std::vector<int> no_atoms;
extern int periodic;
extern int TriclinicFlag;
extern double pbc[6];
extern double box[3][3];  // lower bounds, upper bounds, tilt factors xy xz yz

// Type tables and lists.
extern std::vector<AtomTypeRecord> atomtypes;
extern std::vector<BondTypeRecord> bondtypes;
extern std::vector<AngleTypeRecord> angletypes;
extern std::vector<DihedralTypeRecord> dihedraltypes;
extern std::vector<OopTypeRecord> ooptypes;
extern std::vector<AngleAngleTypeRecord> angleangletypes;
extern std::vector<BondList> bonds;
extern std::vector<AngleList> angles;
extern std::vector<DihedralList> dihedrals;
extern std::vector<OopList> oops;
extern std::vector<AngleAngleList> angleangles;
extern int no_atom_types, no_bond_types, no_angle_types, no_dihedral_types, no_oop_types, no_angleangle_types;
extern int total_no_bonds, total_no_angles, total_no_dihedrals, total_no_oops, total_no_angle_angles;

// Force-field items.
extern FrcItem ff_atomtypes, equivalence, ff_vdw, ff_bond, ff_morse, ff_ang, ff_tor, ff_oop, ff_bonbon,
    ff_bonang, ff_angtor, ff_angangtor, ff_endbontor, ff_midbontor, ff_bonbon13, ff_angang;
extern int ljtypeflag;

int condexit(int code);

// The text a printf-style format and its arguments give.
std::string FormatText(const char* format, std::va_list args);

// Prints a message of why the run fails to `stream` (printf-style), and keeps its lines as the
// cause that failure_cause() gives the caller once the run has returned.
void ReportFailure(std::FILE* stream, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Keeps the message of a missing force-field term that the ignore setting let the run go past, for
// ignored_terms() to give the caller once the run has succeeded.
void ReportIgnored(const std::string& message);

int ReadCarFile();
int ReadMdfFile();
int MakeLists();
int CheckLists();
int ReadFrcFile();
int ClearFrcData();
int GetParameters();
int WriteDataFile(const char* rootname, const char* outputroot);

void set_box(const double box[3][3], double h[6], double h_inv[6]);
void x2lamda(const double x[3], double lamda[3], const double h_inv[6], const double lo[3]);
void lamda2x(const double lamda[3], double x[3], const double h[6], const double lo[3]);

// Frees the structure, the type tables and lists and the force-field items of the run.
void ClearRunData();

// Reads one line of at most MAX_LINE - 1 characters into `line` (the line feed is kept). Returns the
// number of characters read, 0 at the end of the file, or -1 when the line does not fit.
int ReadTextLine(FILE* fp, char* line);

// Copies `text` into a field of `size` bytes; false (and the field left empty) when it does not fit.
bool CopyField(char* field, int size, const char* text);

}  // namespace struct2data
