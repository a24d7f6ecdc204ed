// context.dp on an arbitrary file, loaded after the simulator.dp that
// NIVAREL_FUZZ_SIMULATOR names (scripts/fuzz makes one from a small project),
// or else after a fixed C/H/N/O species project; the results are written back.
// A file that protobuf's own parser refuses (a formula that is not UTF-8, say)
// must not load.
// For a species project what is written must be the bytes protobuf writes for
// the loaded steps, and must load back as the same steps: anything else aborts.

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include <google/protobuf/stubs/logging.h>

#include "analyzer/context.h"
#include "analyzer/mol.h"
#include "analyzer/reaction.h"
#include "context.pb.h"
#include "species_project.h"
#include "state_support.h"

namespace {

// The results as a species project's context.dp holds them.
ipb::Contexts speciesForm() {
  using namespace analyzer;
  const auto& results = *Singleton<ResultsManager>::instance();
  ipb::Contexts form;
  form.set_spare(static_cast<uint32_t>(ProjectType::SpeciesReaxc));
  for (const auto& step : results.molecules) {
    ipb::TimestepMolResult* stored = form.add_mol_results();
    step->walk([&](Mol* mol) {
      ipb::Molecule* molecule = stored->add_molecules();
      molecule->set_mol_id(mol->id);
      molecule->set_formula(std::string(mol->formula()));
    });
  }
  for (const auto& step : results.reactions) {
    ipb::TimestepRctResult* stored = form.add_rct_results();
    step->walk([&](Reaction* reaction) {
      ipb::Reaction* entry = stored->add_reactions();
      entry->set_rxn_id(reaction->id);
      for (const Mol* product : reaction->products) entry->add_product_ids(product->id);
      for (const Mol* reactant : reaction->reactants) entry->add_reactant_ids(reactant->id);
    });
  }
  return form;
}

std::string fileBytes(const std::string& path) {
  std::ifstream stream(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(stream), {});
}

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "context_dp: %s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::quietLogs();
  google::protobuf::SetLogHandler(nullptr);  // its complaints about text that is not UTF-8
  fuzz::setSpeciesProject();
  if (const char* simulator = std::getenv("NIVAREL_FUZZ_SIMULATOR")) {
    fuzz::pointStateFiles();
    Singleton<analyzer::ResultsFileContainer>::instance()->dump.simulator = simulator;
    analyzer::Simulator::instance()->clear();
    if (!analyzer::internal::Context::loadSimulator().ok()) {
      std::fprintf(stderr, "NIVAREL_FUZZ_SIMULATOR %s does not load; using a fixed project\n", simulator);
      fuzz::setSpeciesProject();
    }
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace analyzer;
  fuzz::pointStateFiles();
  fuzz::writeScratch("context.dp", data, size);
  ResultsManager* results = Singleton<ResultsManager>::instance();
  results->clear();
  if (internal::Context::loadContext().ok()) {
    if (!ipb::Contexts().ParseFromArray(data, static_cast<int>(size))) fail("a file protobuf refuses loads");
    std::string& written = Singleton<ResultsFileContainer>::instance()->dump.context;
    fuzz::swapForDump(written);
    const bool species = Simulator::instance()->projectType == ProjectType::SpeciesReaxc;
    ipb::Contexts loaded;
    if (species) loaded = speciesForm();
    const bool dumped = internal::Context::dumpContext().ok();
    // Other projects' steps go through protobuf's own serialiser; only the species form is checked.
    if (species) {
      if (!dumped) fail("the loaded steps were not written");
      if (fileBytes(written) != loaded.SerializeAsString()) fail("the file is not the bytes protobuf writes");
      results->clear();
      if (!internal::Context::loadContext().ok()) fail("the written file does not load");
      // A species project keeps no reactions: they are written but not read back.
      ipb::Contexts reloaded = speciesForm();
      loaded.clear_rct_results();
      if (reloaded.SerializeAsString() != loaded.SerializeAsString())
        fail("the written file loads other steps than were loaded");
    }
  }
  results->clear();
  return 0;
}
