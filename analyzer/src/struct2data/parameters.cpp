/*
 * Assigns force-field parameters to the atom, bond, angle, dihedral and improper types of the
 * structure. Each lookup tries the type names first and then their equivalents, and exact names
 * come before wildcards. GetParameters runs the steps in a fixed order, because cross terms take
 * reference lengths and angles from the bond and angle types filled earlier. Absent data goes
 * through one reporting path, which either ends the run with a code or leaves the parameters alone
 * and goes on. The tables read from the force-field file must be filled beforehand and kept until
 * the end.
 */
#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "struct2data/state.h"

namespace struct2data {

namespace {

// Columns of an "#equivalence" entry.
constexpr int EQ_NONBOND = 1;
constexpr int EQ_BOND = 2;
constexpr int EQ_ANGLE = 3;
constexpr int EQ_TORSION = 4;
constexpr int EQ_OOP = 5;

// The six member orders (A c B C), (A c C B), (C c A B), (C c B A), (B c A C), (B c C A) of an
// out-of-plane search, as positions in (A c B C).
constexpr int kBodyOrders[6][4] = {{0, 1, 2, 3}, {0, 1, 3, 2}, {3, 1, 0, 2},
                                   {3, 1, 2, 0}, {2, 1, 0, 3}, {2, 1, 3, 0}};

// Prints the message of a missing parameter term. With the ignore setting on the term keeps zero
// parameters, its message is kept for the caller and the search goes on (0); otherwise the message is the
// cause of the failure and the search ends with `code`.
int Missing(int code, const char* format, ...) __attribute__((format(printf, 2, 3)));

int Missing(int code, const char* format, ...) {
  std::va_list args;
  va_start(args, format);
  const std::string text = FormatText(format, args);
  va_end(args);
  if (iflag) {
    std::fputs(text.c_str(), stdout);
    ReportIgnored(text);
  } else {
    // The finished text is passed as an argument and not as the format, so a percent sign in a
    // type name is not taken for a conversion.
    ReportFailure(stdout, "%s", text.c_str());
  }
  return condexit(code);
}

// Only the entry's name can be a wildcard. The name searched for is compared literally.
bool NameMatches(const char* entry_name, const char* name, bool wildcard) {
  if (wildcard && entry_name[0] == '*') return true;
  return std::strncmp(entry_name, name, MAX_FF_NAME) == 0;
}

// Compares a tuple with an entry's names; `direction` holds -1 when a reversed match is not allowed and
// receives 0 for a forward and 1 for a reversed match.
bool match_types(int count, const char* const* names, const char (*entry_names)[MAX_FF_NAME], int* direction,
                 bool wildcard) {
  bool forward = true;
  for (int i = 0; i < count && forward; ++i) forward = NameMatches(entry_names[i], names[i], wildcard);
  if (forward) {
    *direction = 0;
    return true;
  }
  // A single name has no reverse, so it ends here as well.
  if (*direction == -1 || count < 2) return false;
  // The forward test comes first, so a tuple that reads the same both ways, such as "c o c", is
  // reported as forward and its parameters are not exchanged.
  for (int i = 0; i < count; ++i) {
    if (!NameMatches(entry_names[i], names[count - 1 - i], wildcard)) return false;
  }
  *direction = 1;
  return true;
}

// Exact match over all entries, then wildcard match over all entries; the index of the entry or -1.
int SearchItem(const FrcItem& item, int count, const char* const* names, bool allow_reverse, int* reversed) {
  // The passes are separate so that an exact entry late in the table wins over a wildcard entry
  // near its start. In a pass the first entry that fits is taken, forward or reversed.
  for (int pass = 0; pass < 2; ++pass) {
    for (int e = 0; e < item.entries; ++e) {
      int direction = allow_reverse ? 0 : -1;
      if (match_types(count, names, item.data[e].ff_types, &direction, pass == 1)) {
        if (reversed) *reversed = direction;
        return e;
      }
    }
  }
  return -1;
}

// Lookup by a single name: an exact entry first, then the first entry whose name starts with "*",
// else -1.
int find_match(const char* name, const FrcItem& item) {
  for (int e = 0; e < item.entries; ++e) {
    if (std::strncmp(item.data[e].ff_types[0], name, MAX_FF_NAME) == 0) return e;
  }
  for (int e = 0; e < item.entries; ++e) {
    if (item.data[e].ff_types[0][0] == '*') return e;
  }
  return -1;
}

// The returned pointer leads into the equivalence table, or is `name` itself when the table has no
// entry. A missing entry is therefore no failure here; the search that follows just repeats the
// same name.
const char* Equivalent(const char* name, int column) {
  for (const FrcEntry& e : equivalence.data) {
    if (std::strncmp(e.ff_types[0], name, MAX_FF_NAME) == 0) return e.ff_types[column];
  }
  printf(" Unable to find equivalent type for %s\n", name);
  return name;
}

void Equivalents(int count, const char* const* names, int column, const char** out) {
  for (int i = 0; i < count; ++i) out[i] = Equivalent(names[i], column);
}

// Traces the replaced names, and only at the highest print levels, above 2.
void PrintEquivalences(const char* prefix, int count, const char* const* names, const char* const* eq) {
  if (pflag <= 2) return;
  printf("%s", prefix);
  for (int i = 0; i < count; ++i) printf(" %s", names[i]);
  printf(" ->");
  for (int i = 0; i < count; ++i) printf(" %s", eq[i]);
  printf("\n");
}

// Searches by the type names and then by their equivalents in `column`.
int SearchWithEquivalents(const FrcItem& item, int count, const char* const* names, int column,
                          bool allow_reverse, const char* message, int* reversed) {
  // The equivalents are tried only after both passes have failed for the real names. A wildcard
  // entry that fits the real names thus wins over an exact entry for the equivalents.
  int k = SearchItem(item, count, names, allow_reverse, reversed);
  if (k >= 0) return k;
  // Room for four names, so `count` must not exceed 4.
  const char* eq[4];
  Equivalents(count, names, column, eq);
  PrintEquivalences(message, count, names, eq);
  return SearchItem(item, count, eq, allow_reverse, reversed);
}

// Searches a cross term by the type names and then by the equivalents computed beforehand.
int SearchCrossTerm(const FrcItem& item, int count, const char* const* names, const char* const* eq,
                    int* reversed) {
  // Reversed matches are allowed here, so a caller whose term has different values for its two
  // ends must pass `reversed` and exchange them.
  int k = SearchItem(item, count, names, true, reversed);
  return k >= 0 ? k : SearchItem(item, count, eq, true, reversed);
}

const char* TypeName(int t) { return atomtypes[t].potential; }

// The structure's bond type of atom types (t1, t2) in either order, or none.
BondTypeRecord* FindBondType(int t1, int t2) {
  for (BondTypeRecord& b : bondtypes) {
    if ((b.types[0] == t1 && b.types[1] == t2) || (b.types[0] == t2 && b.types[1] == t1)) return &b;
  }
  return nullptr;
}

// The structure's angle type of atom types (t1, t2, t3) in either direction, or none.
AngleTypeRecord* FindAngleType(int t1, int t2, int t3) {
  for (AngleTypeRecord& a : angletypes) {
    if (a.types[1] != t2) continue;
    if ((a.types[0] == t1 && a.types[2] == t3) || (a.types[0] == t3 && a.types[2] == t1)) return &a;
  }
  return nullptr;
}

// Relies on BondParameters having run, which puts the reference length in params[0] for class II.
// A pair with no bond type in the structure gives 0 and a message.
double BondLength(int t1, int t2) {
  if (const BondTypeRecord* b = FindBondType(t1, t2)) return b->params[0];
  printf(" Unable to find r0 for types %d %d\n", t1, t2);
  return 0.0;
}

// The same for the reference angle: AngleParameters puts it in params[0] and has to run before
// this is called.
double AngleTheta(int t1, int t2, int t3) {
  if (const AngleTypeRecord* a = FindAngleType(t1, t2, t3)) return a->params[0];
  printf(" Unable to find t0 for types %d %d %d\n", t1, t2, t3);
  return 0.0;
}

struct BondBase {
  int t1, t2;
};
struct AngleBase {
  int t1, t2, t3;
};

// The bonds and angles a cross term takes its reference lengths and angles from that the force field had
// no data for, as "no bond data for c c, no angle data for hc c c"; empty when it had data for all.
std::string MissingBases(std::initializer_list<BondBase> bonds, std::initializer_list<AngleBase> angles) {
  std::string why;
  std::vector<const void*> named;
  // The record's address tells whether a base was named already. In an angle c c c both bonds are
  // the same bond type, so it is named once.
  auto add = [&](const void* record, const std::string& text) {
    if (std::find(named.begin(), named.end(), record) != named.end()) return;
    named.push_back(record);
    if (!why.empty()) why += ", ";
    why += text;
  };
  for (const BondBase& b : bonds) {
    const BondTypeRecord* r = FindBondType(b.t1, b.t2);
    // A type that the structure does not have at all is passed over here; only one marked as
    // lacking data is named.
    if (r && r->missing) {
      add(r, std::string("no bond data for ") + TypeName(r->types[0]) + " " + TypeName(r->types[1]));
    }
  }
  for (const AngleBase& a : angles) {
    const AngleTypeRecord* r = FindAngleType(a.t1, a.t2, a.t3);
    if (r && r->missing) {
      add(r, std::string("no angle data for ") + TypeName(r->types[0]) + " " + TypeName(r->types[1]) + " " +
                 TypeName(r->types[2]));
    }
  }
  return why;
}

// A cross term the force field has, built on bases it lacks: measured against their zero references it
// would be an energy the force field never had, so it keeps zero parameters and is reported as missing.
int Unusable(int code, const char* term, int count, const char* const* names, const std::string& why) {
  std::string joined;
  for (int i = 0; i < count; ++i) joined += (i ? " " : "") + std::string(names[i]);
  return Missing(code, " Unable to use %s data for %s: %s\n", term, joined.c_str(), why.c_str());
}

// The sign d of a cosine term from its phase: 1 for 0, -1 for 180, else 0 with a message.
double PhaseSign(double phi0, const char* const* names) {
  // Exact comparison works because 0 and 180 are read from text as whole numbers that a double
  // holds exactly.
  if (phi0 == 0.0) return 1.0;
  if (phi0 == 180.0) return -1.0;
  printf(" Non planar phi0 for %s %s %s %s\n", names[0], names[1], names[2], names[3]);
  return 0.0;
}

// Tries the orders in turn, each by exact names and then wildcards, so a wildcard hit in an early
// order wins over an exact hit in a later one. `order` is written only on success and tells the
// caller how to rearrange the atoms.
int find_improper_body_data(const char* const* names, const FrcItem& item, int* order) {
  for (int o = 0; o < 6; ++o) {
    const char* tuple[4];
    for (int i = 0; i < 4; ++i) tuple[i] = names[kBodyOrders[o][i]];
    int k = SearchItem(item, 4, tuple, true, nullptr);
    if (k >= 0) {
      *order = o;
      return k;
    }
  }
  return -1;
}

// Used for class II, where only the two constants are taken over. The order found is not handed
// back because the type's atoms keep their places.
int find_trigonal_body_data(const char* const* names, const FrcItem& item) {
  for (int o = 0; o < 6; ++o) {
    const char* tuple[4];
    for (int i = 0; i < 4; ++i) tuple[i] = names[kBodyOrders[o][i]];
    int k = SearchItem(item, 4, tuple, false, nullptr);
    if (k >= 0) return k;
  }
  return -1;
}

// The three angle-angle constants of (A c B C); 0 when at least one lookup found an entry, else -1.
int find_angleangle_data(const char* const* names, const FrcItem& item, double m[3]) {
  // Each of the three constants belongs to one outer atom, the one shared by both angles and held
  // in the third place: B, then A, then C. The two orders for a constant differ only in which of
  // the other two atoms comes first.
  static constexpr int kOrders[3][2][4] = {
      {{0, 1, 2, 3}, {3, 1, 2, 0}}, {{3, 1, 0, 2}, {2, 1, 0, 3}}, {{0, 1, 3, 2}, {2, 1, 3, 0}}};
  bool any = false;
  for (int l = 0; l < 3; ++l) {
    // Constants without an entry stay zero, so a partly covered centre is accepted with what was
    // found.
    m[l] = 0.0;
    for (int o = 0; o < 2; ++o) {
      const char* tuple[4];
      for (int i = 0; i < 4; ++i) tuple[i] = names[kOrders[l][o][i]];
      int k = SearchItem(item, 4, tuple, false, nullptr);
      if (k >= 0) {
        m[l] = item.data[k].ff_param[0];
        any = true;
        break;
      }
    }
  }
  return any ? 0 : -1;
}

// The angle-angle parameters (M1 M2 M3 theta1 theta2 theta3) of the centre-second tuple of types `t`;
// when the force field has none, or lacks an angle they are measured from, `params` stay as they were and
// the result is that of the missing term's message.
int AngleAngleTerm(const int t[4], const char* equivalences, int code, double params[6]) {
  const char* names[4] = {TypeName(t[0]), TypeName(t[1]), TypeName(t[2]), TypeName(t[3])};
  // Results are gathered here first, so that `params` is untouched if the term turns out to be
  // missing or unusable.
  double found[6];
  // The angles are stored in the order A-c-B, B-c-C, A-c-C, matching the order in which the data
  // file lists them after the constants.
  found[3] = AngleTheta(t[0], t[1], t[2]);
  found[4] = AngleTheta(t[2], t[1], t[3]);
  found[5] = AngleTheta(t[0], t[1], t[3]);
  int k = find_angleangle_data(names, ff_angang, found);
  // The equivalents are tried only when none of the three constants was found. That search sets
  // all three anew, so results of the two searches do not mix.
  if (k < 0) {
    const char* eq[4];
    Equivalents(4, names, EQ_OOP, eq);
    PrintEquivalences(equivalences, 4, names, eq);
    k = find_angleangle_data(eq, ff_angang, found);
  }
  if (k < 0) {
    return Missing(code, " Unable to find angleangle data for %s %s %s %s\n", names[0], names[1], names[2],
                   names[3]);
  }
  // Checked only after the data was found, so that a term the force field lacks altogether is
  // reported as missing and not as unusable.
  const std::string why = MissingBases({}, {{t[0], t[1], t[2]}, {t[2], t[1], t[3]}, {t[0], t[1], t[3]}});
  if (!why.empty()) return Unusable(code, "angleangle", 4, names, why);
  std::memcpy(params, found, sizeof(found));
  return 0;
}

// Prints a table of types through two small callbacks that turn an index into the type numbers and
// the values. This lets one routine serve records of different layouts.
void PrintParameters(const char* heading, int count, int members, const int* (*types)(int),
                     const double* (*values)(int), int n) {
  if (pflag <= 2) return;
  printf("%s", heading);
  for (int i = 0; i < count; ++i) {
    const int* t = types(i);
    for (int m = 0; m < members; ++m) printf(" %-3s", TypeName(t[m]));
    const double* v = values(i);
    for (int k = 0; k < n; ++k) printf(" %8.4f", v[k]);
    printf("\n");
  }
}

void Names(const int* t, int count, const char** names) {
  for (int i = 0; i < count; ++i) names[i] = TypeName(t[i]);
}

int AtomTypeParameters() {
  for (int t = 0; t < no_atom_types; ++t) {
    AtomTypeRecord& at = atomtypes[t];
    int k = find_match(at.potential, ff_atomtypes);
    if (k >= 0) {
      at.mass = ff_atomtypes.data[k].ff_param[0];
    } else if (int rc = Missing(10, " Unable to find mass for %s\n", at.potential)) {
      return rc;
    }
    k = find_match(at.potential, ff_vdw);
    // The mass is looked up by the real name only, while the non-bonded data may also come from
    // the equivalent type.
    if (k < 0) {
      const char* eq = Equivalent(at.potential, EQ_NONBOND);
      if (pflag > 2) printf(" Using equivalences for VDW %s -> %s\n", at.potential, eq);
      k = find_match(eq, ff_vdw);
    }
    // When the missing data is ignored, the type keeps the parameters it had and the loop goes on
    // to the next type.
    if (k < 0) {
      if (int rc = Missing(11, " Unable to find vdw data for %s\n", at.potential)) return rc;
      continue;
    }
    const double* p = ff_vdw.data[k].ff_param;
    // Class II entries hold the distance first and the energy second; the stored order is energy,
    // then distance.
    if (forcefield & FF_TYPE_CLASS2) {
      at.params[0] = p[1];
      at.params[1] = p[0];
    } else if (p[0] != 0.0 && p[1] != 0.0) {
      // Turns the factors A and B of A/r^12 - B/r^6 into well depth B*B/(4A) and diameter
      // (A/B)^(1/6). With A = 16384 and B = 256 this gives 65536/65536 = 1 and 64^(1/6) = 2. Zero
      // factors are kept out above because both lines divide by them.
      at.params[0] = p[1] * p[1] / (4.0 * p[0]);
      at.params[1] = std::pow(p[0] / p[1], 0.16666666666666666);
    }
  }
  if (pflag > 2) {
    printf("\n Atom Types, Masses and VDW Parameters\n");
    for (const AtomTypeRecord& at : atomtypes) {
      printf(" %3s %8.4f %8.4f %8.4f\n", at.potential, at.mass, at.params[0], at.params[1]);
    }
  }
  return 0;
}

int BondParameters() {
  for (BondTypeRecord& bt : bondtypes) {
    const char* names[2];
    Names(bt.types, 2, names);
    int k = SearchWithEquivalents(ff_bond, 2, names, EQ_BOND, true, " Using equivalences for bond", nullptr);
    if (k < 0) {
      if (int rc = Missing(12, " Unable to find bond data for %s %s\n", names[0], names[1])) return rc;
      // Reached only when missing data is ignored. The mark keeps cross terms from being measured
      // against the zero length of this bond.
      bt.missing = true;
      continue;
    }
    const double* p = ff_bond.data[k].ff_param;
    if (forcefield & FF_TYPE_CLASS2) {
      // Class II entries already start with the reference length, which BondLength relies on.
      for (int i = 0; i < 4; ++i) bt.params[i] = p[i];
    } else {
      // The harmonic entry holds length, then constant, and is stored the other way round as
      // constant, then length.
      bt.params[0] = p[1];
      bt.params[1] = p[0];
    }
  }
  PrintParameters(
      "\n Bond Types and  Parameters\n", no_bond_types, 2,
      [](int i) -> const int* { return bondtypes[i].types; },
      [](int i) -> const double* { return bondtypes[i].params; }, (forcefield & FF_TYPE_CLASS2) ? 4 : 2);
  return 0;
}

int AngleParameters() {
  const bool class2 = forcefield & FF_TYPE_CLASS2;
  for (AngleTypeRecord& at : angletypes) {
    const char* names[3];
    Names(at.types, 3, names);
    int k = SearchWithEquivalents(ff_ang, 3, names, EQ_ANGLE, true, " Using equivalences for angle", nullptr);
    if (k < 0) {
      if (int rc = Missing(13, " Unable to find angle data for %s %s %s\n", names[0], names[1], names[2])) {
        return rc;
      }
      // The angle goes on to its cross terms even without data of its own. The bond-bond term
      // needs only the two bonds, while the bond-angle term will be refused because of this mark.
      at.missing = true;
    } else if (!class2) {
      at.params[0] = ff_ang.data[k].ff_param[1];
      at.params[1] = ff_ang.data[k].ff_param[0];
    } else {
      for (int i = 0; i < 4; ++i) at.params[i] = ff_ang.data[k].ff_param[i];
    }
    // The other force fields have no cross terms, so their work on this angle is done.
    if (!class2) continue;
    // The lengths follow the angle's own atom order, first bond and then second, and the constants
    // stored below have to keep that order.
    double r1 = BondLength(at.types[0], at.types[1]);
    double r2 = BondLength(at.types[1], at.types[2]);
    const char* eq[3];
    // The equivalents are worked out once, since both cross terms use the same column.
    Equivalents(3, names, EQ_ANGLE, eq);
    PrintEquivalences(" Using equivalences for 3 body cross terms", 3, names, eq);
    const int* t = at.types;
    k = SearchCrossTerm(ff_bonbon, 3, names, eq, nullptr);
    if (k < 0) {
      if (int rc =
              Missing(14, " Unable to find bondbond data for %s %s %s\n", names[0], names[1], names[2])) {
        return rc;
      }
    } else if (std::string why = MissingBases({{t[0], t[1]}, {t[1], t[2]}}, {}); !why.empty()) {
      if (int rc = Unusable(14, "bondbond", 3, names, why)) return rc;
    } else {
      // A single constant couples the two bonds, so a reversed match needs no exchange here.
      at.bondbond_cross_term[0] = ff_bonbon.data[k].ff_param[0];
      at.bondbond_cross_term[1] = r1;
      at.bondbond_cross_term[2] = r2;
    }
    int reversed = 0;
    k = SearchCrossTerm(ff_bonang, 3, names, eq, &reversed);
    if (k < 0) {
      if (int rc =
              Missing(15, " Unable to find bondangle data for %s %s %s\n", names[0], names[1], names[2])) {
        return rc;
      }
      continue;
    }
    // The bond-angle term is measured from the angle type's own equilibrium angle as well.
    if (std::string why = MissingBases({{t[0], t[1]}, {t[1], t[2]}}, {{t[0], t[1], t[2]}}); !why.empty()) {
      if (int rc = Unusable(15, "bondangle", 3, names, why)) return rc;
      continue;
    }
    const double* q = ff_bonang.data[k].ff_param;
    // The two constants belong to the first and second bond of the entry. When the entry matched
    // as C-B-A they are exchanged, so that the first still goes with r1: 10 and 20 are stored as
    // 20 and 10.
    at.bondangle_cross_term[0] = reversed ? q[1] : q[0];
    at.bondangle_cross_term[1] = reversed ? q[0] : q[1];
    at.bondangle_cross_term[2] = r1;
    at.bondangle_cross_term[3] = r2;
  }
  PrintParameters(
      "\n Angle Types and Parameters\n", no_angle_types, 3,
      [](int i) -> const int* { return angletypes[i].types; },
      [](int i) -> const double* { return angletypes[i].params; }, class2 ? 4 : 2);
  if (class2) {
    PrintParameters(
        "\n BondBond Types and  Parameters\n", no_angle_types, 3,
        [](int i) -> const int* { return angletypes[i].types; },
        [](int i) -> const double* { return angletypes[i].bondbond_cross_term; }, 3);
    PrintParameters(
        "\n BondAngle Types and  Parameters\n", no_angle_types, 3,
        [](int i) -> const int* { return angletypes[i].types; },
        [](int i) -> const double* { return angletypes[i].bondangle_cross_term; }, 4);
  }
  return 0;
}

// A four-body cross term of two halves of three parameters (exchanged when the match was reversed),
// then the two structure values `a` and `b`.
void StoreHalves(const double* p, int reversed, double a, double b, double out[8]) {
  // For a forward match 1 2 3 4 5 6 stays as it is, and for a reversed one it becomes 4 5 6 1 2 3.
  // The order inside each half does not change, since its three values belong to the three terms
  // of the torsion series.
  for (int i = 0; i < 3; ++i) {
    out[i] = reversed ? p[i + 3] : p[i];
    out[i + 3] = reversed ? p[i] : p[i + 3];
  }
  out[6] = a;
  out[7] = b;
}

// Fills the five class II cross terms of a dihedral type. Bond and angle types must have their
// parameters by now. Returns the first code that is not 0; with missing data ignored, a term that
// cannot be filled keeps its values and the next one is tried.
int DihedralCrossTerms(DihedralTypeRecord& dt, const char* const* names) {
  const int* t = dt.types;
  double r1 = BondLength(t[0], t[1]);
  double r2 = BondLength(t[1], t[2]);
  double r3 = BondLength(t[2], t[3]);
  double theta1 = AngleTheta(t[0], t[1], t[2]);
  double theta2 = AngleTheta(t[1], t[2], t[3]);
  const char* eq[4];
  Equivalents(4, names, EQ_TORSION, eq);
  PrintEquivalences(" Using equivalences for linear 4 body cross terms ", 4, names, eq);
  // The reasons are split by what each term is measured from, so missing data for the middle bond
  // does not discard terms that use only the end bonds or the angles.
  const std::string end_bonds = MissingBases({{t[0], t[1]}, {t[2], t[3]}}, {});
  const std::string middle_bond = MissingBases({{t[1], t[2]}}, {});
  const std::string angles = MissingBases({}, {{t[0], t[1], t[2]}, {t[1], t[2], t[3]}});
  // Finds the cross term `what` in `item`: its index, or -1 when it keeps zero parameters, with `rc` the
  // result of the message that says why (0 when the search may go on).
  int rc = 0;
  // Data that is absent is reported before unusable bases are considered. In both cases the index
  // is negative, so callers test `rc` to stop and then the index to store.
  auto find = [&](const FrcItem& item, const char* what, int code, const std::string& why, int* reversed) {
    const int k = SearchCrossTerm(item, 4, names, eq, reversed);
    if (k < 0) {
      rc = Missing(code, " Unable to find %s data for %s %s %s %s\n", what, names[0], names[1], names[2],
                   names[3]);
    } else if (!why.empty()) {
      rc = Unusable(code, what, 4, names, why);
      return -1;
    }
    return k;
  };

  int reversed = 0;
  int k = find(ff_endbontor, "endbonddihedral", 17, end_bonds, &reversed);
  if (rc) return rc;
  // `reversed` is read only after a hit, and each hit sets it anew, so one variable can serve two
  // searches.
  if (k >= 0) StoreHalves(ff_endbontor.data[k].ff_param, reversed, r1, r3, dt.endbonddihedral_cross_term);

  k = find(ff_midbontor, "midbonddihedral", 18, middle_bond, nullptr);
  if (rc) return rc;
  if (k >= 0) {
    const double* p = ff_midbontor.data[k].ff_param;
    // The middle bond is the same from either end, so the constants are stored without regard to
    // direction.
    for (int i = 0; i < 3; ++i) dt.midbonddihedral_cross_term[i] = p[i];
    dt.midbonddihedral_cross_term[3] = r2;
  }

  k = find(ff_angtor, "angledihedral", 19, angles, &reversed);
  if (rc) return rc;
  if (k >= 0) StoreHalves(ff_angtor.data[k].ff_param, reversed, theta1, theta2, dt.angledihedral_cross_term);

  k = find(ff_angangtor, "angleangledihedral", 20, angles, nullptr);
  if (rc) return rc;
  if (k >= 0) {
    // One constant couples both angles, and the angles are stored in the dihedral's own order.
    dt.angleangledihedral_cross_term[0] = ff_angangtor.data[k].ff_param[0];
    dt.angleangledihedral_cross_term[1] = theta1;
    dt.angleangledihedral_cross_term[2] = theta2;
  }

  int cp = -1;
  for (int a = 0; a < no_atom_types; ++a) {
    if (std::strncmp(atomtypes[a].potential, "cp", 2) == 0) {
      cp = a;
      break;
    }
  }
  // The constant is searched for only when the first atom type whose name begins with "cp" takes
  // part in the dihedral. Otherwise it stays 0, and the two end lengths are still stored below.
  double n = 0.0;
  if (cp >= 0 && (t[0] == cp || t[1] == cp || t[2] == cp || t[3] == cp)) {
    k = find(ff_bonbon13, "bond13", 21, end_bonds, nullptr);
    // With missing data ignored `rc` is 0 here, so the function succeeds and this term, its
    // lengths included, is left as it was.
    if (k < 0) return rc;
    n = ff_bonbon13.data[k].ff_param[0];
  }
  dt.bond13_cross_term[0] = n;
  dt.bond13_cross_term[1] = r1;
  dt.bond13_cross_term[2] = r3;
  return 0;
}

// The torsion parameters of a dihedral type from its force-field entry.
void TorsionParameters(DihedralTypeRecord& dt, const FrcEntry& e, const char* const* names) {
  const double* p = e.ff_param;
  if (forcefield & FF_TYPE_CLASS1) {
    // An entry with wildcard ends gives one barrier for all torsions about the central bond, so it
    // is shared out among them. If both ends are wildcards and both inner types have `no_connect`
    // 4, m is 3 * 3 = 9 and a barrier of 1.8 becomes 0.2. fmax holds each factor at 1 or more,
    // which avoids a division by zero.
    double m = 1.0;
    if (e.ff_types[0][0] == '*') m *= std::fmax(1.0, atomtypes[dt.types[1]].no_connect - 1);
    if (e.ff_types[3][0] == '*') m *= std::fmax(1.0, atomtypes[dt.types[2]].no_connect - 1);
    dt.params[0] = p[0] / m;
    // The entry holds barrier, periodicity and phase; the stored order is barrier, sign and
    // periodicity, as the data file writes them.
    dt.params[1] = PhaseSign(p[2], names);
    dt.params[2] = p[1];
  } else if (forcefield & FF_TYPE_OPLSAA) {
    for (int i = 0; i < 4; ++i) dt.params[i] = p[i];
  } else {
    for (int i = 0; i < 6; ++i) dt.params[i] = p[i];
  }
}

int DihedralParameters() {
  for (DihedralTypeRecord& dt : dihedraltypes) {
    const char* names[4];
    Names(dt.types, 4, names);
    int k = SearchWithEquivalents(ff_tor, 4, names, EQ_TORSION, true, " Using equivalences for dihedral",
                                  nullptr);
    if (k < 0) {
      if (int rc = Missing(16, " Unable to find torsion data for %s %s %s %s\n", names[0], names[1], names[2],
                           names[3])) {
        return rc;
      }
    } else {
      TorsionParameters(dt, ff_tor.data[k], names);
    }
    // Cross terms are searched even when the torsion itself had no data and that was ignored,
    // since they have entries of their own.
    if (forcefield & FF_TYPE_CLASS2) {
      if (int rc = DihedralCrossTerms(dt, names)) return rc;
    }
  }
  // The number of columns to print follows the three cases of TorsionParameters.
  const int n = (forcefield & FF_TYPE_CLASS1) ? 3 : (forcefield & FF_TYPE_OPLSAA) ? 4 : 6;
  PrintParameters(
      "\n Dihedral Types and  Parameters\n", no_dihedral_types, 4,
      [](int i) -> const int* { return dihedraltypes[i].types; },
      [](int i) -> const double* { return dihedraltypes[i].params; }, n);
  if (forcefield & FF_TYPE_CLASS2) {
    auto types = [](int i) -> const int* { return dihedraltypes[i].types; };
    PrintParameters(
        "\n EndBondDihedral Types and Parameters\n", no_dihedral_types, 4, types,
        [](int i) -> const double* { return dihedraltypes[i].endbonddihedral_cross_term; }, 8);
    PrintParameters(
        "\n MidBondDihedral Types and Parameters\n", no_dihedral_types, 4, types,
        [](int i) -> const double* { return dihedraltypes[i].midbonddihedral_cross_term; }, 4);
    PrintParameters(
        "\n AngleDihedral Types and Parameters\n", no_dihedral_types, 4, types,
        [](int i) -> const double* { return dihedraltypes[i].angledihedral_cross_term; }, 8);
    PrintParameters(
        "\n AngleAngleDihedral Types and Parameters\n", no_dihedral_types, 4, types,
        [](int i) -> const double* { return dihedraltypes[i].angleangledihedral_cross_term; }, 3);
    PrintParameters(
        "\n Bond13 Types and  Parameters\n", no_dihedral_types, 4, types,
        [](int i) -> const double* { return dihedraltypes[i].bond13_cross_term; }, 3);
  }
  return 0;
}

int OopParameters() {
  const bool class2 = forcefield & FF_TYPE_CLASS2;
  for (int t = 0; t < no_oop_types; ++t) {
    OopTypeRecord& ot = ooptypes[t];
    const char* names[4];
    Names(ot.types, 4, names);
    if (!class2) {
      int order = 0;
      int k = find_improper_body_data(names, ff_oop, &order);
      if (k < 0) {
        const char* eq[4];
        Equivalents(4, names, EQ_OOP, eq);
        PrintEquivalences(" Using equivalences for oop", 4, names, eq);
        k = find_improper_body_data(eq, ff_oop, &order);
      }
      if (k < 0) {
        if (int rc = Missing(22, " Unable to find oop data for %s %s %s %s\n", names[0], names[1], names[2],
                             names[3])) {
          return rc;
        }
        continue;
      }
      const double* p = ff_oop.data[k].ff_param;
      // Stored as constant, sign and periodicity, although the entry holds the phase last.
      ot.params[0] = p[0];
      ot.params[1] = PhaseSign(p[2], names);
      ot.params[2] = p[1];
      // The constants belong to the entry's atom order, so the type takes that order too. With
      // order 4, which is {2, 1, 0, 3}, types 7 2 5 9 become 5 2 7 9; the second place keeps its
      // atom in all six orders.
      if (order != 0) {
        const int* perm = kBodyOrders[order];
        int types[4];
        for (int i = 0; i < 4; ++i) types[i] = ot.types[perm[i]];
        std::memcpy(ot.types, types, sizeof(types));
        // The atoms of each improper of this type must be moved by the same permutation. If only
        // the type were changed, the members would no longer agree with its type names.
        for (OopList& oop : oops) {
          if (oop.type != t) continue;
          // Copied through a temporary array because the permutation reads places that the result
          // overwrites.
          int members[4];
          for (int i = 0; i < 4; ++i) members[i] = oop.members[perm[i]];
          std::memcpy(oop.members, members, sizeof(members));
        }
      }
      continue;
    }
    int k = find_trigonal_body_data(names, ff_oop);
    // The equivalents are tried only after all six orders have failed for the real names.
    if (k < 0) {
      const char* eq[4];
      Equivalents(4, names, EQ_OOP, eq);
      PrintEquivalences(" Using equivalences for oop", 4, names, eq);
      k = find_trigonal_body_data(eq, ff_oop);
    }
    if (k >= 0) {
      ot.params[0] = ff_oop.data[k].ff_param[0];
      ot.params[1] = ff_oop.data[k].ff_param[1];
    } else if (int rc = Missing(23, " Unable to find oop data for %s %s %s %s\n", names[0], names[1],
                                names[2], names[3])) {
      return rc;
    }
    // Runs even if the out-of-plane constants were missing and ignored. The six values share the
    // improper type's number in the data file.
    if (int rc = AngleAngleTerm(ot.types, " Using equivalences for angleangle", 24, ot.angleangle_params)) {
      return rc;
    }
  }
  PrintParameters(
      "\n OOP Types and  Parameters\n", no_oop_types, 4,
      [](int i) -> const int* { return ooptypes[i].types; },
      [](int i) -> const double* { return ooptypes[i].params; }, class2 ? 2 : 3);
  return 0;
}

// Covers the angle-angle types that have no out-of-plane term of their own in the type list. They
// go through the same lookup and differ only in the failure code, 25 instead of 24.
int AngleAngleTypeParameters() {
  for (AngleAngleTypeRecord& at : angleangletypes) {
    if (int rc = AngleAngleTerm(at.types, "Using equivalences for angleangle", 25, at.params)) return rc;
  }
  PrintParameters(
      "\n AngleAngle Types and  Parameters\n", no_angleangle_types, 4,
      [](int i) -> const int* { return angleangletypes[i].types; },
      [](int i) -> const double* { return angleangletypes[i].params; }, 6);
  return 0;
}

}  // namespace

// Returns 0, or the code of the first step that failed, in which case later types keep what they
// had.
int GetParameters() {
  if (pflag > 1) fprintf(stderr, " Trying Atom Equivalences if needed\n");
  // The order matters: angles read bond lengths, and dihedrals and impropers read both lengths and
  // angles. An earlier place for any of these would give zero references.
  int (*const steps[])() = {AtomTypeParameters, BondParameters, AngleParameters,
                            DihedralParameters, OopParameters,  AngleAngleTypeParameters};
  for (auto step : steps) {
    // The angle-angle step is the last in the list and for class II only, so leaving the loop here
    // skips nothing else.
    if (step == AngleAngleTypeParameters && !(forcefield & FF_TYPE_CLASS2)) break;
    if (int rc = step()) return rc;
  }
  return 0;
}

}  // namespace struct2data
