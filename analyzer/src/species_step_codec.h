#pragma once
// The stored form of one species timestep (an `ipb.TimestepMolResult` whose molecules hold an
// id and a formula), written from and read into the molecule runs without a message per
// molecule.

#include <cstddef>
#include <string>
#include <string_view>

#include "analyzer/results.h"

namespace analyzer::internal {

// The size of the step's serialised message.
std::size_t speciesStepSize(const MolResult& step);

// Writes the step's serialised message, molecule by molecule in `walk` order, at `out`
// (`speciesStepSize` bytes); returns its end.
char* writeSpeciesStep(const MolResult& step, char* out);

// Fills the runs of `step` (its pool set) from a serialised message; false, with `why`, on damage.
bool decodeSpeciesStep(std::string_view bytes, MolResult& step, std::string& why);

}  // namespace analyzer::internal
