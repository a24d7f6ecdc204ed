/*
 * Runs the struct2data converter inside this process and parses the data file it writes into a
 * GenerateDataContents. generateDataFileRun checks the arguments, calls the converter, then has
 * ParseData sort the lines into header counts, box, titled sections and cross terms. A second pass
 * over the Masses section fills the type mapper, so it has to come after the read. The formatted
 * text is not written here; the contents are left ready for it. Failure causes and ignored terms
 * come from the converter itself, not from the file.
 */
#include "analyzer/generate_data_file.h"

#include <fmt/format.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "analyzer/check.h"
#include "analyzer/settings.h"
#include "analyzer/struct2data.h"
#include "text.h"

namespace analyzer {

namespace fs = std::filesystem;

namespace {

using Type = GenerateDataContentType;

// The count lines of a data-file header by the words after their number, in
// the order of GenerateDataText::header_lines.
constexpr std::array<std::string_view, 10> kCountWords = {
    "atoms",      "bonds",      "angles",      "dihedrals",      "impropers",
    "atom types", "bond types", "angle types", "dihedral types", "improper types"};

// Ties a title in the file to the content type that its lines are stored under.
struct SectionTitle {
  std::string_view title;
  Type type;
  // Cross-term sections are kept apart and written with their owner `type`.
  bool crossTerms;
};

// Titles are compared whole and with case, so `Bonds` and `Bond Coeffs` cannot be confused. A
// title missing from this table has its section dropped with a warning.
constexpr SectionTitle kSectionTitles[] = {
    {"Masses", Type::Masses, false},
    {"Pair Coeffs", Type::PairCoeffs, false},
    {"Bond Coeffs", Type::BondCoeffs, false},
    {"Angle Coeffs", Type::AngleCoeffs, false},
    {"Dihedral Coeffs", Type::DihedralCoeffs, false},
    {"Improper Coeffs", Type::ImproperCoeffs, false},
    {"Atoms", Type::Atoms, false},
    {"Bonds", Type::Bonds, false},
    {"Angles", Type::Angles, false},
    {"Dihedrals", Type::Dihedrals, false},
    {"Impropers", Type::Impropers, false},
    {"BondBond Coeffs", Type::AngleCoeffs, true},
    {"BondAngle Coeffs", Type::AngleCoeffs, true},
    {"AngleAngle Coeffs", Type::ImproperCoeffs, true},
    {"AngleAngleTorsion Coeffs", Type::DihedralCoeffs, true},
    {"EndBondTorsion Coeffs", Type::DihedralCoeffs, true},
    {"MiddleBondTorsion Coeffs", Type::DihedralCoeffs, true},
    {"BondBond13 Coeffs", Type::DihedralCoeffs, true},
    {"AngleTorsion Coeffs", Type::DihedralCoeffs, true},
};

// The words of `tokens` from `first` on, joined by single blanks.
std::string joinWords(const std::vector<std::string_view>& tokens, std::size_t first) {
  std::string words;
  for (std::size_t index = first; index < tokens.size(); ++index) {
    if (!words.empty()) words += ' ';
    words += tokens[index];
  }
  return words;
}

// Accepts lines such as `0.0 10.0 xlo xhi` and the tilt line `0 0 0 xy xz yz`. Only the words and
// the token count are tested, not the numbers. The size test keeps the subtraction from wrapping
// on a line with fewer than two tokens.
bool isBoxLine(const std::vector<std::string_view>& tokens) {
  const std::string words = tokens.size() >= 2 ? joinWords(tokens, tokens.size() - 2) : std::string();
  if (tokens.size() == 4 && (words == "xlo xhi" || words == "ylo yhi" || words == "zlo zhi")) return true;
  return tokens.size() == 6 && joinWords(tokens, 3) == "xy xz yz";
}

// The line text without its line end, for log lines.
std::string_view lineText(std::string_view line) {
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
  return line;
}

std::string shiftText(const std::vector<float>& shift) {
  std::ostringstream out;
  for (std::size_t index = 0; index < shift.size(); ++index) out << (index ? " " : "") << shift[index];
  return out.str();
}

std::string argumentDump(const GenerateDataArgs& args) {
  return fmt::format(
      "input_fpath : {}\noutput_fpath: {}\nclass_type  : {}\nforce_filed : {}\nshift       : "
      "{}\nignore_error: {}",
      args.input_fpath, args.output_fpath, args.class_type, args.force_filed, shiftText(args.shift),
      args.ignore_error ? 1 : 0);
}

// One parse of the converter's data file into a contents record.
class ParseData {
 public:
  ParseData(const GenerateDataArgs& args, GenerateDataContents& contents)
      : args_(args), contents_(contents) {}

  bool ReadDataFile() {
    std::ifstream file(args_.intermediate_fpath);
    if (!file.is_open()) {
      ANALYZER_LOG_FAILED_RETURN("Open struct2data data file:`{}` failed!", args_.intermediate_fpath);
      return false;
    }
    // Drops what an earlier parse left, since the code below appends. It comes after the open
    // check, so a file that cannot be opened leaves the contents as they were.
    contents_ = GenerateDataContents();
    auto& text = contents_.text;

    // Where the lines of the current section go: nowhere before the first
    // section title and inside a section of unknown title.
    std::vector<std::string>* current = nullptr;
    bool inHeader = true;
    bool firstLine = true;
    std::string raw;
    while (std::getline(file, raw)) {
      const std::string_view view = internal::withoutCarriageReturn(raw);
      // The first line of a data file is its title.
      if (std::exchange(firstLine, false)) continue;
      // Blank lines are dropped wherever they stand; the one each section needs after its title is
      // put back below.
      if (internal::trimBlanks(view).empty()) continue;
      std::string line = std::string(view) + '\n';

      // Titles are matched without their comment, so `Atoms # full` is found as `Atoms`, while the
      // stored line keeps the comment for the style name to be replaced later.
      const std::string_view head = internal::trimBlanks(view.substr(0, view.find('#')));
      if (const SectionTitle* title = findTitle(head)) {
        inHeader = false;
        if (title->crossTerms) {
          text.cross_term_lines.push_back({title->type, {}});
          // Taken afresh after each push, because growing the list may move the earlier records
          // and leave an older pointer dangling.
          current = &text.cross_term_lines.back().lines;
        } else {
          current = &text.section_lines[static_cast<std::size_t>(title->type)];
        }
        current->push_back(std::move(line));
        // Fixes the layout that the other code counts on: title at index 0, blank line at 1, rows
        // from 2.
        current->push_back("\n");
        continue;
      }
      // Has to come after findTitle, because known titles are capitalised words as well.
      if (isUnknownTitle(head)) {
        LOG_WARN("Section `{}` of `{}` left out: not a section the data-file tool knows", head,
                 args_.intermediate_fpath);
        inHeader = false;
        // With no target, the rows of the unknown section are skipped until the next known title.
        current = nullptr;
        continue;
      }
      if (inHeader) {
        readHeaderLine(std::move(line));
        continue;
      }
      if (current) current->push_back(std::move(line));
    }
    // The loop also ends on a read error, and without this test a partly read file would pass as
    // complete.
    if (file.bad()) {
      ANALYZER_LOG_FAILED_RETURN("Read struct2data data file:`{}` failed!", args_.intermediate_fpath);
      return false;
    }
    return true;
  }

  bool ProcessAtomsText() {
    const auto& lines = contents_.text.section_lines[static_cast<std::size_t>(Type::Masses)];
    auto& mapper = contents_.text.mapper;
    // A valid row looks like `1 12.011 # c3`, which is four tokens. A missing or empty Masses
    // section skips the loop and succeeds with an empty mapper.
    for (std::size_t index = 2; index < lines.size(); ++index) {
      const auto tokens = internal::splitTokens(internal::trimBlanks(lines[index]));
      const auto id = tokens.size() == 4 ? internal::parseUnsigned(tokens[0]) : std::nullopt;
      const auto mass = tokens.size() == 4 ? internal::parseFinite<double>(tokens[1]) : std::nullopt;
      if (!id || !mass || tokens[2] != "#") {
        ANALYZER_LOG_FAILED("Masses line `{}` of `{}` is not: id mass # type-name", lineText(lines[index]),
                            args_.intermediate_fpath);
        return false;
      }
      const AtomItem item{*id, *mass, std::string(tokens[3]), {}};
      // Each type starts as a group of one under its own id, so output numbers equal input numbers
      // until types are merged. For a repeated id the first row is kept.
      mapper.merged_items.try_emplace(*id, std::vector<AtomItem>{item});
      mapper.atom_items.try_emplace(*id, item);
    }
    return true;
  }

 private:
  // A section title is a run of capitalised words ("Velocities", "PairIJ Coeffs").
  static bool isUnknownTitle(std::string_view head) {
    const auto words = internal::splitTokens(head);
    if (words.empty()) return false;
    for (const auto word : words) {
      // One word without a capital first letter is enough to reject the line, so rows that begin
      // with a number are not taken for titles.
      if (word.front() < 'A' || word.front() > 'Z') return false;
    }
    return true;
  }

  static const SectionTitle* findTitle(std::string_view head) {
    for (const auto& title : kSectionTitles) {
      if (head == title.title) return &title;
    }
    return nullptr;
  }

  // A count or box line of the header; other header lines are left out.
  void readHeaderLine(std::string line) {
    auto& text = contents_.text;
    // The tokens are views into line, so it may be moved away only as the last step before
    // returning.
    const auto tokens = internal::splitTokens(internal::trimBlanks(line));
    // Box lines have no title of their own, so their section holds bare rows with neither title
    // nor blank line.
    if (isBoxLine(tokens)) {
      text.section_lines[static_cast<std::size_t>(Type::Box)].push_back(std::move(line));
      return;
    }
    if (tokens.size() < 2 || !internal::parseUnsigned(tokens[0])) return;
    // `12 atom types` gives the words `atom types`, the entry at index 5, and so lands in
    // header_lines[5]. A count with other words matches nothing and is dropped.
    const std::string words = joinWords(tokens, 1);
    for (std::size_t index = 0; index < kCountWords.size(); ++index) {
      if (words == kCountWords[index]) {
        text.header_lines[index] = std::move(line);
        return;
      }
    }
  }

  const GenerateDataArgs& args_;
  GenerateDataContents& contents_;
};

}  // namespace

namespace internal {

// Accepts a single path component. A slash could lead out of the force field folder, and a name
// starting with one would replace the folder when the path is joined. A null character would end
// the argument early once it is passed as a C string.
bool isForceFiledName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
         name.find('\0') == std::string::npos;
}

std::vector<std::string> buildStruct2dataCommandArgs(const GenerateDataArgs& args) {
  // Missing shift values count as zero, so the converter gets three numbers after `-shift` in any
  // case.
  const auto shift = [&args](std::size_t index) {
    return index < args.shift.size() ? args.shift[index] : 0.0f;
  };
  // The path is tidied as text only, without looking at the disk, so a missing file is not noticed
  // here.
  const fs::path frc =
      (fs::path(Settings::instance()->paths.frcFilesPath()) / (args.force_filed + ".frc")).lexically_normal();
  const fs::path intermediate(args.intermediate_fpath);

  std::vector<std::string> command{args.input_fpath, "-class",     args.class_type,
                                   "-frc",           frc.string(), "-shift"};
  for (std::size_t index = 0; index < 3; ++index) command.push_back(shortestText(shift(index)));
  if (args.ignore_error) command.emplace_back("-ignore");
  // The output is named without its extension: `work/a.data` is passed as `work/a`.
  // generateStruct2dataDataFile later looks for the full name.
  command.insert(command.end(),
                 {"-print", "0", "-output", (intermediate.parent_path() / intermediate.stem()).string()});
  return command;
}

// Builds a C-style argument list and calls the converter's main function directly; zero means
// success. The pointers lead into program and command, so both must stay alive and unchanged until
// the call returns.
bool Struct2Data::run(const GenerateDataArgs& args) {
  std::vector<std::string> command = buildStruct2dataCommandArgs(args);
  std::string program = "struct2data";
  std::vector<char*> argv;
  argv.reserve(command.size() + 2);
  argv.push_back(program.data());
  for (auto& argument : command) argv.push_back(argument.data());
  argv.push_back(nullptr);
  // The count includes the program name but not the closing null pointer: without `-ignore` there
  // are 13 arguments, so the count is 14 and argv holds 15 entries.
  return struct2data_main(static_cast<int>(command.size() + 1), argv.data()) == 0;
}

bool generateStruct2dataDataFile(const GenerateDataArgs& args) {
  if (!Struct2Data::run(args)) {
    ANALYZER_LOG_FAILED_RETURN("{}", struct2data::failure_cause());
    return false;
  }
  std::error_code error;
  // A zero result alone is not enough; the file has to be there as well. symlink_status does not
  // follow links, so a link counts even when its target is missing, and an error while looking
  // counts as no file.
  if (fs::exists(fs::symlink_status(args.intermediate_fpath, error))) {
    LOG_INFO("struct2data generate `{}` successfully", args.intermediate_fpath);
    return true;
  }
  ANALYZER_LOG_FAILED_RETURN("Struct2data generate `{}` failed, args:\n{}", args.intermediate_fpath,
                             argumentDump(args));
  ANALYZER_LOG_FAILED_RETURN("");
  return false;
}

bool parseStruct2dataDataFile(const GenerateDataArgs& args, GenerateDataContents& contents) {
  ParseData parse(args, contents);
  // The order matters, as the second step reads the Masses lines stored by the first, and it is
  // skipped when reading fails.
  return parse.ReadDataFile() && parse.ProcessAtomsText();
}

}  // namespace internal

Status generateDataFileRun(GenerateDataArgs& args, GenerateDataContents& contents) {
  if (!args.initialize()) {
    ANALYZER_FAIL(Status::failure(AnalyzerError_t::NoExpectedError, "Initialize generate data args failed"));
  }
  // Checked before the converter runs, because the name becomes part of the path to the `.frc`
  // file.
  if (!internal::isForceFiledName(args.force_filed)) {
    ANALYZER_FAIL(Status::failure(AnalyzerError_t::InvalidFilePath,
                                  "The force filed `{}` is not a file name in the force filed folder",
                                  args.force_filed));
  }
  // The command builder would fill missing values with zero, so a short shift has to be refused
  // here to be noticed. Values beyond the third are ignored.
  if (args.shift.size() < 3) {
    ANALYZER_FAIL(Status::failure(AnalyzerError_t::InvalidValue,
                                  "The shift of generate data args needs 3 values, it has {}",
                                  args.shift.size()));
  }
  if (!internal::generateStruct2dataDataFile(args)) {
    // The converter's own words follow, for the user to see what is wrong with the input.
    const std::string cause = struct2data::failure_cause();
    ANALYZER_FAIL(Status::failure(AnalyzerError_t::GenerateStruct2dataDataFailed,
                                  "Call struct2data to generate data file failed{}",
                                  cause.empty() ? cause : "\n" + cause));
  }
  LOG_INFO("struct2data intermediate data produced at '{}'", args.intermediate_fpath);
  if (!internal::parseStruct2dataDataFile(args, contents)) {
    ANALYZER_FAIL(Status::failure(AnalyzerError_t::ParseStruct2dataDataFailed,
                                  "Parse struct2data generated data file failed"));
  }
  // Set only after parsing, since ReadDataFile replaces the whole contents record and would wipe
  // an earlier value.
  contents.ignored_terms = struct2data::ignored_terms();
  for (const auto& term : contents.ignored_terms) {
    LOG_WARN("struct2data left a missing term at zero, as errors are ignored: {}", term);
  }
  LOG_INFO("struct2data data parsed; formatted output ready for '{}'", args.output_fpath);
  return {};
}

}  // namespace analyzer
