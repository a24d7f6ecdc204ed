/*
 * Writes, reads and checks the outline, the XML file that describes a project. The frame comes
 * first, with empty lists of files and documents; the contents are added to that same file later,
 * once there are results to name. Loading takes the project type, and on request the input files,
 * back into the shared `Simulator`. The completeness check compares the listed tables with those
 * the project type calls for and with the files on disk. Writes go through a staging file, and
 * paths come from the simulator's file container, which must be set beforehand.
 */
#include "analyzer/outline.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>
#include <tinyxml2.h>

#include "analyzer/check.h"
#include "analyzer/project_type.h"
#include "analyzer/results.h"
#include "analyzer/results_items.h"
#include "analyzer/simulator.h"
#include "analyzer/staged_file.h"
#include "tellog/tellog.h"
#include "text.h"
#include "utils/enum_io.hpp"
#include "utils/file.hpp"
#include "utils/os.hpp"
#include "utils/timer.hpp"
#include "utils/xml.hpp"

namespace analyzer {

namespace {

constexpr const char* kDeclaration = "xml version=\"1.0\" encoding=\"UTF-8\"";
// The text the frame writer gives "Files" and "Documents", so that their closing tags stand on lines of their
// own.
constexpr const char* kEmptyListText = "\n    ";

// Null both for a missing element and for one without text, so callers test once.
const char* textOf(const tinyxml2::XMLElement* element) { return element ? element->GetText() : nullptr; }

// A table token names a file inside its item folder: no separator, no parent reference.
bool isPlainTableName(std::string_view token) {
  // Two dots are refused anywhere in the token, so a name such as `a..b` fails too.
  return token.find('/') == std::string_view::npos && token.find('\\') == std::string_view::npos &&
         token.find("..") == std::string_view::npos;
}

// Saves `document` over `path` through a staging file, so a failed save keeps the old outline.
template <typename Document>
bool saveOver(Document& document, const std::string& path) {
  internal::StagedFile staged(path);
  // The commit is tried only after the whole document was saved to the staging path.
  return document.save(staged.stagingPath()) && staged.commit();
}

}  // namespace

// Clears staging files left beside the outline and in the results folders. It must run before a
// new save has made its own staging file, which is why `writeProjectFrameWork` calls it ahead of
// `saveOver`.
void Outline::removeAbandonedSaves() {
  const FileContainer& files = Singleton<Simulator>::instance()->fileContainer;
  if (files.resultDir.empty()) return;
  const std::filesystem::path outline(files.projectPath());
  // A bare file name has an empty parent path, so the current folder is named outright.
  std::vector<std::string> removed = internal::StagedFile::removeAbandoned(
      outline.parent_path().empty() ? "." : outline.parent_path().string(), outline.filename().string());
  for (const ResultsItem* item : {&ResultsItems::dump, &ResultsItems::molecules, &ResultsItems::mass,
                                  &ResultsItems::reactions, &ResultsItems::statistics}) {
    for (std::string& path : internal::StagedFile::removeAbandoned(files.resultDir + os::SEP + item->name))
      removed.push_back(std::move(path));
  }
  for (const std::string& path : removed) LOG_INFO("Removed `{}`, left by a save that did not end", path);
}

// Starts a new outline in place of the one at the path. `Documents` gets text but no child
// elements, and that is the state `holdsOnlyTheFrame` looks for.
Status Outline::writeProjectFrameWork() {
  const auto& simulator = *Singleton<Simulator>::instance();
  const FileContainer& files = simulator.fileContainer;
  if (files.resultDir.empty()) ANALYZER_FAIL(Status::failure(AnalyzerError_t::InvalidFilePath, ""));
  const std::string path = files.projectPath();
  removeAbandonedSaves();

  xml::XMLDocument<xml::Operation::Create> document(path, kDeclaration, "Project");
  tinyxml2::XMLDocument& doc = *document.getDocument();
  tinyxml2::XMLElement* root = document.getRoot();

  tinyxml2::XMLElement* name = doc.NewElement("Name");
  name->SetAttribute("extension", ".nvk");
  name->SetText(files.projectName().c_str());
  root->InsertEndChild(name);

  tinyxml2::XMLElement* type = doc.NewElement("Type");
  // `loadOutlineContext` compares this text with the type names it accepts, so the two must stay
  // in step.
  type->SetText(std::string(EnumIO<ProjectType>::str(simulator.projectType)).c_str());
  root->InsertEndChild(type);

  tinyxml2::XMLElement* time = doc.NewElement("Time");
  time->SetText(
      timer::Timer::getFormattedTime(std::chrono::system_clock::now(), "%Y-%m-%d %H:%M:%S:%MS").c_str());
  root->InsertEndChild(time);

  tinyxml2::XMLElement* fileList = doc.NewElement("Files");
  fileList->SetText(kEmptyListText);
  root->InsertEndChild(fileList);

  tinyxml2::XMLElement* documents = doc.NewElement("Documents");
  documents->SetText(kEmptyListText);
  root->InsertEndChild(documents);

  if (!saveOver(document, path))
    ANALYZER_FAIL(Status::failure(AnalyzerError_t::WriteOutlineFrameWorkFailed,
                                  "Write outline to {} failed\n{}", path, document.getText()));
  return {};
}

// Fills in the outline that `writeProjectFrameWork` made and fails if the file or either list is
// missing. Entries are appended and nothing old is removed, so it needs a fresh frame: a second
// run on the same outline would list everything twice.
Status Outline::writeProjectContents() {
  const auto& simulator = *Singleton<Simulator>::instance();
  const std::string path = simulator.fileContainer.projectPath();
  if (!file::isRegularFile(path))
    ANALYZER_FAIL(Status::failure(AnalyzerError_t::FileNotFound, "Outline file {} not found", path));

  xml::XMLDocument<xml::Operation::Open> document(path, kDeclaration, "root");
  if (!document.getRoot())
    ANALYZER_FAIL(Status::failure(AnalyzerError_t::ProjectIncomplete, "Outline {} incomplete", path));
  tinyxml2::XMLDocument& doc = *document.getDocument();

  tinyxml2::XMLElement* fileList = document.getRoot()->FirstChildElement("Files");
  if (!fileList)
    ANALYZER_FAIL(Status::failure(AnalyzerError_t::ProjectIncomplete, "Outline {} incomplete", path));
  for (const auto& [slot, file] : simulator.fileContainer.validFiles()) {
    // The slot serves as the element's name, and `loadOutlineContext` hands it back to
    // `setFilePath` unchanged.
    tinyxml2::XMLElement* element = doc.NewElement(std::string(slot).c_str());
    element->SetText(std::string(file).c_str());
    fileList->InsertEndChild(element);
  }

  tinyxml2::XMLElement* documents = document.getRoot()->FirstChildElement("Documents");
  if (!documents)
    ANALYZER_FAIL(Status::failure(AnalyzerError_t::ProjectIncomplete, "Outline {} incomplete", path));
  tinyxml2::XMLElement* dump = doc.NewElement("dump");
  // Three table names, not a phrase: `checkProjectCompleted` splits the text at its blanks and
  // looks for `simulator.dp`, `options.dp` and `context.dp` in the `dump` folder.
  dump->SetText("simulator options context");
  documents->InsertEndChild(dump);
  // The first name of a group is the item folder and the rest are its tables. A group of `mass`,
  // `a`, `b` becomes an element `mass` with the text `a b`.
  for (const std::vector<std::string>& group : Singleton<TableResults>::instance()->getNames()) {
    if (group.empty()) continue;
    tinyxml2::XMLElement* element = doc.NewElement(group.front().c_str());
    std::string text;
    for (std::size_t i = 1; i < group.size(); ++i) {
      if (i > 1) text += ' ';
      text += group[i];
    }
    element->SetText(text.c_str());
    documents->InsertEndChild(element);
  }

  if (!saveOver(document, path))
    ANALYZER_FAIL(Status::failure(AnalyzerError_t::WriteOutlineContentsFailed,
                                  "Write outline contents to {} failed", path));
  return {};
}

// Sets the simulator's project type from the outline and, if `withFiles` is true, its input files
// as well. `Files` is looked at only in that second case, so a check of the type alone does not
// depend on it.
Status Outline::loadOutlineContext(bool withFiles) {
  auto& simulator = *Singleton<Simulator>::instance();
  const std::string path = simulator.fileContainer.projectPath();
  if (!file::isRegularFile(path))
    ANALYZER_FAIL(Status::failure(AnalyzerError_t::FileNotFound, "Outline file {} not found", path));

  xml::XMLDocument<xml::Operation::Open> document(path, kDeclaration, "root");
  const tinyxml2::XMLElement* root = document.getRoot();
  if (!root || !root->FirstChildElement("Documents") || !root->FirstChildElement("Type"))
    ANALYZER_FAIL(Status::failure(AnalyzerError_t::ProjectIncomplete, "Outline {} incomplete", path));

  const char* typeText = textOf(root->FirstChildElement("Type"));
  // A string view must not be built from a null pointer, so missing text is replaced first.
  const std::string_view typeName = typeText ? typeText : "";
  if (typeName == "SpeciesReaxc") {
    simulator.projectType = ProjectType::SpeciesReaxc;
  } else if (typeName == "BondsReaxc") {
    simulator.projectType = ProjectType::BondsReaxc;
  } else {
    // The type is reset before the failure, so that no type from an earlier project stays in
    // force.
    simulator.projectType = ProjectType::UnknownReaxc;
    ANALYZER_FAIL(Status::failure(AnalyzerError_t::ProjectIncomplete, "Outline {} incomplete", path));
  }
  if (!withFiles) return {};

  const tinyxml2::XMLElement* fileList = root->FirstChildElement("Files");
  if (!fileList)
    ANALYZER_FAIL(Status::failure(AnalyzerError_t::ProjectIncomplete, "Outline {} incomplete", path));
  // Files are handed over one at a time, so a failure part way leaves the earlier ones set in the
  // container.
  for (const tinyxml2::XMLElement* element = fileList->FirstChildElement(); element;
       element = element->NextSiblingElement()) {
    const char* text = element->GetText();
    if (!text)
      ANALYZER_FAIL(Status::failure(AnalyzerError_t::ProjectIncomplete, "Outline {} incomplete", path));
    if (!simulator.fileContainer.setFilePath(std::string_view(element->Name()), std::string(text)))
      ANALYZER_FAIL(Status::failure(AnalyzerError_t::ProjectIncomplete, "File {} not found", text));
  }
  return {};
}

// Builds the list of tables the project must have, strikes off each one the outline names and
// fails if some are left. The type is loaded first because it decides whether the bond tables are
// expected.
Status Outline::checkProjectCompleted() {
  ANALYZER_CHECK_TEXT("loadOutlineContext()", loadOutlineContext(false));
  const auto& simulator = *Singleton<Simulator>::instance();
  const std::string& resultDir = simulator.fileContainer.resultDir;
  const std::string path = simulator.fileContainer.projectPath();

  // A project whose atoms hold no carbon has no mass table, so the mass item may be absent.
  const std::string massItem = ResultsItems::mass.name + "/" + ResultsItems::mass.tables.front();
  std::vector<std::string> expected;
  // Only the demand for the mass table is dropped. If the outline does list it, its file must
  // exist like any other.
  for (const std::string& name : ResultsItems::getAllSpeciesItemNames())
    if (name != massItem) expected.push_back(name);
  if (simulator.projectType == ProjectType::BondsReaxc)
    for (const std::string& name : ResultsItems::getAllBondsItemNames()) expected.push_back(name);

  xml::XMLDocument<xml::Operation::Open> document(path, kDeclaration, "root");
  const tinyxml2::XMLElement* documents =
      document.getRoot() ? document.getRoot()->FirstChildElement("Documents") : nullptr;
  if (!documents)
    ANALYZER_FAIL(Status::failure(AnalyzerError_t::ProjectIncomplete, "Outline {} incomplete", path));

  for (const tinyxml2::XMLElement* element = documents->FirstChildElement(); element;
       element = element->NextSiblingElement()) {
    const char* text = element->GetText();
    if (!text)
      ANALYZER_FAIL(Status::failure(AnalyzerError_t::ProjectIncomplete, "Outline {} incomplete", path));
    const std::string item = element->Name();
    for (const std::string_view token : internal::splitTokens(text)) {
      // Checked before the token becomes part of a path, so that the path stays inside the item
      // folder.
      if (!isPlainTableName(token))
        ANALYZER_FAIL(Status::failure(
            AnalyzerError_t::ProjectIncomplete,
            "Outline {} lists `{}` under {}, which is not a table of its results folder", path, token, item));
      // Same form as the expected names: token `options` under `dump` gives `dump/options`, and
      // its file is `dump/options.dp` in the results folder. A listed table that was not expected
      // changes nothing in the list but still needs its file.
      const std::string name = fmt::format("{}/{}", item, token);
      expected.erase(std::remove(expected.begin(), expected.end(), name), expected.end());
      const std::string file =
          std::filesystem::path(resultDir + os::SEP + item + os::SEP + std::string(token) + ".dp")
              .lexically_normal()
              .string();
      if (!file::isRegularFile(file))
        ANALYZER_FAIL(Status::failure(AnalyzerError_t::ProjectIncomplete, "File {} not found", file));
    }
  }
  if (!expected.empty())
    ANALYZER_FAIL(Status::failure(AnalyzerError_t::ProjectIncomplete, "Outline items:\n\t{}\ndo not exist",
                                  fmt::join(expected, "\n\t")));
  return {};
}

// Tells a project whose contents were never added from one that has entries. The line break inside
// `Documents` is text and does not count as a child element. False also covers a missing or
// unreadable outline, so it does not mean that the project is complete.
bool Outline::holdsOnlyTheFrame() {
  const std::string path = Singleton<Simulator>::instance()->fileContainer.projectPath();
  if (!file::isRegularFile(path)) return false;
  xml::XMLDocument<xml::Operation::Open> document(path, kDeclaration, "root");
  const tinyxml2::XMLElement* documents =
      document.getRoot() ? document.getRoot()->FirstChildElement("Documents") : nullptr;
  return documents && !documents->FirstChildElement();
}

}  // namespace analyzer
