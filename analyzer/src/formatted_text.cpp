/*
 * Writes the parsed contents as a LAMMPS data file, with the atom types renumbered to the merged
 * output types. generateFormattedText first settles which sections will appear, because the count
 * lines of the header depend on it, and then writes header, box, masses, coefficients, atoms and
 * topology in that order. The mapper ties the parts together: merged_items lists the input types
 * behind an output type, and atom_items holds the item written for it. Stored lines carry their
 * own line ends; a titled section has its title at index 0, a blank line at 1 and rows from 2.
 */
#include "analyzer/formatted_text.h"

#include <fmt/format.h>
#include <fmt/ostream.h>

#include <chrono>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "tellog/tellog.h"
#include "text.h"
#include "utils/timer.hpp"

namespace analyzer {

namespace {

using Type = GenerateDataContentType;

// The enum value is the index into section_lines, so a new content type needs a slot there too.
const std::vector<std::string>& section(const GenerateDataContents* contents, Type type) {
  return contents->text.section_lines[static_cast<std::size_t>(type)];
}

// `line` with its first token replaced by `token`; the line unchanged when it has none.
std::string replaceFirstToken(const std::string& line, std::string_view token) {
  const std::size_t begin = line.find_first_not_of(internal::kBlanks);
  if (begin == std::string::npos) return line;
  // find_first_of gives npos when the token ends the line, and min turns that into the line's
  // length. `  12 atom types` with the token `3` gives `  3 atom types`: leading blanks and the
  // rest are kept, the width is not.
  const std::size_t end = std::min(line.find_first_of(internal::kSeparators, begin), line.size());
  return line.substr(0, begin) + std::string(token) + line.substr(end);
}

// The Pair Coeffs rows renumbered to the output types: for each output type
// the row of the first parsed type merged into it. Nothing when the section
// has no rows or some output type has no row to take.
std::optional<std::vector<std::string>> pairCoeffsRows(const GenerateDataContents* contents) {
  const auto& lines = section(contents, Type::PairCoeffs);
  const auto& merged = contents->text.mapper.merged_items;
  // Two lines are just the title and the blank line after it, so there is no row to renumber.
  if (lines.size() <= 2 || merged.empty()) return std::nullopt;

  std::map<std::uint32_t, const std::string*> rows;
  for (std::size_t index = 2; index < lines.size(); ++index) {
    const auto tokens = internal::splitTokens(internal::trimBlanks(lines[index]));
    if (tokens.empty()) continue;
    // The map points into the stored section, which is not changed here. Of two rows with the same
    // id the first is kept.
    if (const auto id = internal::parseUnsigned(tokens.front())) rows.try_emplace(*id, &lines[index]);
  }

  std::vector<std::string> result;
  for (const auto& [key, items] : merged) {
    // If output type 1 was merged from input types 1 and 3, in that order, the row of input type 1
    // is taken and the row of 3 is dropped.
    const auto row = items.empty() ? rows.end() : rows.find(items.front().id);
    if (row == rows.end()) {
      LOG_WARN("Pair Coeffs left out: no coefficients for output atom type {}", key);
      return std::nullopt;
    }
    result.push_back(replaceFirstToken(*row->second, std::to_string(key)));
  }
  return result;
}

// A stored line without its line end, for log lines.
std::string_view lineText(std::string_view line) {
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
  return line;
}

void writeLines(const std::vector<std::string>& lines, std::ostream& out) {
  for (const auto& line : lines) out << line;
}

// A token right-aligned in `width`, kept apart from the token before it.
void writeField(std::ostream& out, std::string_view token, std::size_t width) {
  // A token that fills its width gets no padding and would run into the one before: in width 5,
  // `1234` is padded to ` 1234`, while `12345` needs this extra blank.
  if (token.size() >= width) out << ' ';
  fmt::print(out, "{:>{}}", token, width);
}

}  // namespace

namespace internal {

void generateAtomTypesText(const GenerateDataContents* contents, std::ostream& out) {
  const auto& header = contents->text.header_lines;
  // The stored count line already ends with a line end, so this one adds a blank line after it.
  out << header[0] << '\n';
  const std::size_t count = contents->text.mapper.merged_items.size();
  const auto tokens = splitTokens(trimBlanks(header[5]));
  if (tokens.empty()) {
    // Without a stored line there is no token to replace, so the whole line is built here.
    fmt::print(out, " {:>3} atom types\n", count);
    return;
  }
  out << replaceFirstToken(header[5], std::to_string(count));
}

void generateMassesText(const GenerateDataContents* contents, std::ostream& out) {
  const auto& lines = section(contents, Type::Masses);
  for (std::size_t index = 0; index < 2 && index < lines.size(); ++index) out << lines[index];
  // The rows are made from the mapper instead of copied from the section, so they follow the items
  // in atom_items and not the rows parsed.
  for (const auto& [key, item] : contents->text.mapper.atom_items) out << item.str() << '\n';
}

void generatePairCoeffsText(const GenerateDataContents* contents, std::ostream& out) {
  const auto rows = pairCoeffsRows(contents);
  // Having rows means the section holds more than two lines, so the title and the blank line below
  // exist.
  if (!rows) return;
  const auto& lines = section(contents, Type::PairCoeffs);
  out << lines[0] << lines[1];
  writeLines(*rows, out);
}

void generateAtomsText(GenerateAtomStyle style, const GenerateDataContents* contents, std::ostream& out) {
  const auto& mapper = contents->text.mapper;
  // Turns merged_items round, from input type to output type: output type 1 with input types 1 and
  // 3 gives the entries 1 to 1 and 3 to 1.
  std::map<std::uint32_t, std::uint32_t> types;
  for (const auto& [key, items] : mapper.merged_items) {
    for (const auto& item : items) types.try_emplace(item.id, key);
  }

  const auto& lines = section(contents, Type::Atoms);
  for (std::size_t index = 0; index < lines.size(); ++index) {
    if (index == 0) {
      std::string title = lines[0];
      const std::string_view name = style == GenerateAtomStyle::Charge   ? "charge"
                                    : style == GenerateAtomStyle::Atomic ? "atomic"
                                                                         : "full";
      // `Atoms # full` becomes `Atoms # charge` for the charge style. The search goes on after the
      // inserted name; for the full style it would otherwise find the same word forever.
      for (std::size_t at = title.find("full"); at != std::string::npos;
           at = title.find("full", at + name.size())) {
        title.replace(at, 4, name);
      }
      out << title;
      continue;
    }
    if (index == 1) {
      out << lines[1];
      continue;
    }

    const auto tokens = splitTokens(trimBlanks(lines[index]));
    // Only a row of exactly 12 tokens is rewritten, which also makes the fixed token indexes below
    // valid.
    const auto parsed = tokens.size() == 12 ? parseUnsigned(tokens[2]) : std::nullopt;
    // Each lookup falls back to its end iterator when the one before failed, so one test covers a
    // wrong token count, a bad number and an unmapped type.
    const auto type = parsed ? types.find(*parsed) : types.end();
    const auto item = type != types.end() ? mapper.atom_items.find(type->second) : mapper.atom_items.end();
    if (item == mapper.atom_items.end()) {
      LOG_WARN("Atoms line written unchanged, its atom type is not mapped: {}", lineText(lines[index]));
      out << lines[index];
      continue;
    }

    const std::string typeText = std::to_string(type->second);
    fmt::print(out, "{:>12}", tokens[0]);
    if (style == GenerateAtomStyle::Full) writeField(out, tokens[1], 8);
    writeField(out, typeText, 5);
    // The charge is left out for the atomic style only, while tokens 1 and 7 to 9 are written for
    // the full style alone.
    if (style != GenerateAtomStyle::Atomic) writeField(out, tokens[3], 12);
    for (std::size_t at = 4; at <= 6; ++at) writeField(out, tokens[at], 20);
    if (style == GenerateAtomStyle::Full) {
      for (std::size_t at = 7; at <= 9; ++at) writeField(out, tokens[at], 5);
    }
    writeField(out, tokens[10], 2);
    // Token 11 of the parsed row is not copied; the label of the output type's item takes its
    // place, so merged types share one label.
    out << ' ' << item->second.label() << '\n';
  }
}

}  // namespace internal

std::string GenerateDataContents::generateFormattedText(const GenerateFormattedTextArgs& args) const {
  const auto enabled = [&args](Type type) { return checkEnable(args, Type(type)); };
  const auto written = [&](Type type) { return enabled(type) && !section(this, type).empty(); };
  const auto& header = text.header_lines;

  // Worked out before the header, since these rows also decide whether the atom types line is
  // needed, and once only, since a missing row logs a warning on each call.
  const auto pairRows = enabled(Type::PairCoeffs) ? pairCoeffsRows(this) : std::nullopt;
  const bool masses = enabled(Type::Masses) && section(this, Type::Masses).size() >= 2;

  std::ostringstream out;
  out << "# Nivarel formatted lammps data file "
      << timer::Timer::getFormattedTime(std::chrono::system_clock::now(), "%Y-%m-%d %H:%M:%S:%MS") << "\n\n";

  // The count lines: a topology count only with its section, since LAMMPS
  // wants the section of every count above zero; a type count with any
  // section that is written per type of its kind.
  if (enabled(Type::Atoms)) {
    internal::generateAtomTypesText(this, out);
  } else if (masses || pairRows) {
    // The number of atoms is left out together with its section. The type count is that of the
    // merged types: `5 atom types` with two output types becomes `2 atom types`.
    out << replaceFirstToken(header[5], std::to_string(text.mapper.merged_items.size()));
  }
  const Type topology[] = {Type::Bonds, Type::Angles, Type::Dihedrals, Type::Impropers};
  const Type coefficients[] = {Type::BondCoeffs, Type::AngleCoeffs, Type::DihedralCoeffs,
                               Type::ImproperCoeffs};
  // One index serves the parallel lists: kind 1 is angles, with its count in header[2] and its
  // type count in header[7].
  for (std::size_t kind = 0; kind < 4; ++kind) {
    if (enabled(topology[kind])) out << header[1 + kind];
  }
  for (std::size_t kind = 0; kind < 4; ++kind) {
    if (written(topology[kind]) || written(coefficients[kind])) out << header[6 + kind];
  }
  out << '\n';

  if (written(Type::Box)) {
    writeLines(section(this, Type::Box), out);
    out << '\n';
  }

  if (masses) internal::generateMassesText(this, out);
  out << '\n';

  if (pairRows) {
    const auto& lines = section(this, Type::PairCoeffs);
    out << lines[0] << lines[1];
    writeLines(*pairRows, out);
    out << '\n';
  }
  for (const Type type : coefficients) {
    if (!written(type)) continue;
    writeLines(section(this, type), out);
    out << '\n';
  }
  for (const auto& terms : text.cross_term_lines) {
    // Cross terms follow their owner: when the owner's coefficients are not written, these are
    // left out too.
    if (terms.lines.empty() || !written(terms.owner)) continue;
    writeLines(terms.lines, out);
    out << '\n';
  }

  if (enabled(Type::Atoms)) internal::generateAtomsText(args.style, this, out);
  out << '\n';

  // Topology comes after the atoms because LAMMPS has to know the atoms before it reads bonds
  // between them.
  for (const Type type : topology) {
    if (!written(type)) continue;
    writeLines(section(this, type), out);
    out << '\n';
  }
  return out.str();
}

}  // namespace analyzer
