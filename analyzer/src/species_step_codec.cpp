#include "species_step_codec.h"

#include <google/protobuf/io/coded_stream.h>
#include <google/protobuf/wire_format_lite.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <unordered_map>

#include <fmt/format.h>

#include "analyzer/mol.h"
#include "context.pb.h"
#include "pb_stream.h"

namespace analyzer::internal {

namespace {

using google::protobuf::internal::WireFormatLite;
using google::protobuf::io::CodedInputStream;

// Field numbers of ipb.TimestepMolResult and ipb.Molecule.
constexpr int kMoleculesField = 1;
constexpr int kMolIdField = 1;
constexpr int kFormulaField = 2;
constexpr int kAtomsField = 3;
constexpr int kBondsField = 4;
constexpr int kPredIdsField = 5;
constexpr int kSuccIdsField = 6;
constexpr const char* kFormulaName = "ipb.Molecule.formula";

constexpr char tagOf(int field, WireFormatLite::WireType type) {
  return static_cast<char>((field << 3) | type);
}

// The length of one ipb.Molecule holding `id` and a formula of `formula` bytes: proto3 leaves out a
// zero id and an empty formula.
std::size_t moleculeLength(std::uint32_t id, std::size_t formula) {
  return (id != 0 ? 1 + varintSize(id) : 0) + (formula != 0 ? 1 + varintSize(formula) + formula : 0);
}

// The bytes of the molecules field holding `count` molecules of one formula with ids from `first` on;
// a run never wraps past the largest id, so they count up as putRun writes them.
std::size_t runSize(std::uint32_t first, std::uint32_t count, std::size_t formula) {
  std::size_t size = 0;
  std::uint64_t id = first;
  const std::uint64_t stop = static_cast<std::uint64_t>(first) + count;
  while (id < stop) {
    // Ids of one varint size make molecules of one size.
    const std::uint64_t sameSize = id == 0 ? 1 : std::uint64_t{1} << (7 * varintSize(id));
    const std::uint64_t until = std::min(stop, sameSize);
    const std::size_t length = moleculeLength(static_cast<std::uint32_t>(id), formula);
    size += static_cast<std::size_t>(until - id) * (1 + varintSize(length) + length);
    id = until;
  }
  return size;
}

// Writes `count` molecules of `formula` with ids from `first` on at `out`.
char* putRun(char* out, std::uint32_t first, std::uint32_t count, std::string_view formula) {
  // The formula's field, the same in every molecule of the run.
  char tail[16];
  std::size_t tailSize = 0;
  const bool shortFormula = formula.size() + 2 <= sizeof(tail);
  if (!formula.empty() && shortFormula) {
    tail[0] = tagOf(kFormulaField, WireFormatLite::WIRETYPE_LENGTH_DELIMITED);
    tailSize = static_cast<std::size_t>(putVarint(tail + 1, formula.size()) - tail);
    std::memcpy(tail + tailSize, formula.data(), formula.size());
    tailSize += formula.size();
  }
  for (std::uint32_t k = 0; k < count; ++k) {
    const std::uint32_t id = first + k;
    *out++ = tagOf(kMoleculesField, WireFormatLite::WIRETYPE_LENGTH_DELIMITED);
    out = putVarint(out, moleculeLength(id, formula.size()));
    if (id != 0) {
      *out++ = tagOf(kMolIdField, WireFormatLite::WIRETYPE_VARINT);
      out = putVarint(out, id);
    }
    if (formula.empty()) continue;
    if (shortFormula) {
      std::memcpy(out, tail, tailSize);
      out += tailSize;
      continue;
    }
    *out++ = tagOf(kFormulaField, WireFormatLite::WIRETYPE_LENGTH_DELIMITED);
    out = putVarint(out, formula.size());
    std::memcpy(out, formula.data(), formula.size());
    out += formula.size();
  }
  return out;
}

// Reads the length of a length-delimited field that must end within the current limit (a molecule's).
bool readFieldLength(CodedInputStream& in, std::uint32_t& length) {
  return readPbLength(in, length) && static_cast<std::int64_t>(length) <= in.BytesUntilLimit();
}

// Checks the `Message` (ipb.MAtom, ipb.MBond) of `length` bytes that follows, as protobuf parses it.
template <typename Message>
bool checkMessage(CodedInputStream& in, std::uint32_t length) {
  const auto [limit, budget] = in.IncrementRecursionDepthAndPushLimit(static_cast<int>(length));
  Message message;
  const bool parsed = budget >= 0 && message.MergeFromCodedStream(&in) && in.ConsumedEntireMessage();
  in.DecrementRecursionDepthAndPopLimit(limit);
  return parsed;
}

// Checks the packed varints of `length` bytes that follow.
bool checkPackedVarints(CodedInputStream& in, std::uint32_t length) {
  const auto limit = in.PushLimit(static_cast<int>(length));
  std::uint64_t value = 0;
  bool read = true;
  while (read && in.BytesUntilLimit() > 0) read = in.ReadVarint64(&value);
  in.PopLimit(limit);
  return read;
}

// Reads one ipb.Molecule as protobuf parses it: the id and the formula are kept; the atoms, bonds and
// links, which a species step does not hold, are checked and dropped; other fields are skipped.
// `replacedUtf8` tells whether the formulas that a later one replaced were UTF-8, as protobuf checks
// every one it reads.
bool readMolecule(CodedInputStream& in, std::uint32_t& id, std::string& formula, bool& replacedUtf8) {
  id = 0;
  formula.clear();
  replacedUtf8 = true;
  bool haveFormula = false;
  for (;;) {
    const std::uint32_t tag = readPbTag(in);
    if (tag == 0) return in.ConsumedEntireMessage();
    const int field = WireFormatLite::GetTagFieldNumber(tag);
    const bool delimited = WireFormatLite::GetTagWireType(tag) == WireFormatLite::WIRETYPE_LENGTH_DELIMITED;
    std::uint32_t length = 0;
    if (field == kMolIdField && WireFormatLite::GetTagWireType(tag) == WireFormatLite::WIRETYPE_VARINT) {
      if (!in.ReadVarint32(&id)) return false;
    } else if (field == kFormulaField && delimited) {
      if (haveFormula && !validPbUtf8(formula, WireFormatLite::PARSE, kFormulaName)) replacedUtf8 = false;
      if (!WireFormatLite::ReadString(&in, &formula)) return false;
      haveFormula = true;
    } else if (field == kAtomsField && delimited) {
      if (!readFieldLength(in, length) || !checkMessage<ipb::MAtom>(in, length)) return false;
    } else if (field == kBondsField && delimited) {
      if (!readFieldLength(in, length) || !checkMessage<ipb::MBond>(in, length)) return false;
    } else if ((field == kPredIdsField || field == kSuccIdsField) && delimited) {
      if (!readFieldLength(in, length) || !checkPackedVarints(in, length)) return false;
    } else if (!skipPbField(in, tag)) {
      return false;
    }
  }
}

}  // namespace

std::size_t speciesStepSize(const MolResult& step) {
  std::size_t size = 0;
  for (const MolResult::Run& run : step.runs)
    size += runSize(run.first, run.count, step.formulaOf(run).size());
  for (const auto& mol : step.kept) size += runSize(mol->id, 1, mol->formula().size());
  return size;
}

char* writeSpeciesStep(const MolResult& step, char* out) {
  for (const MolResult::Run& run : step.runs) out = putRun(out, run.first, run.count, step.formulaOf(run));
  for (const auto& mol : step.kept) out = putRun(out, mol->id, 1, mol->formula());
  return out;
}

bool decodeSpeciesStep(std::string_view bytes, MolResult& step, std::string& why) {
  CodedInputStream in(reinterpret_cast<const std::uint8_t*>(bytes.data()), static_cast<int>(bytes.size()));
  FormulaPool& pool = *step.pool;
  std::unordered_map<std::string, std::uint32_t> numbers;  // this step's formulas
  std::string formula;
  std::string last;
  std::uint32_t id = 0;
  bool haveLast = false;
  // Nested groups are read as deep as protobuf reads them: a molecule is a message inside the step,
  // itself one inside the file's message, and a field of the step itself is one level up.
  (void)in.IncrementRecursionDepth();
  (void)in.IncrementRecursionDepth();
  for (;;) {
    const std::uint32_t tag = readPbTag(in);
    if (tag == 0) {
      if (!in.ConsumedEntireMessage()) {
        why = "a timestep is damaged";
        return false;
      }
      break;
    }
    if (WireFormatLite::GetTagFieldNumber(tag) != kMoleculesField ||
        WireFormatLite::GetTagWireType(tag) != WireFormatLite::WIRETYPE_LENGTH_DELIMITED) {
      in.DecrementRecursionDepth();
      const bool skipped = skipPbField(in, tag);
      (void)in.IncrementRecursionDepth();
      if (!skipped) {
        why = "a timestep is damaged";
        return false;
      }
      continue;
    }
    std::uint32_t length = 0;
    if (!readPbLength(in, length) || length > bytes.size() - static_cast<std::size_t>(in.CurrentPosition())) {
      why = "a timestep is damaged";
      return false;
    }
    bool replacedUtf8 = true;
    const auto limit = in.PushLimit(static_cast<int>(length));
    const bool read = readMolecule(in, id, formula, replacedUtf8);
    in.PopLimit(limit);
    if (!read) {
      why = "a molecule is damaged";
      return false;
    }
    if (!replacedUtf8) {
      why = fmt::format("the formula of molecule {} is not UTF-8", id);
      return false;
    }
    // A molecule whose formula and id continue the last run joins it.
    if (haveLast && formula == last) {
      MolResult::Run& run = step.runs.back();
      if (run.continuedBy(id)) {
        ++run.count;
        continue;
      }
    }
    auto [entry, added] = numbers.try_emplace(formula, 0);
    if (added) {
      // A formula met again in the step was checked when it was first met.
      if (!validPbUtf8(formula, WireFormatLite::PARSE, kFormulaName)) {
        why = fmt::format("the formula of molecule {} is not UTF-8", id);
        return false;
      }
      entry->second = pool.intern(formula);
      ++step.species;
    }
    step.runs.push_back(MolResult::Run{entry->second, 1, id});
    last = formula;
    haveLast = true;
  }
  step.runs.shrink_to_fit();
  return true;
}

}  // namespace analyzer::internal
