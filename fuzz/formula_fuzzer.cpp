// The molecule model's formula parsers, canonical formulas and masses on
// arbitrary formula text, for a fixed C/H/N/O project. An unbalanced
// parenthesis and a count wider than 32 bits are documented to throw.

#include <exception>
#include <string>

#include "analyzer/mol.h"
#include "fuzz_support.h"
#include "species_project.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::quietLogs();
  fuzz::setSpeciesProject();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using analyzer::Mol;
  const std::string text(fuzz::asText(data, size));
  try {
    (void)Mol::computeOrderedAtomCountsFromFormula(text);
  } catch (const std::exception&) {
  }
  try {
    (void)Mol::computeAtomCountsFromFormula(text, analyzer::Simulator::instance()->atomsContainer.atoms());
  } catch (const std::exception&) {
  }
  try {
    (void)Mol::totalAtomCount(text);
  } catch (const std::exception&) {
  }
  try {
    (void)Mol::computeAtomCountsFromFormula(text);
    (void)Mol::parseAtomCountsWithRegex(text);
    const std::string canonical = Mol::canonicalize(text);
    const Mol mol(0, canonical);
    (void)mol.mass();
    (void)mol.computeAtomCounts();
    (void)mol.atomCount("C");
  } catch (const std::exception&) {
  }
  return 0;
}
