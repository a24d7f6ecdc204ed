#pragma once
// The stored form of one species timestep (an `ipb.TimestepMolResult` whose molecules hold an
// id and a formula), written from and read into the molecule runs without a message per
// molecule.

#include <string>
#include <string_view>

#include "analyzer/results.h"

namespace analyzer::internal {

// Replaces `out` by the step's serialised message, molecule by molecule in `walk` order.
void encodeSpeciesStep(const MolResult& step, std::string& out);

// Fills the runs of `step` (its pool set) from a serialised message; false, with `why`, on damage.
bool decodeSpeciesStep(std::string_view bytes, MolResult& step, std::string& why);

}  // namespace analyzer::internal
