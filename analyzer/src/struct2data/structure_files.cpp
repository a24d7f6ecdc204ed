/*
 * Reads the .car and .mdf files of a system into the shared atoms and molecule arrays. ReadCarFile
 * has to run first: it counts the molecules, sizes both arrays, stores the coordinates, sets up
 * the box and wraps the atoms into it. ReadMdfFile then walks the same atoms in the same order,
 * checks their names, replaces their charges, groups them into residues and turns the connection
 * names into atom indexes. The box helpers convert between Cartesian and fractional coordinates
 * for the wrapping. Both readers return 0 on success and a nonzero code on failure.
 */
#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "struct2data/state.h"

namespace struct2data {

namespace {

// Degrees to radians: the cell angles are kept in degrees, but std::cos and std::sin take radians.
constexpr double kPi180 = 0.017453292519943295;
// Coordinates beyond this many box lengths from the box cannot be given image flags.
constexpr double kMaxImage = 1.0e8;

// Splits at runs of white space, so no field is empty and a blank line gives an empty list. The
// casts to unsigned char are needed because std::isspace is undefined for negative values.
std::vector<std::string> SplitFields(const char* line) {
  std::vector<std::string> fields;
  const char* p = line;
  while (*p) {
    while (*p && std::isspace(static_cast<unsigned char>(*p))) ++p;
    if (!*p) break;
    const char* start = p;
    while (*p && !std::isspace(static_cast<unsigned char>(*p))) ++p;
    fields.emplace_back(start, p);
  }
  return fields;
}

// Accepts a field only if the whole of it is a finite number: "1.0x" is refused because strtod
// stops at the 'x', and "nan" and "inf" because of the isfinite test. On failure *value keeps its
// old content.
bool ParseDouble(const std::string& text, double* value) {
  const char* begin = text.c_str();
  char* end = nullptr;
  // strtod sets errno on a range error but does not clear it on success, so a stale ERANGE would
  // reject a good number.
  errno = 0;
  double v = std::strtod(begin, &end);
  if (end == begin || *end != '\0' || errno == ERANGE || !std::isfinite(v)) return false;
  *value = v;
  return true;
}

// Same contract as ParseDouble, so "12.5" is refused at the '.'. The comparison with the int
// limits matters where long is wider than int, since strtol then accepts values that would not
// survive the cast.
bool ParseInt(const std::string& text, int* value) {
  const char* begin = text.c_str();
  char* end = nullptr;
  errno = 0;
  long v = std::strtol(begin, &end, 10);
  if (end == begin || *end != '\0' || errno == ERANGE || v < INT_MIN || v > INT_MAX) return false;
  *value = static_cast<int>(v);
  return true;
}

// True for a line that starts with lower-case "end", whatever follows. ReadCarFile uses it both to
// count the molecules and to find their limits, so the two passes agree.
bool IsEndLine(const std::string& line) { return line.compare(0, 3, "end") == 0; }

// Tells an atom line from the blank line that closes a molecule in the .mdf. A line that passes
// also has at least one field, which ReadMdfAtomLine relies on when it takes f[0].
bool HasAlnum(const char* line) {
  for (const char* p = line; *p; ++p) {
    if (std::isalnum(static_cast<unsigned char>(*p))) return true;
  }
  return false;
}

// Reads one atom line of the .car into atom `i`.
int ReadCarAtom(const std::string& line, int line_no, const char* path, AtomRecord& atom) {
  std::vector<std::string> f = SplitFields(line.c_str());
  // The fields used are the name (0), the coordinates (1 to 3), the residue number (5), the
  // potential type (6), the element (7) and the charge (8). Field 4 is not read, and fields past 8
  // are ignored.
  if (f.size() < 9) {
    ReportFailure(stderr, "Line %d of %s is not an atom line: %s\n", line_no, path, line.c_str());
    return CAR_FORMAT_ERROR;
  }
  if (!CopyField(atom.name, MAX_NAME, f[0].c_str())) {
    ReportFailure(stderr, "Atom name %s on line %d of %s is longer than %d characters\n", f[0].c_str(),
                  line_no, path, MAX_NAME - 1);
    return CAR_FORMAT_ERROR;
  }
  for (int k = 0; k < 3; ++k) {
    if (!ParseDouble(f[1 + k], &atom.x[k])) {
      ReportFailure(stderr, "Bad coordinate %s on line %d of %s\n", f[1 + k].c_str(), line_no, path);
      return CAR_FORMAT_ERROR;
    }
  }
  // Overwrites the molecule index that ReadCarFile put there, so after a successful read the
  // member holds the residue number from the file.
  if (!ParseInt(f[5], &atom.molecule)) {
    ReportFailure(stderr, "Bad residue number %s on line %d of %s\n", f[5].c_str(), line_no, path);
    return CAR_FORMAT_ERROR;
  }
  if (!CopyField(atom.potential, MAX_POTENTIAL, f[6].c_str())) {
    ReportFailure(stderr, "Potential type %s on line %d of %s is longer than %d characters\n", f[6].c_str(),
                  line_no, path, MAX_POTENTIAL - 1);
    return CAR_FORMAT_ERROR;
  }
  if (!CopyField(atom.element, MAX_ELEMENT, f[7].c_str())) {
    ReportFailure(stderr, "Element %s on line %d of %s is longer than %d characters\n", f[7].c_str(), line_no,
                  path, MAX_ELEMENT - 1);
    return CAR_FORMAT_ERROR;
  }
  if (!ParseDouble(f[8], &atom.q)) {
    ReportFailure(stderr, "Bad charge %s on line %d of %s\n", f[8].c_str(), line_no, path);
    return CAR_FORMAT_ERROR;
  }
  return 0;
}

}  // namespace

// Rows 0 and 1 of b are the low and high corners, and row 2 holds the tilts xy, xz, yz. h stores
// the three edge lengths and then the tilts in reverse order, and h_inv is the inverse of that
// upper-triangular matrix. The lengths must not be zero, as they are divisors. With lengths of 10
// and xy = 2, h_inv[0] is 0.1 and h_inv[5] is -2 / 100 = -0.02.
void set_box(const double b[3][3], double h[6], double h_inv[6]) {
  h[0] = b[1][0] - b[0][0];
  h[1] = b[1][1] - b[0][1];
  h[2] = b[1][2] - b[0][2];
  h[3] = b[2][2];  // yz
  h[4] = b[2][1];  // xz
  h[5] = b[2][0];  // xy
  h_inv[0] = 1.0 / h[0];
  h_inv[1] = 1.0 / h[1];
  h_inv[2] = 1.0 / h[2];
  h_inv[3] = -h[3] / (h[1] * h[2]);
  h_inv[4] = (h[3] * h[5] - h[1] * h[4]) / (h[0] * h[1] * h[2]);
  h_inv[5] = -h[5] / (h[0] * h[1]);
}

// Gives the position as fractions of the box edges, measured from the low corner; a point in the
// box has values from 0 up to 1. With lengths of 10 and xy = 2, the offset (2, 10, 0) gives 0.2 -
// 0.2 = 0 and 1, one full step along the second edge.
void x2lamda(const double x[3], double lamda[3], const double h_inv[6], const double lo[3]) {
  double d0 = x[0] - lo[0];
  double d1 = x[1] - lo[1];
  double d2 = x[2] - lo[2];
  lamda[0] = h_inv[0] * d0 + h_inv[5] * d1 + h_inv[4] * d2;
  lamda[1] = h_inv[1] * d1 + h_inv[3] * d2;
  lamda[2] = h_inv[2] * d2;
}

// Undoes x2lamda, provided that h and h_inv come from the same set_box call and lo is the same
// corner.
void lamda2x(const double lamda[3], double x[3], const double h[6], const double lo[3]) {
  x[0] = h[0] * lamda[0] + h[5] * lamda[1] + h[4] * lamda[2] + lo[0];
  x[1] = h[1] * lamda[1] + h[3] * lamda[2] + lo[1];
  x[2] = h[2] * lamda[2] + lo[2];
}

// Keeps the whole file in memory because it is gone through twice: first to count molecules and
// atoms so that the arrays can be sized, then to parse the atom lines.
int ReadCarFile() {
  std::string path = rootname + ".car";
  if (pflag > 0) printf(" Reading car file: %s\n", path.c_str());
  FILE* fp = std::fopen(path.c_str(), "r");
  if (!fp) {
    ReportFailure(stdout, "Cannot open %s\n", path.c_str());
    return 33;
  }

  std::vector<std::string> lines;
  char line[MAX_LINE];
  int n;
  while ((n = ReadTextLine(fp, line)) != 0) {
    if (n < 0) {
      ReportFailure(stderr, "Line %zu of %s is longer than %d characters\n", lines.size() + 1, path.c_str(),
                    MAX_LINE - 1);
      std::fclose(fp);
      return CAR_FORMAT_ERROR;
    }
    lines.emplace_back(line);
  }
  if (std::fclose(fp) != 0) {
    ReportFailure(stdout, "Error closing %s.car\n", rootname.c_str());
    return 31;
  }

  periodic = lines.size() > 1 && lines[1].compare(0, 6, "PBC=ON") == 0;
  TriclinicFlag = 0;
  size_t header = 4;
  if (periodic) {
    header = 5;
    int got = lines.size() > 4 ? std::sscanf(lines[4].c_str(), "%*s %lf %lf %lf %lf %lf %lf", &pbc[0],
                                             &pbc[1], &pbc[2], &pbc[3], &pbc[4], &pbc[5])
                               : 0;
    // All six values must be present, finite and positive, and the angles below 180 degrees. The
    // valid test in the loop conditions stops at the first bad value and skips the checks when the
    // scan came up short.
    bool valid = got == 6;
    for (int k = 0; valid && k < 6; ++k) valid = std::isfinite(pbc[k]) && pbc[k] > 0.0;
    for (int k = 3; valid && k < 6; ++k) valid = pbc[k] < 180.0;
    if (!valid) {
      ReportFailure(stderr, "Line 5 of %s does not hold a usable cell (a b c alpha beta gamma)\n",
                    path.c_str());
      return CAR_FORMAT_ERROR;
    }
    // The comparison is exact, so an angle of 90.001 already makes the cell triclinic.
    if (pbc[3] != 90.0 || pbc[4] != 90.0 || pbc[5] != 90.0) TriclinicFlag = 1;
  } else if (pflag > 1) {
    printf("   %s is not a periodic system\n", rootname.c_str());
    printf("   Assigning cell parameters based on coordinates\n");
  }

  int ends = 0;
  for (size_t i = header; i < lines.size(); ++i) {
    if (IsEndLine(lines[i])) ++ends;
  }
  // Each molecule is closed by an "end" line and the file by one more, so three such lines mean
  // two molecules.
  no_molecules = ends - 1;
  if (no_molecules < 1) {
    ReportFailure(stderr, "No molecules in system");
    return 32;
  }

  try {
    no_atoms.assign(no_molecules, 0);
    molecule.resize(no_molecules);
  } catch (const std::bad_alloc&) {
    ReportFailure(stdout, "Could not allocate memory for no_atoms\n");
    return 32;
  }
  size_t li = header;
  total_no_atoms = 0;
  for (int m = 0; m < no_molecules; ++m) {
    // Must skip the same lines as the parsing loop further down, which relies on these counts to
    // find the atom lines.
    while (li < lines.size() && !IsEndLine(lines[li])) {
      ++no_atoms[m];
      ++li;
    }
    ++li;
    // The ranges are half-open: molecules with 3 and 2 atoms get 0 to 3 and 3 to 5. ReadMdfFile
    // walks them to build the residues.
    molecule[m].start = total_no_atoms;
    total_no_atoms += no_atoms[m];
    molecule[m].end = total_no_atoms;
  }
  if (total_no_atoms < 1) {
    ReportFailure(stderr, "No atoms in system\n");
    return 32;
  }
  try {
    atoms.assign(total_no_atoms, AtomRecord{});
  } catch (const std::bad_alloc&) {
    ReportFailure(stdout, "Could not allocate memory for AtomList\n");
    return 32;
  }

  double center[3] = {0.0, 0.0, 0.0};
  double total_q = 0.0;
  li = header;
  int k = 0;
  for (int m = 0; m < no_molecules; ++m) {
    for (int j = 0; j < no_atoms[m]; ++j, ++k, ++li) {
      AtomRecord& atom = atoms[k];
      atom.molecule = m;
      atom.no = k;
      int rc = ReadCarAtom(lines[li], static_cast<int>(li + 1), path.c_str(), atom);
      if (rc) return rc;
      for (int d = 0; d < 3; ++d) {
        // The shift is added before the centre is summed, so a recentered box moves along with the
        // atoms.
        atom.x[d] += shift[d];
        if (centerflag) center[d] += atom.x[d];
      }
      total_q += atom.q;
    }
    ++li;  // the molecule's "end" line
  }
  if (pflag > 1) {
    printf("   There are %d atoms in %d molecules in this file\n", total_no_atoms, no_molecules);
    printf("   The total charge in the system is %7.3f.\n", total_q);
  }

  if (periodic) {
    if (pflag > 2) printf(" pbc[0] %f pbc[1] %f pbc[2] %f\n", pbc[0], pbc[1], pbc[2]);
    double p[3];
    // The middle of the box is the mean position of the atoms or, with "-nocenter", the origin
    // moved by the shift.
    for (int d = 0; d < 3; ++d) p[d] = centerflag ? center[d] / total_no_atoms : shift[d];
    if (!TriclinicFlag) {
      for (int d = 0; d < 3; ++d) {
        box[0][d] = p[d] - 0.5 * pbc[d];
        box[1][d] = p[d] + 0.5 * pbc[d];
        box[2][d] = 0.0;
      }
    } else {
      double cos_alpha = std::cos(pbc[3] * kPi180);
      double cos_beta = std::cos(pbc[4] * kPi180);
      double cos_gamma = std::cos(pbc[5] * kPi180);
      double sin_gamma = std::sin(pbc[5] * kPi180);
      if (pflag > 2) {
        printf(" pbc[3] %f pbc[4] %f pbc[5] %f\n", pbc[3], pbc[4], pbc[5]);
        printf(" cos_alpha %f cos_beta %f cos_gamma %f\n", cos_alpha, cos_beta, cos_gamma);
      }
      // Places the first cell edge along x and the second in the xy plane, so that three lengths
      // and three tilts describe the cell. For edges of 10 and angles 90, 90, 60, xy is 5, the
      // squared y length is 100 - 25 = 75, and the y length is about 8.66.
      double xy = pbc[1] * cos_gamma;
      double xz = pbc[2] * cos_beta;
      double yz =
          std::fabs(sin_gamma) > 0.0001 ? (cos_alpha - cos_gamma * cos_beta) * pbc[2] / sin_gamma : 0.0;
      double l2[3] = {pbc[0] * pbc[0], pbc[1] * pbc[1] - xy * xy, pbc[2] * pbc[2] - xz * xz - yz * yz};
      // Catches angles that cannot form a cell: 30, 30 and 100 degrees with a third edge of 1 give
      // a squared z length of about 1 - 0.75 - 1.065, which is negative. Written as a negated
      // comparison so that NaN fails as well, before the square root is taken.
      if (!(l2[1] > 0.0) || !(l2[2] > 0.0)) {
        ReportFailure(stderr, "The cell on line 5 of %s has no volume\n", path.c_str());
        return CAR_FORMAT_ERROR;
      }
      for (int d = 0; d < 3; ++d) {
        double l = std::sqrt(l2[d]);
        box[0][d] = p[d] - 0.5 * l;
        box[1][d] = p[d] + 0.5 * l;
      }
      box[2][0] = xy;
      box[2][1] = xz;
      box[2][2] = yz;
    }
  } else {
    for (int d = 0; d < 3; ++d) {
      double lo = atoms[0].x[d];
      double hi = atoms[0].x[d];
      for (int i = 1; i < total_no_atoms; ++i) {
        lo = std::fmin(lo, atoms[i].x[d]);
        hi = std::fmax(hi, atoms[i].x[d]);
      }
      // Without a cell the box encloses the atoms with a margin of 0.5 on each side. A flat
      // molecule with all its atoms at z = 0 thus gets a box from -0.5 to 0.5 instead of a zero
      // length, by which set_box would divide.
      box[0][d] = lo - 0.5;
      box[1][d] = hi + 0.5;
      box[2][d] = 0.0;
    }
  }

  double h[6];
  double h_inv[6];
  set_box(box, h, h_inv);
  int outside = 0;
  for (int i = 0; i < total_no_atoms; ++i) {
    AtomRecord& atom = atoms[i];
    double lamda[3];
    x2lamda(atom.x, lamda, h_inv, box[0]);
    for (int d = 0; d < 3; ++d) {
      // The floor is the number of whole boxes the atom lies away; taking it off moves the atom
      // into the box. A fraction of 1.25 becomes image 1 and 0.25, and -0.2 becomes image -1 and
      // 0.8.
      double f = std::floor(lamda[d]);
      // Has to come before the cast below: converting a value that does not fit in an int is
      // undefined, and the limit lies well inside the int range.
      if (!std::isfinite(f) || std::fabs(f) > kMaxImage) {
        ReportFailure(stderr, "Atom %d of %s lies too far outside the cell\n", i + 1, path.c_str());
        return CAR_FORMAT_ERROR;
      }
      atom.image[d] = static_cast<int>(f);
      lamda[d] -= f;
    }
    lamda2x(lamda, atom.x, h, box[0]);
    if (atom.image[0] || atom.image[1] || atom.image[2]) ++outside;
  }
  if (outside > 0) {
    // Nonzero image flags are normal for a periodic system. Without periodicity the box was built
    // around the atoms, so an atom outside it is an error, which "-ignore" turns into success.
    if (!periodic) {
      if (!iflag || pflag > 1) printf("   %d of %d atoms outside the box\n\n", outside, total_no_atoms);
      return condexit(32);
    }
    if (pflag > 1) printf("   %d of %d atoms with nonzero image flags\n\n", outside, total_no_atoms);
  }
  return 0;
}

namespace {

// Normalises one connection field of an atom of residue `residue`; false when a symmetry operation other
// than the identity ends the normalisation of this atom's connections.
bool NormalizeConnection(const std::string& raw, const char* residue, char* out) {
  // Brings a connection into the form residue:name%image#symmetry/order, filling in what the field
  // leaves out. In residue ALA_1, "C2" becomes "ALA_1:C2%000#1/1.0" and "C2/2.0" becomes
  // "ALA_1:C2%000#1/2.0".
  std::string field = raw;
  if (field.find(':') == std::string::npos) {
    field = std::string(residue) + ":" + field;
    if (field.size() > MAX_CONNECTION - 1) field.resize(MAX_CONNECTION - 1);
  }
  // The name ends at the first marker. With no marker, find_first_of returns npos and substr takes
  // the whole field.
  size_t cut = field.find_first_of("%#/");
  std::string base = field.substr(0, cut);
  std::string image = "%000";
  std::string symmetry = "#1";
  std::string order = "1.0";
  size_t p = field.find('%');
  if (p != std::string::npos) {
    size_t e = field.find_first_of("#/", p + 1);
    // The image part keeps its '%' and the symmetry part below its '#', whereas the order is
    // stored without its '/'. Each part is cut to a fixed length: 10, 5 and 6 characters.
    image = field.substr(p, e == std::string::npos ? std::string::npos : e - p).substr(0, 10);
  }
  p = field.find('#');
  if (p != std::string::npos) {
    // The field is stored without the defaults filled in, and false tells ReadMdfAtomLine to store
    // the atom's remaining connections the same way.
    if (p + 1 >= field.size() || field[p + 1] != '1') {
      printf("Struct2Data is not equipped to handle symmetry operations\n");
      CopyField(out, MAX_CONNECTION, field.substr(0, MAX_CONNECTION - 1).c_str());
      return false;
    }
    size_t e = field.find('/', p + 1);
    symmetry = field.substr(p, e == std::string::npos ? std::string::npos : e - p).substr(0, 5);
  }
  p = field.find('/');
  if (p != std::string::npos) order = field.substr(p + 1, 6);
  std::string stored = base + image + symmetry + "/" + order;
  if (stored.size() > MAX_CONNECTION - 1) {
    printf("tempname overrun %s. truncating to ", stored.c_str());
    stored.resize(MAX_CONNECTION - 1);
    printf("%s\n", stored.c_str());
  }
  CopyField(out, MAX_CONNECTION, stored.c_str());
  return true;
}

// Fills in the atom at position *counter. The .mdf has to list the atoms in the order of the .car,
// which the name comparison checks one by one. The counter runs on across molecules and moves only
// after a line has been read in full, so on an error it still points at the atom concerned.
int ReadMdfAtomLine(const char* line, int line_no, const char* path, int charge_column, int connect_column,
                    int* counter) {
  std::vector<std::string> f = SplitFields(line);
  const std::string& label = f[0];
  size_t colon = label.find(':');
  if (colon == std::string::npos) {
    ReportFailure(stderr, "Atom label %s on line %d of %s has no residue name\n", label.c_str(), line_no,
                  path);
    return MDF_FORMAT_ERROR;
  }
  // Keeps the index below inside atoms, whose size was fixed by the .car file.
  if (*counter >= total_no_atoms) {
    ReportFailure(stderr, "%s lists more atoms than the .car file (%d); line %d: %s\n", path, total_no_atoms,
                  line_no, label.c_str());
    return MDF_MISMATCH_ERROR;
  }
  AtomRecord& atom = atoms[*counter];
  std::string residue = label.substr(0, colon);
  std::string name = label.substr(colon + 1);
  if (name != atom.name) {
    ReportFailure(stdout, "Names %s from .car file and %s from .mdf file do not match\n", atom.name,
                  name.c_str());
    printf("counter = %d\n", *counter);
    printf("Program Terminating\n");
    return MDF_MISMATCH_ERROR;
  }
  if (!CopyField(atom.residue, MAX_NAME, residue.c_str())) {
    ReportFailure(stderr, "Residue name %s on line %d of %s is longer than %d characters\n", residue.c_str(),
                  line_no, path, MAX_NAME - 1);
    return MDF_FORMAT_ERROR;
  }
  // Replaces the charge read from the .car. Column numbers from the "@column" lines index the
  // fields directly, because the atom label takes index 0.
  if (static_cast<size_t>(charge_column) >= f.size() || !ParseDouble(f[charge_column], &atom.q)) {
    ReportFailure(stderr, "Line %d of %s has no charge in column %d\n", line_no, path, charge_column);
    return MDF_FORMAT_ERROR;
  }
  atom.no_connect = 0;
  bool normalise = true;
  // The connections take up the rest of the line from their column on; reading stops at the end of
  // the line or when the atom's MAX_CONNECTIONS places are used.
  for (size_t c = connect_column; c < f.size() && atom.no_connect < MAX_CONNECTIONS; ++c) {
    char* out = atom.connections[atom.no_connect++];
    if (normalise) {
      normalise = NormalizeConnection(f[c], atom.residue, out);
    } else {
      std::string field = f[c];
      // The residue prefix is still added, as ResolveConnections splits at the ':'.
      if (field.find(':') == std::string::npos) field = std::string(atom.residue) + ":" + field;
      CopyField(out, MAX_CONNECTION, field.substr(0, MAX_CONNECTION - 1).c_str());
    }
  }
  ++*counter;
  return 0;
}

// Searches the residue's half-open range and returns an index into the global atoms array, or -1.
// If a name occurs twice, the first atom is taken.
int FindAtom(const ResidueRecord& residue, const std::string& name) {
  for (int i = residue.start; i < residue.end; ++i) {
    if (name == atoms[i].name) return i;
  }
  return -1;
}

// Turns each connection name into an index into atoms, stored in conn_no at the same position as
// the name. It needs the residue lists that ReadMdfFile builds just before the call. Only residues
// of the same molecule are searched, so a connection into another molecule ends with 47.
int ResolveConnections() {
  for (int m = 0; m < no_molecules; ++m) {
    MoleculeRecord& mol = molecule[m];
    for (int r = 0; r < mol.no_residues; ++r) {
      const ResidueRecord& res = mol.residue[r];
      for (int a = res.start; a < res.end; ++a) {
        AtomRecord& atom = atoms[a];
        for (int c = 0; c < atom.no_connect; ++c) {
          std::string conn = atom.connections[c];
          size_t colon = conn.find(':');
          std::string res_name = conn.substr(0, colon);
          std::string name = colon == std::string::npos ? std::string() : conn.substr(colon + 1);
          // Cuts off the image, symmetry and order, so "ALA_1:C2%000#1/1.0" yields the residue
          // "ALA_1" and the name "C2".
          name = name.substr(0, name.find('%'));
          int found;
          // The atom's own run of atoms is searched directly. If the residue name occurs more than
          // once in the molecule, the search by name in the other branch would return the first
          // run, not necessarily this one.
          if (res_name == atom.residue) {
            found = FindAtom(res, name);
            if (found < 0) {
              ReportFailure(
                  stdout,
                  "Unable to resolve atom number of atom %d conn %d string %s:%s\n Something is wrong in the "
                  "MDF file\n",
                  a, c, res_name.c_str(), name.c_str());
              return 45;
            }
          } else {
            int other = -1;
            for (int s = 0; s < mol.no_residues; ++s) {
              if (res_name == mol.residue[s].name) {
                other = s;
                break;
              }
            }
            if (other < 0) {
              ReportFailure(
                  stdout,
                  "Unable to find residue associated with conn %d %s on atom %d\n Something is wrong in the "
                  "MDF file\n",
                  c, conn.c_str(), a);
              return 47;
            }
            found = FindAtom(mol.residue[other], name);
            if (found < 0) {
              ReportFailure(
                  stdout,
                  "Unable to resolve atom number of atom %d conn %d string %s\n Something is wrong in the "
                  "MDF "
                  "file\n",
                  a, c, conn.c_str());
              return 46;
            }
          }
          atom.conn_no[c] = found;
        }
      }
    }
  }
  return 0;
}

}  // namespace

// Works in three stages: it reads the atom lines into the records made by ReadCarFile, groups each
// molecule's atoms into residues, and resolves the connections. The last stage must wait until the
// whole file is read, since a connection may name an atom that comes later.
int ReadMdfFile() {
  std::string path = rootname + ".mdf";
  if (pflag > 0) printf(" Reading mdf file: %s\n", path.c_str());
  FILE* fp = std::fopen(path.c_str(), "r");
  if (!fp) {
    ReportFailure(stdout, "Cannot open %s\n", path.c_str());
    return 41;
  }

  // -1 means not seen yet. The "@column" lines must come before the first "@molecule", which
  // otherwise ends the read with 42.
  int charge_column = -1;
  int connect_column = -1;
  int counter = 0;
  int line_no = 0;
  char line[MAX_LINE];
  // Reads the next line with every control or non-ASCII byte ending the text; 0 at the end of the file.
  auto next_line = [&]() -> int {
    int n = ReadTextLine(fp, line);
    if (n == 0) return 0;
    ++line_no;
    if (n < 0) return -1;
    for (int i = 0; i < n; ++i) {
      unsigned char c = static_cast<unsigned char>(line[i]);
      // Also cuts off the line ending. A tab ends the text too, so the fields of an atom line have
      // to be separated by spaces.
      if (c < 0x20 || c > 0x7F) line[i] = '\0';
    }
    return 1;
  };
  // Closes the file itself, so callers return its result at once and must not use fp again.
  auto too_long = [&]() {
    ReportFailure(stderr, "Line %d of %s is longer than %d characters\n", line_no, path.c_str(),
                  MAX_LINE - 1);
    std::fclose(fp);
    return MDF_FORMAT_ERROR;
  };

  bool eof = false;
  while (!eof) {
    int got = next_line();
    if (got < 0) return too_long();
    if (got == 0) {
      printf("End of File found or error reading line\n");
      break;
    }
    if (std::strncmp(line, "#end", 4) == 0) break;
    if (std::strncmp(line, "@column", 7) == 0) {
      int column = 0;
      char name[MAX_LINE];
      if (std::sscanf(line, "%*s %d %255s", &column, name) == 2 && column > 0) {
        // The length limit keeps a longer name with the same beginning, such as charge_group, from
        // being taken for the charge column.
        if (std::strncmp(name, "charge", 6) == 0 && std::strlen(name) <= 7) charge_column = column;
        if (std::strncmp(name, "connect", 7) == 0) connect_column = column;
      }
    } else if (std::strncmp(line, "@molecule", 9) == 0) {
      if (charge_column < 0 || connect_column < 0) {
        ReportFailure(stdout, "Unable to process molecule without knowing charge\nand connections columns\n");
        std::fclose(fp);
        return 42;
      }
      // The line right after "@molecule" is skipped unread; the atom lines follow it and run up to
      // the first line without a letter or digit.
      got = next_line();
      if (got < 0) return too_long();
      if (got == 0) continue;  // reported at the top of the loop
      for (;;) {
        got = next_line();
        if (got < 0) return too_long();
        if (got == 0) {
          printf("End of File found or error reading line\n");
          // Ends the outer loop too, so the end of the file is not reported a second time.
          eof = true;
          break;
        }
        if (!HasAlnum(line)) break;
        int rc = ReadMdfAtomLine(line, line_no, path.c_str(), charge_column, connect_column, &counter);
        if (rc) {
          std::fclose(fp);
          return rc;
        }
      }
    }
  }

  for (int m = 0; m < no_molecules; ++m) {
    MoleculeRecord& mol = molecule[m];
    try {
      mol.residue.clear();
      for (int a = mol.start; a < mol.end; ++a) {
        // A residue is a run of neighbouring atoms with the same residue name, and a molecule's
        // first atom always starts one. Names A, A, B, A give three runs: 0 to 2, 2 to 3 and 3 to
        // 4.
        if (a == mol.start || std::strncmp(atoms[a].residue, atoms[a - 1].residue, MAX_NAME) != 0) {
          ResidueRecord res{};
          res.start = a;
          std::memcpy(res.name, atoms[a].residue, MAX_NAME);
          mol.residue.push_back(res);
        }
        // Extends the current run to just past this atom. The test above has added a residue for
        // the first atom, so back() is valid.
        mol.residue.back().end = a + 1;
      }
    } catch (const std::bad_alloc&) {
      ReportFailure(stdout, "Unable to allocate memory for residue list - molecule %d\n", m);
      std::fclose(fp);
      return 44;
    }
    mol.no_residues = static_cast<int>(mol.residue.size());
  }

  int rc = ResolveConnections();
  if (rc) {
    std::fclose(fp);
    return rc;
  }
  if (std::fclose(fp) != 0) return 1;
  return 0;
}

}  // namespace struct2data
