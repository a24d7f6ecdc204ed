#pragma once

#include <string>
#include <vector>

#include "analyzer/analyzer_export.h"

// Converts a Materials Studio structure (<rootname>.car and <rootname>.mdf) with a class I, class II or
// OPLS-AA force field (.frc) into a LAMMPS data file, taking the arguments of the struct2data command line
// (argv[0] is the program name, argv[1] the root name, then the options). Returns 0 on success or a nonzero
// failure code; progress goes to standard output and diagnostics to standard error. The converter keeps
// process-wide state, so concurrent calls wait for each other.
ANALYZER_EXPORT int struct2data_main(int argc, char** argv);

namespace struct2data {

// Why the calling thread's last struct2data_main failed, a line per message of the converter
// ("No molecules in system", "Error reading .car, return code = 32"); empty after a success.
ANALYZER_EXPORT std::string failure_cause();

// The missing force-field terms that the calling thread's last struct2data_main went past because of
// "-ignore" and left at zero parameters, one message each ("Unable to find bondbond data for hpan c ct");
// empty when nothing was missing or the run failed.
ANALYZER_EXPORT std::vector<std::string> ignored_terms();

// 1 when any byte of the text is 0x80 or above, else 0.
ANALYZER_EXPORT int has_utf8(const char* text);

// Replaces, in place, the typographic spaces, quotes, plus and minus signs of a UTF-8 text by their ASCII
// forms and drops every other non-ASCII character whole, so the text is plain ASCII afterwards.
ANALYZER_EXPORT void utf8_subst(char* text);

}  // namespace struct2data
