/*
 * Runs one conversion from command-line arguments to a data file. struct2data_main takes a mutex,
 * clears the shared run data and calls Run, which resets the settings, parses the options and
 * calls the readers, the parameter lookup and the writer in a fixed order, stopping at the first
 * nonzero code. Settings and run data are globals shared with the other stages, so two runs must
 * not overlap. Messages go through ReportFailure and ReportIgnored into thread-local stores, which
 * the calling thread can read after the run through failure_cause and ignored_terms. The UTF-8
 * helpers at the end work on plain C strings and touch no run state.
 */
#include "analyzer/struct2data.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <string>
#include <vector>

#include "struct2data/state.h"

namespace struct2data {

namespace {

// Relative, so the folder it names depends on the working directory of the process.
constexpr const char* kDefaultLibrary = "../frc_files";

// Held for the whole of struct2data_main, because the settings and run data are globals. The two
// stores below are thread-local instead, so a thread can still read its own results while another
// thread runs.
std::mutex run_mutex;
// The cause of the failure of the calling thread's last run, a line per message.
thread_local std::string run_failure;
// The missing force-field terms that the calling thread's last run went past.
thread_local std::vector<std::string> run_ignored;

const char kHelpText[] =
    "  USAGE: struct2data [-help] ROOTNAME [-print #] [-class #] [-frc FRC_FILE] [-ignore] [-nocenter] "
    "[-oldstyle]\n"
    "\n"
    "  -- struct2data is the name of the executable\n"
    "  -- -help or -h triggers printing this message and exits\n"
    "  -- ROOTNAME is the base name of the .car and .mdf files\n"
    "  -- all opther flags are optional and can be abbreviated (e.g. -p instead of -print)\n"
    "\n"
    "  -- -print\n"
    "        # is the print level 0  - silent except for errors\n"
    "                                1  - minimal (default)\n"
    "                                2  - more verbose\n"
    "                                3  - even more verbose\n"
    "  -- -class\n"
    "        # is the class of forcefield to use (I  or 1 = Class I e.g., CVFF, clayff)\n"
    "                                            (II or 2 = Class II e.g., CFFx, COMPASS)\n"
    "                                            (O  or 0 = OPLS-AA)\n"
    "        default is -class I\n"
    "\n"
    "  -- -ignore   - tells struct2data to ignore warnings and errors and keep going\n"
    "\n"
    "  -- -nocenter - tells struct2data to not center the box around the (geometrical)\n"
    "                 center of the atoms, but around the origin\n"
    "\n"
    "  -- -oldstyle - tells struct2data to write out a data file without style hints\n"
    "                 (to be compatible with older LAMMPS versions)\n"
    "\n"
    "  -- -shift    - tells struct2data to shift the entire system (box and coordinates)\n"
    "                 by a vector (default: 0.0 0.0 0.0)\n"
    "\n"
    "  -- -frc      - specifies name of the forcefield file (e.g., cff91)\n"
    "\n"
    "     If the name includes a folder (a '/'), it is used as given. Otherwise the file is looked\n"
    "     for in the folder named by the environment variable STRUCT2DATA_LIBRARY, or in\n"
    "     ../frc_files when that is not set. The extension .frc is added when it is missing.\n"
    "\n"
    "  -- output is written to a file called ROOTNAME.data\n";

void PrintUsage(const char* program) {
  printf(
      "usage: %s [-help|-h] <rootname> [-class <I|1|II|2|O|0>] [-frc <path to frc file>] [-print #] "
      "[-ignore] [-nocenter] [-oldstyle]\n",
      program);
}

void PrintHelp() { printf("%s\n", kHelpText); }

// The size test comes first because text.size() - n would wrap around for a text shorter than the
// suffix.
bool EndsWith(const std::string& text, const char* suffix) {
  size_t n = std::strlen(suffix);
  return text.size() >= n && text.compare(text.size() - n, n, suffix) == 0;
}

// The force-field path for a "-frc" name: a name with a folder part is used as given, any other name is
// looked for in the force-field folder; ".frc" is added when missing.
std::string ResolveFrcPath(const std::string& name, const std::string& library) {
  // With the library "../frc_files", the name "cff91" becomes "../frc_files/cff91.frc", while
  // "my/cff91.frc" stays as it is.
  std::string path;
  if (name.find('/') != std::string::npos) {
    path = name;
  } else {
    path = library;
    if (!path.empty() && path.back() != '/') path += '/';
    path += name;
  }
  // The length test makes a bare ".frc" count as a name without an extension.
  if (!(name.size() > 4 && EndsWith(name, ".frc"))) path += ".frc";
  return path;
}

// The settings are globals that outlive a run, so without this reset a "-class O" or "-shift" of
// one call would carry over into the next call in the same process.
void ResetSettings() {
  forcefield = FF_TYPE_COMMON | FF_TYPE_CLASS1;
  pflag = 1;
  iflag = 0;
  centerflag = 1;
  hintflag = 1;
  shift[0] = shift[1] = shift[2] = 0.0;
}

// Parses the options; returns -1 to go on, or the code to return.
int ParseOptions(int argc, char** argv, std::string& frc_name) {
  // Starts at 2 because argv[1] is the root name, which Run has already taken. Apart from "-help"
  // and "-h", which must match in full, an option is chosen by its second character alone, so "-p"
  // and "-print" are the same.
  for (int i = 2; i < argc; ++i) {
    const char* arg = argv[i];
    if (std::strcmp(arg, "-help") == 0 || std::strcmp(arg, "-h") == 0) {
      PrintHelp();
      return 1;
    }
    if (arg[0] != '-' || arg[1] == '\0') {
      ReportFailure(stdout, "Unrecognized option: [%s]\n", arg);
      return 6;
    }
    switch (arg[1]) {
      case 'c': {
        if (i + 1 >= argc) {
          ReportFailure(stdout, "Missing argument to \"%s\" flag\n", "-class");
          return 2;
        }
        const char* value = argv[++i];
        // A value that starts with '-' is refused, so that a forgotten value does not swallow the
        // next option.
        if (value[0] == '-') {
          ReportFailure(stdout, "Incorrect argument to \"%s\" flag: %s\n", "-class", value);
          return 2;
        }
        if (std::strcmp(value, "I") == 0 || std::strcmp(value, "1") == 0) {
          forcefield = FF_TYPE_COMMON | FF_TYPE_CLASS1;
        } else if (std::strcmp(value, "II") == 0 || std::strcmp(value, "2") == 0) {
          forcefield = FF_TYPE_COMMON | FF_TYPE_CLASS2;
        } else if (std::strcmp(value, "O") == 0 || std::strcmp(value, "0") == 0) {
          forcefield = FF_TYPE_COMMON | FF_TYPE_OPLSAA;
        } else {
          ReportFailure(stdout, "Unrecognized Forcefield class: %s\n", value);
          return 3;
        }
        break;
      }
      case 'f': {
        if (i + 1 >= argc) {
          ReportFailure(stdout, "Missing argument to \"%s\" flag\n", "-frc");
          return 4;
        }
        const char* value = argv[++i];
        if (value[0] == '-') {
          ReportFailure(stdout, "Incorrect argument to \"%s\" flag: %s\n", "-frc", value);
          return 4;
        }
        frc_name = value;
        break;
      }
      case 'o': {
        if (i + 1 >= argc) {
          ReportFailure(stdout, "Missing argument to \"%s\" flag\n", "-output");
          return OUTPUT_ARGUMENT_ERROR;
        }
        const char* value = argv[++i];
        if (value[0] == '-') {
          ReportFailure(stdout, "Incorrect argument to \"%s\" flag: %s\n", "-output", value);
          return OUTPUT_ARGUMENT_ERROR;
        }
        outputroot = value;
        break;
      }
      case 's': {
        // Three values must follow. With i = 2 and argc = 6 the last one is argv[5], so i + 3 = 5
        // passes; with argc = 5 it is refused. A leading '-' is not tested here, since negative
        // shifts are valid.
        if (i + 3 >= argc) {
          ReportFailure(stdout, "Missing argument(s) to \"-shift\" flag\n");
          return 1;
        }
        for (int k = 0; k < 3; ++k) shift[k] = std::atof(argv[++i]);
        break;
      }
      case 'i':
        // Makes condexit return 0 and turns the name and class mismatch in Run into a warning.
        iflag = 1;
        break;
      case 'n':
        centerflag = 0;
        break;
      case 'p': {
        if (i + 1 >= argc) {
          ReportFailure(stdout, "Missing argument to \"%s\" flag\n", "-print");
          return 5;
        }
        const char* value = argv[++i];
        if (value[0] == '-') {
          ReportFailure(stdout, "Incorrect argument to \"%s\" flag: %s\n", "-print", value);
          return 5;
        }
        pflag = std::atoi(value);
        break;
      }
      default:
        ReportFailure(stdout, "Unrecognized option: [%s]\n", arg);
        return 6;
    }
  }
  return -1;
}

// Searches the whole path, folder included, for a known force-field name, and the case of the
// letters matters. ParseOptions sets one of three classes, so what is left after the first two
// tests is Class II.
bool NameFitsClass() {
  const char* path = FrcFileName.c_str();
  if (forcefield & FF_TYPE_CLASS1) return std::strstr(path, "cvff") || std::strstr(path, "clayff");
  if (forcefield & FF_TYPE_OPLSAA) return std::strstr(path, "oplsaa") != nullptr;
  return std::strstr(path, "pcff") || std::strstr(path, "cff91") || std::strstr(path, "compass");
}

// Returns 0 on success and otherwise the code of the step that failed. The order of the steps
// matters: the .mdf reader checks its atoms against those that the .car reader stored, and the
// later steps work on the globals filled before them.
int Run(int argc, char** argv) {
  ResetSettings();
  const char* env = std::getenv("STRUCT2DATA_LIBRARY");
  // An empty environment variable counts as not set.
  std::string library = (env && env[0] != '\0') ? env : kDefaultLibrary;

  if (argc < 2) {
    // argc may be 0 and argv[0] null, so a fixed program name stands in.
    PrintUsage(argc > 0 && argv[0] ? argv[0] : "struct2data");
    return 1;
  }
  if (std::strcmp(argv[1], "-help") == 0 || std::strcmp(argv[1], "-h") == 0) {
    PrintHelp();
    return 1;
  }
  rootname = argv[1];

  std::string frc_name;
  {
    int rc = ParseOptions(argc, argv, frc_name);
    // -1 means go on; 0 or more ends the run with that code, as with 1 after the help text.
    if (rc >= 0) return rc;
  }
  if (outputroot.empty()) outputroot = rootname;

  // The default file belongs to the default class. With "-class II", no "-frc" and the default
  // folder, the path is "../frc_files/cvff.frc", which NameFitsClass rejects, so the run ends with
  // 7 unless "-ignore" is given.
  FrcFileName = ResolveFrcPath(frc_name.empty() ? std::string("cvff.frc") : frc_name, library);

  if (pflag > 0) {
    printf("\nRunning struct2data v2.1.6 / 20 Dec 2026\n");
    if (forcefield & FF_TYPE_CLASS1) {
      printf(" Forcefield: Class I\n");
    } else if (forcefield & FF_TYPE_CLASS2) {
      printf(" Forcefield: Class II\n");
    } else {
      printf(" Forcefield: OPLS-AA\n");
    }
    printf(" Forcefield file name: %s\n", FrcFileName.c_str());
    if (centerflag) printf(" Output is recentered around geometrical center\n");
    if (hintflag) printf(" Output contains style flag hints\n");
    printf(" System translated by: %g %g %g\n", shift[0], shift[1], shift[2]);
  }

  if (!NameFitsClass()) {
    if (!iflag) {
      ReportFailure(stderr, " Error  - forcefield name and class appear to be inconsistent\n\n");
      return 7;
    }
    fputs(" WARNING- forcefield name and class appear to be inconsistent\n\n", stderr);
  }

  int rc = ReadCarFile();
  if (rc) {
    ReportFailure(stdout, "Error reading .car, return code = %d\n", rc);
    return rc;
  }
  rc = ReadMdfFile();
  if (rc) {
    ReportFailure(stdout, "Error reading .mdf, return code = %d\n", rc);
    return rc;
  }
  if (pflag > 0) printf("\n Building internal coordinate lists \n");
  rc = MakeLists();
  if (rc) {
    ReportFailure(stdout, "Error building internal coordinate lists, return code = %d\n", rc);
    return rc;
  }
  if (pflag > 0) printf("\n Reading forcefield file \n");
  rc = ReadFrcFile();
  if (rc) {
    ReportFailure(stdout, "Error reading .frc, return code = %d\n", rc);
    return rc;
  }
  if (pflag > 0) printf("\n Get force field parameters for this system\n");
  rc = GetParameters();
  if (rc) {
    ReportFailure(stdout, "Error getting forcefield parameters, return code = %d\n", rc);
    return rc;
  }
  if (pflag > 0) printf("\n Check parameters for internal consistency\n");
  CheckLists();
  rc = WriteDataFile(rootname.c_str(), outputroot.c_str());
  if (rc) {
    ReportFailure(stdout, "Error writing data file, return code = %d\n", rc);
    return rc;
  }
  if (pflag > 0) printf("\nNormal program termination\n");
  return 0;
}

}  // namespace

// Lets a step offer an error code that "-ignore" overrides: condexit(32) is 32 normally and 0 when
// iflag is set, which the caller then takes as success.
int condexit(int code) { return iflag ? 0 : code; }

// Formats in two passes: the first only measures, the second writes into a string of that size. A
// formatting error, reported as a negative size, gives an empty string.
std::string FormatText(const char* format, std::va_list args) {
  std::va_list copy;
  // The measuring pass uses up its argument list, so it works on a copy and leaves args fresh for
  // the second pass.
  va_copy(copy, args);
  const int size = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  std::string text(size > 0 ? static_cast<std::size_t>(size) : 0, '\0');
  // The extra byte is for the terminating null, which lands on the string's own terminator.
  if (size > 0) std::vsnprintf(text.data(), text.size() + 1, format, args);
  return text;
}

// Writes the text unchanged to the stream, then adds its lines to run_failure without outer spaces
// and without blank lines. For example, "  a\n\n b \n" is recorded as "a\nb", after a newline if
// something was recorded before.
void ReportFailure(std::FILE* stream, const char* format, ...) {
  std::va_list args;
  va_start(args, format);
  const std::string text = FormatText(format, args);
  va_end(args);
  std::fputs(text.c_str(), stream);
  std::size_t begin = 0;
  while (begin < text.size()) {
    std::size_t end = text.find('\n', begin);
    if (end == std::string::npos) end = text.size();
    const std::size_t first = text.find_first_not_of(' ', begin);
    // For a line of spaces only, the search finds a character at or past its end, or npos, so the
    // line is skipped.
    if (first < end) {
      const std::size_t last = text.find_last_not_of(' ', end - 1);
      if (!run_failure.empty()) run_failure += '\n';
      run_failure.append(text, first, last + 1 - first);
    }
    begin = end + 1;
  }
}

// Trims spaces and newlines from both ends but keeps inner newlines, so one call adds at most one
// entry. A blank message adds none.
void ReportIgnored(const std::string& message) {
  const std::size_t first = message.find_first_not_of(" \n");
  if (first == std::string::npos) return;
  const std::size_t last = message.find_last_not_of(" \n");
  run_ignored.push_back(message.substr(first, last + 1 - first));
}

// Empty after a successful run, and also after the help or usage text, which return 1 without
// reporting a failure. A nonzero code therefore does not guarantee a text here.
std::string failure_cause() { return run_failure; }

std::vector<std::string> ignored_terms() { return run_ignored; }

// Bytes from 0x80 up occur in UTF-8 only inside multi-byte characters, so a single one settles the
// answer. The unsigned cast is needed because plain char may be signed.
int has_utf8(const char* text) {
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
    if (*p >= 0x80) return 1;
  }
  return 0;
}

// Rewrites the text in place as pure ASCII. Known spaces, quotes and signs become their ASCII
// look-alikes and other characters are dropped. The result never grows, so out cannot overtake in:
// the bytes E2 88 92 35, a minus sign and a 5, become "-5".
void utf8_subst(char* text) {
  unsigned char* s = reinterpret_cast<unsigned char*>(text);
  const size_t len = std::strlen(text);
  size_t in = 0;
  size_t out = 0;
  while (in < len) {
    const unsigned char c = s[in];
    if (c < 0x80) {
      s[out++] = c;
      ++in;
      continue;
    }
    char repl = '\0';
    size_t used = 0;
    // The length tests in these branches keep a character cut off at the end of the text from
    // matching; it falls through to the dropping code below.
    if (c == 0xC2 && in + 1 < len && s[in + 1] == 0xA0) {
      repl = ' ';
      used = 2;
    } else if (c == 0xCB && in + 1 < len && (s[in + 1] == 0x96 || s[in + 1] == 0x97)) {
      repl = s[in + 1] == 0x96 ? '+' : '-';
      used = 2;
    } else if (c == 0xE2 && in + 2 < len) {
      const unsigned char b1 = s[in + 1];
      const unsigned char b2 = s[in + 2];
      if (b1 == 0x80 && b2 >= 0x80 && b2 <= 0x8B) {
        repl = ' ';
      } else if (b1 == 0x80 && (b2 == 0x98 || b2 == 0x99)) {
        repl = '\'';
      } else if (b1 == 0x80 && (b2 == 0x9C || b2 == 0x9D)) {
        repl = '"';
      } else if (b1 == 0x80 && b2 == 0xAF) {
        repl = ' ';
      } else if (b1 == 0x81 && (b2 == 0xA0 || b2 == 0xA3)) {
        repl = ' ';
      } else if (b1 == 0x81 && b2 == 0xA4) {
        repl = '+';
      } else if (b1 == 0x88 && b2 == 0x92) {
        repl = '-';
      }
      // Without a match, repl stays null and the three-byte character is dropped below.
      if (repl) used = 3;
    } else if (c == 0xEF && in + 2 < len && s[in + 1] == 0xBB && s[in + 2] == 0xBF) {
      repl = ' ';
      used = 3;
    }
    if (repl) {
      s[out++] = static_cast<unsigned char>(repl);
      in += used;
      continue;
    }
    // Any other character is dropped whole: its lead byte and the continuation bytes it announces. A
    // stray continuation byte is dropped on its own.
    int follow = 0;
    if (c >= 0xF0 && c < 0xF8) {
      follow = 3;
    } else if (c >= 0xE0 && c < 0xF0) {
      follow = 2;
    } else if (c >= 0xC0 && c < 0xE0) {
      follow = 1;
    }
    ++in;
    // Stops early at a byte that is not a continuation byte, so a broken sequence does not take
    // the ASCII character after it along: E2 followed by 'A' leaves "A".
    while (follow > 0 && in < len && (s[in] & 0xC0) == 0x80) {
      ++in;
      --follow;
    }
  }
  // Clears the tail left by the shortening, which also terminates the new text. When nothing was
  // shortened the length is 0 and the old terminator stays.
  std::memset(s + out, 0, len - out);
}

}  // namespace struct2data

int struct2data_main(int argc, char** argv) {
  std::lock_guard<std::mutex> lock(struct2data::run_mutex);
  struct2data::run_failure.clear();
  struct2data::run_ignored.clear();
  int rc;
  try {
    // Inside the try block, so each run starts from cleared run data and an exception from the
    // clearing is turned into a return code as well.
    struct2data::ClearRunData();
    rc = struct2data::Run(argc, argv);
  } catch (const std::bad_alloc&) {
    struct2data::ClearRunData();  // frees the run's data first, so the cause can be recorded
    struct2data::ReportFailure(stderr, "Out of memory\n");
    rc = 1;
  } catch (...) {
    struct2data::ReportFailure(stderr, "Unexpected failure\n");
    rc = 1;
  }
  struct2data::ClearRunData();
  // With "-ignore" a run can report failures and still end with 0; the cause is cleared so that
  // success leaves no failure text. In the same way, the ignored terms are kept only for a run
  // that succeeded.
  if (rc == 0) struct2data::run_failure.clear();
  if (rc != 0) struct2data::run_ignored.clear();
  fflush(stdout);
  fflush(stderr);
  return rc;
}
