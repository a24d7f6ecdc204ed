/*
 * Turns command-line arguments into a project that is ready to run, with the Simulator, Options
 * and results singletons as the shared state between the steps. Arguments fill those singletons,
 * preprocessing checks them, the species scan supplies the detected data, and postprocessing fits
 * the timestep filter and the user's atoms to it. Folders are created last, so rejected input
 * leaves nothing on disk. Opening a saved project takes a shorter path that only checks the
 * project file and prepares the results container. Each step reports through a Status, and the
 * first failure ends the sequence.
 */
#include "analyzer/initialize.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <cctype>
#include <charconv>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "analyzer/check.h"
#include "analyzer/options.h"
#include "analyzer/preprocessing.h"
#include "analyzer/project_type.h"
#include "analyzer/read.h"
#include "analyzer/results.h"
#include "analyzer/results_file_container.h"
#include "analyzer/simulator.h"
#include "nuclid/atoms.h"
#include "text.h"
#include "utils/file.hpp"

namespace fs = std::filesystem;

namespace analyzer {

using internal::initializePostprocessing;
using internal::initializePreprocessing;
using internal::scanSpeciesFile;

namespace {

// Resolves against the working directory at the time of the call, so a later change of directory
// does not move the path. The error_code overload keeps a failure from throwing; the path is then
// used as given.
std::string absolutePath(const std::string& path) {
  std::error_code ec;
  const fs::path absolute = fs::absolute(path, ec);
  return ec ? path : absolute.string();
}

// Registers the symbols of `text` as types 1, 2, ... in order; nothing when one is no element.
Status parseAtoms(UserAtoms& userAtoms, const std::string& text) {
  const std::vector<std::string_view> tokens = internal::splitTokens(text);
  // Owned copies are needed because the tokens are views into `text` and the first letter may be
  // rewritten.
  std::vector<std::string> symbols(tokens.begin(), tokens.end());
  for (std::string& symbol : symbols) {
    // Lets users type `c h` for C and H. Only the first character is changed, so `CL` does not
    // become `Cl`. The cast to unsigned char is required, since the cctype functions are undefined
    // for negative values.
    if (std::isalpha(static_cast<unsigned char>(symbol.front()))) {
      symbol.front() = static_cast<char>(std::toupper(static_cast<unsigned char>(symbol.front())));
    }
    if (!atoms::validSymbol(symbol)) {
      ANALYZER_FAIL(Status::failure(AnalyzerError_t::InvalidAtomSymbol, "Invalid atom symbol: {}", symbol));
    }
  }
  // Registration starts only after every symbol has passed, so a bad one leaves userAtoms
  // untouched. try_emplace keeps the atom of a type number that is already present.
  uint32_t type = 1;
  for (const std::string& symbol : symbols) userAtoms.try_emplace(type++, atoms::Atom(symbol));
  return {};
}

// A CPU-core count: a whole non-negative decimal number of 32 bits, 0 counting as 1.
std::optional<uint32_t> parseCpuCores(std::string_view text) {
  text = internal::trimBlanks(text);
  if (text.empty() || text.front() == '+') return std::nullopt;
  // Parsing into a signed type makes 2147483647 the largest accepted count and lets `-2` parse as
  // a number, to be refused by the sign test below.
  int32_t value = 0;
  // from_chars stops at the first character it cannot use and still reports success, so `8x` would
  // pass as 8 without the comparison of `end` with the end of the text.
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, 10);
  if (ec != std::errc() || end != text.data() + text.size() || value < 0) return std::nullopt;
  return value == 0 ? 1U : static_cast<uint32_t>(value);
}

// Stores one option in the singletons. Paths are made absolute but not checked for existence;
// initializePreprocessing does that once the project type is known. When an option is repeated,
// the last value wins.
Status applyOption(std::string_view option, const std::string& value) {
  Simulator* simulator = Simulator::instance();
  FileContainer& files = simulator->fileContainer;
  if (option == "--type") {
    // An unrecognised type name is not an error: it counts as unknown, and parseArgs then tries to
    // infer the type from the files given.
    simulator->projectType = EnumIO<ProjectType>::tryFrom(value).value_or(ProjectType::UnknownReaxc);
  } else if (option == "--bonds" || option == "--bonds-file") {
    files.setFilePath(FileContainer::Bonds, absolutePath(value));
  } else if (option == "--trajs" || option == "--lammpstrj-file") {
    files.setFilePath(FileContainer::Trajs, absolutePath(value));
  } else if (option == "--specs" || option == "--specs-file") {
    files.setFilePath(FileContainer::Species, absolutePath(value));
  } else if (option == "--image" || option == "--image-file") {
    files.setFilePath(FileContainer::Image, absolutePath(value));
  } else if (option == "--results" || option == "--results-dir") {
    files.resultDir = absolutePath(value);
  } else if (option == "--cpu" || option == "--cpu-cores") {
    const auto cores = parseCpuCores(value);
    if (!cores) {
      ANALYZER_FAIL(Status::failure(
          AnalyzerError_t::UnknownInputArgument,
          "Invalid value `{}` of {}: expected a whole number of CPU cores (0 or more)", value, option));
    }
    Options::instance()->cpuCores = *cores;
  }
  return {};
}

// This list has to match the branches of applyOption. An option missing here is rejected by
// parseArgs as unknown, and one listed only here would be consumed with its value and have no
// effect.
bool takesValue(std::string_view arg) {
  static constexpr std::string_view kOptions[] = {"--type",           "--bonds",   "--bonds-file",  "--trajs",
                                                  "--lammpstrj-file", "--specs",   "--specs-file",  "--image",
                                                  "--image-file",     "--results", "--results-dir", "--cpu",
                                                  "--cpu-cores"};
  for (std::string_view option : kOptions) {
    if (arg == option) return true;
  }
  return false;
}

Status parseArgs(int argc, char** argv) {
  // argv[0] is the program name.
  int i = 1;
  while (i < argc) {
    const std::string_view arg = argv[i];
    if (arg == "--atoms") {
      std::string atomsSymbolString;
      int next = i + 1;
      // Symbols are gathered up to the next argument that begins with a dash. For `--atoms C H
      // --cpu 4` the text becomes `C H ` and parsing resumes at `--cpu`.
      while (next < argc && argv[next][0] != '-') {
        atomsSymbolString += argv[next];
        atomsSymbolString += ' ';
        ++next;
      }
      ANALYZER_CHECK(parseAtoms(Options::instance()->mutableUserAtoms(), atomsSymbolString));
      i = next > i + 1 ? next : i + 2;
    } else if (takesValue(arg)) {
      if (i + 1 < argc) ANALYZER_CHECK(applyOption(arg, argv[i + 1]));
      i += 2;
    } else {
      LOG_ERROR("Unknown arg: {}", arg);
      return Status::failure(AnalyzerError_t::UnknownInputArgument, "");
    }
  }

  // Defaults are filled in after the loop, so they depend on what was given and not on the order
  // of the arguments.
  Options* options = Options::instance();
  Simulator* simulator = Simulator::instance();
  FileContainer& files = simulator->fileContainer;
  if (options->userAtoms.empty()) {
    // Without --atoms, type 1 is C and type 2 is H.
    const std::string atomsSymbolString = "C H";
    ANALYZER_CHECK(parseAtoms(Options::instance()->mutableUserAtoms(), atomsSymbolString));
  }
  if (files.resultDir.empty()) {
    files.resultDir = absolutePath("./untitled");
    LOG_WARN("Results directory not provided, using fallback `{}`", files.resultDir);
  }
  if (simulator->projectType == ProjectType::UnknownReaxc) {
    // The bonds file is tested first, so a command line with both files and no usable type becomes
    // a bonds project. With neither file parsing still succeeds, and initializePreprocessing
    // refuses the unknown type later.
    if (!files.bondsPath().empty()) {
      simulator->projectType = ProjectType::BondsReaxc;
      LOG_INFO("Project type inferred as `bonds` from bonds file");
    } else if (!files.specsPath().empty()) {
      simulator->projectType = ProjectType::SpeciesReaxc;
      LOG_INFO("Project type inferred as `species` from species file");
    } else {
      LOG_WARN("Project type not provided and cannot be inferred; awaiting explicit configuration");
    }
  }
  return {};
}

// The views borrow from the container's atoms, which outlive the formatting. The overload below
// does the same for atoms held by value.
std::string symbolsOf(const AtomsContainer& container) {
  std::vector<std::string_view> symbols;
  for (const auto& [type, atom] : container.typeToAtom) symbols.push_back(atom->symbol);
  return fmt::format("{}", fmt::join(symbols, " "));
}

std::string symbolsOf(const UserAtoms& userAtoms) {
  std::vector<std::string_view> symbols;
  for (const auto& [type, atom] : userAtoms) symbols.push_back(atom.symbol);
  return fmt::format("{}", fmt::join(symbols, " "));
}

// The outermost folder on the way to `dir` (`dir` itself included) that does not exist yet; empty
// when `dir` exists.
fs::path firstMissingFolder(const fs::path& dir) {
  // Walks upwards from `dir`, remembering the last folder found absent. If `/a` exists and `dir`
  // is `/a/b/c`, it passes `c` and `b`, stops at `/a` and returns `/a/b`, the one folder whose
  // removal undoes the whole creation.
  fs::path missing;
  std::error_code ec;
  // Only what is surely absent counts: a folder that cannot be looked at may hold someone's files.
  for (fs::path folder = dir; !folder.empty() && fs::status(folder, ec).type() == fs::file_type::not_found;
       folder = folder.parent_path()) {
    missing = folder;
    // The parent of a root path is the root itself, so without this stop a missing root would loop
    // forever.
    if (folder == folder.parent_path()) break;
  }
  return missing;
}

// Creates the results folder and its item folders once the project is initialised. On a failure
// nothing it created is left behind; folders that were there before stay.
Status createResultsFolders() {
  const FileContainer& files = Simulator::instance()->fileContainer;
  // Has to be worked out before create_directories runs, because afterwards no folder is missing
  // and a failure could no longer be undone.
  const fs::path created = firstMissingFolder(files.resultDir);
  // Does nothing when the results folder already existed, which protects the user's earlier files.
  // Its own error is ignored so that the original failure is the one reported.
  const auto removeCreated = [&created] {
    std::error_code ec;
    if (!created.empty()) fs::remove_all(created, ec);
  };
  if (!created.empty()) {
    std::error_code ec;
    fs::create_directories(files.resultDir, ec);
    // Creation without an error is not taken as proof: if the folder still cannot be found, an
    // error is set here so that the branch below handles both cases.
    if (!ec && !file::exists(files.resultDir))
      ec = std::make_error_code(std::errc::no_such_file_or_directory);
    if (ec) {
      removeCreated();
      ANALYZER_FAIL(Status::failure(AnalyzerError_t::NoExpectedError, "Create results dir `{}` failed: {}",
                                    files.resultDir, ec.message()));
    }
  }

  ResultsFileContainer* results = ResultsFileContainer::instance();
  // Stays false when initialize() throws, so an exception and a plain false share the clean-up and
  // failure below.
  bool prepared = false;
  std::string reason;  // ": " and the system's text, when the file system gave one
  try {
    // A file system error adds the system's message to the status shown to the user; other
    // exceptions are only logged.
    prepared = results->initialize();
  } catch (const file::FileSystemError& error) {
    LOG_ERROR("Failed: {}", error.what());
    reason = ": " + error.code().message();
  } catch (const std::exception& error) {
    LOG_ERROR("Failed: {}", error.what());
  }
  if (!prepared) {
    removeCreated();
    ANALYZER_FAIL(Status::failure(AnalyzerError_t::NoExpectedError,
                                  "Initialize results files container `{}` failed{}", files.resultDir,
                                  reason));
  }
  LOG_INFO("\n{}", results->str());
  return {};
}

}  // namespace

namespace internal {

// Checks the inputs before anything is scanned. Which files are required depends on the project
// type, and a type other than species or bonds is refused. The results folder only needs a name
// here, as it is created later.
Status initializePreprocessing() {
  Simulator* simulator = Simulator::instance();
  FileContainer& files = simulator->fileContainer;
  switch (simulator->projectType) {
    case ProjectType::SpeciesReaxc:
      if (!file::isRegularFile(files.specsPath())) {
        ANALYZER_FAIL(Status::failure(AnalyzerError_t::InvalidSpeciesFilePath, "Invalid species file `{}`",
                                      files.specsPath()));
      }
      break;
    case ProjectType::BondsReaxc:
      if (!file::isRegularFile(files.bondsPath())) {
        ANALYZER_FAIL(Status::failure(AnalyzerError_t::InvalidBondsFilePath, "Invalid bonds file `{}`",
                                      files.bondsPath()));
      }
      // The image flags file is optional: an empty path passes, but a path that was given must
      // lead to a regular file.
      if (!files.imagePath().empty() && !file::isRegularFile(files.imagePath())) {
        ANALYZER_FAIL(Status::failure(AnalyzerError_t::InvalidImageFlagsFilePath,
                                      "Invalid atom image flags file `{}`", files.imagePath()));
      }
      break;
    default:
      ANALYZER_FAIL(Status::failure(AnalyzerError_t::NoExpectedProjectType, ""));
  }
  // parseArgs supplies fallbacks for the atoms and the results folder, but initialize() can also
  // be called without it, so both are tested again.
  if (Options::instance()->userAtoms.empty()) {
    ANALYZER_FAIL(Status::failure(AnalyzerError_t::NotDefinedAtoms, ""));
  }
  if (files.resultDir.empty()) {
    ANALYZER_FAIL(Status::failure(AnalyzerError_t::InvalidFilePath, "The results dir is empty"));
  }
  simulator->projectInfo.name = files.projectName();

  // Earlier results are dropped only after all checks have passed, so a refused start leaves them
  // in place.
  ResultsManager::instance()->clear();
  return {};
}

// Needs the timesteps and atom types that the scan detected, so it must run after it.
Status initializePostprocessing() {
  Simulator* simulator = Simulator::instance();
  Options* options = Options::instance();
  TimestepFilter& filter = options->timestepFilter;
  Timesteps& timesteps = simulator->timesteps;

  // A bound of 0 means it was not set. With timesteps 100, 200, 300, start 0 and stop 200 become
  // 100 and 200. The guard is needed because front() and back() are undefined on an empty
  // container.
  if (!timesteps.empty()) {
    if (filter.start == 0) filter.start = timesteps.front();
    if (filter.stop == 0) filter.stop = timesteps.back();
  }
  std::vector<uint32_t> indices;
  // Runs after the bounds are settled, as it works from them; the resulting indices are then
  // handed to the filter.
  if (!filter.applyFilter(timesteps, indices)) {
    ANALYZER_FAIL(Status::failure(AnalyzerError_t::FilterTimestepsFailed, ""));
  }
  filter.assignValidIndices(std::move(indices));

  // The user's record for an element replaces the record of the detected type with that symbol.
  AtomsContainer& registry = simulator->atomsContainer;
  const UserAtoms& userAtoms = options->userAtoms;
  // User atoms `C H` against detected C, H and O give 2 versus 3 and fail, with both lists in the
  // message.
  if (userAtoms.size() != registry.typeToAtom.size()) {
    ANALYZER_FAIL(Status::failure(
        AnalyzerError_t::AtomsNumberMismatched, "Atoms number mismatched: detected({}:{}) vs defined({}:{})",
        registry.typeToAtom.size(), symbolsOf(registry), userAtoms.size(), symbolsOf(userAtoms)));
  }
  for (const auto& [type, atom] : userAtoms) {
    bool matched = false;
    // There is no break after a match, because several detected types may share a symbol and each
    // of them takes the user's record.
    for (auto& [detectedType, record] : registry.typeToAtom) {
      if (record->symbol != atom.symbol) continue;
      // A fresh copy keeps the registry independent of Options. Raw pointers to the replaced
      // record are not updated, so this belongs before objects that borrow from the registry are
      // built.
      record = std::make_shared<atoms::Atom>(atom);
      matched = true;
    }
    if (!matched) {
      LOG_ERROR("detected type {}:{} not be defined in:\n{}", type, atom.str(), registry.str());
      ANALYZER_FAIL(Status::failure(AnalyzerError_t::NoExpectedError, ""));
    }
  }
  return {};
}

// Expects the results folder to be set already, since the project path comes from the file
// container. On failure nothing is removed, unlike in createResultsFolders, because the folder
// holds a saved project.
Status initializeOpening() {
  const FileContainer& files = Simulator::instance()->fileContainer;
  const std::string projectPath = files.projectPath();
  if (!file::isRegularFile(projectPath)) {
    ANALYZER_FAIL(Status::failure(AnalyzerError_t::FileNotFound, "Project path `{}` not found", projectPath));
  }
  bool prepared = false;
  try {
    prepared = ResultsFileContainer::instance()->initialize();
  } catch (const std::exception& error) {
    // An exception is logged and then treated like a false result.
    LOG_ERROR("Failed: {}", error.what());
  }
  if (!prepared) {
    ANALYZER_FAIL(Status::failure(AnalyzerError_t::InvalidProjectDirectoryPath,
                                  "Initialize results file container failed."));
  }
  return {};
}

}  // namespace internal

Status initialize() {
  ANALYZER_CHECK(initializePreprocessing());
  const Simulator* simulator = Simulator::instance();
  // Bonds projects pass the preprocessing checks but stop here, because this path scans only a
  // species file.
  if (simulator->projectType != ProjectType::SpeciesReaxc) {
    LOG_ERROR("Initialize with no expected project type: {}",
              EnumIO<ProjectType>::str(simulator->projectType));
    return Status::failure(AnalyzerError_t::NoExpectedProjectType, "");
  }
  const FileContainer& files = simulator->fileContainer;
  // The order matters: postprocessing compares the user's settings with what has been detected,
  // and the folders wait until nothing in the input can fail any more.
  ANALYZER_CHECK(scanSpeciesFile(files.specsPath()));
  ANALYZER_CHECK(initializePostprocessing());
  ANALYZER_CHECK(createResultsFolders());

  const Timesteps& timesteps = simulator->timesteps;
  if (timesteps.empty()) {
    LOG_WARN("No timesteps detected during initialization");
  } else {
    LOG_INFO("Timesteps loaded: count={} range=[{}-{}]", timesteps.size(), timesteps.front(),
             timesteps.back());
  }
  const AtomsContainer& registry = simulator->atomsContainer;
  LOG_INFO("Atom registry: types={} totalAtoms={}", registry.typeToAtom.size(), registry.idToType.size());
  LOG_INFO("Initialization snapshot:\n{}\n{}", simulator->str(), Options::instance()->str());
  return {};
}

Status initialize(int argc, char** argv) {
  ANALYZER_CHECK(parseArgs(argc, argv));
  ANALYZER_CHECK(initialize());
  return {};
}

Status clear() {
  // A run that ended before its post-processing leaves its simulator and options dumps queued on
  // the pool, and they read the state cleared here: they finish first.
  if (const Status dumps = internal::ReaxcPreprocessing::collect(); !dumps.ok())
    LOG_WARN("A pre-run dump of the cleared project failed: {}", dumps);
  // A failed dump only produced a warning, so the state is emptied and success returned either
  // way.
  Simulator::instance()->clear();
  Options::instance()->clear();
  ResultsManager::instance()->clear();
  TableResults::instance()->clear();
  ResultsFileContainer::instance()->clear();
  return {};
}

}  // namespace analyzer
