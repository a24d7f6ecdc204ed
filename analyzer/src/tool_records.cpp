/*
 * Derives file paths from the arguments of the data generator, lists the force fields it can
 * offer, and formats atom records as text. The force field names it lists are file stems, and the
 * path getter turns such a name back into a file in the same folder.
 */
#include "analyzer/tool_records.h"

#include <fmt/format.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "analyzer/settings.h"

namespace analyzer {

namespace fs = std::filesystem;

// Returns false, leaving the derived paths untouched, when either path is empty. An output of
// `out/run.data` gives `out/run_struct2data.data` and `out/runimage.flag`; only the last extension
// is dropped.
bool GenerateDataArgs::initialize() {
  if (input_fpath.empty() || output_fpath.empty()) return false;
  const fs::path output(output_fpath);
  const std::string base = (output.parent_path() / output.stem()).string();
  intermediate_fpath = base + "_struct2data.data";
  image_flag_fpath = base + "image.flag";
  return true;
}

std::vector<std::string> GenerateDataArgs::getSupportedClassTypes() { return {"I", "II", "O"}; }

std::vector<std::string> GenerateDataArgs::getSupportedForceFileds() {
  const fs::path folder(Settings::instance()->paths.frcFilesPath());
  std::vector<std::string> names;
  std::error_code error;
  // A missing folder gives an empty list without a warning.
  if (!fs::is_directory(folder, error)) return names;
  fs::directory_iterator entry(folder, error);
  // Stepping with an error code avoids an exception; after a failure the names found so far are
  // still returned.
  for (; !error && entry != fs::directory_iterator(); entry.increment(error)) {
    const fs::path name = entry->path().filename();
    if (name.extension() == ".frc") names.push_back(name.stem().string());
  }
  if (error) {
    LOG_WARN("Listing the force filed folder `{}` failed: {}", folder.string(), error.message());
  }
  // Directory iteration has no specified order.
  std::sort(names.begin(), names.end());
  return names;
}

// Joins and normalises text only; whether the file exists is not checked.
std::string GenerateDataArgs::getForceFiledFilesPath() const {
  return (fs::path(Settings::instance()->paths.frcFilesPath()) / (force_filed + ".frc"))
      .lexically_normal()
      .string();
}

// A type without an entry counts as disabled, and the lookup adds none.
bool checkEnable(const GenerateFormattedTextArgs& args, GenerateDataContentType&& type) {
  const auto found = args.enables.find(type);
  return found != args.enables.end() && found->second;
}

std::string AtomItem::label() const { return symbol.empty() ? type_name : symbol + "(" + type_name + ")"; }

std::string AtomItem::str() const { return fmt::format("     {:<3}{:>12.6f} # {}", id, mass, label()); }

std::string AtomItemsMapper::str() const {
  std::string text;
  for (const auto& [key, items] : merged_items) {
    fmt::format_to(std::back_inserter(text), "id-{}:\n", key);
    for (const auto& item : items) fmt::format_to(std::back_inserter(text), "    {}\n", item.str());
  }
  for (const auto& [key, item] : atom_items)
    fmt::format_to(std::back_inserter(text), "id-{}:{}\n", key, item.str());
  // Drops the last line feed; the test matters because pop_back on an empty string is undefined.
  if (!text.empty()) text.pop_back();
  return text;
}

std::string GenerateDataText::str() const { return "Not-Implementation"; }

}  // namespace analyzer
