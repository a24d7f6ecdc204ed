/*
 * Saves the analyzer's state to three protobuf files (simulator data, options and the per-timestep
 * context) and rebuilds it from them. State moves between process-wide singletons and ipb
 * messages, with the file paths taken from ResultsFileContainer. dump() and load() handle the
 * three files in a fixed order and stop at the first failure; loading needs that order, because
 * the context is checked against the simulator loaded before it. Species steps take a direct path
 * through their own codec and worker batches, while bonds steps go through messages and are then
 * linked into a graph of molecules and reactions.
 */
#include "analyzer/context.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <exception>
#include <mutex>
#include <thread>
#include <cstdint>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include <google/protobuf/io/coded_stream.h>
#include <google/protobuf/wire_format_lite.h>

#include "analyzer/check.h"
#include "analyzer/mol.h"
#include "analyzer/options.h"
#include "analyzer/pb_file.h"
#include "encode_in_order.h"
#include "parallel.h"
#include "pb_stream.h"
#include "species_step_codec.h"
#include "analyzer/project_type.h"
#include "analyzer/reaction.h"
#include "analyzer/results.h"
#include "analyzer/results_file_container.h"
#include "analyzer/simulator.h"
#include "context.pb.h"
#include "options.pb.h"
#include "simulator.pb.h"
#include "tellog/tellog.h"
#include "utils/enum_io.hpp"

namespace analyzer::internal {

namespace {

using google::protobuf::internal::WireFormatLite;
using MolStep = TimestepResult<TimestepMolResultTraits>;
using RxnStep = TimestepResult<TimestepRxnResultTraits>;
using IdMap = std::unordered_map<uint32_t, Mol*>;

// Field numbers of ipb.Contexts.
constexpr int kSpareField = 1;
// These two numbers select the branches in loadContext and the tags in dumpContext, so they have
// to agree with the schema that ipb::Contexts is generated from.
constexpr int kMolResultsField = 2;
constexpr int kRctResultsField = 3;

// Steps parsed together, and at most serialised together.
constexpr std::size_t kStepsPerBatch = 256;
// Molecules serialised together: some 250 KB of bytes.
constexpr std::size_t kMoleculesPerChunk = 1U << 14;
// The cast to one char holds because field numbers up to 15 give a one-byte tag: field 2 with wire
// type 2 is (2 << 3) | 2 = 18. A field number of 16 or more would need a two-byte varint and lose
// its upper part here.
constexpr char kMolResultsTag =
    static_cast<char>(WireFormatLite::MakeTag(kMolResultsField, WireFormatLite::WIRETYPE_LENGTH_DELIMITED));

// Returns a reference into the singleton, not a copy, so a path changed there is seen by the next
// dump or load.
const std::string& simulatorPath() { return Singleton<ResultsFileContainer>::instance()->dump.simulator; }
const std::string& optionsPath() { return Singleton<ResultsFileContainer>::instance()->dump.options; }
const std::string& contextPath() { return Singleton<ResultsFileContainer>::instance()->dump.context; }

// The status of a failed write of `file` ("simulator.dp", ...) at `path`.
Status writeFailure(const PbFileOutcome& outcome, std::string_view file, const std::string& path) {
  // Each case leaves the function through ANALYZER_FAIL, which is why there is neither a break nor
  // a return after the switch.
  switch (outcome.result) {
    case PbFileResult::OpenFailed:
      ANALYZER_FAIL(Status::failure(AnalyzerError_t::FileOpenFailed, "Open {} `{}` failed", file, path));
    case PbFileResult::TooLarge:
      // The size is reported next to the limit because a message that is too large is a matter of
      // the data, unlike the disk errors that fall to the default case.
      ANALYZER_FAIL(Status::failure(
          AnalyzerError_t::SerializePbFileFailed,
          "Serialize {} `{}` failed: {} bytes exceed the {}-byte limit of one protobuf message", file, path,
          outcome.bytes, pbMessageLimit()));
    default:
      ANALYZER_FAIL(Status::failure(AnalyzerError_t::SerializePbFileFailed, "Serialize {} `{}` failed{}", file,
                                    path, failureReason(outcome)));
  }
}

// The status of a failed read of `file` at `path`.
Status readFailure(const PbFileOutcome& outcome, std::string_view file, const std::string& path) {
  // A missing file gets a status of its own, so callers can tell "nothing was dumped yet" from a
  // file that exists but does not open or parse.
  switch (outcome.result) {
    case PbFileResult::NotFound:
      ANALYZER_FAIL(Status::failure(AnalyzerError_t::FileNotFound, "File {} `{}` not found", file, path));
    case PbFileResult::OpenFailed:
      ANALYZER_FAIL(Status::failure(AnalyzerError_t::FileOpenFailed, "Open {} `{}` failed", file, path));
    default:
      ANALYZER_FAIL(Status::failure(AnalyzerError_t::ParsePbFileFailed, "Parse {} `{}` failed", file, path));
  }
}

// For files whose bytes were read but whose contents do not hold together; `why` says which record
// is at fault.
Status parseFailure(std::string_view file, const std::string& path, const std::string& why) {
  ANALYZER_FAIL(
      Status::failure(AnalyzerError_t::ParsePbFileFailed, "Parse {} `{}` failed: {}", file, path, why));
}

// Templated on the message so that the simulator's element records and the user-defined atoms
// share one mapping. A field added here needs its counterpart in atomFromIpb, or it is lost on the
// way back.
template <typename PbAtom>
void atomToIpb(const atoms::Atom& atom, PbAtom* out) {
  out->set_number(static_cast<int32_t>(atom.number));
  out->set_symbol(atom.symbol);
  out->set_mass(atom.mass);
  out->set_name(atom.name);
  // Colour components are integers stored as floats. A float holds integers exactly up to
  // 16777216, so usual values such as 255 come back unchanged through colorComponent.
  for (int32_t component : atom.color) out->add_color(static_cast<float>(component));
  out->set_radius(atom.radius);
  out->set_valence_limit(atom.valenceLimit);
}

// Truncates toward zero; a damaged file's NaN reads as 0 and a value beyond the range as its nearer end.
int32_t colorComponent(float component) {
  // NaN has to be handled first: it compares false with both bounds below and would reach the
  // cast, which is undefined for it.
  if (std::isnan(component)) return 0;
  if (component <= static_cast<float>(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
  // The largest int32_t, 2147483647, rounds up to 2147483648 as a float, so the test must be >=.
  // That float itself does not fit in int32_t; the next smaller one, 2147483520, does and is cast
  // normally.
  if (component >= static_cast<float>(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(component);
}

template <typename PbAtom>
atoms::Atom atomFromIpb(const PbAtom& in) {
  atoms::Atom atom;
  atom.number = static_cast<uint32_t>(in.number());
  atom.symbol = in.symbol();
  atom.mass = in.mass();
  atom.name = in.name();
  // Cleared first because the loop appends: colours that a default-constructed atom may carry
  // would otherwise stay in front of the stored ones.
  atom.color.clear();
  for (float component : in.color()) atom.color.push_back(colorComponent(component));
  atom.radius = in.radius();
  atom.valenceLimit = in.valence_limit();
  return atom;
}

ProjectType projectTypeFromName(const std::string& name) {
  return EnumIO<ProjectType>::tryFrom(name).value_or(ProjectType::UnknownReaxc);
}

// The message names differ from the layout's: start goes to first, stop to last and step to value.
// rangeFromIpb undoes exactly this mapping, so the two have to change together.
void rangeToIpb(const ContextBlockLayout::Range& range, ipb::Range* out) {
  out->set_first(range.start);
  out->set_last(range.stop);
  out->set_value(range.step);
}

ContextBlockLayout::Range rangeFromIpb(const ipb::Range& in) {
  ContextBlockLayout::Range range;
  range.start = in.first();
  range.stop = in.last();
  range.step = in.value();
  return range;
}

// Fills `entry` with the molecules of one step. Neighbouring steps are referred to by molecule id
// alone, so predecessors and successors can be resolved on loading only once the adjacent steps
// exist; processMolConns does that.
void parseMolsToIpb(const MolStep& step, ipb::TimestepMolResult* entry, ProjectType type) {
  const auto& simulator = *Singleton<Simulator>::instance();
  // An empty trajectory range, with start not below stop, means that coordinates are left out even
  // for atoms that have a position.
  const bool withCoords = simulator.contextLayout.trajRange.start < simulator.contextLayout.trajRange.stop;
  entry->mutable_molecules()->Reserve(static_cast<int>(step.moleculeCount()));
  step.walk([&](Mol* mol) {
    ipb::Molecule* molecule = entry->add_molecules();
    molecule->set_mol_id(mol->id);
    if (type == ProjectType::SpeciesReaxc) {
      const std::string_view formula = mol->formula();
      molecule->set_formula(formula.data(), formula.size());
      // Ends the callback for this molecule, not the walk: a species molecule is an id and a
      // formula, without atoms, bonds or links.
      return;
    }
    for (const auto& atom : mol->atoms) {
      ipb::MAtom* matom = molecule->add_atoms();
      matom->set_atom_id(atom->id);
      // The coord submessage is created only when there is a position to store, since
      // parseMolsFromIpb uses its presence to choose between the two Atom constructors.
      if (withCoords && atom->position) {
        ipb::Coordinate* coord = matom->mutable_coord();
        coord->set_x(atom->position->x);
        coord->set_y(atom->position->y);
        coord->set_z(atom->position->z);
      }
    }
    for (const auto& bond : mol->bonds) {
      ipb::MBond* mbond = molecule->add_bonds();
      // A bond end without an atom is written as id 0.
      mbond->set_atom1(bond->atom1 ? bond->atom1->id : 0);
      mbond->set_atom2(bond->atom2 ? bond->atom2->id : 0);
      mbond->set_order(bond->order);
    }
    for (const Mol* pred : mol->preds) molecule->add_pred_ids(pred->id);
    for (const Mol* succ : mol->succs) molecule->add_succ_ids(succ->id);
  });
}

void appendMol(MolStep& step, const std::shared_ptr<Mol>& mol) { step.append(mol); }

// Fills `step` from `entry`; false (with `why`) when the entry names an atom the
// Simulator does not know or a bond atom the molecule does not hold.
bool parseMolsFromIpb(const ipb::TimestepMolResult& entry, MolStep& step, ProjectType type,
                      std::string& why) {
  // Species molecules refer to nothing else, so this branch has no way to fail and returns true
  // for any entry. loadContext counts on that when it ignores the result for species steps.
  if (type == ProjectType::SpeciesReaxc) {
    for (const ipb::Molecule& molecule : entry.molecules())
      step.append(std::make_shared<Mol>(molecule.mol_id(), molecule.formula()));
    return true;
  }
  for (const ipb::Molecule& molecule : entry.molecules()) {
    auto mol = std::make_shared<Mol>(molecule.mol_id());
    // Maps atom ids to the atoms of this molecule alone, so a bond cannot reach into another
    // molecule of the step.
    std::unordered_map<uint32_t, Atom*> local;
    for (const ipb::MAtom& matom : molecule.atoms()) {
      std::shared_ptr<Atom> atom;
      try {
        if (matom.has_coord()) {
          const Point3D position{matom.coord().x(), matom.coord().y(), matom.coord().z()};
          atom = std::make_shared<Atom>(matom.atom_id(), position);
        } else {
          atom = std::make_shared<Atom>(matom.atom_id());
        }
      } catch (const std::out_of_range&) {
        why = fmt::format("molecule {} holds atom {}, which the simulator does not know", molecule.mol_id(),
                          matom.atom_id());
        return false;
      }
      // Bonds must point at the atom the molecule really holds, so the pointer returned by addAtom
      // is recorded rather than the one passed in. If an id occurs twice, try_emplace keeps the
      // first entry.
      Atom* kept = mol->addAtom(atom);
      local.try_emplace(matom.atom_id(), kept);
    }
    for (const ipb::MBond& mbond : molecule.bonds()) {
      const auto first = local.find(mbond.atom1());
      const auto second = local.find(mbond.atom2());
      // Checked before addBond because both iterators are dereferenced there; an unknown end would
      // otherwise read past the map.
      if (first == local.end() || second == local.end()) {
        why = fmt::format("molecule {} has a bond {}-{} between atoms it does not hold", molecule.mol_id(),
                          mbond.atom1(), mbond.atom2());
        return false;
      }
      auto bond = std::make_shared<Bond>();
      bond->order = mbond.order();
      mol->addBond(first->second, second->second, bond);
    }
    // Comes after all atoms and bonds are in and before the step receives the molecule, so what
    // the step holds is a finished molecule.
    mol->editFinish();
    appendMol(step, mol);
  }
  return true;
}

// Indexes a step's molecules by id. The map borrows its pointers, so the step has to outlive it.
// Of two molecules with the same id the first one walked is kept.
IdMap idMapOf(const MolStep& step) {
  IdMap map;
  step.walk([&](Mol* mol) { map.try_emplace(mol->id, mol); });
  return map;
}

// Uses find rather than operator[], so asking for an unknown id gives null and leaves the map as
// it was.
Mol* lookUp(const IdMap& map, uint32_t id) {
  const auto found = map.find(id);
  return found == map.end() ? nullptr : found->second;
}

// Turns the stored neighbour ids of one step into pointers. `prev` is null for the first step and
// `next` for the last; that side is then skipped, even if ids are stored for it. An id missing
// from its neighbour fails the load, and links added before that point remain on the molecules,
// which the caller then discards.
bool processMolConns(const ipb::TimestepMolResult& entry, const IdMap* prev, const IdMap& current,
                     const IdMap* next, std::string& why) {
  if (!prev && !next) return true;
  for (const ipb::Molecule& molecule : entry.molecules()) {
    Mol* mol = lookUp(current, molecule.mol_id());
    if (!mol) {
      why = fmt::format("molecule {} is not in its step", molecule.mol_id());
      return false;
    }
    if (prev) {
      for (uint32_t id : molecule.pred_ids()) {
        const Mol* pred = lookUp(*prev, id);
        if (!pred) {
          why = fmt::format("molecule {} names predecessor {}, which the previous step does not hold",
                            molecule.mol_id(), id);
          return false;
        }
        mol->addPred(pred);
      }
    }
    if (next) {
      for (uint32_t id : molecule.succ_ids()) {
        const Mol* succ = lookUp(*next, id);
        if (!succ) {
          why = fmt::format("molecule {} names successor {}, which the next step does not hold",
                            molecule.mol_id(), id);
          return false;
        }
        mol->addSucc(succ);
      }
    }
  }
  return true;
}

// A reaction spans two steps: its reactants are looked up in `current` and its products in `next`.
// The same id can exist in both steps as different molecules, so swapping the maps could link the
// wrong ones without an error.
bool parseRctsFromIpb(const ipb::TimestepRctResult& entry, RxnStep& step, const IdMap& current,
                      const IdMap& next, std::string& why) {
  for (const ipb::Reaction& stored : entry.reactions()) {
    auto reaction = std::make_shared<Reaction>(stored.rxn_id());
    for (uint32_t id : stored.reactant_ids()) {
      const Mol* mol = lookUp(current, id);
      if (!mol) {
        why = fmt::format("reaction {} names reactant {}, which its step does not hold", stored.rxn_id(), id);
        return false;
      }
      reaction->addReactant(mol);
    }
    for (uint32_t id : stored.product_ids()) {
      const Mol* mol = lookUp(next, id);
      if (!mol) {
        why = fmt::format("reaction {} names product {}, which the next step does not hold", stored.rxn_id(),
                          id);
        return false;
      }
      reaction->addProduct(mol);
    }
    step.append(reaction);
  }
  return true;
}

// The bonds-based steps of `contexts`, linked to their neighbours, with the reaction steps.
bool loadBondsSteps(const ipb::Contexts& contexts, std::vector<std::shared_ptr<MolStep>>& mols,
                    std::vector<std::shared_ptr<RxnStep>>& rxns, std::string& why) {
  const int n = contexts.mol_results_size();
  std::vector<IdMap> maps;
  maps.reserve(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    auto step = std::make_shared<MolStep>();
    step->timestep = static_cast<uint32_t>(i);
    if (!parseMolsFromIpb(contexts.mol_results(i), *step, ProjectType::BondsReaxc, why)) return false;
    // `mols` takes a share of the step before its map is used; this keeps the molecules alive for
    // the raw pointers in `maps`.
    mols.push_back(step);
    maps.push_back(idMapOf(*step));
    if (i >= 1) {
      // Step i - 1 is the one being linked, so its predecessor is i - 2, which exists from i = 2
      // on.
      const IdMap* prev = i >= 2 ? &maps[i - 2] : nullptr;
      if (!processMolConns(contexts.mol_results(i - 1), prev, maps[i - 1], &maps[i], why)) return false;
      auto rxn = std::make_shared<RxnStep>();
      rxn->timestep = static_cast<uint32_t>(i - 1);
      // A file with fewer reaction entries than step pairs still yields a reaction step for each
      // pair, just an empty one. Entries beyond the last pair are not read.
      if (i - 1 < contexts.rct_results_size() &&
          !parseRctsFromIpb(contexts.rct_results(i - 1), *rxn, maps[i - 1], maps[i], why))
        return false;
      rxns.push_back(rxn);
    }
  }
  // The last step has no successor to trigger its linking inside the loop. A single step has no
  // neighbours at all, hence the test for two.
  if (n >= 2 && !processMolConns(contexts.mol_results(n - 1), &maps[n - 2], maps[n - 1], nullptr, why))
    return false;
  return true;
}

}  // namespace

Status Context::dumpSimulator() {
  const std::string& path = simulatorPath();
  const auto& simulator = *Singleton<Simulator>::instance();
  ipb::Simulator message;

  ipb::ProjectInfo* info = message.mutable_project_info();
  info->set_project_name(simulator.projectInfo.name);
  info->set_project_type(std::string(EnumIO<ProjectType>::str(simulator.projectType)));

  const FileContainer& files = simulator.fileContainer;
  ipb::FileContainer* container = message.mutable_file_container();
  container->set_spec_fpath(files.paths[FileContainer::Species]);
  container->set_bond_fpath(files.paths[FileContainer::Bonds]);
  container->set_traj_fpath(files.paths[FileContainer::Trajs]);
  container->set_image_fpath(files.paths[FileContainer::Image]);
  container->set_result_dir(files.resultDir);

  ipb::AtomsContainer* atomsContainer = message.mutable_atoms_container();
  // The two maps are stored separately, as atom id to type and type to element record;
  // loadSimulator joins them again through the type.
  for (const auto& [id, type] : simulator.atomsContainer.idToType) {
    ipb::Id2Type* entry = atomsContainer->add_id_types();
    entry->set_atom_id(id);
    entry->set_atom_type(type);
  }
  for (const auto& [type, atom] : simulator.atomsContainer.typeToAtom) {
    ipb::Type2Atom* entry = atomsContainer->add_type_atoms();
    entry->set_atom_type(type);
    atomToIpb(*atom, entry->mutable_atom());
  }

  const CellBox& box = simulator.cellBox;
  ipb::CellBox* cell = message.mutable_cell_box();
  // The box bounds are stored in single precision, so a reloaded box has them rounded to the
  // nearest float.
  cell->set_xlo(static_cast<float>(box.xlo));
  cell->set_xhi(static_cast<float>(box.xhi));
  cell->set_ylo(static_cast<float>(box.ylo));
  cell->set_yhi(static_cast<float>(box.yhi));
  cell->set_zlo(static_cast<float>(box.zlo));
  cell->set_zhi(static_cast<float>(box.zhi));

  const ContextBlockLayout& layout = simulator.contextLayout;
  ipb::ContextBlockLayout* storedLayout = message.mutable_context_layout();
  rangeToIpb(layout.connRange, storedLayout->mutable_conn_range());
  rangeToIpb(layout.trajRange, storedLayout->mutable_traj_range());
  ipb::TrajLayout* traj = storedLayout->mutable_traj_layout();
  // The four layout fields are stored by position, and loadSimulator fills the array in the same
  // order.
  traj->set_value1(layout.trajLayout.fields[0]);
  traj->set_value2(layout.trajLayout.fields[1]);
  traj->set_value3(layout.trajLayout.fields[2]);
  traj->set_value4(layout.trajLayout.fields[3]);
  traj->set_coord_style(static_cast<uint32_t>(layout.trajLayout.style));

  for (uint32_t value : simulator.timesteps.values) message.add_timesteps(value);
  message.mutable_reaxc_parameters()->set_value(simulator.reaxcParameters.value);

  const PbFileOutcome outcome = writePbFile(message, path);
  if (outcome.result != PbFileResult::Ok) return writeFailure(outcome, "simulator.dp", path);
  LOG_INFO("Dump simulator.dp `{}` succeed", path);
  return {};
}

Status Context::loadSimulator() {
  const std::string& path = simulatorPath();
  ipb::Simulator message;
  const PbFileOutcome outcome = readPbFile(message, path);
  if (outcome.result != PbFileResult::Ok) return readFailure(outcome, "simulator.dp", path);
  // The engine's writer never leaves the file empty: an empty one is a cut-off write.
  if (outcome.bytes == 0) return parseFailure("simulator.dp", path, "the file is empty");

  const ipb::AtomsContainer& storedAtoms = message.atoms_container();
  // Every atom's type is checked before the simulator is touched. A file that fails here leaves
  // the singleton as it was, and the at() call further down is sure to find its record.
  std::unordered_map<uint32_t, bool> knownTypes;
  for (const ipb::Type2Atom& entry : storedAtoms.type_atoms()) knownTypes.emplace(entry.atom_type(), true);
  for (const ipb::Id2Type& entry : storedAtoms.id_types()) {
    if (!knownTypes.count(entry.atom_type()))
      return parseFailure("simulator.dp", path,
                          fmt::format("atom {} has type {}, which has no element record", entry.atom_id(),
                                      entry.atom_type()));
  }

  auto& simulator = *Singleton<Simulator>::instance();
  simulator.projectType = projectTypeFromName(message.project_info().project_type());
  simulator.projectInfo.name = message.project_info().project_name();

  const ipb::FileContainer& files = message.file_container();
  FileContainer& container = simulator.fileContainer;
  container.paths[FileContainer::Species] = files.spec_fpath();
  container.paths[FileContainer::Bonds] = files.bond_fpath();
  container.paths[FileContainer::Trajs] = files.traj_fpath();
  container.paths[FileContainer::Image] = files.image_fpath();
  container.resultDir = files.result_dir();

  AtomsContainer& atomsContainer = simulator.atomsContainer;
  // Types go in before atoms, because the next loop looks up each atom's element record.
  // Registering the symbol here gives it an entry even when no atom uses it.
  for (const ipb::Type2Atom& entry : storedAtoms.type_atoms()) {
    auto atom = std::make_shared<atoms::Atom>(atomFromIpb(entry.atom()));
    atomsContainer.typeToAtom.try_emplace(entry.atom_type(), atom);
    atomsContainer.symbolToIds.try_emplace(atom->symbol);
  }
  for (const ipb::Id2Type& entry : storedAtoms.id_types()) {
    atomsContainer.idToType.try_emplace(entry.atom_id(), entry.atom_type());
    const auto& atom = atomsContainer.typeToAtom.at(entry.atom_type());
    // Ids are grouped by symbol, not by type: if types 1 and 3 both have the symbol C, their atoms
    // end up in one list.
    atomsContainer.symbolToIds[atom->symbol].push_back(entry.atom_id());
  }

  const ipb::CellBox& cell = message.cell_box();
  simulator.cellBox.xlo = cell.xlo();
  simulator.cellBox.xhi = cell.xhi();
  simulator.cellBox.ylo = cell.ylo();
  simulator.cellBox.yhi = cell.yhi();
  simulator.cellBox.zlo = cell.zlo();
  simulator.cellBox.zhi = cell.zhi();

  // Values are appended in file order. Their number matters later: loadContext compares it with
  // the number of species steps.
  for (uint32_t value : message.timesteps()) simulator.timesteps.emplace_back(value);

  simulator.reaxcParameters.value = message.reaxc_parameters().value();
  const ipb::ContextBlockLayout& layout = message.context_layout();
  simulator.contextLayout.connRange = rangeFromIpb(layout.conn_range());
  simulator.contextLayout.trajRange = rangeFromIpb(layout.traj_range());
  simulator.contextLayout.trajLayout.fields = {layout.traj_layout().value1(), layout.traj_layout().value2(),
                                               layout.traj_layout().value3(), layout.traj_layout().value4()};
  simulator.contextLayout.trajLayout.style =
      static_cast<ContextBlockLayout::TrajStyle>(static_cast<uint8_t>(layout.traj_layout().coord_style()));

  LOG_INFO("Load simulator.dp `{}` succeed", path);
  return {};
}

Status Context::dumpOptions() {
  const std::string& path = optionsPath();
  const auto& options = *Singleton<Options>::instance();
  ipb::Options message;
  message.mutable_carbon_number()->set_liquid_start(options.phasePartition.liquidFrom);
  message.mutable_carbon_number()->set_solid_start(options.phasePartition.solidFrom);
  message.set_cpu_cores(options.cpuCores);
  message.mutable_temperature()->set_initial(options.temperature.initial);
  message.mutable_temperature()->set_terminal(options.temperature.terminal);
  // Left out when empty; on loading, an absent submessage reads as an empty list, so the result is
  // the same.
  if (!options.timestepFilter.validIndices.empty()) {
    ipb::Timestep* timestep = message.mutable_timestep();
    for (uint32_t index : options.timestepFilter.validIndices) timestep->add_valid_indices(index);
  }
  if (!options.userAtoms.atoms.empty()) {
    ipb::UserDefinedAtoms* userAtoms = message.mutable_user_atoms();
    for (const auto& [type, atom] : options.userAtoms.atoms) {
      // Type and atom are added in the same pass to two parallel lists; the shared index is what
      // ties them together in loadOptions.
      userAtoms->add_atom_types(type);
      atomToIpb(atom, userAtoms->add_atoms());
    }
  }
  const PbFileOutcome outcome = writePbFile(message, path);
  if (outcome.result != PbFileResult::Ok) return writeFailure(outcome, "options.dp", path);
  LOG_INFO("Dump options.dp `{}` succeed", path);
  return {};
}

Status Context::loadOptions() {
  const std::string& path = optionsPath();
  ipb::Options message;
  const PbFileOutcome outcome = readPbFile(message, path);
  if (outcome.result != PbFileResult::Ok) return readFailure(outcome, "options.dp", path);
  // dumpOptions creates the carbon_number and temperature submessages whatever their values, and a
  // submessage that is present takes up at least a tag and a length. A complete file therefore has
  // bytes even if all numbers are zero.
  if (outcome.bytes == 0) return parseFailure("options.dp", path, "the file is empty");

  auto& options = *Singleton<Options>::instance();
  // An absent count reads as 0 in protobuf, so 0 is raised to 1 to leave at least one core to work
  // with.
  options.cpuCores = message.cpu_cores() == 0 ? 1 : message.cpu_cores();
  options.phasePartition.liquidFrom = message.carbon_number().liquid_start();
  options.phasePartition.solidFrom = message.carbon_number().solid_start();
  options.temperature.initial = message.temperature().initial();
  options.temperature.terminal = message.temperature().terminal();
  const auto& indices = message.timestep().valid_indices();
  // Called for an empty list too, so the filter is set from the file in either case.
  options.timestepFilter.assignValidIndices(std::vector<uint32_t>(indices.begin(), indices.end()));

  options.userAtoms.clear();
  const ipb::UserDefinedAtoms& userAtoms = message.user_atoms();
  // The lists are paired by index; if their lengths differ, the surplus of the longer one is
  // ignored rather than read out of range.
  const int count = std::min(userAtoms.atom_types_size(), userAtoms.atoms_size());
  for (int i = 0; i < count; ++i)
    options.userAtoms.try_emplace(userAtoms.atom_types(i), atomFromIpb(userAtoms.atoms(i)));

  LOG_INFO("Load options.dp `{}` succeed", path);
  return {};
}

Status Context::dumpContext() {
  const std::string& path = contextPath();
  const ProjectType type = Singleton<Simulator>::instance()->projectType;
  const auto& results = *Singleton<ResultsManager>::instance();
  PbStreamWriter writer(path);
  if (!writer.isOpen()) return writeFailure({PbFileResult::OpenFailed, 0}, "context.dp", path);
  // Written ahead of the steps so that loadContext knows the type when it meets the first one and
  // can send species steps straight to its batches.
  writer.writeUInt32(kSpareField, static_cast<uint32_t>(type));

  // Steps are serialised a chunk at a time on idle workers while this thread writes them in order.
  const std::size_t steps = results.molecules.size();
  std::size_t molecules = 0;
  for (const auto& step : results.molecules) molecules += step->moleculeCount();
  // Aims at kMoleculesPerChunk molecules a chunk, judged by the average step. With 1000 steps and
  // 500000 molecules the average is 500, and 16384 / 500 gives 32 steps. Averages of 64 or less
  // reach the cap of 256, and averages above 16384 divide to 0 and are raised to 1. The inner max
  // calls prevent a division by zero when there are no steps or no molecules.
  const std::size_t perChunk =
      std::clamp<std::size_t>(kMoleculesPerChunk / std::max<std::size_t>(molecules / std::max<std::size_t>(steps, 1), 1),
                              1, kStepsPerBatch);
  // May run on several workers at once: it reads the shared results and writes to nothing but its
  // own chunk, so it needs no lock.
  const auto encode = [&](std::size_t begin, std::size_t end, EncodedChunk& chunk) {
    for (std::size_t k = begin; k < end; ++k) {
      const MolStep& step = *results.molecules[k];
      if (type == ProjectType::SpeciesReaxc) {
        // Species steps are encoded directly, without a message in between. speciesStepSize must
        // give exactly the length that writeSpeciesStep produces, as the size is framed ahead of
        // the bytes.
        chunk.frame(kMolResultsTag, speciesStepSize(step),
                    [&](char* out) { return writeSpeciesStep(step, out); });
        continue;
      }
      ipb::TimestepMolResult entry;
      parseMolsToIpb(step, &entry, type);
      // ByteSizeLong does more than give the length: it caches the sizes that
      // SerializeWithCachedSizesToArray relies on. `entry` must not change between the two calls.
      chunk.frame(kMolResultsTag, entry.ByteSizeLong(), [&](char* out) {
        return reinterpret_cast<char*>(
            entry.SerializeWithCachedSizesToArray(reinterpret_cast<std::uint8_t*>(out)));
      });
    }
  };
  writeInOrder(writer, steps, perChunk, encode);
  // Reactions follow once all molecule steps are written, one message per step, so a single step's
  // reactions are held as a message at a time.
  for (const auto& step : results.reactions) {
    ipb::TimestepRctResult entry;
    step->walk([&](Reaction* reaction) {
      ipb::Reaction* stored = entry.add_reactions();
      stored->set_rxn_id(reaction->id);
      for (const Mol* product : reaction->products) stored->add_product_ids(product->id);
      for (const Mol* reactant : reaction->reactants) stored->add_reactant_ids(reactant->id);
    });
    writer.writeMessage(kRctResultsField, entry);
  }
  // The writes above are not checked one by one; commit() delivers the outcome for the whole file.
  const PbFileOutcome outcome = writer.commit();
  if (outcome.result != PbFileResult::Ok) return writeFailure(outcome, "context.dp", path);
  LOG_INFO("Dump context.dp `{}` successfully", path);
  return {};
}

Status Context::loadContext() {
  const std::string& path = contextPath();
  PbStreamReader reader(path);
  const PbFileOutcome opened = reader.opened();
  if (opened.result != PbFileResult::Ok) return readFailure(opened, "context.dp", path);

  // The project type comes first in the files the engine writes; steps met before it are kept as
  // bytes until it is known. Species steps are read a batch at a time and parsed on several workers.
  uint64_t spare = 0;
  bool speciesSteps = false;
  std::vector<std::shared_ptr<MolStep>> mols;
  ipb::Contexts others;  // the steps of other project types, as messages
  std::vector<std::string> batch;
  std::string why;
  bool damaged = false;
  // Reads the type from the low byte of the stored number, as the final check after the loop does.
  // Until the type field has been read, `spare` is still 0.
  const auto isSpecies = [&] { return static_cast<ProjectType>(static_cast<uint8_t>(spare)) == ProjectType::SpeciesReaxc; };
  // Decodes the collected species steps in parallel and appends them to `mols`. The vectors are
  // sized beforehand and each worker touches only the slots of its own k, so nothing is
  // reallocated or shared while they run. A slot left null marks a failed step.
  const auto parseBatch = [&] {
    const std::size_t first = mols.size();
    mols.resize(first + batch.size());
    std::vector<std::string> failures(batch.size());
    forEachInParallel(batch.size(), [&](std::size_t k) {
      auto step = std::make_shared<MolStep>();
      step->timestep = static_cast<uint32_t>(first + k);
      if (!decodeSpeciesStep(batch[k], *step, failures[k])) return;
      mols[first + k] = std::move(step);
    });
    // Goes through the slots in file order, so the first damaged step is the one reported,
    // whichever worker finished first.
    for (std::size_t k = 0; k < batch.size(); ++k) {
      if (!mols[first + k]) {
        why = fmt::format("step {}: {}", first + k, failures[k]);
        damaged = true;
        break;
      }
    }
    batch.clear();
  };

  int field = 0;
  int wireType = 0;
  // Ends at the end of the file, at a damaged step or at a read error. The breaks inside set no
  // reason of their own; reader.failed() after the loop tells a read error from a normal end.
  while (!damaged && reader.next(field, wireType)) {
    if (field == kSpareField && wireType == 0) {
      if (!reader.readVarint(spare)) break;
    } else if (field == kMolResultsField && wireType == 2) {
      std::string bytes;
      if (!reader.readString(bytes)) break;
      if (speciesSteps || isSpecies()) {
        // Once one step has gone to the batches, later ones follow even if another type field
        // appears, which keeps the steps in one sequence.
        speciesSteps = true;
        batch.push_back(std::move(bytes));
        if (batch.size() == kStepsPerBatch) parseBatch();
      } else if (!others.add_mol_results()->ParseFromString(bytes)) {
        why = "a timestep is damaged";
        damaged = true;
      }
    } else if (field == kRctResultsField && wireType == 2) {
      if (!reader.readMessage(*others.add_rct_results())) break;
    } else if (!reader.skip(wireType)) {
      break;
    }
  }
  if (reader.failed() && !damaged) {
    ANALYZER_FAIL(Status::failure(AnalyzerError_t::ParsePbFileFailed, "Parse context.dp `{}` failed", path));
  }
  // Handles the remainder below a full batch: 600 steps are decoded as 256, 256 and finally 88.
  if (!damaged && !batch.empty()) parseBatch();
  if (damaged) return parseFailure("context.dp", path, why);

  const auto type = static_cast<ProjectType>(static_cast<uint8_t>(spare));
  std::vector<std::shared_ptr<RxnStep>> rxns;
  if (type == ProjectType::SpeciesReaxc) {
    // Steps read before the type was known were read as another type's; they come first.
    if (others.mol_results_size() > 0) {
      std::vector<std::shared_ptr<MolStep>> all;
      for (const ipb::TimestepMolResult& entry : others.mol_results()) {
        auto step = std::make_shared<MolStep>();
        parseMolsFromIpb(entry, *step, ProjectType::SpeciesReaxc, why);
        all.push_back(std::move(step));
      }
      for (auto& step : mols) all.push_back(std::move(step));
      // Batched steps were numbered from 0 without knowing of the early ones. With two early steps
      // and three batched ones, the batched numbers 0 to 2 become 2 to 4.
      for (std::size_t i = 0; i < all.size(); ++i) all[i]->timestep = static_cast<uint32_t>(i);
      mols = std::move(all);
    }
    // Processing keeps one step per timestep, so a count that differs means a cut-off file.
    const std::size_t timesteps = Singleton<Simulator>::instance()->timesteps.size();
    if (mols.size() != timesteps)
      return parseFailure("context.dp", path,
                          fmt::format("it holds {} steps for {} timesteps", mols.size(), timesteps));
  } else if (type == ProjectType::BondsReaxc && !speciesSteps) {
    if (!loadBondsSteps(others, mols, rxns, why)) return parseFailure("context.dp", path, why);
  } else {
    ANALYZER_FAIL(Status::failure(AnalyzerError_t::ParsePbFileFailed, "Parse context.dp `{}` failed", path));
  }

  // The results are changed only here, after all parsing and checks, so a failed load adds nothing
  // to them. Steps are appended to whatever the manager already holds.
  auto& results = *Singleton<ResultsManager>::instance();
  for (auto& step : mols) results.molecules.push_back(std::move(step));
  for (auto& step : rxns) results.reactions.push_back(std::move(step));
  LOG_INFO("Load context.dp `{}` succeed", path);
  return {};
}

// Appends a single step to the context file as a message of its own, using the message path for
// species steps as well. No project type is written with it, and a null step gives a message
// without entries.
Status Context::dumpOneStepContext(const TimestepResult<TimestepMolResultTraits>* step) {
  const std::string& path = contextPath();
  ipb::Contexts message;
  if (step) parseMolsToIpb(*step, message.add_mol_results(), Singleton<Simulator>::instance()->projectType);
  const PbFileOutcome outcome = appendPbFile(message, path);
  if (outcome.result == PbFileResult::OpenFailed) {
    Status status =
        Status::failure(AnalyzerError_t::FileOpenFailed, "Open ipbRcts file `{}` to dump pb failed", path);
    LOG_ERROR("Failed: {}", status.message());
    return status;
  }
  if (outcome.result != PbFileResult::Ok) {
    Status status = Status::failure(AnalyzerError_t::SerializePbFileFailed,
                                    "ipbRcts serialize to protobuf `{}` failed", path);
    LOG_ERROR("Failed: {}", status.message());
    return status;
  }
  return {};
}

// Stops at the first failure and returns its status; files written before that point stay in
// place.
Status Context::dump() {
  if (Status status = dumpSimulator(); !status.ok()) {
    LOG_ERROR("Check failed, return {}", "dumpSimulator()");
    return status;
  }
  if (Status status = dumpOptions(); !status.ok()) {
    LOG_ERROR("Check failed, return {}", "dumpOptions()");
    return status;
  }
  return dumpContext();
}

// The simulator comes first because loadContext needs it: atoms are checked against it and species
// steps are counted against its timesteps. A failure in a later part does not undo what the
// earlier parts have already loaded.
Status Context::load() {
  if (Status status = loadSimulator(); !status.ok()) {
    LOG_ERROR("Check failed, return {}", "loadSimulator()");
    return status;
  }
  if (Status status = loadOptions(); !status.ok()) {
    LOG_ERROR("Check failed, return {}", "loadOptions()");
    return status;
  }
  return loadContext();
}

}  // namespace analyzer::internal
