/*
 * Reads a force-field file into the global parameter tables that the parameter search uses later.
 * ReadFrcFile loads all lines into `frc_lines`, sets up a keyword and column counts for each
 * table, checks the declared non-bonded type against the force-field class and then fills the
 * tables section by section. The `forcefield` flags decide which sections are required, and a
 * required section that is absent ends the read. ClearFrcData releases the tables and any lines
 * left behind by a failed read.
 */
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "analyzer/struct2data.h"
#include "struct2data/state.h"

namespace struct2data {

namespace {

// The lines of the force-field file of the run, with typographic characters replaced.
std::vector<std::string> frc_lines;

// Resets a table before a read, dropping entries from an earlier run. The two counts tell
// SearchAndFill how many name columns and how many number columns follow the version and
// reference.
void SetItem(FrcItem& item, const char* keyword, int members, int parameters) {
  std::snprintf(item.keyword, sizeof(item.keyword), "%s", keyword);
  item.number_of_members = members;
  item.number_of_parameters = parameters;
  item.entries = 0;
  item.data.clear();
}

// The counts are the column layout of each section. "#quartic_angle" with 3 and 4, for example, is
// read as version, reference, three type names and four numbers. The class must be known before
// this runs, because it picks both keywords and layouts.
void InitializeItems() {
  SetItem(ff_atomtypes, "#atom_types", 1, 1);
  SetItem(equivalence, "#equivalence", 6, 0);
  SetItem(ff_vdw, "#nonbond", 1, 2);
  if (forcefield & FF_TYPE_CLASS2) {
    SetItem(ff_bond, "#quartic_bond", 2, 4);
    SetItem(ff_ang, "#quartic_angle", 3, 4);
    SetItem(ff_tor, "#torsion_3", 4, 6);
    SetItem(ff_oop, "#wilson_out_of_plane", 4, 2);
    SetItem(ff_bonbon, "#bond-bond", 3, 1);
    SetItem(ff_bonang, "#bond-angle", 3, 2);
    SetItem(ff_angtor, "#angle-torsion_3", 4, 6);
    SetItem(ff_angangtor, "#angle-angle-torsion_1", 4, 1);
    SetItem(ff_endbontor, "#end_bond-torsion_3", 4, 6);
    SetItem(ff_midbontor, "#middle_bond-torsion_3", 4, 3);
    SetItem(ff_bonbon13, "#bond-bond_1_3", 4, 1);
    SetItem(ff_angang, "#angle-angle", 4, 1);
  } else {
    SetItem(ff_bond, "#quadratic_bond", 2, 2);
    if (forcefield & FF_TYPE_CLASS1) SetItem(ff_morse, "#morse_bond", 2, 3);
    SetItem(ff_ang, "#quadratic_angle", 3, 2);
    SetItem(ff_tor, "#torsion_1", 4, 3);
    SetItem(ff_oop, "#out_of_plane", 4, 3);
  }
}

bool IsKeywordEnd(char c) {
  return c == '\0' || c == ' ' || c == '"' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '(';
}

// The keyword of a line from position `from`: the text up to a blank, quote, tab, line end or "(".
std::string LineKeyword(const std::string& line, size_t from) {
  size_t end = from;
  while (end < line.size() && !IsKeywordEnd(line[end])) ++end;
  return line.substr(from, end - from);
}

std::vector<std::string> SplitBlanks(const std::string& line) {
  std::vector<std::string> fields;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
    size_t start = i;
    while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) ++i;
    if (i > start) fields.push_back(line.substr(start, i - start));
  }
  return fields;
}

bool HasAlnum(const std::string& line) {
  for (char c : line) {
    if (std::isalnum(static_cast<unsigned char>(c))) return true;
  }
  return false;
}

// The word after "@<keyword>" on the first line that declares it, "(unknown)" when the line has no further
// word; false when no line declares it.
bool SearchAndCheck(const char* keyword, std::string* value) {
  for (const std::string& line : frc_lines) {
    // The whole keyword has to agree, so "@type" is not found on a line that starts with "@types".
    if (line.empty() || line[0] != '@' || LineKeyword(line, 1) != keyword) continue;
    std::vector<std::string> words = SplitBlanks(line.substr(1 + std::strlen(keyword)));
    *value = words.empty() ? "(unknown)" : words[0];
    return true;
  }
  ReportFailure(stderr, " Unable to find keyword '@%s'\n Check consistency of forcefield name and class \n",
                keyword);
  return false;
}

// Names are compared in the given order only: "c h" and "h c" count as two different entries.
bool SameMembers(const FrcEntry& a, const FrcEntry& b, int members) {
  for (int m = 0; m < members; ++m) {
    if (std::strcmp(a.ff_types[m], b.ff_types[m]) != 0) return false;
  }
  return true;
}

// Fills one table from its section. Returns 0 on success, 1 when the keyword is absent and 2 when
// memory for the entries cannot be reserved.
int SearchAndFill(FrcItem* item) {
  size_t start = 0;
  bool found = false;
  for (size_t i = 0; i < frc_lines.size() && !found; ++i) {
    const std::string& line = frc_lines[i];
    if (!line.empty() && line[0] == '#' && LineKeyword(line, 0) == item->keyword) {
      start = i + 1;
      found = true;
    }
  }
  if (!found) {
    ReportFailure(stderr, " Unable to find keyword '%s'\n Check consistency of forcefield name and class \n",
                  item->keyword);
    fputs(" Exiting....\n", stderr);
    return 1;
  }
  // The section ends at the next line that starts with "#", or at the end of the file.
  size_t end = start;
  while (end < frc_lines.size() && (frc_lines[end].empty() || frc_lines[end][0] != '#')) ++end;

  try {
    item->data.clear();
    // One entry for each line is the upper limit, so the pushes below do not need to grow the
    // vector.
    item->data.reserve(end - start);
  } catch (const std::bad_alloc&) {
    ReportFailure(stderr, "Could not allocate memory to %s\n", item->keyword);
    return 2;
  }

  // The entries follow the "!---" line that closes the section's column header; a section without one
  // has no entries.
  size_t i = start;
  while (i < end && frc_lines[i].compare(0, 4, "!---") != 0) ++i;
  // Without the "!---" line `i` is already `end`, and the loops below do nothing.
  i = i < end ? i + 1 : end;
  while (i < end && frc_lines[i].compare(0, 1, "!") == 0) ++i;

  const int members = item->number_of_members;
  const int parameters = item->number_of_parameters;
  for (; i < end; ++i) {
    const std::string& line = frc_lines[i];
    // HasAlnum comes first because it is false for an empty line, which keeps line[0] from being
    // read there.
    if (!HasAlnum(line) || line[0] == '!') continue;
    std::vector<std::string> f = SplitBlanks(line);
    // Starts at zero, so columns missing from a short line stay zero or empty.
    FrcEntry entry{};
    size_t k = 0;
    if (k < f.size()) entry.ver = static_cast<float>(std::atof(f[k++].c_str()));
    if (k < f.size()) entry.ref = std::atoi(f[k++].c_str());
    for (int m = 0; m < members && k < f.size(); ++m, ++k) {
      if (f[k].size() > MAX_FF_NAME - 1) {
        fprintf(stderr, "Warning: type name overflow for '%s'. Truncating to 4 characters.\n", f[k].c_str());
      }
      std::snprintf(entry.ff_types[m], MAX_FF_NAME, "%.4s", f[k].c_str());
    }
    int read = 0;
    for (; read < parameters && k < f.size(); ++read, ++k) entry.ff_param[read] = std::atof(f[k].c_str());
    // A line with fewer numbers than the layout has them repeated in turn. A symmetric six-number
    // entry given as 1 2 3 becomes 1 2 3 1 2 3, and a bond-angle entry with one number gets it for
    // both bonds. With no number at all the parameters stay zero.
    if (read > 0) {
      for (int p = read; p < parameters; ++p) entry.ff_param[p] = entry.ff_param[p - read];
    }

    bool merged = false;
    // Keeps one entry for each tuple of names. A strictly higher version replaces the earlier
    // entry in its place, while an equal or lower one is dropped, so the first of two equal
    // versions stays. At most one earlier entry can match, which is why the loop may stop there.
    for (FrcEntry& earlier : item->data) {
      if (!SameMembers(earlier, entry, members)) continue;
      merged = true;
      if (entry.ver > earlier.ver) earlier = entry;
      if (pflag > 1) {
        fprintf(stderr, " Using higher version of parameters for");
        fprintf(stderr, " %s  ", item->keyword);
        for (int m = 0; m < members; ++m) fprintf(stderr, "%s ", earlier.ff_types[m]);
        fprintf(stderr, " version %3.2f\n", earlier.ver);
      }
      break;
    }
    if (!merged) item->data.push_back(entry);
  }
  item->entries = static_cast<int>(item->data.size());
  return 0;
}

void ClearFrcItem(FrcItem* item) {
  // Swapping with an empty vector gives the memory back, which clear() alone would not do.
  std::vector<FrcEntry>().swap(item->data);
  item->entries = 0;
}

}  // namespace

// Returns 0 on success, 72 when the file cannot be opened, 73 or 74 when the non-bonded type does
// not suit the class, and otherwise the code from the failed search.
int ReadFrcFile() {
  FILE* fp = std::fopen(FrcFileName.c_str(), "r");
  if (!fp) {
    ReportFailure(stderr, "Cannot open %s\n", FrcFileName.c_str());
    return 72;
  }
  frc_lines.clear();
  std::string line;
  int c;
  // Tells a last line without a newline from a file that ended cleanly, where no extra empty line
  // should be added.
  bool pending = false;
  while ((c = std::fgetc(fp)) != EOF) {
    pending = true;
    if (c == '\n') {
      if (has_utf8(line.c_str())) {
        utf8_subst(line.data());
        // The substitution works inside the string's own buffer, so the length is taken anew from
        // the terminating null.
        line.resize(std::strlen(line.c_str()));
      }
      frc_lines.push_back(line);
      line.clear();
      // Carriage returns are dropped, which makes files with Windows line ends read the same.
      pending = false;
    } else if (c != '\r') {
      line.push_back(static_cast<char>(c));
    }
  }
  if (pending) {
    if (has_utf8(line.c_str())) {
      utf8_subst(line.data());
      line.resize(std::strlen(line.c_str()));
    }
    frc_lines.push_back(line);
  }
  std::fclose(fp);

  InitializeItems();

  std::string type;
  // The type is checked before the tables are filled because it fixes the meaning of the two
  // non-bonded numbers: a distance and an energy for "r-eps", the two Lennard-Jones factors for
  // "A-B".
  if (!SearchAndCheck("type", &type)) return 1;
  if (forcefield & FF_TYPE_CLASS2) {
    if (type != "r-eps") {
      ReportFailure(stderr,
                    "Inconsistent parameter file.\n Expected: 'r-eps' type non-bonded data, found: %s\n",
                    type.c_str());
      return 74;
    }
    ljtypeflag = 1;
  } else {
    if (type != "A-B") {
      ReportFailure(
          stderr,
          " Inconsistent data in force field file.\n Expected: 'A-B' type non-bonded data, found: %s\n",
          type.c_str());
      return 73;
    }
    ljtypeflag = 0;
  }

  std::vector<FrcItem*> items = {&ff_atomtypes, &equivalence, &ff_vdw, &ff_bond};
  // This list must hold only tables that InitializeItems has set up for the class, since the
  // search goes by their keywords.
  if (forcefield & FF_TYPE_CLASS1) items.push_back(&ff_morse);
  items.insert(items.end(), {&ff_ang, &ff_tor, &ff_oop});
  if (forcefield & FF_TYPE_CLASS2) {
    items.insert(items.end(), {&ff_bonbon, &ff_bonang, &ff_angtor, &ff_angangtor, &ff_endbontor,
                               &ff_midbontor, &ff_bonbon13, &ff_angang});
  }
  for (FrcItem* item : items) {
    int rc = SearchAndFill(item);
    if (rc) return rc;
  }
  if (pflag > 1) {
    for (size_t i = 0; i < items.size(); ++i) {
      fprintf(stderr, i == 0 ? "\n Item %s has %d entries\n" : " Item %s has %d entries\n", items[i]->keyword,
              items[i]->entries);
    }
    fprintf(stderr, "\n");
  }
  std::vector<std::string>().swap(frc_lines);
  return 0;
}

// Clears every table whatever the class, so it can follow a run of any kind. Name pointers taken
// from the tables end here.
int ClearFrcData() {
  for (FrcItem* item :
       {&ff_atomtypes, &equivalence, &ff_vdw, &ff_bond, &ff_morse, &ff_ang, &ff_tor, &ff_oop, &ff_bonbon,
        &ff_bonang, &ff_angtor, &ff_angangtor, &ff_endbontor, &ff_midbontor, &ff_bonbon13, &ff_angang}) {
    ClearFrcItem(item);
  }
  std::vector<std::string>().swap(frc_lines);
  return 0;
}

}  // namespace struct2data
