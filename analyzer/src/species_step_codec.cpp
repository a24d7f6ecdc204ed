#include "species_step_codec.h"

#include <google/protobuf/io/coded_stream.h>
#include <google/protobuf/wire_format_lite.h>

#include <cstdint>
#include <unordered_map>

#include "analyzer/mol.h"
#include "pb_stream.h"

namespace analyzer::internal {

namespace {

using google::protobuf::internal::WireFormatLite;

// Field numbers of ipb.TimestepMolResult and ipb.Molecule.
constexpr int kMoleculesField = 1;
constexpr int kMolIdField = 1;
constexpr int kFormulaField = 2;

constexpr char tagOf(int field, WireFormatLite::WireType type) {
  return static_cast<char>((field << 3) | type);
}

std::size_t varintSize(std::uint64_t value) {
  std::size_t size = 1;
  while (value >= 0x80) {
    value >>= 7;
    ++size;
  }
  return size;
}

void putVarint(std::string& out, std::uint64_t value) {
  while (value >= 0x80) {
    out.push_back(static_cast<char>(value | 0x80));
    value >>= 7;
  }
  out.push_back(static_cast<char>(value));
}

// One molecule as its message would serialise: proto3 leaves out a zero id and an empty formula.
void putMolecule(std::string& out, std::uint32_t id, std::string_view formula) {
  std::size_t size = 0;
  if (id != 0) size += 1 + varintSize(id);
  if (!formula.empty()) size += 1 + varintSize(formula.size()) + formula.size();
  out.push_back(tagOf(kMoleculesField, WireFormatLite::WIRETYPE_LENGTH_DELIMITED));
  putVarint(out, size);
  if (id != 0) {
    out.push_back(tagOf(kMolIdField, WireFormatLite::WIRETYPE_VARINT));
    putVarint(out, id);
  }
  if (!formula.empty()) {
    out.push_back(tagOf(kFormulaField, WireFormatLite::WIRETYPE_LENGTH_DELIMITED));
    putVarint(out, formula.size());
    out.append(formula);
  }
}

// Reads one ipb.Molecule; fields other than the id and the formula are skipped.
bool readMolecule(google::protobuf::io::CodedInputStream& in, std::uint32_t& id, std::string& formula) {
  id = 0;
  formula.clear();
  for (;;) {
    const std::uint32_t tag = readPbTag(in);
    if (tag == 0) return in.ConsumedEntireMessage();
    const int field = WireFormatLite::GetTagFieldNumber(tag);
    if (field == kMolIdField && WireFormatLite::GetTagWireType(tag) == WireFormatLite::WIRETYPE_VARINT) {
      if (!in.ReadVarint32(&id)) return false;
    } else if (field == kFormulaField &&
               WireFormatLite::GetTagWireType(tag) == WireFormatLite::WIRETYPE_LENGTH_DELIMITED) {
      if (!WireFormatLite::ReadString(&in, &formula)) return false;
    } else if (!skipPbField(in, tag)) {
      return false;
    }
  }
}

}  // namespace

void encodeSpeciesStep(const MolResult& step, std::string& out) {
  out.clear();
  for (const MolResult::Run& run : step.runs) {
    const std::string& formula = step.formulaOf(run);
    for (std::uint32_t k = 0; k < run.count; ++k) putMolecule(out, run.first + k, formula);
  }
  for (const auto& mol : step.kept) putMolecule(out, mol->id, mol->formula());
}

bool decodeSpeciesStep(std::string_view bytes, MolResult& step, std::string& why) {
  google::protobuf::io::CodedInputStream in(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                            static_cast<int>(bytes.size()));
  FormulaPool& pool = *step.pool;
  std::unordered_map<std::string, std::uint32_t> numbers;  // this step's formulas
  std::string formula;
  std::string last;
  std::uint32_t id = 0;
  bool haveLast = false;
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
      if (!skipPbField(in, tag)) {
        why = "a timestep is damaged";
        return false;
      }
      continue;
    }
    std::uint32_t length = 0;
    if (!readPbLength(in, length)) {
      why = "a timestep is damaged";
      return false;
    }
    const auto limit = in.PushLimit(static_cast<int>(length));
    const bool read = readMolecule(in, id, formula);
    in.PopLimit(limit);
    if (!read) {
      why = "a molecule is damaged";
      return false;
    }
    // A molecule whose formula and id continue the last run joins it.
    if (haveLast && formula == last) {
      MolResult::Run& run = step.runs.back();
      if (run.first + run.count == id) {
        ++run.count;
        continue;
      }
    }
    auto [entry, added] = numbers.try_emplace(formula, 0);
    if (added) {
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
